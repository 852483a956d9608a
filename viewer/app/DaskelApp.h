#pragma once
// The application: document types, open documents, recent files, and the
// main frame with its menus, toolbar and status bar.
#include <QDialog>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "QtOutput.h"
#include "daskel/Document.h"

class QAction;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStyle;

namespace daskel {

class RecordView;

// "About Daskel".
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
};

class CDaskelApp;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CDaskelApp& app);
    ~CMainFrame() override;
    QMdiArea* MdiArea() const { return m_mdi; }
    RecordView* ActiveView() const;
    // The menu set in use: 129 while an XTF window is active, else 128.
    int MenuSet() const { return m_menuSet; }
    // The Window menu of set 129 (its fixed items, then one entry per open window).
    QMenu* WindowMenu() const { return m_windowMenu; }
    QAction* Action(int id) const;  // by command id (57601 Open, 32772 Show Raw, ...)
    void UpdateRecentMenu(const QStringList& files);
    void UpdateCommands();
    // Lists the open windows at the end of the Window menu, the active one checked.
    void UpdateWindowMenu();
    // Gives a new window its place and size: each one a title bar lower and further right
    // than the one before, back at the top left when it would leave the visible area.
    void PlaceNewWindow(QMdiSubWindow* window, QSize wanted);
    // Lines the minimised windows up along the bottom of the area, left to right in the Window
    // menu's order, each full row pushing the next one up; other windows stay where they are.
    // Returns the height the rows of icons take.
    int ArrangeIcons();

    // Window management, as a multiple-document frame does it.
    // Window > Cascade: every open window (not an icon) the same size, each a title bar lower
    // and further right than the one behind it; the stacking order stays.
    void CascadeWindows();
    // Window > Tile: one window above another in columns, the active window first.
    void TileWindows();
    // Ctrl+F6 and Ctrl+Tab: the window just behind the active one comes to the front and the
    // active one goes to the back. Ctrl+Shift+F6 and Ctrl+Shift+Tab: the back-most comes to the front.
    void ActivateNextWindow();
    void ActivatePreviousWindow();
    // The windows of a document, in the order they opened in.
    QList<QMdiSubWindow*> WindowsOf(const CDaskelDoc& document) const;
    // File > Close: the active document, all of its windows.
    void CloseActiveDocument();
    // The Window menu's "More Windows..." dialog: every window listed, the chosen one activated.
    void SelectWindow();
    // The most windows the Window menu lists by name.
    static constexpr int MENU_WINDOWS = 9;

private:
    // The open windows in the order the Window menu lists them.
    QList<QMdiSubWindow*> WindowsInMenuOrder() const;
    // A window picked from the Window menu or its dialog: activated, restored when an icon.
    void PickWindow(QMdiSubWindow* window);
    // The windows Cascade and Tile lay out, in stacking order, back-most first.
    QList<QMdiSubWindow*> WindowsToLayOut();
    // Lines the icons up and returns the area left above them for the other windows.
    QRect AreaAboveIcons(int step);
    // The frame's title: the program's name and the active document's title, or the
    // program's name and a maximised window's caption in brackets.
    void UpdateFrameTitle(RecordView* view);
    QAction* MakeAction(int id, const QString& text, const QString& tip);
    // The command's check mark follows whether the bar is shown.
    void CheckWhileShown(int id, QWidget* bar);
    // The program's icon on the frame, and the toolbar's own images.
    void ShowOwnImages();
    void BuildMenus();
    CDaskelApp& m_app;
    QMdiArea* m_mdi = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<QMenu*> m_menus128, m_menus129;
    QMenu* m_file128 = nullptr;
    QMenu* m_file129 = nullptr;
    std::vector<QAction*> m_recentActions;
    QMenu* m_windowMenu = nullptr;
    QStyle* m_menuStyle = nullptr;  // the frame's menus' style
    std::vector<QAction*> m_windowActions;  // the open windows' entries in the Window menu
    int m_menuSet = 0;
    int m_windowsPlaced = 0;
    // The Window menu's order: the order the windows opened in, except that a window activated
    // past the last place listed trades places with the window in that place.
    // Held as widgets: a closing window's view goes while the window is being destroyed,
    // when it is a QWidget and no longer a QMdiSubWindow.
    mutable QList<QPointer<QWidget>> m_menuOrder;
};

class CDaskelApp : public QObject {
    Q_OBJECT
public:
    // With no registry given, the five standard document types.
    explicit CDaskelApp(std::unique_ptr<FormatRegistry> registry = {});
    ~CDaskelApp() override;

    // Start-up: the main frame, then the path given or the open dialog.
    // False when a path was given and could not be opened.
    bool InitInstance(const QStringList& arguments);

    // Opens a path through the document manager; null when it cannot.
    CDaskelDoc* OpenDocumentFile(const QString& path);
    // The all-formats open dialog.
    void OpenDataFile();
    // The active document's own Open (the document's own dialog and filter).
    void OpenInActiveDocument();
    void OnAppAbout();
    // A second window on the active document.
    RecordView* NewWindow();

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    const FormatRegistry& Registry() const { return *m_registry; }
    const std::vector<std::unique_ptr<CDaskelDoc>>& Documents() const { return m_documents; }
    QStringList RecentFiles() const;
    // Message boxes go here; tests put a recording prompt in.
    void SetPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &m_boxes; }
    Prompt& GetPrompt() { return *m_prompt; }
    DialogProgressHost& Progress() { return m_progress; }
    QPrinter& Printer() { return m_printer; }

private:
    QMdiSubWindow* CreateFrame(CDaskelDoc& document, const FormatEntry& entry);
    void AddToRecent(const QString& path);
    void RemoveFromRecent(const QString& path);
    void WriteRecent(const QStringList& files);
    void OnViewGone(CDaskelDoc* document);
    const FormatEntry* EntryOf(const CDaskelDoc& document) const;
    static QIcon WindowIconOf(const FormatEntry& entry);

    std::unique_ptr<FormatRegistry> m_registry;
    std::vector<std::unique_ptr<CDaskelDoc>> m_documents;
    std::vector<std::pair<const CDaskelDoc*, const FormatEntry*>> m_entries;
    std::unique_ptr<CMainFrame> m_mainFrame;
    // Views and documents keep this one; it passes on to the prompt in use.
    class RoutingPrompt : public Prompt {
    public:
        explicit RoutingPrompt(CDaskelApp& app) : m_app(app) {}
        void Message(const std::string& text, MessageIcon icon) override { m_app.GetPrompt().Message(text, icon); }
        Answer OkCancel(const std::string& text) override { return m_app.GetPrompt().OkCancel(text); }

    private:
        CDaskelApp& m_app;
    };
    MessageBoxPrompt m_boxes;
    Prompt* m_prompt = &m_boxes;
    RoutingPrompt m_routing{*this};
    QPrinter m_printer{QPrinter::HighResolution};
    DialogProgressHost m_progress;
    bool m_closing = false;
};

// Texts of the About box's 7k record list, in the order they are added.
QStringList SupportedRecordTexts();
// A recent file's name as its menu entry shows it: a path of more than 30 characters
// shortened to "/first/.../last folders/name", or to the name alone where that does not fit.
QString RecentMenuName(const QString& path);

}  // namespace daskel
