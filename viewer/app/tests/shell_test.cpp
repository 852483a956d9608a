// The Qt shell, offscreen: start-up, document manager, recent files, About,
// Show Raw, Copy, printing, and where the pane stands after a selection.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QHelpEvent>
#include <QHeaderView>
#include <fstream>
#include <functional>

#include "DaskelApp.h"
#include "QtOutput.h"
#include "RecordView.h"
#include "daskel/Daskel.h"
#include "daskel/Formats.h"
#include "daskel/Testing.h"
#include "s7k_fixture.h"
#include "xtf_fixture.h"

using namespace daskel;

namespace {

// A line-per-record format for the tests: a record "n" displays n lines.
class LineHandler : public FormatHandler {
public:
    bool ReadFile(const std::string& path, Prompt&, Progress& progress) override {
        Clear();
        m_path = path;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line) && !progress.Cancelled();) lines.push_back(line);
        return true;
    }
    void Clear() override { lines.clear(); m_path.clear(); }
    std::string GetFilePath() const override { return m_path; }
    std::size_t RecordCount() const override { return lines.size(); }
    std::vector<std::string> lines;

private:
    std::string m_path;
};

class LineView : public CBaseDaskel {
public:
    using CBaseDaskel::CBaseDaskel;
    std::vector<ListColumn> Columns() const override { return {{"Line", 60}, {"Text", 120}}; }
    bool FillList() override {
        const auto& lines = GetDocument().HandlerAs<LineHandler>()->lines;
        FillRows(lines.size(), [&](std::size_t i, ListRowBuilder& row) {
            row.Record(i);
            row.Image(IMAGE_RECORD);
            row.Cell(Format("%d", int(i + 1)), std::int64_t(i));
            row.Cell(lines[i], lines[i]);
        });
        return true;
    }
    void ShowRecord(std::size_t record) override {
        ++shown;
        const std::string& text = GetDocument().HandlerAs<LineHandler>()->lines[record];
        AddTitle(Format("Record %d", int(record + 1)), true);
        const int count = std::max(1, std::atoi(text.c_str()));
        for (int i = 1; i <= count; ++i) AddField("Line", std::int32_t{i}, true);
        if (m_bShowRaw) ShowRawBinary(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    int shown = 0;
};

int g_documentsMade = 0;

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// An XTF file of its header alone, holding the file name the window's caption shows.
QByteArray XtfFileHeader(const QByteArray& storedName) {
    QByteArray header(1024, '\0');
    header[0] = char(123);
    header.replace(100, storedName.size(), storedName);
    return header;
}

std::unique_ptr<FormatRegistry> TestRegistry() {
    auto registry = std::make_unique<FormatRegistry>();
    RegisterDaskelFormats(*registry);
    FormatRegistry counted;
    for (FormatEntry entry : registry->Entries()) {
        auto make = entry.makeDocument;
        entry.makeDocument = [make] { ++g_documentsMade; return make(); };
        counted.Register(entry);
    }
    counted.Register({900, "Daskel tst", "Test Files (*.tst)", {".tst"}, "", "",
                      [] { ++g_documentsMade; return std::make_unique<CRawDaskelDoc>(std::make_unique<LineHandler>()); },
                      [](CDaskelDoc& d, TextSink& s, Prompt& p, ProgressHost& h) {
                          return std::make_unique<LineView>(d, s, p, h);
                      },
                      true});
    return std::make_unique<FormatRegistry>(std::move(counted));
}

// Calls f on the next modal dialog, from the event loop that runs it.
void OnNextModal(std::function<void(QWidget*)> f) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, f, tries] {
        // The "Processing" dialog blocks other windows too: it is not the one.
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->windowTitle() != QStringLiteral("Processing")) {
            timer->stop();
            timer->deleteLater();
            f(w);
        } else if (++*tries > 250) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CDaskelApp> m_app;
    RecordingPrompt m_prompt;

    QString MakeFile(const QString& name, const QByteArray& content = {}) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        f.write(content);
        return path;
    }
    void Start(const QString& path) {
        m_app = std::make_unique<CDaskelApp>(TestRegistry());
        m_app->SetPrompt(&m_prompt);
        QVERIFY(m_app->InitInstance({QStringLiteral("daskel"), path}));
    }
    QList<QMdiSubWindow*> Windows() const { return m_app->MainFrame()->MdiArea()->subWindowList(); }
    static RecordView* ViewOf(QMdiSubWindow* sub) { return qobject_cast<RecordView*>(sub->widget()); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The settings must land in the temporary configuration folder.
        QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    }
    void init() {
        QSettings().clear();
        QSettings().sync();
        m_prompt = RecordingPrompt();
        g_documentsMade = 0;
    }
    void cleanup() { m_app.reset(); }

    void startWithAPathOpensItsWindowWithoutADialog() {
        const QString path = MakeFile("start.s7k");
        bool dialogSeen = false;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) { dialogSeen = true; w->close(); }
        });
        probe.start(10);
        Start(path);
        QCoreApplication::processEvents();
        QVERIFY(!dialogSeen);
        QCOMPARE(Windows().size(), 1);
        QCOMPARE(Windows().front()->windowTitle(), path);
        QVERIFY(dynamic_cast<C7kDaskelDoc*>(&ViewOf(Windows().front())->Document()));
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);  // a 7k window has no menu of its own
        QCOMPARE(m_app->MainFrame()->statusBar()->currentMessage(), QStringLiteral("Ready"));
        QCOMPARE(m_app->MainFrame()->windowTitle(), QStringLiteral("Daskel - start.s7k"));
        QCOMPARE(ViewOf(Windows().front())->List()->model()->rowCount(), 0);  // no reader yet: an empty list
    }

    void startWithoutAPathAsksAndCancelLeavesAnEmptyFrame() {
        QString filter;
        OnNextModal([&](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) filter = dialog->nameFilters().join(';');
            w->close();
        });
        m_app = std::make_unique<CDaskelApp>(TestRegistry());
        m_app->SetPrompt(&m_prompt);
        QVERIFY(m_app->InitInstance({QStringLiteral("daskel")}));
        QCOMPARE(filter, QStringLiteral("Data Files (*.xtf *.raw *.em3 *.all *.294 *.s7k)"));
        QVERIFY(Windows().isEmpty());
        QVERIFY(m_app->MainFrame()->isVisible());
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);
        QStringList menus;
        for (QAction* a : m_app->MainFrame()->menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, (QStringList{"&File", "&View", "&Help"}));
    }

    void aPathGivenTwiceIsReadOnce() {
        const QString first = MakeFile("twice.s7k");
        const QString other = MakeFile("other.raw");
        Start(first);
        m_app->OpenDocumentFile(other);
        const int reads = m_app->Progress().begun;
        CDaskelDoc* again = m_app->OpenDocumentFile(first);
        QCOMPARE(m_app->Progress().begun, reads);
        QCOMPARE(g_documentsMade, 2);
        QCOMPARE(m_app->Documents().size(), std::size_t(2));
        QCOMPARE(Windows().size(), 2);
        QCOMPARE(again, &ViewOf(m_app->MainFrame()->MdiArea()->activeSubWindow())->Document());
        QCOMPARE(m_app->MainFrame()->MdiArea()->activeSubWindow()->windowTitle(), first);
    }

    void aPathOutsideLatin1OpensAndShowsAsItIs() {
        const QString path = MakeFile(QStringLiteral("\u00dcbersicht \u6e2c\u91cf.tst"), "1\n2\n");
        Start(path);
        QCOMPARE(Windows().size(), 1);
        QCOMPARE(ViewOf(Windows().front())->List()->model()->rowCount(), 2);  // the reader found the file
        QCOMPARE(Windows().front()->windowTitle(), path);
        QCOMPARE(m_app->MainFrame()->windowTitle(), "Daskel - " + QFileInfo(path).fileName());
        QCOMPARE(m_app->OpenDocumentFile(path), &ViewOf(Windows().front())->Document());  // known as open
        QCOMPARE(Windows().size(), 1);
    }

    void routingByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("capital S7K") << "UPPER.S7K" << "7k";
        QTest::newRow("txt") << "notes.txt" << "xtf";
        QTest::newRow("em3") << "survey.em3" << "em";
        QTest::newRow("294") << "nav.294" << "p294";
        QTest::newRow("Raw") << "log.Raw" << "raw";
    }
    void routingByExtension() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        Start(MakeFile(name));
        CDaskelDoc& doc = ViewOf(Windows().front())->Document();
        const QString got = dynamic_cast<C7kDaskelDoc*>(&doc)     ? "7k"
                            : dynamic_cast<CXtfDaskelDoc*>(&doc)  ? "xtf"
                            : dynamic_cast<CEM3DaskelDoc*>(&doc)  ? "em"
                            : dynamic_cast<CP294DaskelDoc*>(&doc) ? "p294"
                            : dynamic_cast<CRawDaskelDoc*>(&doc)  ? "raw" : "?";
        QCOMPARE(got, type);
    }

    void directoriesAndMissingFilesAreRefused() {
        Start(MakeFile("first.s7k"));
        QDir(m_dir.path()).mkdir("folder.s7k");
        const QString folder = m_dir.filePath("folder.s7k");
        QVERIFY(!m_app->OpenDocumentFile(folder));
        QVERIFY(!m_app->OpenDocumentFile(m_dir.filePath("missing.s7k")));
        QCOMPARE(m_prompt.messages.size(), std::size_t(2));
        QVERIFY(QString::fromStdString(m_prompt.messages[0]).contains("is a directory"));
        QVERIFY(QString::fromStdString(m_prompt.messages[1]).contains("does not exist"));
        QCOMPARE(Windows().size(), 1);
        QCOMPARE(m_app->RecentFiles(), QStringList{m_dir.filePath("first.s7k")});
        // A start on a path that cannot be opened ends the program.
        m_app = std::make_unique<CDaskelApp>(TestRegistry());
        m_app->SetPrompt(&m_prompt);
        QVERIFY(!m_app->InitInstance({QStringLiteral("daskel"), folder}));
    }

    void recentListKeepsTheFourNewestFirst() {
        QStringList paths;
        for (const char* name : {"r1.s7k", "r2.raw", "r3.all", "r4.294", "r5.xtf"}) paths << MakeFile(name);
        Start(paths[0]);
        for (int i = 1; i < paths.size(); ++i) m_app->OpenDocumentFile(paths[i]);
        m_app->OpenDocumentFile(paths[2]);  // already open: only its window comes to the front
        const QStringList expected{paths[4], paths[3], paths[2], paths[1]};
        QCOMPARE(m_app->RecentFiles(), expected);
        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") +
                             "/Local AppWizard-Generated Applications/Daskel.conf";
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QSettings stored(file, QSettings::IniFormat);
        stored.beginGroup("Recent File List");
        QCOMPARE(stored.childKeys().size(), 4);
        for (int i = 0; i < 4; ++i) QCOMPARE(stored.value(QString("File%1").arg(i + 1)).toString(), expected[i]);
        // The File menu lists them in that order.
        QStringList entries;
        for (QAction* a : m_app->MainFrame()->menuBar()->actions().front()->menu()->actions())
            if (a->text().startsWith('&') && a->text().at(1).isDigit()) entries << a->text();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.front(), "&1 " + paths[4]);
    }

    void menusToolbarAndKeysAsListed() {
        const QString path = MakeFile("menus.s7k");
        // An XTF window's caption is the file name stored in the file's header, not the path.
        const QString xtf = MakeFile("menus.xtf", XtfFileHeader("stored name.xtf"));
        Start(path);
        // Each menu as "title: item|item", separators as "-", a checked item marked "*".
        auto menus = [this] {
            m_app->MainFrame()->UpdateWindowMenu();
            QStringList out;
            for (QAction* m : m_app->MainFrame()->menuBar()->actions()) {
                QStringList items;
                for (QAction* a : m->menu()->actions())
                    items << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? "*" : ""));
                out << m->text() + ": " + items.join('|');
            }
            return out;
        };
        // Menu 128 with a 7k window active: Print, Copy and Show Raw are reached through the toolbar and keys.
        const QStringList menu128{
            "&File: &New\tCtrl+N|&Open...\tCtrl+O|-|P&rint Setup...|-|&1 " + path + "|-|E&xit",
            "&View: &Toolbar*|&Status Bar*", "&Help: &About Daskel..."};
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);
        QCOMPARE(menus(), menu128);
        QVERIFY(m_app->MainFrame()->Action(32772)->isEnabled());
        QVERIFY(m_app->MainFrame()->Action(57607)->isEnabled());
        QVERIFY(m_app->MainFrame()->Action(32772)->associatedObjects().contains(m_app->MainFrame()));

        // Menu 129 with an XTF window active; its Window menu lists the open windows.
        m_app->OpenDocumentFile(xtf);
        QCOMPARE(m_app->MainFrame()->MenuSet(), 129);
        const QString recent = "&1 " + xtf + "|&2 " + path;
        QCOMPARE(menus(), (QStringList{
            "&File: &New\tCtrl+N|&Open...\tCtrl+O|&Close|-|&Print...\tCtrl+P|Print Pre&view|P&rint Setup...|-|" +
                recent + "|-|E&xit",
            "Edit: Copy", "&View: &Toolbar*|&Status Bar*", "&Options: Show Raw",
            "&Window: &New Window|&Cascade|&Tile|&Arrange Icons|-|&1 " + path + "|&2 stored name.xtf*",
            "&Help: &About Daskel..."}));
        // Picking the 7k window activates it, and menu 128 comes back.
        QMenu* window = m_app->MainFrame()->WindowMenu();
        window->actions().at(window->actions().size() - 2)->trigger();
        QCOMPARE(m_app->MainFrame()->MdiArea()->activeSubWindow(), Windows().front());
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);
        m_app->MainFrame()->MdiArea()->setActiveSubWindow(Windows().back());
        QCOMPARE(m_app->MainFrame()->MenuSet(), 129);
        for (QMdiSubWindow* sub : Windows()) sub->close();
        QTRY_COMPARE(m_app->MainFrame()->MenuSet(), 128);
        QTRY_COMPARE(Windows().size(), 0);
        QCOMPARE(menus(), (QStringList{"&File: &New\tCtrl+N|&Open...\tCtrl+O|-|P&rint Setup...|-|" + recent + "|-|E&xit",
                                       "&View: &Toolbar*|&Status Bar*", "&Help: &About Daskel..."}));
        window->aboutToShow();
        QCOMPARE(window->actions().size(), 4);  // no window left to list

        const auto* toolbar = m_app->MainFrame()->findChild<QToolBar*>();
        QVERIFY(toolbar);
        QList<int> buttons;
        for (QAction* a : toolbar->actions()) buttons << (a->isSeparator() ? 0 : a->data().toInt());
        QCOMPARE(buttons, (QList<int>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0, 32772, 57664}));

        const struct { int id; QList<QKeySequence> keys; } accelerators[] = {
            {57600, {QKeySequence("Ctrl+N")}}, {57601, {QKeySequence("Ctrl+O")}}, {57603, {QKeySequence("Ctrl+S")}},
            {57607, {QKeySequence("Ctrl+P")}}, {57643, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
            {57635, {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
            {57634, {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
            {57637, {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
            {57680, {QKeySequence("F6")}}, {57681, {QKeySequence("Shift+F6")}}};
        for (const auto& a : accelerators) {
            QAction* action = m_app->MainFrame()->Action(a.id);
            QVERIFY2(action, qPrintable(QString::number(a.id)));
            QCOMPARE(action->shortcuts(), a.keys);
        }
        // Commands nothing handles are disabled.
        for (int id : {57603, 57609, 57643, 57635, 57637, 57680, 57681})
            QVERIFY2(!m_app->MainFrame()->Action(id)->isEnabled(), qPrintable(QString::number(id)));
        QCOMPARE(m_app->MainFrame()->Action(32772)->statusTip(), QStringLiteral("Show Raw binary data"));
        // A prompt without "\n" gives no tooltip; one with it gives its second part.
        const struct { int id; QString tip; } tips[] = {{32772, ""}, {57601, "Open"}, {57664, "About"}};
        for (const auto& t : tips) {
            QWidget* button = toolbar->widgetForAction(m_app->MainFrame()->Action(t.id));
            QVERIFY(button);
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(button, &help);
            QCOMPARE(QToolTip::text(), t.tip);
        }
        QStringList indicators;
        for (QLabel* l : m_app->MainFrame()->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            indicators << l->text();
        QCOMPARE(indicators, (QStringList{"CAP", "NUM", "SCRL"}));
    }

    void listColumnsKeepTheirWidths() {
        Start(MakeFile("widths.s7k"));
        QMdiSubWindow* sub = Windows().front();
        RecordView* view = ViewOf(sub);
        view->Core().OnUpdate(nullptr, HINT_FILE_LOADED);  // a refill resets the rows
        sub->resize(1200, 600);
        QCoreApplication::processEvents();
        QHeaderView* header = view->List()->horizontalHeader();
        QVERIFY(!header->stretchLastSection());
        QCOMPARE(header->count(), 3);
        QCOMPARE((QList<int>{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)}),
                 (QList<int>{110, 70, 50}));
    }

    void aRecentEntryOfAFileGoneIsRefusedAndDropped() {
        const QString kept = MakeFile("kept.s7k");
        const QString gone = MakeFile("gone.s7k");
        Start(gone);
        m_app->OpenDocumentFile(kept);
        for (QMdiSubWindow* sub : Windows()) sub->close();
        QTRY_COMPARE(m_app->Documents().size(), std::size_t(0));
        QVERIFY(QFile::remove(gone));
        QAction* entry = nullptr;
        for (QAction* a : m_app->MainFrame()->menuBar()->actions().front()->menu()->actions())
            if (a->text() == "&2 " + gone) entry = a;
        QVERIFY(entry);
        entry->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_prompt.messages.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(m_prompt.messages[0]).contains("does not exist"));
        QCOMPARE(m_app->RecentFiles(), QStringList{kept});
        QVERIFY(Windows().isEmpty());
    }

    void aboutListsThirteenRecordTypesInTextOrder() {
        CAboutDlg about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Daskel"));
        QStringList items;
        for (int i = 0; i < about.List()->count(); ++i) items << about.List()->item(i)->text();
        QCOMPARE(items, (QStringList{"1010", "1015", "1016", "7000", "7004", "7006", "7007", "7008", "7027", "7057",
                                     "7058", "7068", "7200"}));
        const QList<QLabel*> labels = about.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == "Daskel Version 1.1.0.5"; }));
        const auto* group = about.findChild<QGroupBox*>();
        QVERIFY(group && group->title() == QStringLiteral("7k records supported:"));
        const auto* ok = about.findChild<QPushButton*>();
        QVERIFY(ok && ok->text() == QStringLiteral("OK") && ok->isDefault());
    }

    void showRawRedisplaysBothWindowsButTogglesOne() {
        Start(MakeFile("two.tst", "3\n5\n"));
        RecordView* first = ViewOf(Windows().front());
        RecordView* second = m_app->NewWindow();
        QVERIFY(second);
        QCOMPARE(Windows().size(), 2);
        auto& core1 = static_cast<LineView&>(first->Core());
        auto& core2 = static_cast<LineView&>(second->Core());
        QCOMPARE(core2.shown, 1);
        m_app->MainFrame()->MdiArea()->setActiveSubWindow(Windows().front());
        QAction* showRaw = m_app->MainFrame()->Action(32772);
        QVERIFY(showRaw->isEnabled());
        const int shown1 = core1.shown, shown2 = core2.shown;
        showRaw->trigger();
        QVERIFY(core1.m_bShowRaw);
        QVERIFY(!core2.m_bShowRaw);
        QVERIFY(showRaw->isChecked());
        QCOMPARE(core1.shown, shown1 + 1);
        QCOMPARE(core2.shown, shown2 + 1);
        QVERIFY(first->Pane()->toPlainText().contains("Raw Binary Data"));
        QVERIFY(!second->Pane()->toPlainText().contains("Raw Binary Data"));
        QVERIFY(first->Pane()->toPlainText().contains("000000  33 "));
        // The second window's own state shows in the menu when it is active.
        m_app->MainFrame()->MdiArea()->setActiveSubWindow(Windows().back());
        QVERIFY(!showRaw->isChecked());
    }

    void selectingARowShowsItsRecord() {
        Start(MakeFile("rows.tst", "1\n2\n"));
        RecordView* view = ViewOf(Windows().front());
        QCOMPARE(view->List()->model()->rowCount(), 2);
        QVERIFY(view->Pane()->toPlainText().startsWith("Record 1\n"));
        view->List()->selectRow(1);
        QVERIFY(view->Pane()->toPlainText().startsWith("Record 2\n"));
        QCOMPARE(view->Pane()->toPlainText().count("Line\t\t\t"), 2);
    }

    void theListKeepsItsWidthAndThePaneTakesTheRest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("width");
        QTest::newRow("7k") << "width.s7k" << QByteArray() << 250;
        QTest::newRow("EM") << "width.all" << QByteArray() << 250;
        QTest::newRow("XTF") << "width.xtf" << QByteArray() << 250;
        QTest::newRow("text log") << "width.raw" << QByteArray("372,ECHO1,12:00:01.5,35.2\r\n") << 300;
        QTest::newRow("P2/94") << "width.294" << QByteArray("E1000\r\n") << 180;
    }
    void theListKeepsItsWidthAndThePaneTakesTheRest() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, width);
        Start(MakeFile(name, content));
        QMdiSubWindow* sub = Windows().front();
        RecordView* view = ViewOf(sub);
        // Nothing between list and pane: no handle to drag.
        QCOMPARE(view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly),
                 (QList<QWidget*>{view->List(), view->Pane()}));
        for (const QSize size : {QSize(), QSize(900, 500), QSize(420, 300), QSize(1400, 800)}) {
            if (size.isValid()) sub->resize(size);
            QCoreApplication::processEvents();
            const QRect client = view->rect();
            QVERIFY(client.width() > width);
            QCOMPARE(view->List()->geometry(), QRect(0, 0, width, client.height()));
            QCOMPARE(view->Pane()->geometry(), QRect(width, 0, client.width() - width, client.height()));
        }
    }

    // Scrolled down, the pane stays where it is after a selection that shows nothing new,
    // except in the 7k view, which ends every selection at the pane's top.
    void aSelectionThatShowsNothingNewKeepsTheScrollOutsideThe7kView_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("row");  // the row selected next; -1 clears the selection
        QTest::addColumn<bool>("toTop");
        fixture::XtfPacket undatable = fixture::sonarPacket(fixture::XtfPingHeader{}, {{0, 2, {1, 2}}});
        undatable.body.at(2) = 13;  // month 13
        const QByteArray line("372,ECHO1,12:00:01.5,35.2\r\n");
        const QByteArray records = Bytes(fixture::build7kFile(std::vector<fixture::S7kRecord>(2)));
        QTest::newRow("7k, no row selected") << "scroll.s7k" << records << -1 << true;
        QTest::newRow("text log, no row selected") << "scroll.raw" << line + line << -1 << false;
        QTest::newRow("XTF, a ping date without calendar time")
            << "scroll.xtf" << Bytes(fixture::buildXtfFile(fixture::XtfFileHeader{}, {undatable})) << 1 << false;
    }
    void aSelectionThatShowsNothingNewKeepsTheScrollOutsideThe7kView() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, row);
        QFETCH(bool, toTop);
        Start(MakeFile(name, content));
        QMdiSubWindow* sub = Windows().front();
        RecordView* view = ViewOf(sub);
        sub->resize(700, 150);
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        QScrollBar* bar = view->Pane()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        const QString shown = view->Pane()->toPlainText();
        if (row < 0) view->List()->clearSelection();
        else view->List()->selectRow(row);
        QCoreApplication::processEvents();
        QCOMPARE(view->Pane()->toPlainText(), shown);
        QCOMPARE(bar->value(), toTop ? 0 : scrolled);
        QCOMPARE(m_prompt.messages.size(), std::size_t(row < 0 ? 0 : 1));
    }

    void copyPutsTheWholePaneOnTheClipboard() {
        Start(MakeFile("copy.tst", "4\n"));
        RecordView* view = ViewOf(Windows().front());
        QApplication::clipboard()->clear();
        QAction* copy = m_app->MainFrame()->Action(57634);
        QVERIFY(copy->isEnabled());
        copy->trigger();
        const QString text = QApplication::clipboard()->text();
        QVERIFY(text.startsWith("Record 1\nLine\t\t\t1\n"));
        QCOMPARE(text, view->Pane()->toPlainText());
        // Views that do not route Copy leave it disabled.
        m_app->OpenDocumentFile(MakeFile("nocopy.raw"));
        QVERIFY(!copy->isEnabled());
    }

    void printsToPdfWithJobNameAndOneInchMargins() {
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdfinfo.isEmpty() && !pdftotext.isEmpty(), "pdfinfo/pdftotext not found: install poppler-utils");
        Start(MakeFile("print.tst", "150\n"));
        RecordView* view = ViewOf(Windows().front());
        const QString pdf = m_dir.filePath("out.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QVERIFY(view->PrintTo(printer));
        QVERIFY(m_prompt.messages.empty());

        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished());
        const QString infoText = QString::fromLatin1(info.readAllStandardOutput());
        QVERIFY2(infoText.contains(QRegularExpression("^Title:\\s+HELLO$", QRegularExpression::MultilineOption)),
                 qPrintable(infoText));
        const auto pages = QRegularExpression("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption).match(infoText);
        QVERIFY(pages.hasMatch());
        QVERIFY2(pages.captured(1).toInt() >= 3, qPrintable(infoText));

        QProcess text;
        text.start(pdftotext, {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString html = QString::fromUtf8(text.readAllStandardOutput());
        double xMin = 1e9, yMin = 1e9, yMax = 0;
        QRegularExpression word(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)")re");
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            xMin = std::min(xMin, m.captured(1).toDouble());
            yMin = std::min(yMin, m.captured(2).toDouble());
            yMax = std::max(yMax, m.captured(3).toDouble());
        }
        // One inch is 72 points; A4's last whole inch down is 11, so text ends by 10 inches.
        QVERIFY2(xMin >= 71.5 && xMin <= 75, qPrintable(QString::number(xMin)));
        QVERIFY2(yMin >= 71.5 && yMin <= 80, qPrintable(QString::number(yMin)));
        QVERIFY2(yMax <= 720.5 && yMax >= 680, qPrintable(QString::number(yMax)));
    }

    void anEmptyPanePrintsOnePage() {
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        QVERIFY2(!pdfinfo.isEmpty(), "pdfinfo not found: install poppler-utils");
        Start(MakeFile("empty.s7k"));
        const QString pdf = m_dir.filePath("empty.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(ViewOf(Windows().front())->PrintTo(printer));
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished());
        QVERIFY(QString::fromLatin1(info.readAllStandardOutput())
                    .contains(QRegularExpression("^Pages:\\s+1$", QRegularExpression::MultilineOption)));
    }

    void aFailedPrintIsReported() {
        Start(MakeFile("fail.tst", "2\n"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath("no-such-folder/out.pdf"));
        QVERIFY(!ViewOf(Windows().front())->PrintTo(printer));
        QCOMPARE(m_prompt.messages, std::vector<std::string>{
            "There was a general printing error, please check printer is working properly, connected, on line etc."});
    }

    void ownOpenReadsIntoTheSameDocument() {
        const QString first = MakeFile("own1.tst", "1\n");
        const QString second = MakeFile("own2.raw", "2\n2\n2\n");
        Start(first);
        QString filter;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) { w->close(); return; }
            filter = dialog->nameFilters().join(';');
            QCOMPARE(dialog->directory().absolutePath(), m_dir.path());  // opens where the document is
            // Typed into the name box (selectFile leaves a focused box alone).
            if (auto* name = dialog->findChild<QLineEdit*>()) name->setText(QFileInfo(second).fileName());
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible()) dialog->reject();  // not accepted: fail, do not hang
        });
        m_app->MainFrame()->Action(57601)->trigger();
        QCOMPARE(filter, QStringLiteral("Raw Files (*.raw)"));
        RecordView* view = ViewOf(Windows().front());
        QCOMPARE(Windows().front()->windowTitle(), second);
        QCOMPARE(view->List()->model()->rowCount(), 3);
        QVERIFY(view->Pane()->toPlainText().startsWith("Record 1\nLine\t\t\t1\nLine\t\t\t2\n"));
        QCOMPARE(m_app->MainFrame()->windowTitle(), QStringLiteral("Daskel - own1.tst"));
        QCOMPARE(m_app->RecentFiles(), QStringList{first});
        QCOMPARE(g_documentsMade, 1);
    }

    void progressDialogUsesTheFullRangeAndCancels() {
        CProgressDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Processing"));
        QVERIFY(dialog.isVisible());
        dialog.SetRange(0, 70000);
        QCOMPARE(dialog.Bar()->maximum(), 70000);
        for (int i = 0; i < 4464; ++i) dialog.Step();
        QCOMPARE(dialog.Bar()->value(), 4464);
        QVERIFY(!dialog.Cancelled());
        auto* cancel = dialog.findChild<QPushButton*>();
        QVERIFY(cancel && cancel->text() == QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(dialog.Cancelled());
    }

    void newWindowsCascadeInsideTheAreaAndAPickedIconComesBack_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("count");
        QTest::newRow("1024 x 700, three") << QSize(1024, 700) << 3;
        QTest::newRow("1024 x 700, past the bottom") << QSize(1024, 700) << 14;
        QTest::newRow("600 x 400, smaller than a window") << QSize(600, 400) << 3;
    }
    void newWindowsCascadeInsideTheAreaAndAPickedIconComesBack() {
        QFETCH(QSize, area);
        QFETCH(int, count);
        Start(MakeFile("cascade.tst", "1\n"));
        CMainFrame* frame = m_app->MainFrame();
        QWidget* viewport = frame->MdiArea()->viewport();
        frame->resize(frame->size() + area - viewport->size());
        QTRY_COMPARE(viewport->size(), area);
        // The first window opened before the frame was shown: at the top left, in its whole size.
        QCOMPARE(Windows().front()->geometry(), QRect(0, 0, 760, 480));
        Windows().front()->close();
        QTRY_COMPARE(Windows().size(), 0);
        for (int i = 0; i < count; ++i)
            QVERIFY(m_app->OpenDocumentFile(MakeFile(QStringLiteral("cascade%1.tst").arg(i), "1\n")));
        const QList<QMdiSubWindow*> windows = Windows();
        QCOMPARE(windows.size(), count);
        const QRect visible(QPoint(0, 0), area);
        const int step = windows[1]->x() - windows[0]->x();
        int restarts = 0;
        for (int i = 0; i < count; ++i) {
            QMdiSubWindow* w = windows[i];
            // Title bar: from the window's top to its contents.
            const QRect titleBar(w->pos(), QSize(w->width(), w->widget()->y()));
            QVERIFY2(visible.contains(titleBar), qPrintable(QStringLiteral("window %1").arg(i)));
            QVERIFY(visible.contains(w->geometry()));
            QCOMPARE(w->size(), QSize(760, 480).boundedTo(area));
            if (i == 0) continue;
            // One title bar lower and further right than the one before, or back at the top left.
            const QPoint next = windows[i - 1]->pos() + QPoint(step, step);
            if (visible.contains(QRect(next, w->size()))) {
                QCOMPARE(w->pos(), next);
            } else {
                QCOMPARE(w->pos(), QPoint(0, 0));
                ++restarts;
            }
        }
        if (area.height() > 480) {
            QVERIFY(step >= windows[0]->widget()->y());  // the title bar before stays in sight
            QCOMPARE(restarts, count > (area.height() - 480) / step + 1 ? 1 : 0);
        }

        // Picked in the Window menu, a window shown as an icon comes back and is active.
        QMdiSubWindow* first = windows.front();
        const QRect placed = first->geometry();
        first->showMinimized();
        frame->MdiArea()->setActiveSubWindow(windows.back());
        QVERIFY(first->isMinimized());
        frame->UpdateWindowMenu();
        QAction* entry = nullptr;
        for (QAction* a : frame->WindowMenu()->actions())
            if (a->text().startsWith(QStringLiteral("&1 "))) entry = a;
        QVERIFY(entry);
        entry->trigger();
        QVERIFY(!first->isMinimized());
        QCOMPARE(frame->MdiArea()->activeSubWindow(), first);
        QCOMPARE(first->geometry(), placed);
    }

    void arrangeIconsLinesThemUpAlongTheBottom_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QList<QPoint>>("cells");  // each icon's column and row, row 0 at the bottom
        QTest::newRow("wider") << QSize(1100, 650) << QList<QPoint>{{0, 0}, {1, 0}};
        QTest::newRow("smaller") << QSize(640, 420) << QList<QPoint>{{0, 0}, {1, 0}};
        QTest::newRow("narrower than two icons") << QSize(300, 420) << QList<QPoint>{{0, 0}, {0, 1}};
    }
    void arrangeIconsLinesThemUpAlongTheBottom() {
        QFETCH(QSize, area);
        QFETCH(QList<QPoint>, cells);
        Start(MakeFile("icons0.tst", "1\n"));
        for (int i = 1; i < 3; ++i)
            QVERIFY(m_app->OpenDocumentFile(MakeFile(QStringLiteral("icons%1.tst").arg(i), "1\n")));
        CMainFrame* frame = m_app->MainFrame();
        QWidget* viewport = frame->MdiArea()->viewport();
        const QList<QMdiSubWindow*> windows = Windows();
        QCOMPARE(windows.size(), 3);
        // The last window minimised first: the menu's order, not the minimising order, counts.
        windows[2]->showMinimized();
        windows[0]->showMinimized();
        QMdiSubWindow* open = windows[1];
        const QList<QMdiSubWindow*> icons{windows[0], windows[2]};
        const QSize iconSize = icons[0]->size();
        QCOMPARE(icons[1]->size(), iconSize);
        QAction* arrange = frame->Action(57649);
        QVERIFY(frame->WindowMenu()->actions().contains(arrange));  // the one command behind the menu item
        QVERIFY(arrange->isEnabled());
        // Once in the first area, then again once the area is resized.
        const struct { QSize size; QList<QPoint> cells; } passes[] = {{viewport->size(), {{0, 0}, {1, 0}}},
                                                                      {area, cells}};
        for (const auto& pass : passes) {
            const QSize size = pass.size;
            const QList<QPoint>& at = pass.cells;
            frame->resize(frame->size() + size - viewport->size());
            QTRY_COMPARE(viewport->size(), size);
            auto placed = [&](int i) {
                return QRect(QPoint(at[i].x() * iconSize.width(), size.height() - (at[i].y() + 1) * iconSize.height()),
                             iconSize);
            };
            icons[0]->move(size.width() / 2, size.height() / 3);  // dragged away by hand
            QVERIFY(icons[0]->geometry() != placed(0));
            const QRect kept = open->geometry();
            arrange->trigger();
            for (int i = 0; i < icons.size(); ++i) {
                QVERIFY(icons[i]->isMinimized());
                QCOMPARE(icons[i]->geometry(), placed(i));
            }
            QVERIFY(!open->isMinimized());
            QCOMPARE(open->geometry(), kept);
        }
    }

    void namesWithAmpersandsShowAsWrittenInMenus_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");  // XTF: the caption is the name its header holds
        QTest::newRow("R&D") << "R&D.s7k" << "";
        QTest::newRow("doubled") << "a&&b.raw" << "";
        QTest::newRow("leading") << "&lead.294" << "";
        QTest::newRow("XTF caption") << "plain.xtf" << "Sea & Sky.xtf";
    }
    void namesWithAmpersandsShowAsWrittenInMenus() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        const QString path = MakeFile(name, stored.isEmpty() ? QByteArray() : XtfFileHeader(stored.toLatin1()));
        Start(path);
        // What a menu shows of an item's text: "&&" is one "&", a single "&" marks the next letter.
        auto shown = [](const QString& text) {
            QString out;
            for (int i = 0; i < text.size(); ++i) {
                if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
                out += text[i];
            }
            return out;
        };
        CMainFrame* frame = m_app->MainFrame();
        frame->UpdateWindowMenu();
        QStringList windowEntries;
        for (QAction* a : frame->WindowMenu()->actions())
            if (!a->isSeparator() && a->isCheckable()) windowEntries << shown(a->text());
        QCOMPARE(windowEntries, QStringList{"1 " + (stored.isEmpty() ? path : stored)});
        QAction* recent = nullptr;
        for (QAction* a : frame->menuBar()->actions().front()->menu()->actions())
            if (a->text().startsWith(QStringLiteral("&1 "))) recent = a;
        QVERIFY(recent);
        QCOMPARE(shown(recent->text()), "1 " + path);
        // The entry still opens the file itself.
        Windows().front()->close();
        QTRY_COMPARE(m_app->Documents().size(), std::size_t(0));
        recent->trigger();
        QCOMPARE(Windows().size(), 1);
        QCOMPARE(FromPath(ViewOf(Windows().front())->Document().GetPathName()), path);
    }

    void closingTheLastWindowEndsTheDocument() {
        Start(MakeFile("close.s7k"));
        m_app->NewWindow();
        QCOMPARE(m_app->Documents().size(), std::size_t(1));
        Windows().front()->close();
        QTRY_COMPARE(Windows().size(), 1);
        QCOMPARE(m_app->Documents().size(), std::size_t(1));
        Windows().front()->close();
        QTRY_COMPARE(m_app->Documents().size(), std::size_t(0));
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);
    }

    // The pane's sink holds runs back and inserts them when the display ends: the
    // text, each run's format and the pane's page size come out as if written one by one.
    void thePaneSinkKeepsTextFormatsAndPageSize() {
        QTextEdit edit;
        edit.resize(400, 300);
        edit.show();
        TextEditSink sink(&edit);
        const QSizeF pageSize = edit.document()->pageSize();
        sink.Insert(CharFormat::Normal, false, "stale");
        sink.Clear();
        sink.Insert(CharFormat::Title, false, "Record 1\r\n");
        sink.Insert(CharFormat::Raw, false, "row 0 ");
        sink.Insert(CharFormat::Normal, false, "\r\n");
        sink.Insert(CharFormat::Raw, false, "row 1 ");
        sink.Insert(CharFormat::Normal, false, "\r\n");
        sink.Insert(CharFormat::Label, false, "Label");
        sink.Insert(CharFormat::Normal, false, "\t\t\t7\r\n");
        sink.Insert(CharFormat::Raw, true, "bold");
        sink.ScrollToTop();
        QCOMPARE(edit.toPlainText(), QStringLiteral("Record 1\nrow 0 \nrow 1 \nLabel\t\t\t7\nbold"));
        QCOMPARE(edit.document()->pageSize(), pageSize);
        QCOMPARE(edit.textCursor().position(), 0);
        const struct {
            QString text;
            CharFormat format;
            bool bold;
        } runs[] = {{"Record", CharFormat::Title, false}, {"row 1", CharFormat::Raw, false},
                    {"Label", CharFormat::Label, false}, {"7", CharFormat::Normal, false},
                    {"bold", CharFormat::Raw, true}};
        for (const auto& run : runs) {
            QTextCursor at = edit.document()->find(run.text);
            QVERIFY2(!at.isNull(), qPrintable(run.text));
            const QTextCharFormat want = TextEditSink::CharFormatFor(run.format, run.bold);
            QCOMPARE(at.charFormat().fontFamilies(), want.fontFamilies());
            QCOMPARE(at.charFormat().fontPointSize(), want.fontPointSize());
            QCOMPARE(at.charFormat().fontWeight(), want.fontWeight());
        }
        // A second display replaces the first and is laid out again from the top.
        sink.Clear();
        sink.Insert(CharFormat::Normal, false, "again\r\n");
        sink.ScrollToTop();
        QCOMPARE(edit.toPlainText(), QStringLiteral("again\n"));
        QCOMPARE(edit.document()->pageSize(), pageSize);
        QTRY_VERIFY(edit.document()->documentLayout()->blockBoundingRect(edit.document()->firstBlock()).width() > 0);
    }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
