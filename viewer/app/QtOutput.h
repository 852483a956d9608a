#pragma once
// Qt versions of the core's text sink, prompt and progress.
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <string_view>

#include "daskel/Output.h"

class QPaintDevice;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QWidget;

namespace daskel {

// Writes into a read-only QTextEdit with the five character formats. Consecutive
// writes of one format, and the bare line breaks between them (which change no
// format), go in as one insertion when the format changes or the display ends
// (ScrollToTop). While a display is written the pane does not lay its text out;
// at the end it lays it out once, from the top down, in steps between events
// (as for a newly loaded document). Large records were slow to show when each
// table row was inserted and laid out on its own.
class TextEditSink : public TextSink {
public:
    explicit TextEditSink(QTextEdit* edit);
    void Clear() override;
    void Insert(CharFormat format, bool bold, const std::string& text) override;
    void ScrollToTop() override;
    // Writes what is held back into the pane and closes the edit block.
    void Flush();
    static QTextCharFormat CharFormatFor(CharFormat format, bool bold);

private:
    void InsertPending();
    QTextEdit* m_edit;
    std::string m_pending;
    QTextCursor m_cursor;  // holds the display's edit block open, when not null
    QSizeF m_pageSize;     // the pane's page size, set aside while the block is open
    CharFormat m_pendingFormat = CharFormat::Normal;
    bool m_pendingBold = false;
};

// Message boxes over a parent window.
class MessageBoxPrompt : public Prompt {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void Message(const std::string& text, MessageIcon icon) override;
    Answer OkCancel(const std::string& text) override;

private:
    QPointer<QWidget> m_parent;
};

// The "Processing" dialog: shown (not run) around one read or list fill.
class CProgressDlg : public QDialog, public Progress {
    Q_OBJECT
public:
    CProgressDlg();
    void SetRange(int lower, int upper) override;
    void Step() override;
    bool Cancelled() override;
    void OnCancelButton() { m_bCancel = true; }
    // Escape, the close box and Alt+F4 ask to stop as Cancel does, and nothing more: the
    // dialog stays shown and modal until the work ends and deletes it, so no other window
    // can act (close the window being filled, open a file) in the middle of the work.
    void reject() override { OnCancelButton(); }
    // The bar, brought up to the steps made so far.
    QProgressBar* Bar() const;

private:
    // Size, places, frame and position of the dialog's template.
    void LayOutTemplate(QPushButton* cancel);
    // Centred on the screen's work area, frame included.
    void CentreOnScreen();
    void Pump();
    void ShowValue() const;
    QProgressBar* m_pProgressBar = nullptr;
    bool m_bCancel = false;
    QElapsedTimer m_sincePump;
    // Steps are counted here and shown when the dialog paints: a bar's
    // setValue costs about a microsecond, as much as making a list row.
    int m_value = 0;
    int m_upper = 20;
    unsigned m_steps = 0;
};

class DialogProgressHost : public ProgressHost {
public:
    std::unique_ptr<Progress> Begin() override;
    int begun = 0;
};

// The font of the record lists and the dialogs: Liberation Sans 8 pt, whose
// dialog base units (average width 6, height 12 at 96 dpi) are those the
// dialog layouts were drawn in.
QFont DialogFont();
// The base units of a dialog font on a device, as the dialog manager takes them:
// the average character width, (width of "A" to "Z" and "a" to "z" / 26 + 1) / 2,
// and the font's height.
QSize DialogBaseUnits(const QFont& font, QPaintDevice* device);
// A rectangle in dialog units to pixels: a horizontal unit is a quarter of the
// average character width, a vertical unit an eighth of the height. Each value
// is converted on its own, rounded to the nearest pixel.
QRect MapDialogRect(const QRect& units, QSize base);

// Latin-1 bytes of the core to Qt text, "\r\n" line ends to "\n".
QString FromCore(std::string_view text);
// Paths go to the core in the file system's own encoding, so that any file name opens.
std::string ToPath(const QString& path);
QString FromPath(std::string_view path);
// A caption: a path (file-system encoding) or, where a format gives one, a Latin-1 name.
QString CaptionFromCore(std::string_view text);

}  // namespace daskel
