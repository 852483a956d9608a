#include "DaskelApp.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QProxyStyle>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "RecordView.h"
#include "ShellImages.h"
#include "daskel/BaseDaskel.h"
#include "daskel/Formats.h"

namespace daskel {

namespace {

const char* const ORGANISATION = "Local AppWizard-Generated Applications";
const char* const APPLICATION = "Daskel";
const char* const RECENT_GROUP = "Recent File List";
constexpr int RECENT_COUNT = 4;
// The all-formats open dialog: its filter text and the patterns it lists.
const char* const DATA_FILES_FILTER = "Data Files";
const char* const DATA_FILES_PATTERNS = "*.xtf; *.raw; *.em3; *.all; *.294; *.s7k";

// Command ids of the menus, accelerators and toolbar.
enum Command {
    ID_FILE_NEW = 57600, ID_FILE_OPEN = 57601, ID_FILE_CLOSE = 57602, ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606, ID_FILE_PRINT = 57607, ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637, ID_EDIT_UNDO = 57643,
    ID_WINDOW_NEW = 57648, ID_WINDOW_ARRANGE = 57649, ID_WINDOW_CASCADE = 57650, ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664, ID_APP_EXIT = 57665, ID_NEXT_PANE = 57680, ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392, ID_VIEW_STATUS_BAR = 59393,
    ID_OPTIONS_SHOWRAW = 32772,
};

// The XTF document type (template 129): the one type with a menu set and an icon of its own,
// both numbered as the template.
constexpr int XTF_MENU = 129;

// A command whose prompt has no "\n" part has no tooltip: its toolbar button shows none.
class NoToolTipFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        const auto* button = qobject_cast<QToolButton*>(watched);
        return button && button->defaultAction() && button->defaultAction()->property(NO_TOOLTIP).toBool();
    }
    static constexpr const char* NO_TOOLTIP = "daskelNoToolTip";
};

// The refusal for a path that is not a readable regular file, or "".
QString RefusalFor(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("%1\nThe file does not exist.").arg(path);
    if (info.isDir()) return QStringLiteral("%1\nis a directory, not a file.").arg(path);
    if (!info.isFile()) return QStringLiteral("%1\nis not a regular file.").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("%1\n%2").arg(path, file.errorString());
    return {};
}

std::string ToCore(const QString& text) { return text.toLatin1().toStdString(); }

// A file name or caption in a menu item as written: "&" would otherwise underline the next letter.
QString MenuText(int number, QString text) {
    return QStringLiteral("&%1 %2").arg(number).arg(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

// The step between cascaded windows: a title bar's height and a frame's width.
int WindowStep(QMdiSubWindow* window) {
    QStyleOptionTitleBar option;
    option.initFrom(window);
    return std::max(1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window) +
                           window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window));
}

// The smallest size a window takes: its own minimum where one is set, else the one its frame needs.
QSize MinimumSizeOf(const QWidget* window) {
    return window->minimumSize().isNull() ? window->minimumSizeHint().expandedTo(QSize(0, 0)) : window->minimumSize();
}

// "*.em3;*all" in a file-dialog filter: patterns separated by blanks.
QString DialogFilter(const std::string& name, const std::string& patterns) {
    QString p = QString::fromLatin1(patterns.c_str());
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(name.c_str()), p.simplified());
}

// Keeps a View command's check mark on while its bar is shown, whatever shows or hides the
// bar: the command, the toolbar's context menu, or the program.
class CheckFollowsBar : public QObject {
public:
    CheckFollowsBar(QAction* action, QWidget* bar) : QObject(bar), m_action(action) { bar->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Sent whenever the bar itself is shown or hidden, also while the frame is not on screen.
        if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) && m_action)
            m_action->setChecked(!static_cast<QWidget*>(watched)->isHidden());
        return false;
    }

private:
    QPointer<QAction> m_action;
};

// The frame's menus highlight a disabled item under the pointer or reached by the arrow keys,
// so that its prompt shows as an enabled item's does; choosing it still does nothing.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The prompt of the Window menu's window entries and of "More Windows...".
const char* const ACTIVATE_PROMPT = "Activate this window";

// The record form, in dialog units of the dialog font: a new window's contents take its size
// where the window would be larger.
const QRect RECORD_FORM(0, 0, 375, 206);
// The size a new window starts from, before it is fitted to the form.
constexpr QSize DEFAULT_WINDOW_SIZE(760, 480);

// The longest recent-file entry shown whole, in characters.
constexpr int RECENT_NAME_LENGTH = 30;

}  // namespace

QString RecentMenuName(const QString& path) {
    if (path.size() <= RECENT_NAME_LENGTH) return path;
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const QString name = path.mid(nameStart);
    // The first folder ("/home"), then "/...", then the last folders that fit, then the name.
    const qsizetype firstEnd = path.indexOf(QLatin1Char('/'), 1);
    if (name.size() > RECENT_NAME_LENGTH || firstEnd < 0 || firstEnd >= nameStart - 1) return name;
    const QString first = path.left(firstEnd);
    const QString ellipsis = QStringLiteral("/...");
    if (first.size() + ellipsis.size() + 1 + name.size() > RECENT_NAME_LENGTH) return name;
    // From the first folder's end, drop one folder at a time until the rest fits.
    qsizetype rest = firstEnd;
    while (first.size() + ellipsis.size() + (path.size() - rest) > RECENT_NAME_LENGTH)
        rest = path.indexOf(QLatin1Char('/'), rest + 1);
    return first + ellipsis + path.mid(rest);
}

QStringList SupportedRecordTexts() {
    QStringList texts;
    for (int type : {7000, 7004, 7006, 7027, 7007, 7008, 7057, 7058, 7068, 7200, 1010, 1015, 1016})
        texts << QString::asprintf("%i", type);
    return texts;
}

// ---------------------------------------------------------------- About

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Daskel"));
    // Every item at its rectangle in dialog units of the dialog's font, in the dialog's own
    // coordinates (the list too, though it sits inside the group box).
    setFont(DialogFont());
    const QSize base = DialogBaseUnits(font(), this);
    const auto place = [base](QWidget* item, const QRect& units) { item->setGeometry(MapDialogRect(units, base)); };
    setFixedSize(MapDialogRect(QRect(0, 0, 189, 142), base).size());
    // A modal frame: caption and close box, no sizing border, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* icon = new QLabel(this);
    const QPixmap pixmap = MainIcon().pixmap(32, 32);
    icon->setPixmap(pixmap);
    // An icon control takes the icon's own size at its place.
    icon->setGeometry(QRect(MapDialogRect(QRect(11, 17, 0, 0), base).topLeft(), pixmap.deviceIndependentSize().toSize()));
    auto* version = new QLabel(QStringLiteral("Daskel Version 1.1.0.5"), this);
    version->setTextFormat(Qt::PlainText);
    place(version, QRect(40, 10, 84, 8));
    place(new QLabel(QStringLiteral("Sonar log viewer"), this), QRect(40, 25, 119, 8));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    place(ok, QRect(132, 7, 50, 14));

    place(new QGroupBox(QStringLiteral("7k records supported:"), this), QRect(7, 54, 83, 80));
    m_list = new QListWidget(this);  // after the group box: drawn over it
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setSortingEnabled(true);  // shown in text order
    for (const QString& text : SupportedRecordTexts()) m_list->addItem(text);
    place(m_list, QRect(14, 68, 67, 60));
}

// ---------------------------------------------------------------- main frame

CMainFrame::CMainFrame(CDaskelApp& app) : m_app(app) {
    setWindowTitle(QStringLiteral("Daskel"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    m_menuStyle = new MenuStyle;
    m_menuStyle->setParent(this);
    resize(1000, 700);

    auto add = [this](int id, const QString& text, const QString& tip) { return MakeAction(id, text, tip); };
    add(ID_FILE_NEW, "&New\tCtrl+N", "Create a new document\nNew")->setShortcut(QKeySequence("Ctrl+N"));
    add(ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document\nOpen")
        ->setShortcut(QKeySequence("Ctrl+O"));
    add(ID_FILE_CLOSE, "&Close", "Close the active document\nClose");
    add(ID_FILE_SAVE, "&Save", "Save the active document\nSave")
        ->setShortcut(QKeySequence("Ctrl+S"));
    add(ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active document\nPrint")
        ->setShortcut(QKeySequence("Ctrl+P"));
    add(ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display full pages\nPrint Preview");
    add(ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options\nPrint Setup");
    add(ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents\nExit");
    add(ID_EDIT_COPY, "Copy", "Copy the selection and put it on the Clipboard\nCopy")
        ->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")});
    add(ID_EDIT_CUT, "Cu&t", "Cut the selection and put it on the Clipboard\nCut")
        ->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")});
    add(ID_EDIT_PASTE, "&Paste", "Insert Clipboard contents\nPaste")
        ->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")});
    add(ID_EDIT_UNDO, "&Undo", "Undo the last action\nUndo")
        ->setShortcuts({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")});
    // Panes are not split here: their keys stay, disabled, as for any command nothing handles.
    add(ID_NEXT_PANE, "Next Pane", "Switch to the next window pane\nNext Pane");
    Action(ID_NEXT_PANE)->setShortcut(QKeySequence("F6"));
    add(ID_PREV_PANE, "Previous Pane", "Switch back to the previous window pane\nPrevious Pane");
    Action(ID_PREV_PANE)->setShortcut(QKeySequence("Shift+F6"));
    add(ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar")->setCheckable(true);
    add(ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle StatusBar")->setCheckable(true);
    add(ID_OPTIONS_SHOWRAW, "Show Raw", "Show Raw binary data")->setCheckable(true);
    add(ID_WINDOW_NEW, "&New Window", "Open another window for the active document\nNew Window");
    add(ID_WINDOW_CASCADE, "&Cascade", "Arrange windows so they overlap\nCascade Windows");
    add(ID_WINDOW_TILE_HORZ, "&Tile", "Arrange windows as non-overlapping tiles\nTile Windows");
    add(ID_WINDOW_ARRANGE, "&Arrange Icons", "Arrange icons at the bottom of the window\nArrange Icons");
    add(ID_APP_ABOUT, "&About Daskel...", "Display program information, version number and copyright\nAbout");

    connect(Action(ID_FILE_NEW), &QAction::triggered, &m_app, [this] { m_app.OpenDataFile(); });
    connect(Action(ID_FILE_OPEN), &QAction::triggered, &m_app, [this] {
        // An open document takes Open first, with its own dialog.
        if (ActiveView()) m_app.OpenInActiveDocument(); else m_app.OpenDataFile();
    });
    connect(Action(ID_FILE_CLOSE), &QAction::triggered, this, [this] { CloseActiveDocument(); });
    connect(Action(ID_FILE_PRINT), &QAction::triggered, this, [this] {
        if (RecordView* v = ActiveView()) v->OnFilePrint(m_app.Printer());
    });
    connect(Action(ID_FILE_PRINT_SETUP), &QAction::triggered, this, [this] {
        QPageSetupDialog dialog(&m_app.Printer(), this);
        dialog.exec();
    });
    connect(Action(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
    connect(Action(ID_EDIT_COPY), &QAction::triggered, this, [this] {
        if (RecordView* v = ActiveView(); v && v->CanCopy()) v->OnEditCopy();
    });
    connect(Action(ID_OPTIONS_SHOWRAW), &QAction::triggered, this, [this] {
        if (RecordView* v = ActiveView()) v->OnShowRaw();
        UpdateCommands();
    });
    connect(Action(ID_WINDOW_NEW), &QAction::triggered, &m_app, [this] { m_app.NewWindow(); });
    connect(Action(ID_WINDOW_CASCADE), &QAction::triggered, this, [this] { CascadeWindows(); });
    connect(Action(ID_WINDOW_TILE_HORZ), &QAction::triggered, this, [this] { TileWindows(); });
    // The MDI frame's own keys, in any menu set: next and previous window.
    const struct { QList<QKeySequence> keys; void (CMainFrame::*activate)(); } windowKeys[] = {
        {{QKeySequence("Ctrl+F6"), QKeySequence("Ctrl+Tab")}, &CMainFrame::ActivateNextWindow},
        {{QKeySequence("Ctrl+Shift+F6"), QKeySequence("Ctrl+Shift+Tab")}, &CMainFrame::ActivatePreviousWindow}};
    for (const auto& k : windowKeys) {
        auto* key = new QAction(this);
        key->setShortcuts(k.keys);
        addAction(key);
        connect(key, &QAction::triggered, this, k.activate);
    }
    connect(Action(ID_WINDOW_ARRANGE), &QAction::triggered, this, [this] { ArrangeIcons(); });
    connect(Action(ID_APP_ABOUT), &QAction::triggered, &m_app, [this] { m_app.OnAppAbout(); });

    auto* toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setIconSize(QSize(16, 15));
    for (int id : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                   ID_FILE_PRINT, 0, ID_OPTIONS_SHOWRAW, ID_APP_ABOUT}) {
        if (id == 0) toolbar->addSeparator(); else toolbar->addAction(Action(id));
    }
    auto* noToolTip = new NoToolTipFilter(this);
    for (QAction* a : toolbar->actions())
        if (QWidget* button = toolbar->widgetForAction(a)) button->installEventFilter(noToolTip);
    Action(ID_VIEW_TOOLBAR)->setChecked(true);
    connect(Action(ID_VIEW_TOOLBAR), &QAction::toggled, toolbar, &QWidget::setVisible);
    CheckWhileShown(ID_VIEW_TOOLBAR, toolbar);
    ShowOwnImages();

    QStatusBar* status = statusBar();
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* label = new QLabel(QString::fromLatin1(indicator), status);
        label->setEnabled(false);
        status->addPermanentWidget(label);
    }
    connect(status, &QStatusBar::messageChanged, status, [status](const QString& text) {
        if (text.isEmpty()) status->showMessage(QStringLiteral("Ready"));
    });
    status->showMessage(QStringLiteral("Ready"));
    Action(ID_VIEW_STATUS_BAR)->setChecked(true);
    connect(Action(ID_VIEW_STATUS_BAR), &QAction::toggled, status, &QWidget::setVisible);
    CheckWhileShown(ID_VIEW_STATUS_BAR, status);

    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
    UpdateRecentMenu(m_app.RecentFiles());
}

CMainFrame::~CMainFrame() {
    // The windows close during destruction: no update may reach a half-destroyed frame.
    disconnect(m_mdi, nullptr, this, nullptr);
}

QAction* CMainFrame::MakeAction(int id, const QString& text, const QString& tip) {
    auto* action = new QAction(text, this);
    action->setStatusTip(tip.section(QLatin1Char('\n'), 0, 0));
    if (tip.contains(QLatin1Char('\n'))) action->setToolTip(tip.section(QLatin1Char('\n'), 1, 1));
    else action->setProperty(NoToolTipFilter::NO_TOOLTIP, true);
    action->setData(id);
    // The frame holds every command, so that its keys work whatever menu set or toolbar is shown.
    addAction(action);
    m_actions[id] = action;
    return action;
}

void CMainFrame::CheckWhileShown(int id, QWidget* bar) { new CheckFollowsBar(Action(id), bar); }

void CMainFrame::ShowOwnImages() {
    setWindowIcon(MainIcon());
    const int buttons[TOOLBAR_IMAGE_COUNT] = {ID_FILE_NEW,   ID_FILE_OPEN,  ID_FILE_SAVE,       ID_EDIT_CUT, ID_EDIT_COPY,
                                              ID_EDIT_PASTE, ID_FILE_PRINT, ID_OPTIONS_SHOWRAW, ID_APP_ABOUT};
    for (int i = 0; i < TOOLBAR_IMAGE_COUNT; ++i) Action(buttons[i])->setIcon(QIcon(ToolbarImage(i)));
}

QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

RecordView* CMainFrame::ActiveView() const {
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    return sub ? qobject_cast<RecordView*>(sub->widget()) : nullptr;
}

void CMainFrame::UpdateRecentMenu(const QStringList& files) {
    // An entry may be the one whose trigger runs now (a file gone from disk is dropped): delete later.
    for (QAction* a : m_recentActions) a->deleteLater();
    m_recentActions.clear();
    for (int i = 0; i < files.size(); ++i) {
        // The menu shows the path shortened, and the entry still opens the whole path.
        auto* a = new QAction(MenuText(i + 1, RecentMenuName(files[i])), this);
        a->setStatusTip(QStringLiteral("Open this document"));
        const QString path = files[i];
        connect(a, &QAction::triggered, &m_app, [this, path] { m_app.OpenDocumentFile(path); });
        m_recentActions.push_back(a);
    }
    if (m_recentActions.empty()) {
        auto* a = new QAction(QStringLiteral("Recent File"), this);
        a->setEnabled(false);
        m_recentActions.push_back(a);
    }
    BuildMenus();
}

void CMainFrame::BuildMenus() {
    for (QMenu* m : m_menus128) m->deleteLater();
    for (QMenu* m : m_menus129) m->deleteLater();
    m_menus128.clear();
    m_menus129.clear();
    auto menu = [this](const QString& title, std::initializer_list<int> ids, bool withRecent) {
        auto* m = new QMenu(title, this);
        m->setStyle(m_menuStyle);
        for (int id : ids) {
            if (id == 0) {
                m->addSeparator();
            } else if (id == 57616) {
                if (withRecent) for (QAction* a : m_recentActions) m->addAction(a);
            } else {
                m->addAction(Action(id));
            }
        }
        return m;
    };
    m_menus128 = {menu("&File", {ID_FILE_NEW, ID_FILE_OPEN, 0, ID_FILE_PRINT_SETUP, 0, 57616, 0, ID_APP_EXIT}, true),
                  menu("&View", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}, false),
                  menu("&Help", {ID_APP_ABOUT}, false)};
    m_menus129 = {menu("&File", {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                                 ID_FILE_PRINT_SETUP, 0, 57616, 0, ID_APP_EXIT}, true),
                  menu("Edit", {ID_EDIT_COPY}, false),
                  menu("&View", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}, false),
                  menu("&Options", {ID_OPTIONS_SHOWRAW}, false),
                  menu("&Window", {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE}, false),
                  menu("&Help", {ID_APP_ABOUT}, false)};
    m_windowMenu = m_menus129[4];
    m_windowActions.clear();  // they went with the old menu
    // Captions may change while the menu is closed (a document's own Open).
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { UpdateWindowMenu(); });
    m_menuSet = 0;
    UpdateCommands();
}

void CMainFrame::UpdateWindowMenu() {
    if (!m_windowMenu) return;
    for (QAction* a : m_windowActions) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowActions.clear();
    const QList<QMdiSubWindow*> windows = WindowsInMenuOrder();
    if (windows.isEmpty()) return;
    m_windowActions.push_back(m_windowMenu->addSeparator());
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    for (int i = 0; i < std::min<int>(windows.size(), MENU_WINDOWS); ++i) {
        QMdiSubWindow* sub = windows[i];
        QAction* a = m_windowMenu->addAction(MenuText(i + 1, sub->windowTitle()));
        a->setStatusTip(QString::fromLatin1(ACTIVATE_PROMPT));
        // Only the active window's entry has a check mark; the others show no box at all.
        a->setCheckable(sub == active);
        a->setChecked(sub == active);
        connect(a, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(sub)] {
            if (window) PickWindow(window);
        });
        m_windowActions.push_back(a);
    }
    if (windows.size() > MENU_WINDOWS) {
        QAction* more = m_windowMenu->addAction(QStringLiteral("&More Windows..."));
        more->setStatusTip(QString::fromLatin1(ACTIVATE_PROMPT));
        connect(more, &QAction::triggered, this, [this] { SelectWindow(); });
        m_windowActions.push_back(more);
    }
}

QList<QMdiSubWindow*> CMainFrame::WindowsInMenuOrder() const {
    // Taken at every activation (the menu is updated then), so the active window is always listed.
    const QList<QMdiSubWindow*> open = m_mdi->subWindowList();  // the order they opened in
    const QList<QWidget*> openWidgets(open.begin(), open.end());
    m_menuOrder.removeIf([&openWidgets](const QPointer<QWidget>& w) { return !w || !openWidgets.contains(w.data()); });
    for (QMdiSubWindow* sub : open)
        if (!m_menuOrder.contains(sub)) m_menuOrder.append(sub);
    const qsizetype active = m_menuOrder.indexOf(m_mdi->activeSubWindow());
    if (active >= MENU_WINDOWS) m_menuOrder.swapItemsAt(active, MENU_WINDOWS - 1);
    QList<QMdiSubWindow*> windows;
    for (const QPointer<QWidget>& w : m_menuOrder) windows.append(open[openWidgets.indexOf(w.data())]);
    return windows;
}

int CMainFrame::ArrangeIcons() {
    std::vector<QMdiSubWindow*> icons;
    // A shaded window is minimised too, but rolled up in place rather than an icon.
    for (QMdiSubWindow* sub : WindowsInMenuOrder())
        if (!sub->isHidden() && sub->isMinimized() && !sub->isShaded()) icons.push_back(sub);
    // Taken now, not remembered: the area may have been resized since the last arrangement.
    const QRect area = m_mdi->viewport()->rect();
    int bottom = area.bottom() + 1;
    for (std::size_t first = 0; first < icons.size();) {
        // A row takes icons while they fit across, and at least one.
        std::size_t end = first;
        int width = 0, height = 0;
        while (end < icons.size() && (end == first || width + icons[end]->width() <= area.width())) {
            width += icons[end]->width();
            height = std::max(height, icons[end]->height());
            ++end;
        }
        int x = area.left();
        for (std::size_t i = first; i < end; ++i) {
            icons[i]->move(x, bottom - icons[i]->height());
            x += icons[i]->width();
        }
        bottom -= height;
        first = end;
    }
    return area.bottom() + 1 - bottom;
}

void CMainFrame::PlaceNewWindow(QMdiSubWindow* window, QSize wanted) {
    // Before the frame is first shown its area has not been laid out: lay the frame out now,
    // and take the area's size from its own (the viewport follows when shown).
    if (!isVisible()) layout()->setGeometry(rect());
    const QSize area = m_mdi->maximumViewportSize();
    const int step = WindowStep(window);
    const QSize size = area.isEmpty() ? wanted : wanted.boundedTo(area);
    QPoint at(m_windowsPlaced * step, m_windowsPlaced * step);
    if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height()) {
        m_windowsPlaced = 0;
        at = QPoint(0, 0);
    }
    ++m_windowsPlaced;
    window->setGeometry(QRect(at, size));
}

void CMainFrame::UpdateCommands() {
    RecordView* view = ActiveView();
    // Only a document type with a menu of its own (XTF) changes the menu set.
    const int set = view && view->Entry().templateId == XTF_MENU ? XTF_MENU : 128;
    if (set != m_menuSet) {
        menuBar()->clear();
        for (QMenu* m : set == XTF_MENU ? m_menus129 : m_menus128) menuBar()->addMenu(m);
        m_menuSet = set;
    }
    UpdateWindowMenu();
    for (int id : {ID_FILE_SAVE, ID_FILE_PRINT_PREVIEW, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO, ID_NEXT_PANE,
                   ID_PREV_PANE})
        Action(id)->setEnabled(false);
    for (int id : {ID_FILE_PRINT, ID_OPTIONS_SHOWRAW, ID_FILE_CLOSE, ID_WINDOW_NEW, ID_WINDOW_CASCADE,
                   ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE})
        Action(id)->setEnabled(view != nullptr);
    Action(ID_EDIT_COPY)->setEnabled(view && view->CanCopy());
    Action(ID_OPTIONS_SHOWRAW)->setChecked(view && view->Core().m_bShowRaw);
    UpdateFrameTitle(view);
}

// ---------------------------------------------------------------- window management

void CMainFrame::UpdateFrameTitle(RecordView* view) {
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    // Written whole, also while maximised: the toolkit then leaves a title holding the caption alone.
    if (sub && sub->isMaximized()) setWindowTitle(QStringLiteral("Daskel - [%1]").arg(sub->windowTitle()));
    else if (view) setWindowTitle(QStringLiteral("Daskel - %1").arg(CaptionFromCore(view->Document().GetTitle())));
    else setWindowTitle(QStringLiteral("Daskel"));
}

void CMainFrame::PickWindow(QMdiSubWindow* window) {
    if (window->isMinimized()) window->showNormal();  // an icon picked comes back as a window
    m_mdi->setActiveSubWindow(window);
}

void CMainFrame::SelectWindow() {
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* sub : WindowsInMenuOrder()) windows.append(sub);
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Select Window"));
    dialog.setFont(DialogFont());
    auto* list = new QListWidget(&dialog);
    for (const QPointer<QMdiSubWindow>& w : windows) list->addItem(w->windowTitle());
    list->setCurrentRow(static_cast<int>(windows.indexOf(m_mdi->activeSubWindow())));
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(&dialog);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    if (dialog.exec() != QDialog::Accepted) return;
    const int row = list->currentRow();
    if (row >= 0 && row < windows.size() && windows[row]) PickWindow(windows[row]);
}

QList<QMdiSubWindow*> CMainFrame::WindowsToLayOut() {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isHidden() || sub->isMinimized()) continue;
        if (sub->isMaximized()) sub->showNormal();
        windows.append(sub);
    }
    return windows;
}

QRect CMainFrame::AreaAboveIcons(int step) {
    const QRect area = m_mdi->viewport()->rect();
    const int taken = ArrangeIcons();  // none without icons
    return area.height() - taken >= step ? area.adjusted(0, 0, 0, -taken) : area;
}

void CMainFrame::CascadeWindows() {
    const QList<QMdiSubWindow*> windows = WindowsToLayOut();
    const int step = windows.isEmpty() ? 1 : WindowStep(windows.front());
    const QRect area = AreaAboveIcons(step);
    const int k = area.height() / (3 * step);
    const QSize size(area.width() - k * step, area.height() - k * step);
    for (int i = 0; i < windows.size(); ++i) {
        const int offset = step * (i % (k + 1));
        windows[i]->setGeometry(QRect(area.topLeft() + QPoint(offset, offset), size.expandedTo(MinimumSizeOf(windows[i]))));
    }
}

void CMainFrame::TileWindows() {
    QList<QMdiSubWindow*> windows = WindowsToLayOut();
    std::reverse(windows.begin(), windows.end());  // front-most first
    const QRect area = AreaAboveIcons(windows.isEmpty() ? 1 : WindowStep(windows.front()));
    const int n = static_cast<int>(windows.size());
    if (n == 0) return;
    int columns = 1;
    while ((columns + 1) * (columns + 1) <= n) ++columns;
    const int perColumn = n / columns;  // the last column takes the rest
    const int width = area.width() / columns;
    int next = 0;
    for (int c = 0; c < columns; ++c) {
        const int count = c + 1 < columns ? perColumn : n - perColumn * (columns - 1);
        const int height = area.height() / count;
        for (int j = 0; j < count; ++j, ++next) {
            QMdiSubWindow* w = windows[next];
            w->setGeometry(QRect(area.topLeft() + QPoint(c * width, j * height),
                                 QSize(width, height).expandedTo(MinimumSizeOf(w))));
        }
    }
}

void CMainFrame::ActivateNextWindow() {
    QList<QMdiSubWindow*> stack = m_mdi->subWindowList(QMdiArea::StackingOrder);  // back-most first
    stack.removeIf([](QMdiSubWindow* w) { return w->isHidden(); });
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    const qsizetype at = stack.indexOf(active);
    if (stack.size() < 2 || at < 0) return;
    QMdiSubWindow* next = at > 0 ? stack[at - 1] : stack.back();
    m_mdi->setActiveSubWindow(next);
    active->lower();  // after the activation, which may reorder the windows behind the new one
}

void CMainFrame::ActivatePreviousWindow() {
    QList<QMdiSubWindow*> stack = m_mdi->subWindowList(QMdiArea::StackingOrder);
    stack.removeIf([](QMdiSubWindow* w) { return w->isHidden(); });
    if (stack.size() < 2 || stack.front() == m_mdi->activeSubWindow()) return;
    m_mdi->setActiveSubWindow(stack.front());
}

QList<QMdiSubWindow*> CMainFrame::WindowsOf(const CDaskelDoc& document) const {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        auto* view = qobject_cast<RecordView*>(sub->widget());
        if (view && &view->Document() == &document) windows.append(sub);
    }
    return windows;
}

void CMainFrame::CloseActiveDocument() {
    RecordView* active = ActiveView();
    if (!active) return;
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* sub : WindowsOf(active->Document())) windows.append(sub);
    // The document goes with its last window.
    for (const QPointer<QMdiSubWindow>& w : windows)
        if (w) w->close();
}

// ---------------------------------------------------------------- application

CDaskelApp::CDaskelApp(std::unique_ptr<FormatRegistry> registry) : m_registry(std::move(registry)) {
    if (!m_registry) {
        m_registry = std::make_unique<FormatRegistry>();
        RegisterDaskelFormats(*m_registry);
    }
    QCoreApplication::setOrganizationName(QString::fromLatin1(ORGANISATION));
    QCoreApplication::setApplicationName(QString::fromLatin1(APPLICATION));
}

CDaskelApp::~CDaskelApp() {
    m_closing = true;
    m_mainFrame.reset();  // the views go before their documents
    m_documents.clear();
}

bool CDaskelApp::InitInstance(const QStringList& arguments) {
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    m_boxes = MessageBoxPrompt(m_mainFrame.get());
    if (arguments.size() > 1) {
        if (!OpenDocumentFile(arguments.at(1))) return false;
    } else {
        OpenDataFile();
    }
    m_mainFrame->show();
    return true;
}

CDaskelDoc* CDaskelApp::OpenDocumentFile(const QString& given) {
    // A path that cannot be read is refused with a message and kept out of the recent list,
    // rather than opening as an empty document.
    const QString refusal = RefusalFor(given);
    if (!refusal.isEmpty()) {
        GetPrompt().Message(ToCore(refusal), MessageIcon::Exclamation);
        RemoveFromRecent(given);
        return nullptr;
    }
    const QString path = QFileInfo(given).canonicalFilePath();
    const std::string corePath = ToPath(path);
    for (const auto& doc : m_documents) {
        if (doc->GetPathName() != corePath) continue;
        // Already open: its window comes to the front, nothing is read.
        const QList<QMdiSubWindow*> windows = m_mainFrame->WindowsOf(*doc);
        if (!windows.isEmpty()) m_mainFrame->MdiArea()->setActiveSubWindow(windows.front());
        return doc.get();
    }
    const FormatEntry* entry = m_registry->ForPath(corePath);
    if (!entry) return nullptr;
    std::unique_ptr<CDaskelDoc> doc = entry->makeDocument();
    doc->SetPathName(corePath);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    doc->Serialize(corePath, m_routing, m_progress);  // the document opens with whatever was read
    QApplication::restoreOverrideCursor();
    CDaskelDoc* raw = doc.get();
    m_documents.push_back(std::move(doc));
    m_entries.emplace_back(raw, entry);
    CreateFrame(*raw, *entry);
    AddToRecent(path);
    return raw;
}

QMdiSubWindow* CDaskelApp::CreateFrame(CDaskelDoc& document, const FormatEntry& entry) {
    auto* view = new RecordView(entry, document, m_routing, m_progress);
    auto* sub = new QMdiSubWindow;
    sub->setWidget(view);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(WindowIconOf(entry));
    m_mainFrame->MdiArea()->addSubWindow(sub);
    connect(view, &RecordView::titleChanged, sub, &QWidget::setWindowTitle);
    CDaskelDoc* doc = &document;
    connect(view, &QObject::destroyed, this, [this, doc] { OnViewGone(doc); });
    // Maximised or restored, the frame's title changes.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] {
        if (!m_closing && m_mainFrame) m_mainFrame->UpdateCommands();
    });
    m_mainFrame->PlaceNewWindow(sub, DEFAULT_WINDOW_SIZE);
    // The frame shrinks, never grows, in each direction on its own, until the view's client
    // area is no larger than the record form.
    const QSize form = MapDialogRect(RECORD_FORM, DialogBaseUnits(DialogFont(), view)).size();
    const QSize client = sub->contentsRect().size();
    sub->resize(sub->size() - client + client.boundedTo(form));
    sub->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    view->OnInitialUpdate();
    QApplication::restoreOverrideCursor();
    m_mainFrame->MdiArea()->setActiveSubWindow(sub);
    m_mainFrame->UpdateCommands();
    return sub;
}

void CDaskelApp::OnViewGone(CDaskelDoc* document) {
    if (m_closing) return;
    if (!document->Views().empty()) return;
    // The document's last window closed: the document and its records go.
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        if (m_documents[i].get() == document) {
            m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                           [document](const auto& e) { return e.first == document; }),
                            m_entries.end());
            m_documents.erase(m_documents.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (m_mainFrame) m_mainFrame->UpdateCommands();
}

QIcon CDaskelApp::WindowIconOf(const FormatEntry& entry) {
    return entry.templateId == XTF_MENU ? XtfIcon() : PlainDocumentIcon();
}

const FormatEntry* CDaskelApp::EntryOf(const CDaskelDoc& document) const {
    for (const auto& e : m_entries)
        if (e.first == &document) return e.second;
    return nullptr;
}

void CDaskelApp::OpenDataFile() {
    QFileDialog dialog(nullptr, QString(), QString(),
                       DialogFilter(DATA_FILES_FILTER, DATA_FILES_PATTERNS));
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    OpenDocumentFile(dialog.selectedFiles().front());
}

void CDaskelApp::OpenInActiveDocument() {
    RecordView* view = m_mainFrame->ActiveView();
    if (!view) return;
    CDaskelDoc& doc = view->Document();
    const QString folder = QFileInfo(FromPath(doc.GetFilePath())).absolutePath();
    QFileDialog dialog(nullptr, QString(), folder, DialogFilter(doc.OwnOpenFilter(), doc.OwnOpenPattern()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().front();
    const QString refusal = RefusalFor(path);
    if (!refusal.isEmpty()) {
        GetPrompt().Message(ToCore(refusal), MessageIcon::Exclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    doc.OpenFromOwnDialog(ToPath(QFileInfo(path).canonicalFilePath()), m_routing, m_progress);
    QApplication::restoreOverrideCursor();
}

void CDaskelApp::OnAppAbout() {
    CAboutDlg dialog(m_mainFrame.get());
    dialog.exec();
}

RecordView* CDaskelApp::NewWindow() {
    RecordView* active = m_mainFrame->ActiveView();
    if (!active) return nullptr;
    const FormatEntry* entry = EntryOf(active->Document());
    if (!entry) return nullptr;
    return qobject_cast<RecordView*>(CreateFrame(active->Document(), *entry)->widget());
}

QStringList CDaskelApp::RecentFiles() const {
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(RECENT_GROUP));
    QStringList files;
    for (int i = 1; i <= RECENT_COUNT; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty()) files << path;
    }
    return files;
}

void CDaskelApp::WriteRecent(const QStringList& files) {
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(RECENT_GROUP));
    for (int i = 1; i <= RECENT_COUNT; ++i) {
        if (i <= files.size()) settings.setValue(QStringLiteral("File%1").arg(i), files[i - 1]);
        else settings.remove(QStringLiteral("File%1").arg(i));
    }
    settings.sync();
    if (m_mainFrame) m_mainFrame->UpdateRecentMenu(files);
}

void CDaskelApp::AddToRecent(const QString& path) {
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > RECENT_COUNT) files.removeLast();
    WriteRecent(files);
}

void CDaskelApp::RemoveFromRecent(const QString& path) {
    QStringList files = RecentFiles();
    if (!files.removeAll(path)) return;
    WriteRecent(files);
}

}  // namespace daskel
