#include "QtOutput.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace daskel {

QString FromCore(std::string_view text) {
    QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromPath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QString CaptionFromCore(std::string_view text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return utf8.hasError() ? FromCore(text) : decoded;
}

QSize DialogBaseUnits(const QFont& font, QPaintDevice* device) {
    const QFontMetrics metrics(font, device);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((letters / 26 + 1) / 2, metrics.height());
}

QRect MapDialogRect(const QRect& units, QSize base) {
    // value * base / divisor, rounded to the nearest pixel, halves away from zero.
    const auto scale = [](int value, int unit, int divisor) {
        const long long product = static_cast<long long>(value) * unit;
        const long long half = divisor / 2;
        return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
    };
    return QRect(scale(units.x(), base.width(), 4), scale(units.y(), base.height(), 8),
                 scale(units.width(), base.width(), 4), scale(units.height(), base.height(), 8));
}

QFont DialogFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    return font;
}

TextEditSink::TextEditSink(QTextEdit* edit) : m_edit(edit) {
    // The pane is read-only: an undo history would only keep a copy of every display.
    m_edit->document()->setUndoRedoEnabled(false);
}

QTextCharFormat TextEditSink::CharFormatFor(CharFormat format, bool bold) {
    QTextCharFormat f;
    QColor colour(0, 0, 0);
    QString face = QStringLiteral("Arial");
    double points = 10.0;  // heights are twips: 20 to a point
    bool isBold = false;
    bool underline = false;
    switch (format) {
    case CharFormat::Title: points = 17.5; isBold = true; break;
    case CharFormat::Heading: points = 12.5; isBold = true; underline = true; break;
    case CharFormat::Label: isBold = true; break;
    case CharFormat::Raw:
        face = QStringLiteral("courier");
        colour = QColor(100, 100, 100);
        isBold = bold;
        break;
    case CharFormat::Normal: break;
    }
    // The faces by name alone: a style hint would let the toolkit pick a face of
    // other metrics ahead of the one the name is mapped to.
    f.setFontFamilies({face});
    f.setFontPointSize(points);
    f.setFontWeight(isBold ? QFont::Bold : QFont::Normal);
    f.setFontUnderline(underline);
    f.setForeground(colour);
    return f;
}

void TextEditSink::Clear() {
    m_pending.clear();
    Flush();
    m_edit->clear();
    m_edit->setCurrentCharFormat(CharFormatFor(CharFormat::Normal, false));
}

void TextEditSink::Insert(CharFormat format, bool bold, const std::string& text) {
    const bool lineBreaks = text.find_first_not_of("\r\n") == std::string::npos;
    if (!m_pending.empty() && !lineBreaks && (format != m_pendingFormat || bold != m_pendingBold)) InsertPending();
    if (m_pending.empty()) {
        m_pendingFormat = format;
        m_pendingBold = bold;
    }
    m_pending += text;
}

void TextEditSink::InsertPending() {
    if (m_pending.empty()) return;
    QTextDocument* document = m_edit->document();
    const bool first = m_cursor.isNull();
    if (first) m_cursor = QTextCursor(document);
    m_cursor.movePosition(QTextCursor::End);
    m_cursor.insertText(FromCore(m_pending), CharFormatFor(m_pendingFormat, m_pendingBold));
    m_pending.clear();
    if (first) {
        // The pane's own cursor waits at the top, before the text still to come: left at
        // the end, it would need the whole text laid out at once to be shown.
        m_edit->setTextCursor(QTextCursor(document));
        // A document without a page size is not laid out as it changes.
        m_pageSize = document->pageSize();
        document->setPageSize(QSizeF(0, 0));
        m_cursor.beginEditBlock();
    }
}

void TextEditSink::Flush() {
    InsertPending();
    if (m_cursor.isNull()) return;
    m_cursor.endEditBlock();
    m_cursor = QTextCursor();
    // Giving the page size back lays the whole document out anew, from the top.
    QTextDocument* document = m_edit->document();
    if (document->pageSize().isNull()) document->setPageSize(m_pageSize);
}

void TextEditSink::ScrollToTop() {
    Flush();
    m_edit->setTextCursor(QTextCursor(m_edit->document()));
    m_edit->moveCursor(QTextCursor::Start);
    m_edit->verticalScrollBar()->setValue(0);
    m_edit->horizontalScrollBar()->setValue(0);
}

void MessageBoxPrompt::Message(const std::string& text, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information,
                    QStringLiteral("Daskel"), FromCore(text), QMessageBox::Ok, m_parent);
    box.exec();
}

Answer MessageBoxPrompt::OkCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Daskel"), FromCore(text),
                    QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

CProgressDlg::CProgressDlg() {
    setWindowTitle(QStringLiteral("Processing"));
    // Shown, never run: input to the other windows waits until the work ends.
    setWindowModality(Qt::ApplicationModal);
    m_pProgressBar = new QProgressBar(this);
    m_pProgressBar->setRange(0, 20);
    m_pProgressBar->setValue(0);
    m_pProgressBar->setTextVisible(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancelButton(); });
    LayOutTemplate(cancel);
    show();
    CentreOnScreen();  // again, with the frame shown
    m_sincePump.start();
    QCoreApplication::processEvents();
}

void CProgressDlg::LayOutTemplate(QPushButton* cancel) {
    // One row, in dialog units of the dialog's font: the bar, then Cancel.
    setFont(DialogFont());
    const QSize base = DialogBaseUnits(font(), this);
    setFixedSize(MapDialogRect(QRect(0, 0, 267, 15), base).size());
    m_pProgressBar->setGeometry(MapDialogRect(QRect(0, 0, 220, 15), base));
    cancel->setGeometry(MapDialogRect(QRect(225, 0, 40, 15), base));
    // A modal frame: caption and close box, no sizing border, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    CentreOnScreen();
}

void CProgressDlg::CentreOnScreen() {
    // The frame's size is known once the window system has framed the dialog, if then.
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

void CProgressDlg::SetRange(int lower, int upper) {
    m_pProgressBar->setRange(lower, upper);
    m_pProgressBar->setValue(lower);
    m_value = m_pProgressBar->value();
    m_upper = m_pProgressBar->maximum();
}

void CProgressDlg::Step() {
    if (m_value < m_upper) ++m_value;
    // Steps come one a list row: the clock is read every 64th only.
    if (++m_steps % 64 == 0) Pump();
}

void CProgressDlg::ShowValue() const {
    if (m_pProgressBar->value() != m_value) m_pProgressBar->setValue(m_value);
}

QProgressBar* CProgressDlg::Bar() const {
    ShowValue();
    return m_pProgressBar;
}

bool CProgressDlg::Cancelled() {
    Pump();
    return m_bCancel;
}

void CProgressDlg::Pump() {
    // Let the dialog paint and its Cancel button work, a few times a second.
    if (m_sincePump.elapsed() >= 50) {
        ShowValue();
        QCoreApplication::processEvents();
        m_sincePump.restart();
    }
}

std::unique_ptr<Progress> DialogProgressHost::Begin() {
    ++begun;
    return std::make_unique<CProgressDlg>();
}

}  // namespace daskel
