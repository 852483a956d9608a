#pragma once
// The record window's contents: the record list at the left, the decoded
// record at the right, over one core view.
#include <QAbstractTableModel>
#include <QWidget>
#include <memory>

#include "QtOutput.h"
#include "daskel/BaseDaskel.h"
#include "daskel/Document.h"

class QPrinter;
class QTableView;
class QTextEdit;

namespace daskel {

// Serves the core view's rows; rows keep their own texts, so nothing is computed here.
class RowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void SetView(CBaseDaskel* view);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // Row images drawn on a red square instead of the list's background.
    void SetImagesOnRed(bool onRed) { m_imagesOnRed = onRed; }

private:
    CBaseDaskel* m_view = nullptr;
    std::vector<ListColumn> m_columns;
    bool m_imagesOnRed = false;
};

class RecordView : public QWidget, private ListObserver {
    Q_OBJECT
public:
    // The record form's list width, this shell's measure of its 165 dialog units.
    static constexpr int RECORD_FORM_LIST_WIDTH = 250;

    RecordView(const FormatEntry& entry, CDaskelDoc& document, Prompt& prompt, ProgressHost& progress,
               QWidget* parent = nullptr);
    ~RecordView() override;

    CBaseDaskel& Core() { return *m_core; }
    CDaskelDoc& Document() { return m_document; }
    const FormatEntry& Entry() const { return m_entry; }
    QTableView* List() const { return m_list; }
    QTextEdit* Pane() const { return m_edit; }

    void OnInitialUpdate();
    void OnShowRaw();
    bool CanCopy() const { return m_entry.routesCopy; }
    void OnEditCopy();
    // Print dialog on this printer, then the pane to it.
    void OnFilePrint(QPrinter& printer);
    // The whole pane on a printer set up by the caller; false when a page failed.
    bool PrintTo(QPrinter& printer);

signals:
    void titleChanged(const QString& title);

protected:
    // The list at the left edge keeps its width; the pane takes the rest of the client area.
    void resizeEvent(QResizeEvent* event) override;

private:
    void RowsAboutToReset() override;
    void RowsReset() override;
    void CurrentRowChanged(int row) override;
    void TitleChanged(const std::string& title) override;
    void OnSelectionChanged();
    void ApplyColumnWidths();
    void LayOut(QSize client);

    const FormatEntry& m_entry;
    CDaskelDoc& m_document;
    Prompt& m_prompt;
    QTableView* m_list = nullptr;
    QTextEdit* m_edit = nullptr;
    int m_listWidth = RECORD_FORM_LIST_WIDTH;
    RowModel* m_model = nullptr;
    std::unique_ptr<TextEditSink> m_sink;
    std::unique_ptr<CBaseDaskel> m_core;
    bool m_syncing = false;
};

}  // namespace daskel
