#include "RecordView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "daskel/Print.h"

namespace daskel {

namespace {

QPixmap RowImage(int image, const QColor& background = Qt::transparent) {
    // Grey disc: a record; yellow disc: a header-like record.
    QPixmap pixmap(16, 16);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(image == IMAGE_HEADER ? QColor(255, 255, 0) : QColor(128, 128, 128));
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return pixmap;
}

// A row's image as the list draws it; the images of a list drawn on red have the
// whole 16 x 16 square behind the disc filled with red.
const QPixmap& ListImage(int image, bool onRed) {
    static const QPixmap images[2] = {RowImage(IMAGE_RECORD), RowImage(IMAGE_HEADER)};
    static const QPixmap imagesOnRed[2] = {RowImage(IMAGE_RECORD, QColor(255, 0, 0)),
                                           RowImage(IMAGE_HEADER, QColor(255, 0, 0))};
    return (onRed ? imagesOnRed : images)[image == IMAGE_HEADER ? 1 : 0];
}

// The text-log document type: its list draws its row images on red.
constexpr int TEXT_LOG_TEMPLATE = 131;

// Prints a copy of the pane's document page by page inside exact margins. The copy is laid
// out as the pane lays its text out, in the pane's pixels with the screen's font widths, and
// each page is scaled to the printer: a label that ends just before a tab stop on screen
// ends before it on paper too, so every value prints at the stop the pane shows it at.
class QtPrintDevice : public PrintDevice {
public:
    QtPrintDevice(QPrinter& printer, const QTextDocument& text, QSize paneDpi)
        : m_printer(printer), m_text(text.clone()), m_paneDpi(paneDpi) {}
    ~QtPrintDevice() override { delete m_text; }

    bool StartDoc(const std::string& name) override {
        m_printer.setDocName(QString::fromLatin1(name.c_str()));
        m_printer.setFullPage(true);  // painter origin at the paper's corner: the margins are ours
        if (!m_painter.begin(&m_printer)) return false;
        const int dpi = m_printer.resolution();
        const QRect paper = m_printer.pageLayout().fullRectPixels(dpi);
        // Whole inches of the paper; text from one inch in to the last whole inch,
        // one inch above the last whole inch at the bottom.
        const int wholeWidth = paper.width() / dpi;
        const int wholeHeight = paper.height() / dpi;
        m_margin = QPoint(dpi, dpi);
        const int textWidth = std::max(1, wholeWidth - 1), textHeight = std::max(1, wholeHeight - 2);
        m_scaleX = double(dpi) / m_paneDpi.width();
        m_scaleY = double(dpi) / m_paneDpi.height();
        // The copy is laid out for the screen, with the pane's tab stops; its page is the
        // text rectangle in the pane's pixels.
        QTextOption option = m_text->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_text->setDefaultTextOption(option);
        m_text->setDocumentMargin(0);
        m_text->setPageSize(QSizeF(textWidth * m_paneDpi.width(), textHeight * m_paneDpi.height()));
        m_pages = std::max(1, m_text->pageCount());
        return true;
    }
    bool StartPage() override { return m_first ? (m_first = false, true) : m_printer.newPage(); }
    bool RenderPage(int page) override {
        const QSizeF pageSize = m_text->pageSize();
        const qreal top = page * pageSize.height(), bottom = top + pageSize.height();
        m_painter.save();
        m_painter.translate(m_margin);
        m_painter.scale(m_scaleX, m_scaleY);
        m_painter.setClipRect(QRectF(QPointF(0, 0), pageSize));
        m_painter.translate(0, -top);
        // The layout puts each line wholly on one page, moving a line that would cross the
        // page's end to the top of the next: a line belongs to the page its top lies on, and
        // only that page draws it. (A line's box, rounded up, can reach into the next page;
        // drawing what the page's rectangle touches would draw the line there too.)
        // The pages come in order, each from the block at which the page before stopped.
        QTextBlock block = page == m_nextPage ? m_nextBlock : m_text->begin();
        for (; block.isValid(); block = block.next()) {
            const QTextLayout* lines = block.layout();
            const QPointF origin = lines->position();
            bool later = false;
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const qreal y = origin.y() + line.y();
                if (y >= bottom) later = true;
                else if (y >= top) line.draw(&m_painter, origin);
            }
            if (later) break;
        }
        m_nextPage = page + 1;
        m_nextBlock = block;
        m_painter.restore();
        return page + 1 < m_pages;
    }
    PageResult EndPage() override {
        switch (m_printer.printerState()) {
        case QPrinter::Error: return PageResult::Error;
        case QPrinter::Aborted: return PageResult::UserAbort;
        default: return m_painter.isActive() ? PageResult::Ok : PageResult::Error;
        }
    }
    void AbortDoc() override { m_printer.abort(); }
    void EndDoc() override {
        if (m_painter.isActive()) m_painter.end();
    }

private:
    QPrinter& m_printer;
    QTextDocument* m_text;
    QSize m_paneDpi;
    QPainter m_painter;
    QPoint m_margin;
    double m_scaleX = 1, m_scaleY = 1;
    int m_pages = 1;
    int m_nextPage = -1;  // the page after the last one drawn, and its first block
    QTextBlock m_nextBlock;
    bool m_first = true;
};

// The record list takes a report list's keys: Home and End select the first and the last row
// (not the row's first and last cell), and Tab and Shift+Tab move the focus to the pane, the
// one other control of the form, rather than along the row's cells.
class RecordList : public QTableView {
public:
    explicit RecordList(QWidget* parent) : QTableView(parent) { setTabKeyNavigation(false); }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if ((action != MoveHome && action != MoveEnd) || (modifiers & Qt::ControlModifier))
            return QTableView::moveCursor(action, modifiers);
        // Ctrl+Home and Ctrl+End find that row; the column stays, so the list does not scroll sideways.
        const QModelIndex row = QTableView::moveCursor(action, modifiers | Qt::ControlModifier);
        return row.isValid() && currentIndex().isValid() ? row.siblingAtColumn(currentIndex().column()) : row;
    }
    bool focusNextPrevChild(bool next) override {
        auto* view = qobject_cast<RecordView*>(parentWidget());
        if (!view || !view->Pane()->isVisible()) return QTableView::focusNextPrevChild(next);
        view->Pane()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
};

}  // namespace

void RowModel::SetView(CBaseDaskel* view) {
    beginResetModel();
    m_view = view;
    m_columns = view ? view->Columns() : std::vector<ListColumn>{};
    endResetModel();
}

int RowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_view ? 0 : static_cast<int>(m_view->Rows().size());
}

int RowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (!m_view || !index.isValid() || index.row() >= rowCount()) return {};
    const ListRow row = m_view->Rows()[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::DisplayRole) {
        if (column >= row.TextCount()) return QString();
        // A line's last field keeps its line end: drawn, it would be a second line and cut the cell.
        std::string_view text = row.Text(column);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
        return FromCore(text);
    }
    if (role == Qt::DecorationRole && column == 0) return ListImage(row.Image(), m_imagesOnRed);
    return {};
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const ListColumn& c = m_columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return FromCore(c.heading);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

RecordView::RecordView(const FormatEntry& entry, CDaskelDoc& document, Prompt& prompt, ProgressHost& progress,
                       QWidget* parent)
    : QWidget(parent), m_entry(entry), m_document(document), m_prompt(prompt) {
    m_list = new RecordList(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFont(DialogFont());  // the record form's font
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(18);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    // The columns keep the widths of their format: the last one is not stretched to the list's edge.
    m_list->horizontalHeader()->setStretchLastSection(false);

    m_edit = new QTextEdit(this);
    m_edit->setReadOnly(true);
    // Read-only, with a caret the keys move and extend into a selection.
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->setUndoRedoEnabled(false);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    m_edit->setAcceptRichText(false);
    // Tab stops every half inch, as the rich-text pane had them.
    m_edit->setTabStopDistance(m_edit->logicalDpiX() / 2.0);
    m_edit->setCurrentCharFormat(TextEditSink::CharFormatFor(CharFormat::Normal, false));

    m_sink = std::make_unique<TextEditSink>(m_edit);
    m_core = entry.makeView(document, *m_sink, prompt, progress);
    m_model = new RowModel(this);
    m_model->SetImagesOnRed(entry.templateId == TEXT_LOG_TEMPLATE);
    m_model->SetView(m_core.get());
    m_list->setModel(m_model);
    ApplyColumnWidths();
    if (const int width = m_core->FixedListWidth(); width > 0) m_listWidth = width;
    LayOut(size());
    m_core->SetObserver(this);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_core->SortByColumn(column); });
}

RecordView::~RecordView() {
    m_core->SetObserver(nullptr);
    m_model->SetView(nullptr);
    m_core.reset();
}

void RecordView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut(event->size());
}

void RecordView::LayOut(QSize client) {
    m_list->setGeometry(0, 0, m_listWidth, client.height());
    m_edit->setGeometry(m_listWidth, 0, std::max(0, client.width() - m_listWidth), client.height());
}

void RecordView::OnInitialUpdate() { m_core->OnInitialUpdate(); }

void RecordView::OnShowRaw() { m_core->OnShowRaw(); }

void RecordView::RowsAboutToReset() { m_model->BeginReset(); }

void RecordView::RowsReset() {
    // The columns stay as they are: the widths the user gave them are kept.
    m_model->EndReset();
}

void RecordView::ApplyColumnWidths() {
    const std::vector<ListColumn> columns = m_core->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) m_list->setColumnWidth(static_cast<int>(i), columns[i].width);
}

void RecordView::CurrentRowChanged(int row) {
    m_syncing = true;
    m_list->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(m_model->index(row, 0));
    m_syncing = false;
}

void RecordView::TitleChanged(const std::string& title) { emit titleChanged(CaptionFromCore(title)); }

void RecordView::OnSelectionChanged() {
    if (m_syncing) return;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    m_core->SetCurrentRow(rows.isEmpty() ? -1 : rows.front().row());
}

void RecordView::OnEditCopy() {
    m_edit->selectAll();
    m_edit->copy();
}

void RecordView::OnFilePrint(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTo(printer);
}

bool RecordView::PrintTo(QPrinter& printer) {
    QtPrintDevice device(printer, *m_edit->document(), QSize(m_edit->logicalDpiX(), m_edit->logicalDpiY()));
    return PrintPages(device, m_prompt);
}

}  // namespace daskel
