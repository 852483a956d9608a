// The Qt shell, offscreen: start-up, document manager, recent files, About,
// Show Raw, Copy, printing, and where the pane stands after a selection.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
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
#include <QFontDatabase>
#include <QFontInfo>
#include <QPaintEngine>
#include <QScreen>
#include <QTextLayout>
#include <QStyleOption>
#include <QThread>
#include <cmath>
#include <fstream>
#include <functional>

#include "DaskelApp.h"
#include "QtOutput.h"
#include "RecordView.h"
#include "ShellImages.h"
#include "daskel/Daskel.h"
#include "daskel/Formats.h"
#include "daskel/Testing.h"
#include "em_fixture.h"
#include "p294_fixture.h"
#include "s7k_fixture.h"
#include "xtf_fixture.h"

using namespace daskel;

namespace {

// A line-per-record format for the tests: a record "n" displays n lines.
class LineHandler : public FormatHandler {
public:
    // Reads one record per text line. A missing or unreadable file simply yields no lines, and the
    // result is still true, so such a file opens with an empty list rather than a refusal.
    bool ReadFile(const std::string& path, Prompt&, Progress& progress) override {
        // Clearing first makes a second read into the same document replace the records instead of
        // adding to them; the own-Open test reads a second file into one document this way.
        Clear();
        m_path = path;
        std::ifstream in(path);
        // Cancelled is asked once for each line, after that line is read, and a line read when it
        // answers true is dropped. SlowProgress slows exactly this check, and the Processing test
        // counts on fewer than 3000 lines surviving a cancel.
        for (std::string line; std::getline(in, line) && !progress.Cancelled();) lines.push_back(line);
        return true;
    }
    // Empties both the lines and the path, so RecordCount and GetFilePath report nothing until the
    // next read.
    void Clear() override { lines.clear(); m_path.clear(); }
    std::string GetFilePath() const override { return m_path; }
    // The record count is the line count, so an empty file gives zero records and an empty list.
    std::size_t RecordCount() const override { return lines.size(); }
    // Kept public so LineView fills its list and pane straight from the handler, and the tests
    // count what a cancelled read kept.
    std::vector<std::string> lines;

private:
    std::string m_path;
};

// The view of the test format. The list has a row for each line, showing its number and its text.
// The pane shows as many Line fields as the selected line's number.
class LineView : public CBaseDaskel {
public:
    using CBaseDaskel::CBaseDaskel;
    // Two columns, 60 and 120 pixels wide. The test of widths the user set starts from exactly
    // these two values.
    std::vector<ListColumn> Columns() const override { return {{"Line", 60}, {"Text", 120}}; }
    bool FillList() override {
        // The document's handler is taken as a LineHandler. Every registry entry in this file that
        // builds a LineView pairs it with a LineHandler or a subclass of it.
        const auto& lines = GetDocument().HandlerAs<LineHandler>()->lines;
        // FillRows is given the row count and calls this builder once for each row index, from 0
        // up.
        FillRows(lines.size(), [&](std::size_t i, ListRowBuilder& row) {
            // Ties the row to record i, which is the record ShowRecord receives when the row is
            // selected.
            row.Record(i);
            row.Image(IMAGE_RECORD);
            // Rows are numbered from 1 for display. Each cell gets its shown text plus a second
            // value: the index for this column and the line itself for the text column.
            row.Cell(Format("%d", int(i + 1)), std::int64_t(i));
            row.Cell(lines[i], lines[i]);
        });
        return true;
    }
    // Counts every display. The Show Raw test uses the count to tell which windows redisplayed.
    void ShowRecord(std::size_t record) override {
        ++shown;
        const std::string& text = GetDocument().HandlerAs<LineHandler>()->lines[record];
        AddTitle(Format("Record %d", int(record + 1)), true);
        const int count = std::max(1, std::atoi(text.c_str()));
        // The pane shows each field as "Line", three tabs and the value, which is what the
        // selection, Copy and Home/End tests look for.
        for (int i = 1; i <= count; ++i) AddField("Line", std::int32_t{i}, true);
        // The raw dump is of the line's own characters. For the record "3" it starts "000000  33
        // ", because 0x33 is the ASCII code of '3'; the Show Raw test checks for this.
        if (m_bShowRaw) ShowRawBinary(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    // Display count, read by the tests through a cast of the view's core.
    int shown = 0;
};

// Counts the documents made through any factory of the test registries. init resets it before each
// test, so one test's openings never reach another's total.
int g_documentsMade = 0;

// Copies the fixture builders' byte vectors into a QByteArray of the same length, for MakeFile.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// An XTF file of its header alone, holding the file name the window's caption shows.
QByteArray XtfFileHeader(const QByteArray& storedName) {
    // The header is 1024 zero bytes, with the first byte set and the stored name written from byte
    // 100 on.
    QByteArray header(1024, '\0');
    header[0] = char(123);
    // replace with a length equal to the name's size overwrites the bytes in place, so the header
    // stays 1024 bytes long for any name shorter than 924 bytes.
    header.replace(100, storedName.size(), storedName);
    return header;
}

// Takes the program's own formats and wraps each document factory so that it counts its documents.
// It then adds the test format 900 for ".tst" files: a raw document over a LineHandler, viewed by
// a LineView.
std::unique_ptr<FormatRegistry> TestRegistry() {
    auto registry = std::make_unique<FormatRegistry>();
    RegisterDaskelFormats(*registry);
    FormatRegistry counted;
    // Each entry is taken by value, so the copy registered below carries the wrapped factory and
    // the program's registry is left as it was.
    for (FormatEntry entry : registry->Entries()) {
        auto make = entry.makeDocument;
        // The original factory is captured by value, because the loop's entry is gone when the
        // lambda later runs.
        entry.makeDocument = [make] { ++g_documentsMade; return make(); };
        counted.Register(entry);
    }
    counted.Register({900, "Daskel tst", "Test Files (*.tst)", {".tst"}, "", "",
                      [] { ++g_documentsMade; return std::make_unique<CRawDaskelDoc>(std::make_unique<LineHandler>()); },
                      [](CDaskelDoc& d, TextSink& s, Prompt& p, ProgressHost& h) {
                          return std::make_unique<LineView>(d, s, p, h);
                      },
                      true});
    // The counted registry is moved onto the heap. The program's registry built above is dropped
    // here.
    return std::make_unique<FormatRegistry>(std::move(counted));
}

// Calls f on the next modal dialog, from the event loop that runs it.
void OnNextModal(std::function<void(QWidget*)> f) {
    // The timer has no parent and is never stopped from outside. It deletes itself with
    // deleteLater, either once it finds a dialog or once it gives up.
    auto* timer = new QTimer;
    // The try count is shared, so every copy of the lambda that the connection keeps adds to the
    // same counter.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, f, tries] {
        // The "Processing" dialog blocks other windows too: it is not the one.
        QWidget* w = QApplication::activeModalWidget();
        // activeModalWidget is polled from inside the modal dialog's own event loop. That loop is
        // what keeps the timer running while the caller is blocked in exec.
        if (w && w->windowTitle() != QStringLiteral("Processing")) {
            timer->stop();
            timer->deleteLater();
            f(w);
        } else if (++*tries > 250) {
            timer->stop();
            timer->deleteLater();
        }
    });
    // The timer must start before the call that runs the dialog; only then do its timeouts arrive
    // inside that dialog's loop.
    timer->start(20);
}

// Work that keeps "Processing" up over many pumps: every check for Cancel waits a moment first.
class SlowProgress : public Progress {
public:
    // m_owned is declared before m_inner, so it is already initialised when m_inner binds to
    // *m_owned. Swapping the declarations would bind the reference to a null pointer.
    explicit SlowProgress(std::unique_ptr<Progress> owned) : m_owned(std::move(owned)), m_inner(*m_owned) {}
    // This constructor borrows the progress and leaves m_owned empty, so the caller keeps
    // ownership.
    explicit SlowProgress(Progress& inner) : m_inner(inner) {}
    void SetRange(int lower, int upper) override { m_inner.SetRange(lower, upper); }
    void Step() override { m_inner.Step(); }
    bool Cancelled() override {
        // A 2 ms sleep on each check. For the 3000-line files of the Processing test that is about
        // six seconds of work, which is long enough for the probe to click, type and cancel.
        QThread::msleep(2);
        return m_inner.Cancelled();
    }

private:
    std::unique_ptr<Progress> m_owned;
    Progress& m_inner;
};

// A line file read slowly.
class SlowReadHandler : public LineHandler {
public:
    bool ReadFile(const std::string& path, Prompt& prompt, Progress& progress) override {
        // Wraps the caller's progress without owning it, so steps and the Cancel answer still come
        // from the real dialog.
        SlowProgress slow(progress);
        return LineHandler::ReadFile(path, prompt, slow);
    }
};

// List fills made slowly, over the host a view was given.
class SlowProgressHost : public ProgressHost {
public:
    // Each fill's progress comes from the real host and is owned by the SlowProgress wrapped
    // around it. The Processing dialog therefore still comes up, but every Cancelled check waits.
    std::unique_ptr<Progress> Begin() override { return std::make_unique<SlowProgress>(inner->Begin()); }
    // Null until the ".sfl" view factory sets it. That factory sets it before it hands this host
    // to a view.
    ProgressHost* inner = nullptr;
};
// A single global host shared by every ".sfl" view. Each factory call points it at the host of the
// newest view.
SlowProgressHost g_slowFills;

// The test formats, and two whose work takes its time: ".srd" files are read slowly,
// ".sfl" files listed slowly.
std::unique_ptr<FormatRegistry> SlowWorkRegistry() {
    // Built on TestRegistry, so the ".tst" format and the counted program formats stay available;
    // the two formats added below count their own documents.
    auto registry = TestRegistry();
    registry->Register({901, "Daskel srd", "Test Files (*.srd)", {".srd"}, "", "",
                        [] { ++g_documentsMade; return std::make_unique<CRawDaskelDoc>(std::make_unique<SlowReadHandler>()); },
                        [](CDaskelDoc& d, TextSink& s, Prompt& p, ProgressHost& h) {
                            return std::make_unique<LineView>(d, s, p, h);
                        },
                        true});
    registry->Register({902, "Daskel sfl", "Test Files (*.sfl)", {".sfl"}, "", "",
                        [] { ++g_documentsMade; return std::make_unique<CRawDaskelDoc>(std::make_unique<LineHandler>()); },
                        [](CDaskelDoc& d, TextSink& s, Prompt& p, ProgressHost& h) {
                            // The real host is recorded before the view is built, so a fill that
                            // starts during construction already finds it.
                            g_slowFills.inner = &h;
                            return std::make_unique<LineView>(d, s, p, g_slowFills);
                        },
                        true});
    return registry;
}

// The middle of a document window's close box, in the main frame's coordinates.
QPoint CloseBoxCentre(QMdiSubWindow* window, QWidget* frame) {
    // The option is filled in as the window's own title bar would be: flags, state, text and every
    // sub-control. subControlRect can then place the close button as the style draws it.
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = int(window->windowState());
    option.subControls = QStyle::SC_All;
    option.text = window->windowTitle();
    // The title bar's height comes from the same style and option, so the rectangle below covers
    // the bar as drawn.
    const int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
    option.rect = QRect(0, 0, window->width(), height);
    const QRect box = window->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, window);
    // The close box's centre is computed in the window's coordinates and mapped into the frame's,
    // because the test sends its mouse events to the frame's window.
    return window->mapTo(frame, box.center());
}

// The pane's faces and the form's font come from this package: tests whose
// expectations rest on its metrics fail without it.
const char* const LIBERATION_MISSING =
    "Liberation Sans and Liberation Mono are missing: install the package fonts-liberation2 (.ci/install-deps)";
// Both faces must be present. The dialog-unit, width and tab-stop tests compare pixel values that
// hold only with these metrics.
bool LiberationFontsInstalled() {
    return QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")) &&
           QFontDatabase::hasFamily(QStringLiteral("Liberation Mono"));
}

// Sets `printer` to write an A4 PDF at `path`.
void PdfOnA4(QPrinter& printer, const QString& path) {
    // A PDF file at the given path, on A4. The margin and page-count checks of the printing tests
    // are measured against this page.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// Runs pdfinfo or pdftotext into `output`. A run that fails or prints nothing
// returns why, naming the tool and its package; empty when it worked.
QString RunPoppler(const QString& tool, const QStringList& arguments, QByteArray& output) {
    // waitForFinished waits for up to its default of 30 seconds. A tool that cannot start makes it
    // return false, and errorString then says why.
    QProcess run;
    run.start(tool, arguments);
    const bool finished = run.waitForFinished();
    output = run.readAllStandardOutput();
    // Success takes all four: a finish, a normal exit, code 0 and some output. Empty output counts
    // as failure, because every caller parses what the tool prints.
    if (finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 && !output.isEmpty()) return {};
    // After a finish the tool's own stderr explains the failure; without one, QProcess's error
    // text does.
    const QString error = finished ? QString::fromLocal8Bit(run.readAllStandardError()).trimmed() : run.errorString();
    return QStringLiteral("%1 exited %2: %3; the test needs it (package poppler-utils)")
        .arg(QFileInfo(tool).fileName())
        .arg(run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1)
        .arg(error);
}

// The words of a PDF's first page with their boxes, in points, from the output
// of pdftotext -bbox.
struct PdfWord {
    QString text;
    double x, top, bottom;
};
// Reads pdftotext's -bbox output one word element at a time and keeps its xMin, yMin, yMax and
// text; xMax is matched but not kept. The words come out in the order the tool lists them.
QList<PdfWord> PdfWords(const QByteArray& bbox) {
    QList<PdfWord> words;
    const QRegularExpression pattern(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = pattern.globalMatch(QString::fromUtf8(bbox)); it.hasNext();) {
        const auto m = it.next();
        // The fields go in the order text, x, top, bottom. PrintedPartsOffThePanesStops matches
        // lines by top and bottom and places parts by x.
        words.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
    }
    return words;
}

// A device that keeps the texts a widget draws on it, as they are drawn
// (a text cut short shows as its shortened form).
class TextRecorder : public QPaintDevice {
public:
    // The recorder reports the metrics of the widget it is made like, so a widget rendered onto it
    // lays out and elides its texts as it does on screen.
    explicit TextRecorder(const QWidget* like) : m_like(like) {}
    // paintEngine is const in QPaintDevice, so the engine member is mutable and its recorded texts
    // can grow during painting.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList Texts() const { return m_engine.texts; }

protected:
    // Every size and resolution is taken from the model widget. The device pixel ratio is fixed at
    // 1, so the texts are measured as at scale 1.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return m_like->width();
        case PdmHeight: return m_like->height();
        case PdmWidthMM: return m_like->widthMM();
        case PdmHeightMM: return m_like->heightMM();
        case PdmNumColors: return m_like->colorCount();
        case PdmDepth: return m_like->depth();
        case PdmDpiX: return m_like->logicalDpiX();
        case PdmDpiY: return m_like->logicalDpiY();
        case PdmPhysicalDpiX: return m_like->physicalDpiX();
        case PdmPhysicalDpiY: return m_like->physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        // Any other metric is answered with 0.
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // The engine claims every feature, so the painter passes its drawing to these overrides
        // directly.
        Engine() : QPaintEngine(AllFeatures) {}
        // Begin and end always succeed, and everything except text is discarded, because only the
        // drawn strings are wanted.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        // item.text() is the string actually drawn. A cell the view elided therefore arrives in
        // its shortened form, ending in an ellipsis.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    mutable Engine m_engine;
    const QWidget* m_like;
};

// Where the tab-separated parts of a block lie in the pane: the x of each part's
// start and end, in inches from the text's left edge.
struct PartPlace {
    double start;
    double end;
};
// Returns one entry for each run of text between tab runs. Each entry gives where the part starts
// and where it ends, in inches from the block's left edge.
QList<PartPlace> PartPlacesInInches(const QTextEdit* pane, const QTextBlock& block) {
    // Asking for the bounding rect makes the document lay the block out, so block.layout() has a
    // line to measure.
    pane->document()->documentLayout()->blockBoundingRect(block);  // lays the block out
    // Only the block's first line is measured, and the callers' record lines each fit on one.
    const QTextLine line = block.layout()->lineAt(0);
    const QString text = block.text();
    const double dpi = pane->logicalDpiX();
    QList<PartPlace> places;
    // at always points at the start of a part. end is the next tab, or the end of the text. After
    // recording the part, the whole run of tabs is skipped, so "Code\t\t\t300" gives two parts:
    // "Code" and "300".
    for (int at = 0; at < text.size();) {
        int end = text.indexOf(QLatin1Char('\t'), at);
        if (end < 0) end = text.size();
        // cursorToX is in pixels, and dividing by the pane's logical dpi gives inches. At 96 dpi a
        // part starting at x 144 starts at 1.5 in, the third half-inch stop.
        places.push_back({line.cursorToX(at) / dpi, line.cursorToX(end) / dpi});
        at = end;
        while (at < text.size() && text[at] == QLatin1Char('\t')) ++at;
    }
    return places;
}

}  // namespace

// Each slot builds its own CDaskelApp over files in one temporary folder. init clears the stored
// settings, the recording prompt and the document count before every test, and cleanup destroys
// the app and with it the frame and its windows. Helpers open files, size the MDI area and read
// the Window menu for the slots.
class ShellTest : public QObject {
    Q_OBJECT

private:
    // One folder serves every test in the run, so each test names its files apart from the
    // others'.
    QTemporaryDir m_dir;
    // Reset in cleanup, so no frame, window or document outlives its test.
    std::unique_ptr<CDaskelApp> m_app;
    // Collects the app's messages instead of showing boxes, so tests can count and read them. init
    // replaces it with a fresh one.
    RecordingPrompt m_prompt;

    // Writes the content, or nothing, and returns the full path. A file that cannot be written
    // stops the whole run with qFatal. The QFile closes, and so flushes, when it leaves scope.
    QString MakeFile(const QString& name, const QByteArray& content = {}) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        f.write(content);
        return path;
    }
    // A fresh app over the counting registry, started as the command line "daskel path" would
    // start it. The prompt is set before InitInstance so that messages raised while the first file
    // opens are recorded.
    void Start(const QString& path) {
        m_app = std::make_unique<CDaskelApp>(TestRegistry());
        m_app->SetPrompt(&m_prompt);
        QVERIFY(m_app->InitInstance({QStringLiteral("daskel"), path}));
    }
    // The document windows in the area's default order, which is the order they were created.
    QList<QMdiSubWindow*> Windows() const { return m_app->MainFrame()->MdiArea()->subWindowList(); }
    // Null for a sub-window whose widget is not a RecordView.
    static RecordView* ViewOf(QMdiSubWindow* sub) { return qobject_cast<RecordView*>(sub->widget()); }

private slots:
    void initTestCase() {
        // Every test writes its files into this folder, so a folder that could not be made fails
        // the run once, here.
        QVERIFY(m_dir.isValid());
        // The settings must land in the temporary configuration folder.
        QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    }
    void init() {
        // Each temporary QSettings writes its change as it is destroyed, so the recent-file list
        // is empty on disk before the test's app reads it.
        QSettings().clear();
        QSettings().sync();
        // Messages from an earlier test would throw off the message counts below.
        m_prompt = RecordingPrompt();
        g_documentsMade = 0;
    }
    // Destroying the app tears down the frame and its windows before the next init clears the
    // settings.
    void cleanup() { m_app.reset(); }

    void startWithAPathOpensItsWindowWithoutADialog() {
        // An empty ".s7k" file: routing by extension is enough to open a window, and with no
        // records the list stays empty.
        const QString path = MakeFile("start.s7k");
        bool dialogSeen = false;
        QTimer probe;
        // The probe notes, and closes, any file dialog that comes up while the app starts. A start
        // given a path must not ask for a file.
        connect(&probe, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) { dialogSeen = true; w->close(); }
        });
        probe.start(10);
        Start(path);
        // Lets posted events and a probe that has come due run before the checks.
        QCoreApplication::processEvents();
        QVERIFY(!dialogSeen);
        QCOMPARE(Windows().size(), 1);
        QCOMPARE(Windows().front()->windowTitle(), path);
        // The ".s7k" extension chose the 7k document type.
        QVERIFY(dynamic_cast<C7kDaskelDoc*>(&ViewOf(Windows().front())->Document()));
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);  // a 7k window has no menu of its own
        QCOMPARE(m_app->MainFrame()->statusBar()->currentMessage(), QStringLiteral("Ready"));
        QCOMPARE(m_app->MainFrame()->windowTitle(), QStringLiteral("Daskel - start.s7k"));
        QCOMPARE(ViewOf(Windows().front())->List()->model()->rowCount(), 0);  // no reader yet: an empty list
    }

    // With no path the app asks for a file. Closing that dialog must still leave a visible, empty
    // frame and a true result.
    void startWithoutAPathAsksAndCancelLeavesAnEmptyFrame() {
        QString filter;
        // Armed before InitInstance, because the file dialog runs modally inside it; the handler
        // records the filter and closes the dialog as Cancel would.
        OnNextModal([&](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) filter = dialog->nameFilters().join(';');
            w->close();
        });
        m_app = std::make_unique<CDaskelApp>(TestRegistry());
        m_app->SetPrompt(&m_prompt);
        QVERIFY(m_app->InitInstance({QStringLiteral("daskel")}));
        // The filter names the program's six data extensions. The test format's "*.tst" is not
        // among them, although it is registered.
        QCOMPARE(filter, QStringLiteral("Data Files (*.xtf *.raw *.em3 *.all *.294 *.s7k)"));
        QVERIFY(Windows().isEmpty());
        QVERIFY(m_app->MainFrame()->isVisible());
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);
        QStringList menus;
        for (QAction* a : m_app->MainFrame()->menuBar()->actions()) menus << a->text();
        // With no window open, the menu bar holds set 128's three menus.
        QCOMPARE(menus, (QStringList{"&File", "&View", "&Help"}));
    }

    void aPathGivenTwiceIsReadOnce() {
        const QString first = MakeFile("twice.s7k");
        const QString other = MakeFile("other.raw");
        Start(first);
        m_app->OpenDocumentFile(other);
        // The progress count is read after the second file is opened, so only a read caused by
        // opening the first path again would change it.
        const int reads = m_app->Progress().begun;
        CDaskelDoc* again = m_app->OpenDocumentFile(first);
        QCOMPARE(m_app->Progress().begun, reads);
        // Two documents in all: opening a path that is already open makes none.
        QCOMPARE(g_documentsMade, 2);
        QCOMPARE(m_app->Documents().size(), std::size_t(2));
        QCOMPARE(Windows().size(), 2);
        // The document returned is the one already open, and its window is now the active one.
        QCOMPARE(again, &ViewOf(m_app->MainFrame()->MdiArea()->activeSubWindow())->Document());
        QCOMPARE(m_app->MainFrame()->MdiArea()->activeSubWindow()->windowTitle(), first);
    }

    void aPathOutsideLatin1OpensAndShowsAsItIs() {
        // A name with a German umlaut and CJK characters. Two rows in the list prove the reader
        // opened the file under its real name, not a mangled one.
        const QString path = MakeFile(QStringLiteral("\u00dcbersicht \u6e2c\u91cf.tst"), "1\n2\n");
        Start(path);
        QCOMPARE(Windows().size(), 1);
        QCOMPARE(ViewOf(Windows().front())->List()->model()->rowCount(), 2);  // the reader found the file
        QCOMPARE(Windows().front()->windowTitle(), path);
        QCOMPARE(m_app->MainFrame()->windowTitle(), "Daskel - " + QFileInfo(path).fileName());
        // Opening the same path again finds the open document, so the stored path compares equal
        // to the one given.
        QCOMPARE(m_app->OpenDocumentFile(path), &ViewOf(Windows().front())->Document());  // known as open
        QCOMPARE(Windows().size(), 1);
    }

    void routingByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        // Case does not matter in the extension ("S7K", "Raw"), and a ".txt" file goes to the XTF
        // type.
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
        // "?" stands for a document of none of the five types, so a wrong routing fails with a
        // readable value.
        const QString got = dynamic_cast<C7kDaskelDoc*>(&doc)     ? "7k"
                            : dynamic_cast<CXtfDaskelDoc*>(&doc)  ? "xtf"
                            : dynamic_cast<CEM3DaskelDoc*>(&doc)  ? "em"
                            : dynamic_cast<CP294DaskelDoc*>(&doc) ? "p294"
                            : dynamic_cast<CRawDaskelDoc*>(&doc)  ? "raw" : "?";
        QCOMPARE(got, type);
    }

    void directoriesAndMissingFilesAreRefused() {
        Start(MakeFile("first.s7k"));
        // A folder whose name ends in ".s7k", so the extension alone would route it like a file.
        QDir(m_dir.path()).mkdir("folder.s7k");
        const QString folder = m_dir.filePath("folder.s7k");
        QVERIFY(!m_app->OpenDocumentFile(folder));
        QVERIFY(!m_app->OpenDocumentFile(m_dir.filePath("missing.s7k")));
        // One message for each refusal, in order: the folder first, then the missing file.
        QCOMPARE(m_prompt.messages.size(), std::size_t(2));
        QVERIFY(QString::fromStdString(m_prompt.messages[0]).contains("is a directory"));
        QVERIFY(QString::fromStdString(m_prompt.messages[1]).contains("does not exist"));
        QCOMPARE(Windows().size(), 1);
        // Neither refused path reached the recent list; only the file that opened did.
        QCOMPARE(m_app->RecentFiles(), QStringList{m_dir.filePath("first.s7k")});
        // A start on a path that cannot be opened ends the program.
        m_app = std::make_unique<CDaskelApp>(TestRegistry());
        // The prompt is set again, so the start-up refusal is recorded rather than shown.
        m_app->SetPrompt(&m_prompt);
        // InitInstance returns false, which main turns into exit code 1.
        QVERIFY(!m_app->InitInstance({QStringLiteral("daskel"), folder}));
    }

    void recentListKeepsTheFourNewestFirst() {
        QStringList paths;
        // Five files, one more than the list keeps.
        for (const char* name : {"r1.s7k", "r2.raw", "r3.all", "r4.294", "r5.xtf"}) paths << MakeFile(name);
        Start(paths[0]);
        for (int i = 1; i < paths.size(); ++i) m_app->OpenDocumentFile(paths[i]);
        m_app->OpenDocumentFile(paths[2]);  // already open: only its window comes to the front
        const QStringList expected{paths[4], paths[3], paths[2], paths[1]};
        // Newest first: r5, r4, r3, r2. r1, the oldest, has dropped off the end, and reopening r3,
        // which was already open, did not move it.
        QCOMPARE(m_app->RecentFiles(), expected);
        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") +
                             "/Local AppWizard-Generated Applications/Daskel.conf";
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QSettings stored(file, QSettings::IniFormat);
        stored.beginGroup("Recent File List");
        // Only four keys are stored. The fifth, oldest path left the file too.
        QCOMPARE(stored.childKeys().size(), 4);
        // The keys run File1 to File4, newest first.
        for (int i = 0; i < 4; ++i) QCOMPARE(stored.value(QString("File%1").arg(i + 1)).toString(), expected[i]);
        // The File menu lists them in that order.
        QStringList entries;
        // Recent entries are the File menu items whose text is "&" followed by a digit.
        for (QAction* a : m_app->MainFrame()->menuBar()->actions().front()->menu()->actions())
            if (a->text().startsWith('&') && a->text().at(1).isDigit()) entries << a->text();
        QCOMPARE(entries.size(), 4);
        // The entry shows RecentMenuName's form of the path, numbered from 1.
        QCOMPARE(entries.front(), "&1 " + RecentMenuName(paths[4]));
    }

    void recentEntriesShowLongPathsShortened_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");  // the entry's text after "&2 "
        // Paths of up to 30 characters are kept whole: "/survey/2024/july/line0001.s7k" is 7 + 5 +
        // 5 + 13 = 30 characters.
        QTest::newRow("short") << "/data/line1.s7k" << "/data/line1.s7k";
        QTest::newRow("30 characters") << "/survey/2024/july/line0001.s7k" << "/survey/2024/july/line0001.s7k";
        // One character more, and the middle folders become "...".
        // "/survey/.../july/line00012.s7k" keeps the first folder, "..." and as many trailing
        // parts as fit in 30.
        QTest::newRow("31 characters") << "/survey/2024/july/line00012.s7k" << "/survey/.../july/line00012.s7k";
        QTest::newRow("three folders left out")
            << "/home/surveyor/projects/2024/harbour/line12.s7k" << "/home/.../harbour/line12.s7k";
        // "/home/.../line_0001_port_a.s7k" is 5 + 4 + 21 = 30 characters and fits. One more
        // character in the name leaves only the name, as the next row shows.
        QTest::newRow("first folder and name just fit")
            << "/home/surveyor/line_0001_port_a.s7k" << "/home/.../line_0001_port_a.s7k";
        QTest::newRow("first folder and name one too many")
            << "/home/surveyor/line_0001_port_ab.s7k" << "line_0001_port_ab.s7k";
        // When the first folder, "..." and the name cannot fit together, the name is shown alone.
        // A name already over 30 characters is shown whole.
        QTest::newRow("long first folder") << "/averyverylongfoldername/a/line12.s7k" << "line12.s7k";
        QTest::newRow("name over 30") << "/d/a_survey_line_with_a_very_long_name.s7k"
                                      << "a_survey_line_with_a_very_long_name.s7k";
        // "&" counts once; the menu doubles it afterwards.
        QTest::newRow("& in 30 characters") << "/R&D/surveys/july/line0001.s7k" << "/R&&D/surveys/july/line0001.s7k";
        QTest::newRow("& in 31 characters") << "/R&D/surveys/july/line00012.s7k" << "/R&&D/.../july/line00012.s7k";
    }
    void recentEntriesShowLongPathsShortened() {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        {
            // The scope ends, and the settings are written, before Start creates the app that
            // reads them.
            QSettings settings;
            settings.setValue("Recent File List/File1", stored);
        }
        // The newly opened file takes entry 1, and the stored path moves to entry 2.
        Start(MakeFile("now.s7k"));  // the stored path moves to the second entry
        // The list itself holds the stored path whole; only the menu text is shortened.
        QCOMPARE(m_app->RecentFiles(), (QStringList{m_dir.filePath("now.s7k"), stored}));  // kept whole
        QMenu* file = m_app->MainFrame()->menuBar()->actions().front()->menu();
        QAction* entry = nullptr;
        for (QAction* a : file->actions())
            if (a->text().startsWith(QStringLiteral("&2 "))) entry = a;
        QVERIFY(entry);
        // The entry is the shortened path after "&2 ".
        QCOMPARE(entry->text(), "&2 " + text);
        // Hovering the entry prompts in the status bar (a menu of the menu bar sends it through the bar).
        QVERIFY(entry->showStatusText(m_app->MainFrame()->menuBar()));
        QCOMPARE(m_app->MainFrame()->statusBar()->currentMessage(), QStringLiteral("Open this document"));
    }

    void menusToolbarAndKeysAsListed() {
        const QString path = MakeFile("menus.s7k");
        // An XTF window's caption is the file name stored in the file's header, not the path.
        const QString xtf = MakeFile("menus.xtf", XtfFileHeader("stored name.xtf"));
        // An XTF file's window makes the frame switch to menu set 129. The 7k window opened first
        // keeps set 128.
        Start(path);
        // Each menu as "title: item|item", separators as "-", a checked item marked "*".
        auto menus = [this] {
            // The Window menu is rebuilt before it is read, so its entries match the windows open
            // now.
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
            "&File: &New\tCtrl+N|&Open...\tCtrl+O|-|P&rint Setup...|-|&1 " + RecentMenuName(path) + "|-|E&xit",
            "&View: &Toolbar*|&Status Bar*", "&Help: &About Daskel..."};
        // A 7k window is active, so the frame shows set 128.
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);
        QCOMPARE(menus(), menu128);
        // Show Raw (32772) and 57607 stay enabled in set 128, though neither is in its menus; the
        // toolbar and the keys still reach them.
        QVERIFY(m_app->MainFrame()->Action(32772)->isEnabled());
        QVERIFY(m_app->MainFrame()->Action(57607)->isEnabled());
        // Show Raw is attached to the frame itself, so its action stays live while no menu lists
        // it.
        QVERIFY(m_app->MainFrame()->Action(32772)->associatedObjects().contains(m_app->MainFrame()));

        // Menu 129 with an XTF window active; its Window menu lists the open windows.
        m_app->OpenDocumentFile(xtf);
        // The XTF window opened last and is active, so set 129 with its Edit, Options and Window
        // menus is up.
        QCOMPARE(m_app->MainFrame()->MenuSet(), 129);
        // The XTF file opened last, so it is recent entry 1 and the 7k file entry 2.
        const QString recent = "&1 " + RecentMenuName(xtf) + "|&2 " + RecentMenuName(path);
        QCOMPARE(menus(), (QStringList{
            "&File: &New\tCtrl+N|&Open...\tCtrl+O|&Close|-|&Print...\tCtrl+P|Print Pre&view|P&rint Setup...|-|" +
                recent + "|-|E&xit",
            "Edit: Copy", "&View: &Toolbar*|&Status Bar*", "&Options: Show Raw",
            "&Window: &New Window|&Cascade|&Tile|&Arrange Icons|-|&1 " + path + "|&2 stored name.xtf*",
            "&Help: &About Daskel..."}));
        // Picking the 7k window activates it, and menu 128 comes back.
        QMenu* window = m_app->MainFrame()->WindowMenu();
        // The second-to-last action is the 7k window's "&1" entry; the XTF window's entry comes
        // last.
        window->actions().at(window->actions().size() - 2)->trigger();
        QCOMPARE(m_app->MainFrame()->MdiArea()->activeSubWindow(), Windows().front());
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);
        // Activating the XTF window again brings set 129 back, so the set follows the active
        // window both ways.
        m_app->MainFrame()->MdiArea()->setActiveSubWindow(Windows().back());
        QCOMPARE(m_app->MainFrame()->MenuSet(), 129);
        // Sub-windows may close after this returns, so the checks below wait with QTRY.
        for (QMdiSubWindow* sub : Windows()) sub->close();
        QTRY_COMPARE(m_app->MainFrame()->MenuSet(), 128);
        QTRY_COMPARE(Windows().size(), 0);
        // With no window left, set 128 comes back, still listing both recent files.
        QCOMPARE(menus(), (QStringList{"&File: &New\tCtrl+N|&Open...\tCtrl+O|-|P&rint Setup...|-|" + recent + "|-|E&xit",
                                       "&View: &Toolbar*|&Status Bar*", "&Help: &About Daskel..."}));
        // Emitting aboutToShow by hand makes the menu rebuild its window list as it does before
        // opening.
        window->aboutToShow();
        // Only the four commands remain: the separator goes with the window entries.
        QCOMPARE(window->actions().size(), 4);  // no window left to list

        const auto* toolbar = m_app->MainFrame()->findChild<QToolBar*>();
        QVERIFY(toolbar);
        QList<int> buttons;
        // Separators become 0, and every other button is named by the command id in its data.
        for (QAction* a : toolbar->actions()) buttons << (a->isSeparator() ? 0 : a->data().toInt());
        // Nine buttons in three groups, in the order of the toolbar images: New, Open, Save; Cut,
        // Copy, Paste; Print; Show Raw, About.
        QCOMPARE(buttons, (QList<int>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0, 32772, 57664}));

        const struct { int id; QList<QKeySequence> keys; } accelerators[] = {
            {57600, {QKeySequence("Ctrl+N")}}, {57601, {QKeySequence("Ctrl+O")}}, {57603, {QKeySequence("Ctrl+S")}},
            {57607, {QKeySequence("Ctrl+P")}}, {57643, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
            {57635, {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
            {57634, {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
            {57637, {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
            {57680, {QKeySequence("F6")}}, {57681, {QKeySequence("Shift+F6")}}};
        // Each command has exactly these keys, in this order. Cut, Copy and Paste keep a second,
        // older key each.
        for (const auto& a : accelerators) {
            // The frame looks actions up by command id; a null action fails with the id in the
            // message.
            QAction* action = m_app->MainFrame()->Action(a.id);
            QVERIFY2(action, qPrintable(QString::number(a.id)));
            QCOMPARE(action->shortcuts(), a.keys);
        }
        // Commands nothing handles are disabled.
        for (int id : {57603, 57609, 57643, 57635, 57637, 57680, 57681})
            QVERIFY2(!m_app->MainFrame()->Action(id)->isEnabled(), qPrintable(QString::number(id)));
        // The status prompt holds no "\n", so the button's tooltip is empty, as the next check
        // shows.
        QCOMPARE(m_app->MainFrame()->Action(32772)->statusTip(), QStringLiteral("Show Raw binary data"));
        // A prompt without "\n" gives no tooltip; one with it gives its second part.
        const struct { int id; QString tip; } tips[] = {{32772, ""}, {57601, "Open"}, {57664, "About"}};
        // 57601 and 57664 have prompts with a second part, so their buttons show tooltips; 32772's
        // has none.
        for (const auto& t : tips) {
            QWidget* button = toolbar->widgetForAction(m_app->MainFrame()->Action(t.id));
            QVERIFY(button);
            // Hidden first, so a tooltip left over from an earlier button cannot pass the
            // comparison.
            QToolTip::hideText();
            // A ToolTip help event sent to the button makes it show its tooltip, which
            // QToolTip::text then reports.
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(button, &help);
            QCOMPARE(QToolTip::text(), t.tip);
        }
        QStringList indicators;
        // Only the status bar's direct labels are read, which are the three key-state indicators,
        // in the order they were added.
        for (QLabel* l : m_app->MainFrame()->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            indicators << l->text();
        QCOMPARE(indicators, (QStringList{"CAP", "NUM", "SCRL"}));
    }

    void viewChecksFollowTheirBars_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("hiddenBy");
        // 59392 is the toolbar's command and 59393 the status bar's, as the choice of bar in the
        // test shows.
        QTest::newRow("toolbar, View command") << 59392 << "command";
        QTest::newRow("toolbar, its context menu") << 59392 << "context menu";
        QTest::newRow("status bar, View command") << 59393 << "command";
        QTest::newRow("status bar, the program") << 59393 << "program";
    }
    void viewChecksFollowTheirBars() {
        QFETCH(int, command);
        QFETCH(QString, hiddenBy);
        Start(MakeFile("bars.s7k"));
        CMainFrame* frame = m_app->MainFrame();
        auto* toolbar = frame->findChild<QToolBar*>();
        QVERIFY(toolbar);
        // The cast gives both choices one type; the toolbar is a QWidget through QToolBar.
        QWidget* bar = command == 59392 ? static_cast<QWidget*>(toolbar) : frame->statusBar();
        // The View menu's action for that bar. Its check mark must follow the bar however the bar
        // was hidden.
        QAction* view = frame->Action(command);
        QVERIFY(bar->isVisible());
        QVERIFY(view->isChecked());
        if (hiddenBy == "command") {
            view->trigger();
        } else if (hiddenBy == "context menu") {
            // createPopupMenu returns a menu the caller owns, so it is deleted when this scope
            // ends.
            std::unique_ptr<QMenu> menu(frame->createPopupMenu());
            QVERIFY(menu);
            // The toolbar's own toggle action is in the context menu, so triggering it is what a
            // click on that item does.
            QVERIFY(menu->actions().contains(toolbar->toggleViewAction()));
            toolbar->toggleViewAction()->trigger();
        } else {
            // Hidden by the program, not by the View command, and the check mark must still
            // follow.
            bar->hide();
        }
        QVERIFY(!bar->isVisible());
        QVERIFY(!view->isChecked());
        // One choice of the command shows the bar again.
        view->trigger();
        QVERIFY(bar->isVisible());
        QVERIFY(view->isChecked());
    }

    void listColumnsKeepTheirWidths() {
        Start(MakeFile("widths.s7k"));
        QMdiSubWindow* sub = Windows().front();
        RecordView* view = ViewOf(sub);
        // A refill resets the rows. The widths checked below must survive it and the resize that
        // follows.
        view->Core().OnUpdate(nullptr, HINT_FILE_LOADED);  // a refill resets the rows
        sub->resize(1200, 600);
        QCoreApplication::processEvents();
        QHeaderView* header = view->List()->horizontalHeader();
        // The last section does not stretch. A wider window leaves the columns at their own widths
        // and empty space to their right.
        QVERIFY(!header->stretchLastSection());
        QCOMPARE(header->count(), 3);
        // The three columns keep 110, 70 and 50 pixels after the refill and the resize.
        QCOMPARE((QList<int>{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)}),
                 (QList<int>{110, 70, 50}));
    }

    void widthsTheUserSetAreKept_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("sort") << "sort";
        QTest::newRow("Show Raw") << "Show Raw";
        QTest::newRow("own Open") << "own Open";
    }
    void widthsTheUserSetAreKept() {
        QFETCH(QString, action);
        // Lines "3", "1" and "2". Sorting by the text column puts "1" first, which shows that the
        // click sorted.
        Start(MakeFile("widths.tst", "3\n1\n2\n"));
        // Header clicks need a mapped window, so the test waits until the frame is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_app->MainFrame()));
        RecordView* view = ViewOf(Windows().front());
        QHeaderView* header = view->List()->horizontalHeader();
        auto widths = [header] { return QList<int>{header->sectionSize(0), header->sectionSize(1)}; };
        // The widths come straight from LineView's column list.
        QCOMPARE(widths(), (QList<int>{60, 120}));
        header->resizeSection(1, 170);  // as a drag of its right border does
        if (action == "sort") {
            // A click twenty pixels into section 1's header sorts the list by the text column.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
            QCOMPARE(view->List()->model()->index(0, 1).data().toString(), QStringLiteral("1"));  // sorted
        } else if (action == "Show Raw") {
            // Show Raw redisplays the record, and it must leave the list's columns alone.
            m_app->MainFrame()->Action(32772)->trigger();
            QVERIFY(view->Core().m_bShowRaw);
        } else {
            // The document's own open reads a new file into the same list. The widths set by hand
            // must survive that refill too.
            QVERIFY(view->Document().OpenFromOwnDialog(ToPath(MakeFile("widths2.tst", "1\n2\n")), m_prompt,
                                                       m_app->Progress()));
            QCOMPARE(view->List()->model()->rowCount(), 2);
        }
        // Column 1 keeps the user's 170 whatever the action; column 0 keeps 60.
        QCOMPARE(widths(), (QList<int>{60, 170}));
    }

    void rowImagesOfTheTextLogAreDrawnOnRed_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onRed");
        // Only the text log's view draws its row images on red; the test format's view shows none.
        QTest::newRow("text log") << "images.raw" << true;
        QTest::newRow("other view") << "images.tst" << false;
    }
    void rowImagesOfTheTextLogAreDrawnOnRed() {
        QFETCH(QString, name);
        QFETCH(bool, onRed);
        // Two rows, so row 1 can be read unselected.
        Start(MakeFile(name, "1\n2\n"));
        QVERIFY(QTest::qWaitForWindowExposed(m_app->MainFrame()));
        QTableView* list = ViewOf(Windows().front())->List();
        QCOMPARE(list->model()->rowCount(), 2);
        // Row 1 is not selected: its cell shows the image as drawn.
        const QRect cell = list->visualRect(list->model()->index(1, 0));
        const QImage shown = list->viewport()->grab(cell).toImage();
        QRect red;
        // The red rectangle grows to cover every pure red pixel, so a red square anywhere in the
        // cell is caught whole.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == qRgb(255, 0, 0)) red |= QRect(x, y, 1, 1);
        if (!onRed) {
            QVERIFY(red.isNull());
            return;
        }
        // The image's whole square is red behind the disc, and nothing else in the cell.
        QCOMPARE(red.size(), QSize(16, 16));
        for (const QPoint corner : {red.topLeft(), red.topRight(), red.bottomLeft(), red.bottomRight()})
            QCOMPARE(shown.pixel(corner), qRgb(255, 0, 0));
        // The disc covers the centre, so the centre pixel is not red.
        QVERIFY(shown.pixel(red.center()) != qRgb(255, 0, 0));  // the disc
    }

    void aRecentEntryOfAFileGoneIsRefusedAndDropped() {
        const QString kept = MakeFile("kept.s7k");
        const QString gone = MakeFile("gone.s7k");
        // The file to delete opens first, so after kept.s7k it is recent entry 2.
        Start(gone);
        m_app->OpenDocumentFile(kept);
        for (QMdiSubWindow* sub : Windows()) sub->close();
        // A document ends only after its last window has closed, so the count is awaited.
        QTRY_COMPARE(m_app->Documents().size(), std::size_t(0));
        QVERIFY(QFile::remove(gone));
        QAction* entry = nullptr;
        for (QAction* a : m_app->MainFrame()->menuBar()->actions().front()->menu()->actions())
            if (a->text() == "&2 " + RecentMenuName(gone)) entry = a;
        QVERIFY(entry);
        // The file is gone, so the entry must refuse it rather than open it.
        entry->trigger();
        // Runs any deletions the refusal posted, so the window count below sees their effect.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_prompt.messages.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(m_prompt.messages[0]).contains("does not exist"));
        // The missing file's entry is dropped and only kept.s7k is left.
        QCOMPARE(m_app->RecentFiles(), QStringList{kept});
        QVERIFY(Windows().isEmpty());
    }

    void aboutListsThirteenRecordTypesInTextOrder() {
        // Built directly; it is never run with exec, so no modal loop blocks the test.
        CAboutDlg about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Daskel"));
        QStringList items;
        for (int i = 0; i < about.List()->count(); ++i) items << about.List()->item(i)->text();
        // Thirteen record types, in the order of their text, which for these four-digit numbers is
        // also numeric order.
        QCOMPARE(items, (QStringList{"1010", "1015", "1016", "7000", "7004", "7006", "7007", "7008", "7027", "7057",
                                     "7058", "7068", "7200"}));
        const QList<QLabel*> labels = about.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == "Daskel Version 1.1.0.5"; }));
        const auto* group = about.findChild<QGroupBox*>();
        QVERIFY(group && group->title() == QStringLiteral("7k records supported:"));
        const auto* ok = about.findChild<QPushButton*>();
        // The only button is OK, and it is the default, so Enter closes the box.
        QVERIFY(ok && ok->text() == QStringLiteral("OK") && ok->isDefault());
    }

    // Dialog 100 in dialog units of Liberation Sans 8 pt (base units 6 x 12), every item in the
    // dialog's own coordinates; the icon keeps its own 32 x 32 at its place.
    void aboutBoxItemsSitAtTheirDialogUnits() {
        // The pixel values below hold only with Liberation Sans metrics.
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);
        CAboutDlg about;
        // An average character of 6 x 12 pixels. Every conversion below multiplies x by 6/4 and y
        // by 12/8.
        QCOMPARE(DialogBaseUnits(about.font(), &about), QSize(6, 12));
        // Finds the first label that passes the test, or null, which the loop then reports by the
        // item's name.
        auto label = [&about](const std::function<bool(QLabel*)>& is) -> QWidget* {
            for (QLabel* l : about.findChildren<QLabel*>())
                if (is(l)) return l;
            return nullptr;
        };
        // For example, the version label at (40, 10) units becomes (60, 15) pixels, and OK's 50 x
        // 14 units become 75 x 21 pixels.
        const struct { const char* item; QWidget* widget; QRect units; QRect pixels; } items[] = {
            {"dialog", &about, QRect(0, 0, 189, 142), QRect(0, 0, 284, 213)},
            {"icon", label([](QLabel* l) { return !l->pixmap().isNull(); }), QRect(11, 17, 0, 0), QRect(17, 26, 32, 32)},
            {"version", label([](QLabel* l) { return l->text() == "Daskel Version 1.1.0.5"; }), QRect(40, 10, 84, 8),
             QRect(60, 15, 126, 12)},
            {"second line", label([](QLabel* l) { return l->pixmap().isNull() && l->text() != "Daskel Version 1.1.0.5"; }),
             QRect(40, 25, 119, 8), QRect(60, 38, 179, 12)},
            {"OK", about.findChild<QPushButton*>(), QRect(132, 7, 50, 14), QRect(198, 11, 75, 21)},
            {"group", about.findChild<QGroupBox*>(), QRect(7, 54, 83, 80), QRect(11, 81, 125, 120)},
            {"list", about.List(), QRect(14, 68, 67, 60), QRect(21, 102, 101, 90)}};
        for (const auto& item : items) {
            QVERIFY2(item.widget, item.item);
            // The top-left is always compared. The size is compared only when the units give one,
            // because the icon's units are 0 x 0 and it keeps its own 32 x 32.
            QCOMPARE(MapDialogRect(item.units, QSize(6, 12)).topLeft(), item.pixels.topLeft());
            if (!item.units.isEmpty()) QCOMPARE(MapDialogRect(item.units, QSize(6, 12)), item.pixels);
            // Each item is a direct child of the dialog, so its geometry is already in the
            // dialog's coordinates.
            if (item.widget != &about) QCOMPARE(item.widget->parentWidget(), &about);
            QCOMPARE(item.widget == &about ? about.rect() : item.widget->geometry(), item.pixels);
        }
        // A fixed size in a modal frame.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        // No minimise or maximise buttons, but a close button: a fixed modal box.
        QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
    }

    void framesWindowsAndToolbarCarryTheirOwnImages() {
        Start(MakeFile("icons.s7k"));
        // An XTF window needs a readable header, so one is written; the raw file needs a line.
        QVERIFY(m_app->OpenDocumentFile(MakeFile("icons.xtf", XtfFileHeader("icons.xtf"))));
        QVERIFY(m_app->OpenDocumentFile(MakeFile("icons.raw", "1\n")));
        CMainFrame* frame = m_app->MainFrame();
        QCOMPARE(Windows().size(), 3);
        CAboutDlg about;
        const QLabel* picture = nullptr;
        for (const QLabel* l : about.findChildren<QLabel*>())
            if (!l->pixmap().isNull()) picture = l;
        QVERIFY(picture);
        // Icons are compared as 32 x 32 images, so an icon that holds several sizes is compared at
        // one of them.
        auto image = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage(); };
        const struct { const char* where; QImage shown; QIcon own; } icons[] = {
            {"frame", image(frame->windowIcon()), MainIcon()},
            {"About box", picture->pixmap().toImage(), MainIcon()},
            {"7k window", image(Windows()[0]->windowIcon()), PlainDocumentIcon()},
            {"XTF window", image(Windows()[1]->windowIcon()), XtfIcon()},
            {"text-log window", image(Windows()[2]->windowIcon()), PlainDocumentIcon()}};
        // Each place shows its own picture: the program's on the frame and the About box, the XTF
        // picture on XTF windows, and the plain page on the others.
        for (const auto& icon : icons) QVERIFY2(icon.shown == image(icon.own), icon.where);
        // Three pictures of their own, none of them the toolkit's.
        const QImage own[] = {image(MainIcon()), image(XtfIcon()), image(PlainDocumentIcon())};
        // The three pictures differ from one another and from the application's window icon.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(own[i] != image(QApplication::windowIcon()));
            for (int j = i + 1; j < 3; ++j) QVERIFY(own[i] != own[j]);
        }

        // The toolbar's nine buttons show the nine images in order, each its own.
        const auto* toolbar = frame->findChild<QToolBar*>();
        // Separators carry no picture, so only the nine buttons are read.
        QVERIFY(toolbar);
        QList<QImage> buttons;
        for (QAction* a : toolbar->actions())
            if (!a->isSeparator()) buttons << a->icon().pixmap(QSize(16, 15)).toImage();
        QCOMPARE(buttons.size(), TOOLBAR_IMAGE_COUNT);
        for (int i = 0; i < TOOLBAR_IMAGE_COUNT; ++i) {
            // Each image is 16 x 15, matches its button in order, and differs from every later
            // image.
            const QImage drawn = ToolbarImage(i).toImage();
            QCOMPARE(drawn.size(), QSize(16, 15));
            QVERIFY2(buttons[i] == drawn, qPrintable(QString::number(i)));
            for (int j = i + 1; j < TOOLBAR_IMAGE_COUNT; ++j) QVERIFY(drawn != ToolbarImage(j).toImage());
        }
    }

    void showRawRedisplaysBothWindowsButTogglesOne() {
        Start(MakeFile("two.tst", "3\n5\n"));
        RecordView* first = ViewOf(Windows().front());
        // A second window on the same document. Its view displays record 1 once on opening, so its
        // count starts at 1.
        RecordView* second = m_app->NewWindow();
        QVERIFY(second);
        QCOMPARE(Windows().size(), 2);
        auto& core1 = static_cast<LineView&>(first->Core());
        auto& core2 = static_cast<LineView&>(second->Core());
        QCOMPARE(core2.shown, 1);
        // The first window is made active, so Show Raw applies to its view.
        m_app->MainFrame()->MdiArea()->setActiveSubWindow(Windows().front());
        QAction* showRaw = m_app->MainFrame()->Action(32772);
        QVERIFY(showRaw->isEnabled());
        const int shown1 = core1.shown, shown2 = core2.shown;
        // One trigger sets only the active view's flag, yet both views display again.
        showRaw->trigger();
        QVERIFY(core1.m_bShowRaw);
        QVERIFY(!core2.m_bShowRaw);
        QVERIFY(showRaw->isChecked());
        QCOMPARE(core1.shown, shown1 + 1);
        // The second view redisplays without Raw, because its own flag is still off.
        QCOMPARE(core2.shown, shown2 + 1);
        QVERIFY(first->Pane()->toPlainText().contains("Raw Binary Data"));
        QVERIFY(!second->Pane()->toPlainText().contains("Raw Binary Data"));
        // The dump of record "3" starts with that character's code, 33 in hex.
        QVERIFY(first->Pane()->toPlainText().contains("000000  33 "));
        // The second window's own state shows in the menu when it is active.
        m_app->MainFrame()->MdiArea()->setActiveSubWindow(Windows().back());
        // The check follows the active view's flag, so the second window shows it off.
        QVERIFY(!showRaw->isChecked());
    }

    void selectingARowShowsItsRecord() {
        Start(MakeFile("rows.tst", "1\n2\n"));
        RecordView* view = ViewOf(Windows().front());
        QCOMPARE(view->List()->model()->rowCount(), 2);
        // The first row is shown as soon as the window opens, with no selection made.
        QVERIFY(view->Pane()->toPlainText().startsWith("Record 1\n"));
        view->List()->selectRow(1);
        QVERIFY(view->Pane()->toPlainText().startsWith("Record 2\n"));
        // Record "2" displays two Line fields.
        QCOMPARE(view->Pane()->toPlainText().count("Line\t\t\t"), 2);
    }

    void theListKeepsItsWidthAndThePaneTakesTheRest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("width");
        // 7k, EM and XTF lists are 250 pixels wide, the text log's 300, and P2/94's 180.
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
        // The invalid size skips the resize, so the first pass checks the window as it opened.
        for (const QSize size : {QSize(), QSize(900, 500), QSize(420, 300), QSize(1400, 800)}) {
            if (size.isValid()) sub->resize(size);
            QCoreApplication::processEvents();
            const QRect client = view->rect();
            QVERIFY(client.width() > width);
            // The list keeps its width and the full height, and the pane takes the rest at any
            // window size.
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
        // A sonar packet whose ping date cannot be turned into a calendar time.
        fixture::XtfPacket undatable = fixture::sonarPacket(fixture::XtfPingHeader{}, {{0, 2, {1, 2}}});
        undatable.body.at(2) = 13;  // month 13
        const QByteArray line("372,ECHO1,12:00:01.5,35.2\r\n");
        // Two default 7k records, so the list has rows and the pane has a record to scroll.
        const QByteArray records = Bytes(fixture::build7kFile(std::vector<fixture::S7kRecord>(2)));
        // Clearing the selection leaves the 7k pane's text as it was but ends at the top; the text
        // log keeps the scroll.
        QTest::newRow("7k, no row selected") << "scroll.s7k" << records << -1 << true;
        QTest::newRow("text log, no row selected") << "scroll.raw" << line + line << -1 << false;
        // Selecting the undatable ping shows nothing new, with one message, and the pane keeps its
        // place.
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
        // A low window, so the pane has a scroll range.
        sub->resize(700, 150);
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        QScrollBar* bar = view->Pane()->verticalScrollBar();
        // The scroll range appears only after layout, so it is awaited.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        const QString shown = view->Pane()->toPlainText();
        if (row < 0) view->List()->clearSelection();
        else view->List()->selectRow(row);
        QCoreApplication::processEvents();
        // The text must be unchanged in every case, so only the scroll position tells the views
        // apart.
        QCOMPARE(view->Pane()->toPlainText(), shown);
        QCOMPARE(bar->value(), toTop ? 0 : scrolled);
        // No message when the selection is cleared; one, for the undatable ping, when a row is
        // selected.
        QCOMPARE(m_prompt.messages.size(), std::size_t(row < 0 ? 0 : 1));
    }

    void copyPutsTheWholePaneOnTheClipboard() {
        // Record "4" gives a pane of four Line fields.
        Start(MakeFile("copy.tst", "4\n"));
        RecordView* view = ViewOf(Windows().front());
        // Cleared first, so the text found afterwards can only have come from Copy.
        QApplication::clipboard()->clear();
        QAction* copy = m_app->MainFrame()->Action(57634);
        QVERIFY(copy->isEnabled());
        // Copy takes the whole pane, not a selection.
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
        // Record "150" has 150 Line fields, too many for two pages.
        Start(MakeFile("print.tst", "150\n"));
        RecordView* view = ViewOf(Windows().front());
        const QString pdf = m_dir.filePath("out.pdf");
        // A print at high resolution into an A4 PDF; the margins are then read back in points.
        QPrinter printer(QPrinter::HighResolution);
        PdfOnA4(printer, pdf);
        QVERIFY(view->PrintTo(printer));
        QVERIFY(m_prompt.messages.empty());

        QByteArray info;
        QString failed = RunPoppler(pdfinfo, {pdf}, info);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString infoText = QString::fromLatin1(info);
        // The document title stored in the PDF must read HELLO.
        QVERIFY2(infoText.contains(QRegularExpression("^Title:\\s+HELLO$", QRegularExpression::MultilineOption)),
                 qPrintable(infoText));
        const auto pages = QRegularExpression("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption).match(infoText);
        QVERIFY(pages.hasMatch());
        // At least three pages for the 150 lines.
        QVERIFY2(pages.captured(1).toInt() >= 3, qPrintable(infoText));

        QByteArray bbox;
        failed = RunPoppler(pdftotext, {"-bbox", "-f", "1", "-l", "1", pdf, "-"}, bbox);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Starts past any page position, so the first word sets each bound.
        double xMin = 1e9, yMin = 1e9, yMax = 0;
        for (const PdfWord& w : PdfWords(bbox)) {
            xMin = std::min(xMin, w.x);
            yMin = std::min(yMin, w.top);
            yMax = std::max(yMax, w.bottom);
        }
        // One inch is 72 points; A4's last whole inch down is 11, so text ends by 10 inches.
        QVERIFY2(xMin >= 71.5 && xMin <= 75, qPrintable(QString::number(xMin)));
        QVERIFY2(yMin >= 71.5 && yMin <= 80, qPrintable(QString::number(yMin)));
        // The lowest word ends by 720.5 points, ten inches down, and past 680, so the first page
        // is nearly full.
        QVERIFY2(yMax <= 720.5 && yMax >= 680, qPrintable(QString::number(yMax)));
    }

    void anEmptyPanePrintsOnePage() {
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        QVERIFY2(!pdfinfo.isEmpty(), "pdfinfo not found: install poppler-utils");
        // An empty 7k file has no record, so the pane stays empty.
        Start(MakeFile("empty.s7k"));
        const QString pdf = m_dir.filePath("empty.pdf");
        QPrinter printer(QPrinter::HighResolution);
        // No page size is set, so the printer's default paper is used.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Even an empty pane gives a page, and the print succeeds.
        QVERIFY(ViewOf(Windows().front())->PrintTo(printer));
        QByteArray info;
        const QString failed = RunPoppler(pdfinfo, {pdf}, info);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(QString::fromLatin1(info).contains(QRegularExpression("^Pages:\\s+1$", QRegularExpression::MultilineOption)));
    }

    void aFailedPrintIsReported() {
        Start(MakeFile("fail.tst", "2\n"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The PDF's folder does not exist, so the print must fail.
        printer.setOutputFileName(m_dir.filePath("no-such-folder/out.pdf"));
        QVERIFY(!ViewOf(Windows().front())->PrintTo(printer));
        // Exactly one message, this general printing error, with no further detail.
        QCOMPARE(m_prompt.messages, std::vector<std::string>{
            "There was a general printing error, please check printer is working properly, connected, on line etc."});
    }

    void ownOpenReadsIntoTheSameDocument() {
        const QString first = MakeFile("own1.tst", "1\n");
        // Three lines "2", so record 1 shows two Line fields once the file is read.
        const QString second = MakeFile("own2.raw", "2\n2\n2\n");
        Start(first);
        QString filter;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) { w->close(); return; }
            // The dialog's filter tells whose dialog this is: the document's own, which offers raw
            // files only.
            filter = dialog->nameFilters().join(';');
            QCOMPARE(dialog->directory().absolutePath(), m_dir.path());  // opens where the document is
            // Typed into the name box (selectFile leaves a focused box alone).
            if (auto* name = dialog->findChild<QLineEdit*>()) name->setText(QFileInfo(second).fileName());
            // Accepting this way is what OK does.
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible()) dialog->reject();  // not accepted: fail, do not hang
        });
        // Open (57601) in a test-format window runs the document's own dialog, not the app's.
        m_app->MainFrame()->Action(57601)->trigger();
        QCOMPARE(filter, QStringLiteral("Raw Files (*.raw)"));
        RecordView* view = ViewOf(Windows().front());
        // The window's caption follows the file now read.
        QCOMPARE(Windows().front()->windowTitle(), second);
        QCOMPARE(view->List()->model()->rowCount(), 3);
        QVERIFY(view->Pane()->toPlainText().startsWith("Record 1\nLine\t\t\t1\nLine\t\t\t2\n"));
        // The frame's title, the recent list and the document count all stay with the first file,
        // because no new document was opened.
        QCOMPARE(m_app->MainFrame()->windowTitle(), QStringLiteral("Daskel - own1.tst"));
        QCOMPARE(m_app->RecentFiles(), QStringList{first});
        QCOMPARE(g_documentsMade, 1);
    }

    void progressDialogUsesTheFullRangeAndCancels() {
        // The dialog shows itself on construction, so it is visible without exec.
        CProgressDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Processing"));
        QVERIFY(dialog.isVisible());
        // The bar's maximum is 70000 as given, with no scaling.
        dialog.SetRange(0, 70000);
        QCOMPARE(dialog.Bar()->maximum(), 70000);
        // Each Step adds one to the bar, so 4464 steps give 4464.
        for (int i = 0; i < 4464; ++i) dialog.Step();
        QCOMPARE(dialog.Bar()->value(), 4464);
        QVERIFY(!dialog.Cancelled());
        auto* cancel = dialog.findChild<QPushButton*>();
        QVERIFY(cancel && cancel->text() == QStringLiteral("Cancel"));
        // A click on Cancel is what makes Cancelled report true.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(dialog.Cancelled());
    }

    // While "Processing" is up only its Cancel acts: the other windows take no click and no key,
    // and Escape or closing the dialog asks to stop as Cancel does, leaving it up and modal
    // until the work ends.
    void nothingButCancelActsWhileProcessingIsUp_data() {
        // Four rows: a read or a fill, each stopped by Escape or by closing the dialog.
        QTest::addColumn<QString>("work");  // "read" of a file, or "fill" of its list
        QTest::addColumn<bool>("escape");   // Escape pressed, else the dialog closed
        for (const char* work : {"read", "fill"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, Escape").arg(work))) << QString(work) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, close").arg(work))) << QString(work) << false;
        }
    }
    void nothingButCancelActsWhileProcessingIsUp() {
        QFETCH(QString, work);
        QFETCH(bool, escape);
        const bool read = work == QStringLiteral("read");
        // The slow registry makes the read of ".srd" files, or the list fill of ".sfl" files, last
        // seconds.
        m_app = std::make_unique<CDaskelApp>(SlowWorkRegistry());
        m_app->SetPrompt(&m_prompt);
        QVERIFY(m_app->InitInstance({QStringLiteral("daskel"), MakeFile("open.tst", "1\n")}));
        CMainFrame* frame = m_app->MainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // A larger area, so each window's close box lies inside the frame where the clicks land.
        QVERIFY(SetArea(QSize(1024, 700)));  // room for each window's close box
        QByteArray lines;
        // 3000 lines, far more than can be read or listed by the third pump.
        for (int i = 0; i < 3000; ++i) lines += "1\n";
        const QString slow = MakeFile(read ? "work.srd" : "work.sfl", lines);

        // The window whose close box is clicked: the one open during a read, the new one
        // during its list fill.
        QPointer<QMdiSubWindow> window;
        // Captured when the dialog is first seen, so the checks can tell whether anything
        // disappeared or was added during the work.
        CDaskelDoc* document = nullptr;
        std::size_t documents = 0;
        int made = 0;
        QPointer<CProgressDlg> dialog;
        int pumps = 0;
        bool fileDialogSeen = false;
        QStringList faults;
        // Faults are gathered rather than asserted, because a failing QVERIFY inside the probe
        // would only return from the lambda.
        const auto check = [&](const QString& when) {
            const auto fault = [&](const char* what) { faults << when + ": " + what; };
            // The dialog must still be shown and be the active modal widget.
            if (!dialog || !dialog->isVisible()) fault("the dialog is not shown");
            else if (QApplication::activeModalWidget() != dialog) fault("the dialog is not the modal window");
            if (!window) fault("the window is gone");
            // The document of the clicked window must still be open.
            if (std::none_of(m_app->Documents().begin(), m_app->Documents().end(),
                             [&](const auto& d) { return d.get() == document; }))
                fault("the document is gone");
            if (fileDialogSeen) fault("an open dialog came up");
            // Neither the app's document count nor the factory count may change while the work
            // runs.
            if (m_app->Documents().size() != documents || g_documentsMade != made) fault("another document opened");
        };
        // The pointer moved onto the close box and a click there (a window takes a click on
        // its close box after the pointer came onto the box), then Ctrl+O.
        const auto clickCloseBox = [&] {
            // The point is recomputed on each call, because the window may have moved.
            const QPoint at = CloseBoxCentre(window, frame);
            QTest::mouseMove(frame->windowHandle(), at + QPoint(-2, 0));
            QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, at);
        };
        const auto clickAndOpen = [&] {
            clickCloseBox();
            QTest::keyClick(frame->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        };
        // An interval of 0 makes the probe fire each time the event loop is idle, including the
        // loop the work pumps between steps. Each firing counts as one pump.
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Any file dialog that Ctrl+O brought up is recorded as a fault and rejected, so the
            // run goes on.
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                fileDialogSeen = true;
                files->reject();
                return;
            }
            // After the third pump the probe only rejects file dialogs.
            if (pumps < 0) return;  // done
            if (!dialog) {
                auto* shown = qobject_cast<CProgressDlg*>(modal);
                // During a fill, the one of the new window, after its read.
                if (!shown || (!read && Windows().size() < 2)) return;
                dialog = shown;
                // During a read the new document has no window yet, so the window already open is
                // the target.
                window = read ? Windows().front() : Windows().back();
                document = &ViewOf(window)->Document();
                documents = m_app->Documents().size();
                made = g_documentsMade;
            }
            ++pumps;
            // First pump: a click on the close box and Ctrl+O while the work runs; neither may
            // act.
            if (pumps == 1) {
                clickAndOpen();
                check(QStringLiteral("a click and Ctrl+O"));
            } else if (pumps == 3) {
                pumps = -1;
                if (escape) QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
                else dialog->close();
                clickAndOpen();
                check(escape ? QStringLiteral("Escape, a click and Ctrl+O") : QStringLiteral("close, a click and Ctrl+O"));
                if (dialog && !dialog->Cancelled()) faults << QStringLiteral("the dialog was not cancelled");
            }
        });
        probe.start(0);
        // OpenDocumentFile returns once the work ends. The cancelled work still leaves its
        // document open.
        QVERIFY(m_app->OpenDocumentFile(slow));
        probe.stop();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // -1 shows the probe reached its last pump.
        QCOMPARE(pumps, -1);
        // The QPointer is null: the dialog was deleted when the work ended.
        QVERIFY(dialog.isNull());  // gone with the work
        QVERIFY(window);
        // The work stopped where it was asked to.
        RecordView* opened = ViewOf(Windows().back());
        // The window shows the slow file's canonical path.
        QCOMPARE(FromPath(opened->Document().GetPathName()), QFileInfo(slow).canonicalFilePath());
        // Fewer than 3000 lines read, or rows listed, shows that the work stopped early.
        if (read) QVERIFY(opened->Document().HandlerAs<LineHandler>()->lines.size() < 3000);
        else QVERIFY(opened->List()->model()->rowCount() < 3000);
        // The same click closes the window once the dialog is gone.
        clickCloseBox();
        // The close happens through events, so the deletion is awaited.
        QTRY_VERIFY(window.isNull());
    }

    void newWindowsCascadeInsideTheAreaAndAPickedIconComesBack_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("count");
        // 14 windows at a 28-pixel step cannot all stay in a 700-high area, so the cascade must
        // start again.
        QTest::newRow("1024 x 700, three") << QSize(1024, 700) << 3;
        QTest::newRow("1024 x 700, past the bottom") << QSize(1024, 700) << 14;
        QTest::newRow("600 x 400, smaller than a window") << QSize(600, 400) << 3;
    }
    void newWindowsCascadeInsideTheAreaAndAPickedIconComesBack() {
        QFETCH(QSize, area);
        QFETCH(int, count);
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);
        Start(MakeFile("cascade.tst", "1\n"));
        CMainFrame* frame = m_app->MainFrame();
        QWidget* viewport = frame->MdiArea()->viewport();
        // The frame grows by the difference between the wanted area and the viewport, which keeps
        // the frame's own borders and bars out of the sum.
        frame->resize(frame->size() + area - viewport->size());
        QTRY_COMPARE(viewport->size(), area);
        // Placed at 760 x 480 (at most the area), then fitted to the form: contents of 563 x 309
        // (375 x 206 dialog units), with the frame's 8 pixels across and 28 down.
        const QSize fitted(571, 337);
        // The first window opened before the frame was shown: at the top left.
        QCOMPARE(Windows().front()->geometry(), QRect(QPoint(0, 0), fitted));
        // The first window is closed, so the windows measured below are all opened into the sized
        // area.
        Windows().front()->close();
        QTRY_COMPARE(Windows().size(), 0);
        for (int i = 0; i < count; ++i)
            QVERIFY(m_app->OpenDocumentFile(MakeFile(QStringLiteral("cascade%1.tst").arg(i), "1\n")));
        const QList<QMdiSubWindow*> windows = Windows();
        QCOMPARE(windows.size(), count);
        const QRect visible(QPoint(0, 0), area);
        // The step is read from the first two windows; every row opens at least three.
        const int step = windows[1]->x() - windows[0]->x();
        int restarts = 0;
        for (int i = 0; i < count; ++i) {
            QMdiSubWindow* w = windows[i];
            // Title bar: from the window's top to its contents.
            const QRect titleBar(w->pos(), QSize(w->width(), w->widget()->y()));
            // Each title bar lies wholly inside the area, so each window can still be grabbed.
            QVERIFY2(visible.contains(titleBar), qPrintable(QStringLiteral("window %1").arg(i)));
            QVERIFY(visible.contains(w->geometry()));
            // 571 x 337 is the form's 563 x 309 plus the frame's 8 and 28. 563 is 375 x 6 / 4 =
            // 562.5 rounded, and 309 is 206 x 12 / 8.
            QCOMPARE(w->size(), fitted);
            if (i == 0) continue;
            // One title bar lower and further right than the one before, or back at the top left
            // where the size it was placed at would leave the area.
            const QPoint next = windows[i - 1]->pos() + QPoint(step, step);
            // The placing size 760 x 480 is bounded by the area, so in a 600 x 400 area it is 600
            // x 400 itself, and the second window already restarts at the top left.
            if (visible.contains(QRect(next, QSize(760, 480).boundedTo(area)))) {
                QCOMPARE(w->pos(), next);
            } else {
                QCOMPARE(w->pos(), QPoint(0, 0));
                ++restarts;
            }
        }
        // For a 1024 x 700 area with a step of 28, (700 - 480) / 28 + 1 = 8 windows fit, so 14
        // windows restart once and 3 never do.
        if (area.height() > 480) {
            // A step at least a title bar high keeps the title of the window behind in sight.
            QVERIFY(step >= windows[0]->widget()->y());  // the title bar before stays in sight
            QCOMPARE(restarts, count > (area.height() - 480) / step + 1 ? 1 : 0);
        }

        // Picked in the Window menu, a window shown as an icon comes back and is active.
        QMdiSubWindow* first = windows.front();
        // The geometry is taken before minimising, because the restored window must come back to
        // it.
        const QRect placed = first->geometry();
        first->showMinimized();
        // Another window is made active, so picking the icon from the menu has something to
        // change.
        frame->MdiArea()->setActiveSubWindow(windows.back());
        QVERIFY(first->isMinimized());
        frame->UpdateWindowMenu();
        QAction* entry = nullptr;
        for (QAction* a : frame->WindowMenu()->actions())
            if (a->text().startsWith(QStringLiteral("&1 "))) entry = a;
        QVERIFY(entry);
        // Picking the entry restores the icon and activates it.
        entry->trigger();
        QVERIFY(!first->isMinimized());
        QCOMPARE(frame->MdiArea()->activeSubWindow(), first);
        QCOMPARE(first->geometry(), placed);
    }

    // A new window, and a further window on the same document, start at 760 x 480 (at most the
    // area) and shrink in each direction on its own until their contents are no larger than the
    // form, 375 x 206 dialog units (563 x 309). The frame takes 8 pixels across and 28 down.
    void newWindowsTakeTheFormsSizeWhereSmaller_data() {
        // The client is the window's contents. It shrinks to the form's 563 x 309 where the area
        // allows, and otherwise to the area less the frame.
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("client");
        QTest::newRow("larger than the form") << QSize(1024, 700) << QSize(563, 309);
        // 500 - 8 = 492 across; the height keeps the form's 309.
        QTest::newRow("narrower than the form") << QSize(500, 600) << QSize(492, 309);
        // 400 - 8 = 392 across and 250 - 28 = 222 down.
        QTest::newRow("smaller than the form") << QSize(400, 250) << QSize(392, 222);
    }
    void newWindowsTakeTheFormsSizeWhereSmaller() {
        QFETCH(QSize, area);
        QFETCH(QSize, client);
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);
        Start(MakeFile("fit0.tst", "1\n"));
        // The area is sized before the two windows measured are opened.
        QVERIFY(SetArea(area));
        QVERIFY(m_app->OpenDocumentFile(MakeFile("fit1.tst", "1\n")));
        // A second window on the same document follows the same sizing as a new document's window.
        QVERIFY(m_app->NewWindow());
        const QList<QMdiSubWindow*> windows = Windows();
        QCOMPARE(windows.size(), 3);
        for (QMdiSubWindow* w : {windows[1], windows[2]}) {
            // The size settles after events, so it is awaited.
            QTRY_COMPARE(w->widget()->size(), client);
            QCOMPARE(w->size(), client + QSize(8, 28));
            RecordView* view = ViewOf(w);
            // The pane's right edge is the last column of the client.
            QCOMPARE(view->Pane()->geometry().right(), client.width() - 1);  // the pane takes the rest
        }
    }

    void arrangeIconsLinesThemUpAlongTheBottom_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QList<QPoint>>("cells");  // each icon's column and row, row 0 at the bottom
        // Each cell is an icon's column, then its row counted up from the bottom.
        QTest::newRow("wider") << QSize(1100, 650) << QList<QPoint>{{0, 0}, {1, 0}};
        QTest::newRow("smaller") << QSize(640, 420) << QList<QPoint>{{0, 0}, {1, 0}};
        // An area narrower than two icons puts the second one above the first.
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
        // Both icons are the same size, so cells can be computed from one size.
        const QSize iconSize = icons[0]->size();
        QCOMPARE(icons[1]->size(), iconSize);
        // 57649 is the Window menu's Arrange Icons, as the next line checks.
        QAction* arrange = frame->Action(57649);
        QVERIFY(frame->WindowMenu()->actions().contains(arrange));  // the one command behind the menu item
        QVERIFY(arrange->isEnabled());
        // Once in the first area, then again once the area is resized.
        const struct { QSize size; QList<QPoint> cells; } passes[] = {{viewport->size(), {{0, 0}, {1, 0}}},
                                                                      {area, cells}};
        // The first pass uses the area as it is; the second resizes it, to show that the command
        // uses the current size.
        for (const auto& pass : passes) {
            const QSize size = pass.size;
            const QList<QPoint>& at = pass.cells;
            frame->resize(frame->size() + size - viewport->size());
            QTRY_COMPARE(viewport->size(), size);
            // With icons of 196 x 24, the cell (1, 0) in a 640 x 420 area lies at (196, 420 - 24)
            // = (196, 396).
            auto placed = [&](int i) {
                return QRect(QPoint(at[i].x() * iconSize.width(), size.height() - (at[i].y() + 1) * iconSize.height()),
                             iconSize);
            };
            // Moved away by hand, so only the command can put it back.
            icons[0]->move(size.width() / 2, size.height() / 3);  // dragged away by hand
            QVERIFY(icons[0]->geometry() != placed(0));
            // The window that is not minimised must keep its geometry through the arrange.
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
        // "a&&b.raw" has a doubled ampersand in the name itself; the menu must show both of them.
        QTest::newRow("doubled") << "a&&b.raw" << "";
        QTest::newRow("leading") << "&lead.294" << "";
        // An XTF window's caption is the name its header stores, so that is the text that must
        // survive the menus.
        QTest::newRow("XTF caption") << "plain.xtf" << "Sea & Sky.xtf";
    }
    void namesWithAmpersandsShowAsWrittenInMenus() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        // Only the XTF row writes a header; the others are empty files.
        const QString path = MakeFile(name, stored.isEmpty() ? QByteArray() : XtfFileHeader(stored.toLatin1()));
        Start(path);
        // What a menu shows of an item's text: "&&" is one "&", a single "&" marks the next letter.
        auto shown = [](const QString& text) {
            QString out;
            // "R&&D" reads as "R&D" and "&lead" as "lead": an "&" is skipped and the character
            // after it is always kept. A trailing "&" is kept.
            for (int i = 0; i < text.size(); ++i) {
                if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
                out += text[i];
            }
            return out;
        };
        CMainFrame* frame = m_app->MainFrame();
        // Rebuilt first, so the entries describe the current window.
        frame->UpdateWindowMenu();
        // The window entries follow Arrange Icons and a separator.
        QStringList windowEntries;
        const QList<QAction*> actions = frame->WindowMenu()->actions();
        // Window entries start two actions after Arrange Icons, after the separator.
        for (qsizetype i = actions.indexOf(frame->Action(57649)) + 2; i < actions.size(); ++i)
            windowEntries << shown(actions[i]->text());
        // One window, so one entry: "1 " and the path, or the stored name for XTF.
        QCOMPARE(windowEntries, QStringList{"1 " + (stored.isEmpty() ? path : stored)});
        QAction* recent = nullptr;
        for (QAction* a : frame->menuBar()->actions().front()->menu()->actions())
            if (a->text().startsWith(QStringLiteral("&1 "))) recent = a;
        QVERIFY(recent);
        // The recent entry shows RecentMenuName's form of the path, with "&" unchanged.
        QCOMPARE(shown(recent->text()), "1 " + RecentMenuName(path));
        // The entry still opens the file itself.
        Windows().front()->close();
        QTRY_COMPARE(m_app->Documents().size(), std::size_t(0));
        // Triggering the entry opens the real path, not its menu text.
        recent->trigger();
        QCOMPARE(Windows().size(), 1);
        // The opened document holds the same path, ampersands and all.
        QCOMPARE(FromPath(ViewOf(Windows().front())->Document().GetPathName()), path);
    }

    // Only the active window's entry carries a check mark; the others have no check box.
    void onlyTheActiveWindowsEntryIsChecked() {
        const QList<QMdiSubWindow*> windows = OpenWindows("check", 3);
        QCOMPARE(windows.size(), 3);
        CMainFrame* frame = m_app->MainFrame();
        // The windows are activated in the order 2, 0, 1, so each one is the active window in one
        // pass.
        for (int active : {2, 0, 1}) {
            frame->MdiArea()->setActiveSubWindow(windows[active]);
            frame->UpdateWindowMenu();
            const QList<QAction*> actions = frame->WindowMenu()->actions();
            const QList<QAction*> entries = actions.mid(actions.indexOf(frame->Action(57649)) + 2);
            QCOMPARE(entries.size(), 3);
            for (int i = 0; i < 3; ++i) {
                QVERIFY(entries[i]->text().endsWith(windows[i]->windowTitle()));
                // Only the active window's entry is checkable at all, so the others show no box.
                QCOMPARE(entries[i]->isCheckable(), i == active);
                QCOMPARE(entries[i]->isChecked(), i == active);
            }
        }
    }

    // The status bar shows the prompt of the item under the pointer, or reached by the arrow keys,
    // in a menu opened from the menu bar: window entries have their own, and a disabled command
    // shows its prompt as an enabled one does (choosing it does nothing).
    void menuItemsShowTheirPromptsEvenWhenDisabled() {
        // Nine line windows and one XTF window make ten, so the Window menu shows "More
        // Windows...".
        QList<QMdiSubWindow*> windows = OpenWindows("prompt", 9);
        QCOMPARE(windows.size(), 9);
        QVERIFY(m_app->OpenDocumentFile(MakeFile("prompt.xtf", XtfFileHeader("prompt.xtf"))));
        CMainFrame* frame = m_app->MainFrame();
        QCOMPARE(frame->MenuSet(), 129);  // an XTF window: Edit and Window in the menu bar
        // Made the active window, so key clicks reach the menus and popups open.
        QApplication::setActiveWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QMenuBar* bar = frame->menuBar();
        // Each row names a menu, an item, whether the item is reached by Down rather than by the
        // pointer, and the prompt the status bar must show.
        const struct { QString menu, item; bool byKey; QString prompt; } rows[] = {
            {"&Window", "&1 " + windows[0]->windowTitle(), false, "Activate this window"},
            {"&Window", "&More Windows...", false, "Activate this window"},
            {"&Window", "&Cascade", false, "Arrange windows so they overlap"},
            {"&File", "Print Pre&view", false, "Display full pages"},
            {"Edit", "Copy", true, "Copy the selection and put it on the Clipboard"}};
        for (const auto& row : rows) {
            const QString name = row.menu + " > " + row.item;
            QAction* title = nullptr;
            for (QAction* a : bar->actions())
                if (a->text() == row.menu) title = a;
            QVERIFY2(title, qPrintable(name));
            QMenu* menu = title->menu();
            // The menu's title is clicked through the frame's window, at the centre of its place
            // in the bar.
            QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, bar->mapTo(frame, bar->actionGeometry(title).center()));
            // The popup opens through events, so it is awaited.
            QTRY_VERIFY2(QApplication::activePopupWidget() == menu, qPrintable(name));
            // Taken once open: the Window menu lists the windows anew as it opens.
            QAction* item = nullptr;
            // The item is looked up only once the menu is open, because the Window menu rebuilds
            // its entries as it opens.
            for (QAction* a : menu->actions())
                if (a->text() == row.item) item = a;
            QVERIFY2(item, qPrintable(name));
            QSignalSpy triggered(item, &QAction::triggered);
            // Copy is the Edit menu's first item, so one Down selects it.
            if (row.byKey) QTest::keyClick(frame->windowHandle(), Qt::Key_Down);
            else QTest::mouseMove(menu->windowHandle(), menu->actionGeometry(item).center());
            QTRY_VERIFY2(menu->activeAction() == item, qPrintable(name));
            QCOMPARE(frame->statusBar()->currentMessage(), row.prompt);
            // A disabled item shows its prompt but does not trigger on Return.
            if (!item->isEnabled()) {
                QTest::keyClick(frame->windowHandle(), Qt::Key_Return);
                QCOMPARE(triggered.count(), 0);
            }
            // Closed, and the test waits until no popup is left before opening the next menu.
            menu->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        // With the XTF window active, Copy and 57609 both stay disabled.
        QVERIFY(!frame->Action(57634)->isEnabled());
        QVERIFY(!frame->Action(57609)->isEnabled());
    }

    void closingTheLastWindowEndsTheDocument() {
        Start(MakeFile("close.s7k"));
        // A second window on the same document, so closing one window must leave the document
        // open.
        m_app->NewWindow();
        QCOMPARE(m_app->Documents().size(), std::size_t(1));
        Windows().front()->close();
        // One window closed: one window and one document are left.
        QTRY_COMPARE(Windows().size(), 1);
        QCOMPARE(m_app->Documents().size(), std::size_t(1));
        Windows().front()->close();
        QTRY_COMPARE(m_app->Documents().size(), std::size_t(0));
        // With no window left, the frame is back on set 128.
        QCOMPARE(m_app->MainFrame()->MenuSet(), 128);
    }

private:
    // Opens count line files, each in a window of its own, the last one active; returns them in
    // the order they opened.
    QList<QMdiSubWindow*> OpenWindows(const QString& stem, int count, const QByteArray& content = "1\n") {
        // Opens the first file through Start and the others through OpenDocumentFile. If any open
        // fails it returns an empty list, which the callers' count check then catches.
        Start(MakeFile(stem + "0.tst", content));
        for (int i = 1; i < count; ++i)
            if (!m_app->OpenDocumentFile(MakeFile(stem + QString::number(i) + ".tst", content))) return {};
        return Windows();
    }
    // Resizes the frame until its MDI area has this size.
    bool SetArea(QSize area) {
        // Resizes the frame by the difference from the wanted size, then waits up to qWaitFor's
        // default time for the viewport to settle.
        CMainFrame* frame = m_app->MainFrame();
        QWidget* viewport = frame->MdiArea()->viewport();
        frame->resize(frame->size() + area - viewport->size());
        return QTest::qWaitFor([&] { return viewport->size() == area; });
    }
    // The Window menu's window entries as shown, the checked one marked "*".
    QStringList WindowEntries() {
        // The same walk as in the ampersand test: the entries after Arrange Icons and its
        // separator.
        CMainFrame* frame = m_app->MainFrame();
        frame->UpdateWindowMenu();
        const QList<QAction*> actions = frame->WindowMenu()->actions();
        QStringList entries;
        for (qsizetype i = actions.indexOf(frame->Action(57649)) + 2; i < actions.size(); ++i)
            entries << actions[i]->text() + (actions[i]->isChecked() ? "*" : "");
        return entries;
    }
    // Cascaded windows: one size, each at the offset given (as many steps right as down).
    static QList<QRect> Cascaded(QSize size, const QList<int>& offsets) {
        // Every rectangle has the same size and lies on the diagonal: an offset of 56 gives
        // QRect(56, 56, size).
        QList<QRect> rects;
        for (int offset : offsets) rects << QRect(QPoint(offset, offset), size);
        return rects;
    }

private slots:
    // Geometries in the order the windows opened: the last one opened is active and in front.
    void cascadeAndTileLayTheWindowsOutAsTheClassLibraryDoes_data() {
        // Each row gives the area, the number of windows, an optional state, and the rectangles
        // expected after Cascade and after Tile, in opening order.
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("state");  // of the first window ("minimised") or the active one ("maximised")
        QTest::addColumn<QList<QRect>>("cascade");
        QTest::addColumn<QList<QRect>>("tile");
        // Steps of 28 (title bar and frame); k = 600 / 84 = 7.
        const QSize big(804, 404);
        // 804 x 404 is 1000 x 600 less seven 28-pixel steps each way. Two tiles stack as rows of
        // 300, with the first opened at the bottom.
        QTest::newRow("2 windows") << QSize(1000, 600) << 2 << "" << Cascaded(big, {0, 28})
                                   << QList<QRect>{{0, 300, 1000, 300}, {0, 0, 1000, 300}};
        QTest::newRow("3 windows") << QSize(1000, 600) << 3 << "" << Cascaded(big, {0, 28, 56})
                                   << QList<QRect>{{0, 400, 1000, 200}, {0, 200, 1000, 200}, {0, 0, 1000, 200}};
        // With five windows, the first three take the right column as rows of 200 and the last two
        // the left as rows of 300.
        QTest::newRow("5 windows: columns of 2 and 3")
            << QSize(1000, 600) << 5 << "" << Cascaded(big, {0, 28, 56, 84, 112})
            << QList<QRect>{{500, 400, 500, 200}, {500, 200, 500, 200}, {500, 0, 500, 200},
                            {0, 300, 500, 300}, {0, 0, 500, 300}};
        // Offsets 0 to 196 are eight places, so the ninth window restarts at 0. The columns are
        // 333 wide and hold 4, 3 and 3 windows.
        QTest::newRow("10 windows: the 9th starts again at the top left")
            << QSize(1000, 600) << 10 << "" << Cascaded(big, {0, 28, 56, 84, 112, 140, 168, 196, 0, 28})
            << QList<QRect>{{666, 450, 333, 150}, {666, 300, 333, 150}, {666, 150, 333, 150}, {666, 0, 333, 150},
                            {333, 400, 333, 200}, {333, 200, 333, 200}, {333, 0, 333, 200},
                            {0, 400, 333, 200}, {0, 200, 333, 200}, {0, 0, 333, 200}};
        // 120 / 84 = 1 step: windows of 972 x 92 and offsets 0 and 28, then 0 again.
        QTest::newRow("short area, k = 1") << QSize(1000, 120) << 3 << "" << Cascaded({972, 92}, {0, 28, 0})
                                           << QList<QRect>{{0, 80, 1000, 40}, {0, 40, 1000, 40}, {0, 0, 1000, 40}};
        // Tiles of 80 / 3 = 26 rows keep the window's least height, 28.
        QTest::newRow("short area, k = 0") << QSize(1000, 80) << 3 << "" << Cascaded({1000, 80}, {0, 0, 0})
                                           << QList<QRect>{{0, 52, 1000, 28}, {0, 26, 1000, 28}, {0, 0, 1000, 28}};
        // The icon (196 x 24) goes to the bottom; 576 rows are left above it, k = 6.
        QTest::newRow("one window minimised")
            << QSize(1000, 600) << 3 << "minimised"
            << QList<QRect>{{0, 576, 196, 24}, {0, 0, 832, 408}, {28, 28, 832, 408}}
            << QList<QRect>{{0, 576, 196, 24}, {0, 288, 1000, 288}, {0, 0, 1000, 288}};
        // In the minimised row, 600 - 24 = 576 and 576 / 84 = 6, so windows are 1000 - 168 = 832
        // by 576 - 168 = 408. A maximised active window lays out as in the plain three-window row.
        QTest::newRow("the active window maximised")
            << QSize(1000, 600) << 3 << "maximised" << Cascaded(big, {0, 28, 56})
            << QList<QRect>{{0, 400, 1000, 200}, {0, 200, 1000, 200}, {0, 0, 1000, 200}};
    }
    void cascadeAndTileLayTheWindowsOutAsTheClassLibraryDoes() {
        QFETCH(QSize, area);
        QFETCH(int, count);
        QFETCH(QString, state);
        QFETCH(QList<QRect>, cascade);
        QFETCH(QList<QRect>, tile);
        const QList<QMdiSubWindow*> windows = OpenWindows("layout", count);
        QCOMPARE(windows.size(), count);
        // The area is set after opening, so the step checked next is the one new windows took.
        QVERIFY(SetArea(area));
        CMainFrame* frame = m_app->MainFrame();
        QMdiArea* mdi = frame->MdiArea();
        // New windows opened 28 pixels right and down from the one before.
        QCOMPARE(windows[1]->pos() - windows[0]->pos(), QPoint(28, 28));  // the step new windows take
        // Cascade (57650), then Tile (57651), on the same windows.
        const struct { int id; QList<QRect> rects; } passes[] = {{57650, cascade}, {57651, tile}};
        for (const auto& pass : passes) {
            if (state == "minimised") {
                windows.front()->showMinimized();
                mdi->setActiveSubWindow(windows.back());  // minimising activated the icon
            }
            // Maximised again before each pass, because the layout must also take a maximised
            // window back to normal.
            if (state == "maximised") windows.back()->showMaximized();
            // The stacking before the command; neither layout may change it.
            const QList<QMdiSubWindow*> stacking = mdi->subWindowList(QMdiArea::StackingOrder);
            QCOMPARE(mdi->activeSubWindow(), windows.back());
            frame->Action(pass.id)->trigger();
            QList<QRect> got;
            for (QMdiSubWindow* w : windows) got << w->geometry();
            QCOMPARE(got, pass.rects);
            QCOMPARE(mdi->activeSubWindow(), windows.back());
            QCOMPARE(mdi->subWindowList(QMdiArea::StackingOrder), stacking);
            // The layout left no window maximised, and the icon stayed an icon.
            QVERIFY(!windows.back()->isMaximized());
            QCOMPARE(windows.front()->isMinimized(), state == "minimised");
        }
    }

    // Nine windows are listed; past nine the active one takes the ninth place and
    // "More Windows..." lists them all.
    void theWindowListShowsNineAndTheRestInADialog_data() {
        // how is the way the dialog is left: OK, a double click, or Cancel.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("row");      // picked in the dialog
        QTest::addColumn<bool>("icon");    // the picked window minimised first
        QTest::addColumn<int>("active");   // window active after, by opening order
        QTest::addColumn<int>("ninth");    // window in the ninth place after
        // OK on row 9, which is window 8, the one moved out of the menu: it becomes active and
        // takes the ninth place.
        QTest::newRow("OK: the window moved out of the menu") << "OK" << 9 << false << 8 << 8;
        // A double click on row 0 restores window 0 and activates it. Window 0 is already in the
        // first eight, so window 9 keeps the ninth place.
        QTest::newRow("double click: an icon comes back") << "double click" << 0 << true << 0 << 9;
        QTest::newRow("Cancel changes nothing") << "Cancel" << 0 << false << 9 << 9;
    }
    void theWindowListShowsNineAndTheRestInADialog() {
        QFETCH(QString, how);
        QFETCH(int, row);
        QFETCH(bool, icon);
        QFETCH(int, active);
        QFETCH(int, ninth);
        // Exactly nine windows: all are listed, with no "More Windows..." entry.
        QList<QMdiSubWindow*> windows = OpenWindows("list", 9);
        QCOMPARE(windows.size(), 9);
        // The expected entry text: "&", the place, the caption, and "*" for the active window.
        auto entry = [&](int place, int window) {
            return QStringLiteral("&%1 %2").arg(place).arg(windows[window]->windowTitle()) +
                   (windows[window] == m_app->MainFrame()->MdiArea()->activeSubWindow() ? "*" : "");
        };
        QStringList nine;
        for (int i = 0; i < 9; ++i) nine << entry(i + 1, i);
        QCOMPARE(WindowEntries(), nine);
        QVERIFY(nine.back().endsWith('*'));

        // The tenth window becomes active, so it takes the ninth place and window 8 drops out of
        // the menu.
        QVERIFY(m_app->OpenDocumentFile(MakeFile("list9.tst", "1\n")));
        windows = Windows();
        QCOMPARE(windows.size(), 10);
        // The ninth and the tenth trade places: the dialog lists them in that order.
        const QList<int> order{0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
        // The first eight entries are unchanged.
        QStringList ten = nine.mid(0, 8);
        ten << entry(9, 9) << "&More Windows...";
        QCOMPARE(WindowEntries(), ten);
        QVERIFY(ten[8].endsWith('*'));

        // The window shown at this dialog row.
        QMdiSubWindow* picked = windows[order[row]];
        if (icon) {
            picked->showMinimized();
            // Minimising gave the icon focus, so the tenth window is activated again.
            m_app->MainFrame()->MdiArea()->setActiveSubWindow(windows[9]);  // minimising activated the icon
        }
        QCOMPARE(m_app->MainFrame()->MdiArea()->activeSubWindow(), windows[9]);
        QStringList listed;
        int selected = -1;
        QString font;
        // Armed before the menu item is triggered, because the dialog runs modally inside that
        // trigger.
        OnNextModal([&](QWidget* w) {
            // Records the title, font family and point size, to be compared once the dialog has
            // gone.
            font = w->windowTitle() + ", " + w->font().family() + " " + QString::number(w->font().pointSize());
            auto* list = w->findChild<QListWidget*>();
            if (!list) { w->close(); return; }
            for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
            // The dialog opens with the active window's row selected: row 8.
            selected = list->currentRow();
            // The row is made current first, so OK acts on it as well.
            list->setCurrentRow(row);
            if (how == "double click") {
                // A widget's double click arrives alone: the press before it is the first click.
                const QPoint at = list->visualItemRect(list->item(row)).center();
                // The first click, then the double click, on the row's centre.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            } else {
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    if (b->text() == how) b->click();
            }
            if (w->isVisible()) w->close();  // not closed by the pick: fail, do not hang
        });
        // "More Windows..." is the Window menu's last item.
        m_app->MainFrame()->WindowMenu()->actions().back()->trigger();
        QCOMPARE(font, QStringLiteral("Select Window, Liberation Sans 8"));
        QStringList inMenuOrder;
        for (int i : order) inMenuOrder << windows[i]->windowTitle();
        // The dialog lists the windows in menu order: the ninth place's window before the window
        // that left the menu.
        QCOMPARE(listed, inMenuOrder);
        QCOMPARE(selected, 8);
        QCOMPARE(m_app->MainFrame()->MdiArea()->activeSubWindow(), windows[active]);
        QVERIFY(!windows[active]->isMinimized());
        QStringList after;
        for (int i = 0; i < 8; ++i) after << entry(i + 1, i);
        after << entry(9, ninth) << "&More Windows...";
        // After the pick, the ninth place belongs to the window named in the row's ninth column.
        QCOMPARE(WindowEntries(), after);
    }

    // Home and End select the first and the last row and show their record, as Ctrl+Home and Ctrl+End do.
    void homeAndEndSelectTheFirstAndLastRow_data() {
        // A row count, a row selected first (-1 for none), a key with its modifiers, and the row
        // expected after.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        QTest::newRow("Home") << 4 << 1 << int(Qt::Key_Home) << 0 << 0;
        QTest::newRow("End") << 4 << 1 << int(Qt::Key_End) << 0 << 3;
        // With 300 rows, End must also scroll the last row into sight.
        QTest::newRow("End, scrolled into view") << 300 << 0 << int(Qt::Key_End) << 0 << 299;
        QTest::newRow("Home, scrolled into view") << 300 << 299 << int(Qt::Key_Home) << 0 << 0;
        QTest::newRow("Ctrl+End as before") << 4 << 1 << int(Qt::Key_End) << int(Qt::ControlModifier) << 3;
        QTest::newRow("Down as before") << 4 << 1 << int(Qt::Key_Down) << 0 << 2;
        // On an empty list, Home and End select nothing and the pane stays empty.
        QTest::newRow("Home on an empty list") << 0 << -1 << int(Qt::Key_Home) << 0 << -1;
        QTest::newRow("End on an empty list") << 0 << -1 << int(Qt::Key_End) << 0 << -1;
    }
    void homeAndEndSelectTheFirstAndLastRow() {
        QFETCH(int, rows);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        QByteArray content;
        // Each record is "1", so every row displays exactly one Line field.
        for (int i = 0; i < rows; ++i) content += "1\n";
        Start(MakeFile("keys.tst", content));
        QMdiSubWindow* sub = Windows().front();
        // A smaller window, so 300 rows do not all fit and scrolling matters.
        sub->resize(700, 300);
        RecordView* view = ViewOf(sub);
        QTableView* list = view->List();
        QCOMPARE(list->model()->rowCount(), rows);
        if (from >= 0) list->selectRow(from);
        // Sent to the list directly, as it would arrive when the list has focus.
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        if (to < 0) {
            QVERIFY(selected.isEmpty());
            QCOMPARE(view->Pane()->toPlainText(), QString());
            return;
        }
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.front().row(), to);
        // The current index moves with the selection.
        QCOMPARE(list->currentIndex().row(), to);
        // The pane shows the new row's record and only it.
        QCOMPARE(view->Pane()->toPlainText(), QStringLiteral("Record %1\nLine\t\t\t1\n").arg(to + 1));
        // The row's cell lies inside the viewport, so it has been scrolled into view.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(to, 0))));
    }

    // In the form, Tab and Shift+Tab move between the list and the pane; the selection stays.
    void tabMovesTheFocusBetweenListAndPane_data() {
        // Where the focus starts, and the key that moves it.
        QTest::addColumn<bool>("fromPane");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab in the list") << false << int(Qt::Key_Tab) << 0;
        // Shift+Tab arrives as Backtab with Shift held.
        QTest::newRow("Shift+Tab in the list") << false << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("Tab in the pane, as before") << true << int(Qt::Key_Tab) << 0;
    }
    void tabMovesTheFocusBetweenListAndPane() {
        QFETCH(bool, fromPane);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Start(MakeFile("tab.tst", "1\n2\n3\n"));
        CMainFrame* frame = m_app->MainFrame();
        // The frame is made active, so setFocus gives real keyboard focus.
        QApplication::setActiveWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        RecordView* view = ViewOf(Windows().front());
        // Row 2's record is shown, and it must stay selected through the focus change.
        view->List()->selectRow(1);
        QWidget* from = fromPane ? static_cast<QWidget*>(view->Pane()) : view->List();
        QWidget* to = fromPane ? static_cast<QWidget*>(view->List()) : view->Pane();
        from->setFocus();
        QTRY_VERIFY(from->hasFocus());
        // In the pane, Tab must move the focus to the list rather than insert a tab.
        QTest::keyClick(from, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(to->hasFocus());
        QCOMPARE(view->List()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view->List()->selectionModel()->selectedRows().front().row(), 1);
        QVERIFY(view->Pane()->toPlainText().startsWith("Record 2\n"));
    }

    // The read-only pane has a caret: arrows, Home and End within the line, Ctrl+Home and Ctrl+End
    // to the ends of the text, Page Up and Page Down by a page, Shift to select; the pane scrolls
    // to keep the caret in sight.
    void thePaneCaretFollowsTheKeys() {
        // Record "60" fills the pane with 60 Line fields, more than a page.
        Start(MakeFile("caret.tst", "60\n"));
        CMainFrame* frame = m_app->MainFrame();
        QApplication::setActiveWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QMdiSubWindow* sub = Windows().front();
        // A low window, so the pane must scroll to follow the caret.
        sub->resize(700, 300);
        QTextEdit* pane = ViewOf(sub)->Pane();
        pane->setFocus();
        QTRY_VERIFY(pane->hasFocus());
        const QTextDocument* text = pane->document();
        const auto start = [text](int line) { return text->findBlockByNumber(line).position(); };
        // end() is the block's last character, because length() counts the block separator too.
        const auto end = [text](int line) {
            const QTextBlock block = text->findBlockByNumber(line);
            return block.position() + block.length() - 1;
        };
        // characterCount counts a final separator, so the last position before it is one less.
        const int last = text->characterCount() - 1;
        // Block 1, after the title, is the first Line field.
        QVERIFY(text->findBlockByNumber(1).text() == "Line\t\t\t1" && text->blockCount() > 60);
        const int shift = int(Qt::ShiftModifier), ctrl = int(Qt::ControlModifier);
        // page: the caret goes down (1) or up (-1) by the pane's height, wherever that lands.
        const struct { const char* name; int key, modifiers; int position, anchor, page; } steps[] = {
            {"Down", Qt::Key_Down, 0, start(1), start(1), 0},
            {"End", Qt::Key_End, 0, end(1), end(1), 0},
            {"Home", Qt::Key_Home, 0, start(1), start(1), 0},
            {"Right", Qt::Key_Right, 0, start(1) + 1, start(1) + 1, 0},
            {"Shift+End", Qt::Key_End, shift, end(1), start(1) + 1, 0},
            {"Shift+Home", Qt::Key_Home, shift, start(1), start(1) + 1, 0},
            {"Ctrl+End", Qt::Key_End, ctrl, last, last, 0},
            {"Ctrl+Home", Qt::Key_Home, ctrl, 0, 0, 0},
            {"Page Down", Qt::Key_PageDown, 0, -1, -1, 1},
            {"Shift+Page Down", Qt::Key_PageDown, shift, -1, -1, 1},
            {"Page Up", Qt::Key_PageUp, 0, -1, -1, -1},
            {"Shift+Ctrl+End", Qt::Key_End, shift | ctrl, last, -1, 0}};
        // Each step runs from where the one before left the caret. Page steps give -1 positions
        // and are measured by the page's height instead.
        for (const auto& step : steps) {
            const QTextCursor before = pane->textCursor();
            // Sent to the frame's window, as a user's key would be, so the focus routes it to the
            // pane.
            QTest::keyClick(frame->windowHandle(), Qt::Key(step.key), Qt::KeyboardModifiers(step.modifiers));
            const QTextCursor caret = pane->textCursor();
            if (step.page == 0) {
                QCOMPARE(caret.position(), step.position);
            } else {
                // Measured in the text, not the pane: the pane scrolls along.
                const qreal line = pane->fontMetrics().lineSpacing();
                // Both y values are block tops in the document, so scrolling does not change their
                // difference.
                const qreal yAfterInText = text->documentLayout()->blockBoundingRect(caret.block()).top();
                const qreal yBeforeInText = text->documentLayout()->blockBoundingRect(before.block()).top();
                const qreal expected = step.page * pane->viewport()->height();
                // The caret moved by one viewport height, give or take two lines.
                QVERIFY2(std::abs(yAfterInText - yBeforeInText - expected) <= 2 * line, step.name);
            }
            // A step with Shift keeps where the selection began; one without leaves no selection.
            const int anchor = step.anchor >= 0 ? step.anchor : (step.modifiers & shift ? before.anchor() : caret.position());
            // For example, Shift+Home after Right keeps the anchor one character into the line and
            // moves the caret to the line's start.
            QVERIFY2(caret.anchor() == anchor, step.name);
            // After every step the caret is inside the viewport.
            QVERIFY2(pane->viewport()->rect().contains(pane->cursorRect()), step.name);
        }
        // The last step went to the end of the text, so the pane has scrolled down.
        QVERIFY(pane->verticalScrollBar()->value() > 0);  // scrolled to the caret at the end
        // The list's current row is unchanged, so the keys never reached it.
        QCOMPARE(ViewOf(sub)->List()->currentIndex().row(), 0);  // the keys stayed in the pane
    }

    // Ctrl+C and Ctrl+Insert run Copy where the view routes it (the whole record); elsewhere they
    // copy what is selected in the pane.
    void copyKeysInThePane_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("whole");
        const QByteArray s7k = Bytes(fixture::build7kFile(std::vector<fixture::S7kRecord>(2)));
        const QByteArray log("372,ECHO1,12:00:01.5,35.2\r\n");
        // 7k views route Copy, which takes the whole record. The text log's view leaves the pane
        // to copy its own selection.
        QTest::newRow("7k, Ctrl+C") << "keys.s7k" << s7k << int(Qt::Key_C) << int(Qt::ControlModifier) << true;
        QTest::newRow("7k, Ctrl+Insert") << "keys.s7k" << s7k << int(Qt::Key_Insert) << int(Qt::ControlModifier) << true;
        QTest::newRow("text log, Ctrl+C") << "keys.raw" << log << int(Qt::Key_C) << int(Qt::ControlModifier) << false;
        QTest::newRow("text log, Ctrl+Insert") << "keys.raw" << log << int(Qt::Key_Insert) << int(Qt::ControlModifier) << false;
    }
    void copyKeysInThePane() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, whole);
        Start(MakeFile(name, content));
        CMainFrame* frame = m_app->MainFrame();
        QApplication::setActiveWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTextEdit* pane = ViewOf(Windows().front())->Pane();
        // Copy is enabled only where the view routes it.
        QCOMPARE(frame->Action(57634)->isEnabled(), whole);
        pane->setFocus();
        QTRY_VERIFY(pane->hasFocus());
        // The first line selected with the keys.
        QTest::keyClick(frame->windowHandle(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(frame->windowHandle(), Qt::Key_End, Qt::ShiftModifier);
        const QString line = pane->document()->firstBlock().text();
        QVERIFY(!line.isEmpty());
        QCOMPARE(pane->textCursor().selectedText(), line);
        QApplication::clipboard()->clear();
        QTest::keyClick(frame->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The clipboard may change through events, so it is awaited.
        QTRY_VERIFY(!QApplication::clipboard()->text().isEmpty());
        // Routed Copy ignores the pane's selection and takes all the text; otherwise the selected
        // line alone is copied.
        QCOMPARE(QApplication::clipboard()->text(), whole ? pane->toPlainText() : line);
        // The pane holds more than the line, so the two results can be told apart.
        QVERIFY(pane->toPlainText() != line);
    }

    // Ctrl+F6 and Ctrl+Tab bring the window just behind the active one to the front and send the
    // active one to the back; with Shift, the back-most window comes to the front.
    void ctrlF6AndCtrlTabVisitEveryWindow_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("visits");  // the window active after each press, by opening order
        const int ctrl = int(Qt::ControlModifier), shift = int(Qt::ShiftModifier);
        // From the stacking 2, 1, 0 (front first), Ctrl+F6 gives 1, 0, 2, then 0, 2, 1, then 2, 1,
        // 0, then 1 again.
        QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << ctrl << QList<int>{1, 0, 2, 1};
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << QList<int>{1, 0, 2, 1};
        // With Shift the back-most window comes forward: 0 from 2, 1, 0; then 1 from 0, 2, 1; then
        // 2; then 0.
        QTest::newRow("Ctrl+Shift+F6") << int(Qt::Key_F6) << (ctrl | shift) << QList<int>{0, 1, 2, 0};
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (ctrl | shift) << QList<int>{0, 1, 2, 0};
    }
    void ctrlF6AndCtrlTabVisitEveryWindow() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, visits);
        // Each record "1" and "2", so a key that reached a list would move its row.
        const QList<QMdiSubWindow*> windows = OpenWindows("next", 3, "1\n2\n");
        CMainFrame* frame = m_app->MainFrame();
        QApplication::setActiveWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QMdiArea* mdi = frame->MdiArea();
        QCOMPARE(mdi->activeSubWindow(), windows[2]);
        for (int i = 0; i < visits.size(); ++i) {
            // From the list or the pane alike.
            RecordView* view = ViewOf(mdi->activeSubWindow());
            // The keys are sent from the list and the pane in turn, and must act the same from
            // both.
            QWidget* focus = i % 2 ? static_cast<QWidget*>(view->Pane()) : view->List();
            focus->setFocus();
            QTRY_VERIFY(focus->hasFocus());
            QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(mdi->activeSubWindow(), windows[visits[i]]);
            // The topmost window is last in stacking order, so the visited window is in front.
            QCOMPARE(mdi->subWindowList(QMdiArea::StackingOrder).back(), windows[visits[i]]);
        }
        // The lists kept their rows: the keys reached no list.
        for (QMdiSubWindow* w : windows) QCOMPARE(ViewOf(w)->List()->currentIndex().row(), 0);
    }

    // File > Close closes the active document: every window of it, and only those.
    void fileCloseClosesTheDocumentWithAllItsWindows() {
        Start(MakeFile("closed.xtf", XtfFileHeader("closed.xtf")));
        // A second window on the first document. File > Close must take both its windows and leave
        // the other file's.
        m_app->NewWindow();
        const QString other = MakeFile("kept.xtf", XtfFileHeader("kept.xtf"));
        QVERIFY(m_app->OpenDocumentFile(other));
        QCOMPARE(Windows().size(), 3);
        CMainFrame* frame = m_app->MainFrame();
        // One of the first document's windows is made active, so Close applies to that document.
        frame->MdiArea()->setActiveSubWindow(Windows().front());
        QCOMPARE(frame->MenuSet(), 129);
        // 57602 is File > Close, as the check that follows finds it in the File menu.
        QAction* close = frame->Action(57602);
        QVERIFY(frame->menuBar()->actions().front()->menu()->actions().contains(close));
        close->trigger();
        QTRY_COMPARE(Windows().size(), 1);
        // The remaining document is the other file's, and so is the remaining window.
        QTRY_COMPARE(m_app->Documents().size(), std::size_t(1));
        QCOMPARE(FromPath(m_app->Documents().front()->GetPathName()), other);
        QCOMPARE(FromPath(ViewOf(Windows().front())->Document().GetPathName()), other);
    }

    // Maximised, the frame shows the program's name and the window's caption in brackets.
    void theMaximisedWindowsCaptionIsTheFramesTitle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // An empty caption stands for the path, which the test fills in.
        QTest::addColumn<QString>("caption");  // empty: the path
        QTest::newRow("7k") << "good.s7k" << QByteArray() << "";
        QTest::newRow("XTF: the name its header holds") << "title.xtf" << XtfFileHeader("stored.xtf") << "stored.xtf";
    }
    void theMaximisedWindowsCaptionIsTheFramesTitle() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, caption);
        const QString path = MakeFile(name, content);
        if (caption.isEmpty()) caption = path;
        Start(path);
        const QString other = MakeFile("other.raw");
        QVERIFY(m_app->OpenDocumentFile(other));
        CMainFrame* frame = m_app->MainFrame();
        QMdiSubWindow* first = Windows().front();
        frame->MdiArea()->setActiveSubWindow(first);
        // Not maximised, the frame shows only the file's name.
        QCOMPARE(frame->windowTitle(), "Daskel - " + name);
        first->showMaximized();
        // Maximised, the window's caption follows in brackets: its path, or the XTF header's name.
        QCOMPARE(frame->windowTitle(), "Daskel - [" + caption + "]");
        // Another window activated takes the maximised place, and the title.
        frame->MdiArea()->setActiveSubWindow(Windows().back());
        // The newly active window is maximised in its turn, and the title follows it.
        QVERIFY(Windows().back()->isMaximized());
        QCOMPARE(frame->windowTitle(), "Daskel - [" + other + "]");
        frame->MdiArea()->setActiveSubWindow(first);
        QCOMPARE(frame->windowTitle(), "Daskel - [" + caption + "]");
        first->showNormal();
        QCOMPARE(frame->windowTitle(), "Daskel - " + name);
        // Closed maximised, the window leaves its place, maximised, to the next one.
        first->showMaximized();
        // The window is closed while maximised, and the next window inherits the maximised state.
        first->close();
        QTRY_COMPARE(Windows().size(), 1);
        QVERIFY(Windows().front()->isMaximized());
        QCOMPARE(frame->windowTitle(), "Daskel - [" + other + "]");
        Windows().front()->close();
        QTRY_COMPARE(Windows().size(), 0);
        // With no window left, the title is the program's name alone.
        QCOMPARE(frame->windowTitle(), QStringLiteral("Daskel"));
    }

    // The pane's sink holds runs back and inserts them when the display ends: the
    // text, each run's format and the pane's page size come out as if written one by one.
    void thePaneSinkKeepsTextFormatsAndPageSize() {
        QTextEdit edit;
        edit.resize(400, 300);
        edit.show();
        // Every write below goes through the sink, not straight to the edit.
        TextEditSink sink(&edit);
        const QSizeF pageSize = edit.document()->pageSize();
        // "stale" is written, then cleared, so it must never reach the edit.
        sink.Insert(CharFormat::Normal, false, "stale");
        sink.Clear();
        // Each "\r\n" becomes a new paragraph, so the plain text shows single "\n" breaks.
        sink.Insert(CharFormat::Title, false, "Record 1\r\n");
        sink.Insert(CharFormat::Raw, false, "row 0 ");
        sink.Insert(CharFormat::Normal, false, "\r\n");
        sink.Insert(CharFormat::Raw, false, "row 1 ");
        sink.Insert(CharFormat::Normal, false, "\r\n");
        sink.Insert(CharFormat::Label, false, "Label");
        sink.Insert(CharFormat::Normal, false, "\t\t\t7\r\n");
        sink.Insert(CharFormat::Raw, true, "bold");
        // Ends the display: the held runs go into the edit, and the caret goes to the top.
        sink.ScrollToTop();
        QCOMPARE(edit.toPlainText(), QStringLiteral("Record 1\nrow 0 \nrow 1 \nLabel\t\t\t7\nbold"));
        // The page size is kept through the insertion.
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
            // find selects the first match. charFormat then gives the format of the match's last
            // character, here the "7" after the label's tabs.
            QTextCursor at = edit.document()->find(run.text);
            QVERIFY2(!at.isNull(), qPrintable(run.text));
            const QTextCharFormat want = TextEditSink::CharFormatFor(run.format, run.bold);
            // The families, point size and weight all match CharFormatFor's format for that run.
            QCOMPARE(at.charFormat().fontFamilies(), want.fontFamilies());
            QCOMPARE(at.charFormat().fontPointSize(), want.fontPointSize());
            QCOMPARE(at.charFormat().fontWeight(), want.fontWeight());
        }
        // A second display replaces the first and is laid out again from the top.
        sink.Clear();
        // A second display replaces the first rather than adding to it.
        sink.Insert(CharFormat::Normal, false, "again\r\n");
        sink.ScrollToTop();
        QCOMPARE(edit.toPlainText(), QStringLiteral("again\n"));
        QCOMPARE(edit.document()->pageSize(), pageSize);
        // The layout is done again from the first block, which gets a width.
        QTRY_VERIFY(edit.document()->documentLayout()->blockBoundingRect(edit.document()->firstBlock()).width() > 0);
    }

    // Dialog 130 in dialog units of its font, Liberation Sans 8 pt: base units 6 x 12 at 96 dpi,
    // each value converted on its own and rounded to the nearest pixel.
    void progressDialogIsOneRowInDialogUnits() {
        // Fails with the package's name unless both faces are present.
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);
        CProgressDlg dialog;
        // The pixel values below assume 96 dpi.
        QCOMPARE(dialog.logicalDpiX(), 96);
        QCOMPARE(QFontInfo(dialog.font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(dialog.font().pointSize(), 8);
        QCOMPARE(DialogBaseUnits(dialog.font(), &dialog), QSize(6, 12));
        // 267 units across are 267 x 6 / 4 = 400.5, which rounds to 401 pixels, and 15 units down
        // are 15 x 12 / 8 = 22.5, which rounds to 23.
        const struct { QWidget* part; QRect units; QRect pixels; } parts[] = {
            {&dialog, QRect(0, 0, 267, 15), QRect(0, 0, 401, 23)},
            {dialog.Bar(), QRect(0, 0, 220, 15), QRect(0, 0, 330, 23)},
            {dialog.findChild<QPushButton*>(), QRect(225, 0, 40, 15), QRect(338, 0, 60, 23)}};
        for (const auto& p : parts) {
            QVERIFY(p.part);
            // Each value is rounded on its own: the button's 225 becomes 338 and its 40 becomes
            // 60, although 265 units would give 397.5.
            QCOMPARE(MapDialogRect(p.units, QSize(6, 12)), p.pixels);
            QCOMPARE(p.part == &dialog ? dialog.rect() : p.part->geometry(), p.pixels);
        }
        // Equal minimum and maximum sizes: the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());  // no sizing border
        // Shown, not run; a modal frame, centred on the screen.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Processing"));
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        // The frame's centre is within one pixel of the centre of the screen's available area.
        const QPoint off = dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
        QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
    }

    // The pane asks for "Arial" and "courier" by name; fontconfig maps them to the
    // metric twins. The record list and the About box are in Liberation Sans 8 pt.
    void thePaneFacesAndTheFormFontAreLiberation() {
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);
        // Every pane face but Raw's maps to Liberation Sans, and Raw, plain or bold, to Liberation
        // Mono.
        const struct { CharFormat format; bool bold; QString family; } formats[] = {
            {CharFormat::Title, false, "Liberation Sans"}, {CharFormat::Heading, false, "Liberation Sans"},
            {CharFormat::Label, false, "Liberation Sans"}, {CharFormat::Normal, false, "Liberation Sans"},
            {CharFormat::Raw, false, "Liberation Mono"},   {CharFormat::Raw, true, "Liberation Mono"}};
        for (const auto& c : formats) {
            const QTextCharFormat f = TextEditSink::CharFormatFor(c.format, c.bold);
            // One family named: the pane asks for a face by name and lets the font system map it.
            QCOMPARE(f.fontFamilies().toStringList().size(), 1);  // the face by name
            QCOMPARE(QFontInfo(f.font()).family(), c.family);
        }
        // A text-log window supplies a record list to check.
        Start(MakeFile("fonts.raw", "372,ECHO1,12:00:01.5,35.2\r\n"));
        CAboutDlg about;
        // The list and the About box both use Liberation Sans at 8 points.
        for (const QWidget* w : {static_cast<const QWidget*>(ViewOf(Windows().front())->List()),
                                 static_cast<const QWidget*>(&about)}) {
            QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(w->font().pointSize(), 8);
        }
    }

    // Names that fit their column in Liberation Sans 8 pt show whole; a longer one
    // is still cut short, as at the Parts' widths. A cell that ends a text line shows
    // without its line end, so a text that fits is not cut either.
    void listTextsThatFitTheirColumnAreNotCut_data() {
        // Each row names a file, its list width, a column and its width, a cell text, and whether
        // the text shows whole.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        // Seven bytes: "WLZ=1," and the string's terminating zero.
        const QByteArray em = Bytes(fixture::buildEmFile(
            {fixture::installationDatagram(std::string("WLZ=1,", 7)), fixture::otherDatagram('R', 20),
             fixture::soundSpeedProfileDatagram(2), fixture::otherDatagram('f', 20)},
            fixture::EmOrder::Little));
        const QByteArray xtf = Bytes(fixture::buildXtfFile(fixture::XtfFileHeader{}, {}));
        QTest::newRow("EM, StartDatagram") << "fit.all" << em << 250 << 0 << 110 << "StartDatagram" << true;
        QTest::newRow("EM, RunTime Parm") << "fit.all" << em << 250 << 0 << 110 << "RunTime Parm" << true;
        QTest::newRow("EM, Snd speed prof") << "fit.all" << em << 250 << 0 << 110 << "Snd speed prof" << true;
        // Too long for its 110-pixel column, so it is still cut short.
        QTest::newRow("EM, Raw range and beam angle")
            << "fit.all" << em << 250 << 0 << 110 << "Raw range and beam angle" << false;
        QTest::newRow("XTF, Heading Record") << "fit.xtf" << xtf << 250 << 0 << 110 << "Heading Record" << true;

        // TEXT_LOG_DATA_DIR is fixed at build time; the test fails if the file cannot be opened.
        QFile linesFile(QStringLiteral(TEXT_LOG_DATA_DIR "/lines.raw"));
        QVERIFY(linesFile.open(QIODevice::ReadOnly));
        const QByteArray lines = linesFile.readAll();
        // Each cell gives a column, its width, a text in that column, and whether the text fits.
        const struct { int column; int width; const char* text; bool whole; } logCells[] = {
            {1, 70, "DEV9", true},   {1, 70, "NAME", true},     {1, 70, "short", true},
            {2, 95, "short", true},  {1, 70, "bad", true},      {2, 95, "bad", true},
            {2, 95, "12:00:06", true}, {0, 80, "H LOG FILE START", false}};
        // A row for each cell, named after its text and column.
        for (const auto& c : logCells)
            QTest::newRow(qPrintable(QStringLiteral("text log, %1, column %2").arg(c.text).arg(c.column)))
                << "lines.raw" << lines << 300 << c.column << c.width << c.text << c.whole;
        QTest::newRow("P2/94, T") << "sample.294" << QByteArray::fromStdString(fixture::sampleP294File()) << 180 << 0
                                  << 110 << "T" << true;
        // A line made only of its line end gives an empty cell, which must not draw as an
        // ellipsis.
        QTest::newRow("P2/94, a line of its end alone")
            << "empty.294" << QByteArray("\r\n") << 180 << 0 << 110 << "" << true;
    }
    void listTextsThatFitTheirColumnAreNotCut() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, listWidth);
        QFETCH(int, column);
        QFETCH(int, columnWidth);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);
        Start(MakeFile(name, content));
        QMdiSubWindow* sub = Windows().front();
        // The size a new window is placed at, so the list takes its full width.
        sub->resize(760, 480);
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        QTableView* list = ViewOf(sub)->List();
        QCOMPARE(list->width(), listWidth);
        QCOMPARE(list->columnWidth(column), columnWidth);
        // The text appears in the column exactly once, so a missing cell fails here rather than in
        // the drawing check.
        QCOMPARE(list->model()->match(list->model()->index(0, column), Qt::DisplayRole, text, 1, Qt::MatchExactly).size(), 1);
        // The viewport is rendered onto the recorder, so the strings as drawn are kept.
        TextRecorder recorder(list->viewport());
        list->viewport()->render(&recorder);
        const QStringList drawn = recorder.Texts();
        // A text cut short: its start and an ellipsis (an empty text cut is the ellipsis alone).
        const bool cut = std::any_of(drawn.begin(), drawn.end(), [&](const QString& t) {
            // The chopped text is the shown start. An empty text starts with any string, so for it
            // any ellipsis counts as a cut.
            return t.endsWith(QChar(0x2026)) && text.startsWith(t.chopped(1));
        });
        // An empty text draws nothing to find, so only the cut check applies to it.
        if (!text.isEmpty()) QVERIFY2(drawn.contains(text) == whole, qPrintable(drawn.join(QLatin1Char('|'))));
        QVERIFY2(cut == !whole, qPrintable(drawn.join(QLatin1Char('|'))));
    }

    // Text-log record 300: in Liberation Sans "Code" and "CenLat" both end before the first
    // half-inch stop (in a wider face "CenLat" crosses it), so with their three tabs both
    // values start at the third stop, 1.5 inches in.
    void textLogValuesAfterCodeAndCenLatStartAtTheSameStop() {
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);
        // One record 300 line in the text-log format.
        Start(MakeFile("stops.raw", "300,VEH1,12:00:00.0,55.125,-3.5,10.0,55.1,-3.4,20.5,90.0,91.0,1.5,0.1,0.2,11:59:59\r\n"));
        QTextEdit* pane = ViewOf(Windows().front())->Pane();
        QVERIFY(pane->toPlainText().startsWith("300 GPS vehicle Posit-on Record\n"));
        QCOMPARE(pane->logicalDpiX(), 96);
        for (const QString& label : {QStringLiteral("Code\t\t\t300"), QStringLiteral("CenLat\t\t\t55.125")}) {
            // The block holding the label, whose text must be the label and value and nothing
            // more.
            QTextBlock block = pane->document()->findBlock(pane->toPlainText().indexOf(label));
            QCOMPARE(block.text(), label);
            const QList<PartPlace> places = PartPlacesInInches(pane, block);
            QCOMPARE(places.size(), 2);
            // The value starts at 144 pixels, which is 1.5 inches at 96 dpi: the third half-inch
            // stop.
            QCOMPARE(places[1].start * pane->logicalDpiX(), 144.0);
        }
    }

    // A printed 7004 record: every label shares its line with its value, and every value
    // and table column starts at the tab stop the pane puts it at, in inches from the
    // text's left edge. Each part ends well clear of a stop, so that the screen's and the
    // printer's font metrics agree on the stop.
    void printedLinesKeepThePanesTabStops_data() {
        QTest::addColumn<QString>("line");
        // Each row is one pane line, with its tabs, as the printed record shows it.
        QTest::newRow("one tab") << "Protocol version\t5";
        QTest::newRow("one tab, data section") << "Number of beams\t2";
        QTest::newRow("two tabs") << "Record type\t\t7004";
        QTest::newRow("two tabs, data section") << "Sonar Id\t\t7125";
        QTest::newRow("three tabs") << "Time\t\t\t2026 100 10:30:12.500";
        QTest::newRow("three tabs, short") << "Flags\t\t\t1";
        QTest::newRow("table row 0") << "0\t5.000\t\t-12.500\t\t1.500\t\t\t2.250 ";
        QTest::newRow("table row 1") << "1\t9.250\t\t-17.750\t\t2.500\t\t\t3.750 ";
    }
    void printedLinesKeepThePanesTabStops() {
        QFETCH(QString, line);
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // Fails with the package's name when the tool is absent.
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext is missing: install the package poppler-utils (.ci/install-deps)");
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);  // the lines' room to the stops
        // Two beams, their angles in degrees: vertical, horizontal, -3dB widths Y and X.
        fixture::S7kRecord record = fixture::record7004(2);
        // The record's data is replaced with a sonar id of 7125, a count of 2, and the eight
        // angles converted to radians.
        record.data.clear();
        fixture::putU64(record.data, 7125);
        fixture::putU32(record.data, 2);
        for (double degrees : {5.0, 9.25, -12.5, -17.75, 1.5, 2.5, 2.25, 3.75})
            fixture::putF32(record.data, static_cast<float>(degrees * M_PI / 180.0));
        Start(MakeFile("stops.s7k", Bytes(fixture::build7kFile({record}))));
        QTextEdit* pane = ViewOf(Windows().front())->Pane();
        // The block holding this exact line. An invalid block, or one with other text, fails with
        // the whole pane in the message.
        const QTextBlock block = pane->document()->findBlock(pane->toPlainText().indexOf(line));
        QVERIFY2(block.isValid() && block.text() == line, qPrintable(pane->toPlainText()));
        const QList<PartPlace> places = PartPlacesInInches(pane, block);
        // Each part after the first starts on a half-inch stop. The part before it ends at least
        // 0.025 inch clear of a stop: a fraction of 0.05 to 0.95 in half-inch steps.
        for (int i = 1; i < places.size(); ++i) {
            // Stops every half inch; a part before a tab ends clear of them by more than hinting moves a text.
            const double start = places[i].start * 2, end = places[i - 1].end * 2;
            QVERIFY2(std::abs(start - std::round(start)) < 1e-6, qPrintable(QString::number(start / 2)));
            QVERIFY2(end - std::floor(end) > 0.05 && end - std::floor(end) < 0.95, qPrintable(QString::number(end / 2)));
        }

        // Prints the same window and checks that each part lands where the pane puts it.
        const QString off = PrintedPartsOffThePanesStops(pdftotext, *ViewOf(Windows().front()), line, places);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    // Labels and values that end just before a tab stop in the pane, in records of every format:
    // printed, each part still starts at the stop the pane puts it at.
    void printedPartsThatEndJustBeforeAStopKeepIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("line");
        // A 7004 record whose angles are six characters long, so some values end just short of a
        // stop.
        const QByteArray s7k = Bytes(fixture::build7kFile({fixture::record7004(2)}));  // angles of six characters
        const QByteArray em = Bytes(fixture::buildEmFile(
            {fixture::installationDatagram("WLZ=1.5,RSV=0,P1M=1,P1T=0,P2M=0,P3M=0,MSD=0,SMH=122,S1Z=1.2,")},
            fixture::EmOrder::Little));
        const QByteArray xtf = Bytes(fixture::buildXtfFile(fixture::viewsFileHeader(), fixture::viewsPackets()));
        const QByteArray log = "1112,CTD1,12:00:00,1500.1,10.5,35.0,4.2,1026.5,0.1\r\n";
        const QByteArray p294 = QByteArray::fromStdString(fixture::sampleP294File());
        const struct { const char* name; QByteArray content; int row; const char* line; } rows[] = {
            {"stops.s7k", s7k, 0, "Offset start SYNC to start data\t56"},
            {"stops.s7k", s7k, 0, "Optional data identifier\t0"},
            {"stops.s7k", s7k, 0, "0\t28.648\t\t-14.324\t\t-28.648\t\t\t-42.972 "},
            {"stops.s7k", s7k, 0, "1\t29.543\t\t-13.429\t\t-27.753\t\t\t-42.077 "},
            {"stops.all", em, 0, "Pos system 1 motion compensated (YE/NO) ?\tP1M=1"},
            {"stops.all", em, 0, "Motion sensor time delay (ms)\t\tMSD=0"},
            {"stops.xtf", xtf, 3, "Num Byte This record  \t301"},
            {"stops.xtf", xtf, 3, "CurrentLine\t\t2\t\tSound Velocity\t32.500000"},
            {"stops.raw", log, 0, "Density\t\t\t1026.5"},
            {"stops.294", p294, 4, "Water Depth Reference\t\t1"},
            {"stops.294", p294, 7, "Receiver ref No\t\t1"},
            {"stops.294", p294, 9, "Observation Time (HHMMSSs)\t\t1200000"}};
        // The row's name shows the line with spaces in place of tabs.
        for (const auto& r : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(r.name, QString(r.line).replace('\t', ' '))))
                << r.name << r.content << r.row << r.line;
    }
    void printedPartsThatEndJustBeforeAStopKeepIt() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, row);
        QFETCH(QString, line);
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext is missing: install the package poppler-utils (.ci/install-deps)");
        QVERIFY2(LiberationFontsInstalled(), LIBERATION_MISSING);
        Start(MakeFile(name, content));
        RecordView* view = ViewOf(Windows().front());
        // The row whose record holds the line, because the first row is not always it.
        view->List()->selectRow(row);
        QTextEdit* pane = view->Pane();
        const QTextBlock block = pane->document()->findBlock(pane->toPlainText().indexOf(line));
        QVERIFY2(block.isValid() && block.text() == line, qPrintable(pane->toPlainText()));
        const QList<PartPlace> places = PartPlacesInInches(pane, block);
        // Some part ends less than a tenth of an inch before the next half-inch stop.
        bool nearAStop = false;
        for (int i = 0; i + 1 < places.size(); ++i) {
            // The room left before the next stop. A part ending at 0.97 inch has ceil(1.94) / 2 -
            // 0.97 = 0.03, so it counts.
            const double room = std::ceil(places[i].end * 2) / 2 - places[i].end;
            // A part ending exactly on a stop has no room and does not count.
            nearAStop = nearAStop || (room > 0 && room < 0.1);
        }
        // At least one part must end near a stop, or the row would test nothing.
        QVERIFY(nearAStop);
        const QString off = PrintedPartsOffThePanesStops(pdftotext, *view, line, places);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    // A record that prints on several pages, its lines narrower than the page: each pane line
    // is printed once, on one page, in the pane's order, none repeated across a page break.
    void eachPrintedLineIsOnOnePage() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext is missing: install the package poppler-utils (.ci/install-deps)");
        // A profile of 150 entries, which prints on several pages.
        Start(MakeFile("pages.all", Bytes(fixture::buildEmFile({fixture::soundSpeedProfileDatagram(150)},
                                                               fixture::EmOrder::Little))));
        RecordView* view = ViewOf(Windows().front());
        const QString pdf = m_dir.filePath("pages.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PdfOnA4(printer, pdf);
        QVERIFY(view->PrintTo(printer));
        QByteArray text;
        // -layout keeps each printed line on a line of its own.
        const QString failed = RunPoppler(pdftotext, {"-layout", pdf, "-"}, text);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // pdftotext ends each page with a form feed, so at least three form feeds means at least
        // three pages.
        QVERIFY2(text.count('\f') >= 3, qPrintable(QString::number(text.count('\f'))));  // one form feed a page
        const auto lines = [](const QString& all) {
            QStringList kept;
            // Lines are split on line ends and form feeds. Each is simplified, and blank ones are
            // dropped, so tabs against spaces and page breaks do not count.
            for (const QString& line : all.split(QRegularExpression(QStringLiteral("[\n\f]"))))
                if (!line.simplified().isEmpty()) kept << line.simplified();
            return kept;
        };
        // The printed lines equal the pane's, in order, with none lost or repeated.
        QCOMPARE(lines(QString::fromUtf8(text)), lines(view->Pane()->toPlainText()));
    }

private:
    // Prints the window's pane on A4 and finds the printed line whose words are the pane
    // line's; empty when each tab-separated part starts at its place in the pane within
    // 0.01 inch, else what is off.
    QString PrintedPartsOffThePanesStops(const QString& pdftotext, RecordView& view, const QString& line,
                                         const QList<PartPlace>& places) {
        // Every call writes the same file over, so only the latest print is read.
        const QString pdf = m_dir.filePath("stops.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PdfOnA4(printer, pdf);
        if (!view.PrintTo(printer)) return QStringLiteral("the print failed");
        QByteArray bbox;
        // Only the first page's words are read; the callers' lines are all on it.
        const QString failed = RunPoppler(pdftotext, {"-bbox", "-f", "1", "-l", "1", pdf, "-"}, bbox);
        if (!failed.isEmpty()) return failed;
        const QList<PdfWord> words = PdfWords(bbox);
        if (words.isEmpty()) return QStringLiteral("no words printed");
        // The printed line whose words are the pane line's, left to right.
        const QStringList wanted = line.simplified().split(QLatin1Char(' '));
        // The matching words of the line, sorted left to right.
        QList<PdfWord> printed;
        QStringList all;
        // Each word in turn anchors a line: the words whose vertical span contains its middle.
        // When their texts, left to right, equal the pane line's words, those words are kept.
        for (const PdfWord& first : words) {
            all << first.text;
            QList<PdfWord> across;
            const double middle = (first.top + first.bottom) / 2;
            for (const PdfWord& w : words)
                if (w.top < middle && middle < w.bottom) across.push_back(w);
            std::sort(across.begin(), across.end(), [](const PdfWord& a, const PdfWord& b) { return a.x < b.x; });
            QStringList texts;
            for (const PdfWord& w : across) texts << w.text;
            // If several anchors match, the last match wins.
            if (texts == wanted) printed = across;
        }
        if (printed.isEmpty()) return QStringLiteral("the line is not on the page: ") + all.join(QLatin1Char(' '));
        // Each part's first word: one inch of margin is 72 points.
        const QStringList parts = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        // The parts must match the pane's part places one to one.
        if (parts.size() != places.size()) return QStringLiteral("the line has %1 parts, the pane %2").arg(parts.size()).arg(places.size());
        // word indexes the first printed word of each part. In "Time\t\t\t2026 100 10:30:12.500",
        // "Time" is word 0 and the value starts at word 1.
        for (int i = 0, word = 0; i < parts.size(); word += parts[i].simplified().split(QLatin1Char(' ')).size(), ++i) {
            // 72 points of margin are taken away, and the result is turned into inches from the
            // text's left edge.
            const double at = (printed[word].x - 72.0) / 72.0;
            // A part more than 0.01 inch from its place in the pane is reported with both
            // positions.
            if (std::abs(at - places[i].start) >= 0.01)
                return QStringLiteral("%1 printed at %2 in, in the pane at %3 in").arg(parts[i]).arg(at).arg(places[i].start);
        }
        return {};
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
