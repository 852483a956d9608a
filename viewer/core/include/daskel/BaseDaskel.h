#pragma once
// CBaseDaskel: what every record view shares. It keeps the record list as
// rows (own texts, record index, sort keys; see ListRows.h), the selection, the Show Raw
// state, and writes records to a TextSink through the output functions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "daskel/ListRows.h"
#include "daskel/Output.h"

namespace daskel {

// Update hints between a document and its views.
constexpr int HINT_FILE_LOADED = 1;  // the document read a file through its own Open
constexpr int HINT_REDISPLAY = 2;    // Show Raw changed: show the selected record again

struct ListColumn {
    std::string heading;
    int width = 0;  // pixels
};

// What a host list widget needs to hear from the core.
class ListObserver {
public:
    virtual ~ListObserver() = default;
    virtual void RowsAboutToReset() {}
    virtual void RowsReset() {}
    virtual void CurrentRowChanged(int /*row*/) {}
    virtual void TitleChanged(const std::string& /*title*/) {}
};

class CDaskelDoc;

class CBaseDaskel {
public:
    CBaseDaskel(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);
    virtual ~CBaseDaskel();
    CBaseDaskel(const CBaseDaskel&) = delete;
    CBaseDaskel& operator=(const CBaseDaskel&) = delete;

    // --- Output functions (every one leaves the pane in the normal format) ---
    void ClearText();                                    // empty the pane
    void AddText(const std::string& text);               // plain text in the normal format
    void AddTitle(const std::string& text, bool newline);
    void AddHeading(const std::string& text, bool newline);
    void AddLabel(const std::string& label);             // label, then the tab rule
    void AddField(const std::string& label, std::uint8_t value, bool newline);   // "%d"
    void AddField(const std::string& label, std::int8_t value, bool newline);    // "%d"
    void AddField(const std::string& label, std::uint16_t value, bool newline);  // "%d"
    void AddField(const std::string& label, std::int16_t value, bool newline);   // "%d"
    void AddField(const std::string& label, std::int32_t value, bool newline);   // "%d"
    void AddField(const std::string& label, std::uint32_t value, bool newline);  // "%u"
    void AddField(const std::string& label, float value, bool newline);          // "%.6f"
    void AddField(const std::string& label, double value, bool newline);         // "%.6f"
    void AddField(const std::string& label, std::int64_t value, bool newline);   // 64-bit "%d"
    void AddField(const std::string& label, const std::string& value, bool newline);  // "%s"
    void AddField(const std::string& label, const char* value, bool newline);        // "%s"
    void AddHexWord(std::uint16_t value, bool blank, int bold);  // "%04x"
    void AddHexByte(std::uint8_t value, bool blank, int bold);   // "%02x"
    void AddRawText(const std::string& text, bool blank, int bold);
    void AddRule(int n);
    // Hex dump of size bytes; asks first above 50000 bytes.
    void ShowRawBinary(const std::uint8_t* data, std::size_t size);

    // The tabs that follow a label of this many characters.
    static const char* LabelTabs(std::size_t length);

    // --- Record list ---
    // Column headings and widths; the base has none.
    virtual std::vector<ListColumn> Columns() const;
    // The list's width in pixels where the format gives one; 0 keeps the record form's list width.
    virtual int FixedListWidth() const { return 0; }
    // Rebuild the rows from the document's records; the base keeps none.
    virtual bool FillList();
    // Whether selecting the record shows it; when not, the pane keeps what it shows.
    virtual bool ShowsRecord(std::size_t /*record*/) const { return true; }
    // Runs before the pane is emptied for a record it shows: false keeps the pane as
    // it is (a view that cannot show the record has told the user why).
    virtual bool PrepareRecord(std::size_t /*record*/) { return true; }
    // Write one record into the pane (the pane is already empty).
    virtual void ShowRecord(std::size_t record);
    // Whether a selection that writes nothing also puts the pane's caret and scroll
    // position back at its top; a record written afresh always starts there.
    virtual bool MovesToTopAfterEverySelection() const { return true; }

    // First update after the window exists: title, rows, first record.
    virtual void OnInitialUpdate();
    // The hint protocol: HINT_FILE_LOADED refills and selects row 0,
    // HINT_REDISPLAY shows the selected record again.
    virtual void OnUpdate(CBaseDaskel* sender, int hint);
    // The list's selection changed: show its record unless it is shown already.
    void OnItemChangedList();
    // Select a row and show its record; row 0 is always shown again.
    void SelectRow(int row);
    // The host list's selection moved to this row (-1: none).
    void SetCurrentRow(int row);
    int CurrentRow() const { return m_nCurrentRow; }
    // Stable ascending sort by one column; the selection follows its record.
    void SortByColumn(int column);
    // Toggle Show Raw and show the record again in every view of the document.
    void OnShowRaw();
    // The document is about to drop its records: no row may outlive them.
    void OnBeforeRead();

    const ListRows& Rows() const { return m_rows; }
    CDaskelDoc& GetDocument() const { return m_document; }
    void SetObserver(ListObserver* observer) { m_observer = observer; }

    int m_nSelected = -1;         // row last shown; -1 makes the next change show again
    bool m_bFilling = false;      // true while the rows are rebuilt
    std::string m_strTitle;       // caption of the view's window
    bool m_bInitialised = false;  // set once the first update ran
    bool m_bShowRaw = false;      // Show Raw state of this view

protected:
    // Rebuild the rows behind a progress indicator: makeRow(i, row) for i in
    // [0, count), writing row i through a ListRowBuilder; stops early,
    // keeping the rows made, when cancelled.
    // The fill also stops, making no further row, when the records are
    // dropped or the rows rebuilt while its progress lets events through.
    template <class MakeRow>
    void FillRows(std::size_t count, MakeRow makeRow) {
        std::unique_ptr<Progress> progress;
        const unsigned fill = BeginFill(count, progress);
        for (std::size_t i = 0; i < count; ++i) {
            m_rows.Add([&](ListRowBuilder& row) { makeRow(i, row); });
            if (!StepFill(fill, *progress)) break;
        }
        EndFill(fill);
    }
    Prompt& GetPrompt() const { return m_prompt; }
    ProgressHost& GetProgressHost() const { return m_progress; }

private:
    unsigned BeginFill(std::size_t count, std::unique_ptr<Progress>& progress);
    bool StepFill(unsigned fill, Progress& progress);
    void EndFill(unsigned fill);
    void OpenReset();
    void CloseReset();
    void Insert(CharFormat format, bool bold, const std::string& text);
    void Raw(const std::string& text, bool blank, int bold);

    CDaskelDoc& m_document;
    TextSink& m_sink;
    Prompt& m_prompt;
    ProgressHost& m_progress;
    ListObserver* m_observer = nullptr;
    ListRows m_rows;
    int m_nCurrentRow = -1;  // the list's selected row
    unsigned m_fills = 0;       // fills begun so far
    unsigned m_activeFill = 0;  // the fill that owns the rows, 0 for none
    bool m_resetOpen = false;   // the observer heard RowsAboutToReset and awaits RowsReset
};

}  // namespace daskel
