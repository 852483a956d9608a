#pragma once
// Qt versions of the core's text sink, prompt and progress.
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTextCharFormat>
#include <string_view>

#include "daskel/Output.h"

class QProgressBar;
class QTextEdit;
class QWidget;

namespace daskel {

// Writes into a read-only QTextEdit with the five character formats.
class TextEditSink : public TextSink {
public:
    explicit TextEditSink(QTextEdit* edit);
    void Clear() override;
    void Insert(CharFormat format, bool bold, const std::string& text) override;
    void ScrollToTop() override;
    static QTextCharFormat CharFormatFor(CharFormat format, bool bold);

private:
    QTextEdit* m_edit;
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
    // The bar, brought up to the steps made so far.
    QProgressBar* Bar() const;

private:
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

// Latin-1 bytes of the core to Qt text, "\r\n" line ends to "\n".
QString FromCore(std::string_view text);
// Paths go to the core in the file system's own encoding, so that any file name opens.
std::string ToPath(const QString& path);
QString FromPath(std::string_view path);
// A caption: a path (file-system encoding) or, where a format gives one, a Latin-1 name.
QString CaptionFromCore(std::string_view text);

}  // namespace daskel
