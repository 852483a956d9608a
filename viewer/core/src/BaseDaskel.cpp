/*
 * The shared base of the record panes: it writes formatted text to a sink, fills and sorts a list
 * of rows that each name a record, and shows the record of the chosen row. A fill runs as
 * BeginFill, then StepFill for each row, then EndFill, and carries a fill number, so a reload
 * (OnBeforeRead) or a newer fill quietly retires an older one. Row changes go through SelectRow or
 * SetCurrentRow into OnItemChangedList, which rewrites the text only when the current row differs
 * from the one last shown (m_nSelected). OpenReset and CloseReset keep the observer's
 * RowsAboutToReset and RowsReset calls in pairs.
 */
#include "daskel/BaseDaskel.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "daskel/Document.h"
#include "daskel/Format.h"

namespace daskel {

namespace {
// A dump above this many bytes asks first: about one second per 10000 bytes.
constexpr std::size_t LARGE_DUMP = 50000;
}  // namespace

CBaseDaskel::CBaseDaskel(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress)
    : m_document(document), m_sink(sink), m_prompt(prompt), m_progress(progress) {
    // Registers with the document so it gets updates and, before every read, OnBeforeRead; the
    // destructor takes it out again.
    m_document.AddView(this);
}

CBaseDaskel::~CBaseDaskel() { m_document.RemoveView(this); }

// ---------------------------------------------------------------- output

void CBaseDaskel::Insert(CharFormat format, bool bold, const std::string& text) {
    // Empty pieces never reach the sink, so callers can pass optional parts without making empty
    // runs.
    if (!text.empty()) m_sink.Insert(format, bold, text);
}

void CBaseDaskel::ClearText() { m_sink.Clear(); }

void CBaseDaskel::AddText(const std::string& text) { Insert(CharFormat::Normal, false, text); }

void CBaseDaskel::AddTitle(const std::string& text, bool newline) {
    Insert(CharFormat::Title, false, newline ? text + "\r\n" : text);
}

void CBaseDaskel::AddHeading(const std::string& text, bool newline) {
    Insert(CharFormat::Heading, false, newline ? text + "\r\n" : text);
}

// Shorter labels get more tabs: a 5-character label gets three, a 10-character one gets two, and
// one of 14 or more gets a single tab.
const char* CBaseDaskel::LabelTabs(std::size_t length) {
    if (length < 8) return "\t\t\t";
    if (length < 14) return "\t\t";
    return "\t";
}

void CBaseDaskel::AddLabel(const std::string& label) {
    Insert(CharFormat::Label, false, label);
    Insert(CharFormat::Normal, false, LabelTabs(label.size()));
}

// Defines one AddField overload per numeric type. Small integers widen to int for %d, uint32 goes
// as unsigned for %u, both float types print as double with six decimals (1.5 gives 1.500000), and
// int64 prints as long long.
#define DASKEL_FIELD(TYPE, FMT, CAST)                                                   \
    void CBaseDaskel::AddField(const std::string& label, TYPE value, bool newline) {    \
        AddLabel(label);                                                                \
        std::string text = Format(FMT, static_cast<CAST>(value));                       \
        if (newline) text += "\r\n";                                                    \
        Insert(CharFormat::Normal, false, text);                                        \
    }

DASKEL_FIELD(std::uint8_t, "%d", int)
DASKEL_FIELD(std::int8_t, "%d", int)
DASKEL_FIELD(std::uint16_t, "%d", int)
DASKEL_FIELD(std::int16_t, "%d", int)
DASKEL_FIELD(std::int32_t, "%d", int)
DASKEL_FIELD(std::uint32_t, "%u", unsigned)
DASKEL_FIELD(float, "%.6f", double)
DASKEL_FIELD(double, "%.6f", double)
DASKEL_FIELD(std::int64_t, "%lld", long long)
#undef DASKEL_FIELD

void CBaseDaskel::AddField(const std::string& label, const std::string& value, bool newline) {
    AddLabel(label);
    Insert(CharFormat::Normal, false, newline ? value + "\r\n" : value);
}

void CBaseDaskel::AddField(const std::string& label, const char* value, bool newline) {
    // A null C string prints as an empty value; the label and its tabs are still written.
    AddField(label, std::string(value ? value : ""), newline);
}

void CBaseDaskel::Raw(const std::string& text, bool blank, int bold) {
    // Only a bold value of exactly 1 makes the run bold; blank appends one space as a separator.
    Insert(CharFormat::Raw, bold == 1, blank ? text + " " : text);
}

void CBaseDaskel::AddHexWord(std::uint16_t value, bool blank, int bold) {
    Raw(Format("%04x", static_cast<unsigned>(value)), blank, bold);
}

void CBaseDaskel::AddHexByte(std::uint8_t value, bool blank, int bold) {
    Raw(Format("%02x", static_cast<unsigned>(value)), blank, bold);
}

void CBaseDaskel::AddRawText(const std::string& text, bool blank, int bold) { Raw(text, blank, bold); }

void CBaseDaskel::AddRule(int n) {
    // A negative width gives no dashes, only the line break.
    Raw(std::string(static_cast<std::size_t>(std::max(n, 0)), '-') + "\r\n", false, 0);
}

void CBaseDaskel::ShowRawBinary(const std::uint8_t* data, std::size_t size) {
    AddText("\r\n");
    AddHeading("Raw Binary Data", true);
    AddText("\r\n");
    // The estimate is one second per 10000 bytes, so 120000 bytes asks about 12 seconds. On Cancel
    // the heading is already written and no bytes follow.
    if (size > LARGE_DUMP) {
        const std::string question = Format("Large file size, will take upto %i seconds to display",
                                            ProgressCount(size / 10000));
        if (m_prompt.OkCancel(question) == Answer::Cancel) return;
    }
    // The null check comes after the question, so a null pointer with a large size is still asked
    // about first.
    if (data == nullptr) {
        m_prompt.Message("No data to display");
        return;
    }
    for (std::size_t offset = 0; offset < size; offset += 16) {
        const std::size_t n = std::min<std::size_t>(16, size - offset);
        const std::uint8_t* b = data + offset;
        std::string hex;
        // Full lines whose offset fits an unsigned take one Format call; every other line builds
        // its hex part byte by byte with a 64-bit offset.
        if (n == 16 && offset <= UINT_MAX) {
            hex = Format("%06x  %02x %02x %02x %02x %02x %02x %02x %02x %02x %02x %02x %02x %02x %02x %02x %02x   ",
                         static_cast<unsigned>(offset), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9],
                         b[10], b[11], b[12], b[13], b[14], b[15]);
        } else {
            // A short last line keeps the character column where the full lines have it.
            hex = Format("%06llx  ", static_cast<unsigned long long>(offset));
            // Each missing byte takes three spaces, the width of one hex byte and its space. A
            // 5-byte line therefore pads 11 slots.
            for (std::size_t i = 0; i < 16; ++i) hex += i < n ? Format("%02x ", static_cast<unsigned>(b[i])) : "   ";
            hex += "  ";
        }
        std::string chars;
        // Printable ASCII only: the pane is Latin-1 and control bytes would break lines.
        for (std::size_t i = 0; i < n; ++i) chars += (b[i] >= 0x20 && b[i] <= 0x7E) ? static_cast<char>(b[i]) : '.';
        AddRawText(hex, false, 0);
        AddRawText(chars, false, 0);
        AddText("\r\n");
    }
}

// ---------------------------------------------------------------- list

std::vector<ListColumn> CBaseDaskel::Columns() const { return {}; }

bool CBaseDaskel::FillList() {
    // The base fills zero rows and reports success.
    FillRows(0, [](std::size_t, ListRowBuilder&) {});
    return true;
}

void CBaseDaskel::ShowRecord(std::size_t) {}

// Returns the fill number that StepFill and EndFill need. The progress comes back through the
// reference and must live for the whole fill; ProgressCount clamps the range, so counts past
// INT_MAX still give a valid one.
unsigned CBaseDaskel::BeginFill(std::size_t count, std::unique_ptr<Progress>& progress) {
    m_bFilling = true;
    OpenReset();
    // Sizes the cell and key stores for the current Columns() and the expected number of rows.
    m_rows.Reset(Columns().size(), count);
    m_nCurrentRow = -1;
    m_nSelected = -1;  // the rows are new: whatever was shown is no longer a row
    m_activeFill = ++m_fills;
    // If the unsigned counter wraps to 0, it is incremented again, so a live fill is never
    // numbered 0.
    if (m_activeFill == 0) m_activeFill = ++m_fills;  // 0 means none
    const unsigned fill = m_activeFill;
    progress = m_progress.Begin();
    progress->SetRange(0, ProgressCount(count));
    return fill;
}

// The progress is stepped before any check. A false result tells the filler to stop, either
// because another fill or a reload took over or because the progress was cancelled.
bool CBaseDaskel::StepFill(unsigned fill, Progress& progress) {
    progress.Step();
    if (fill != m_activeFill) return false;
    return !progress.Cancelled() && fill == m_activeFill;
}

void CBaseDaskel::EndFill(unsigned fill) {
    // A fill overtaken by a reload or a newer fill leaves the rows to that one.
    if (fill != m_activeFill) return;
    // The fill number and the flag are cleared before CloseReset, so OnItemChangedList works again
    // once the observer hears of the new rows.
    m_activeFill = 0;
    m_bFilling = false;
    CloseReset();
}

// The flag makes a second open harmless: BeginFill followed by OnBeforeRead sends one
// RowsAboutToReset, and the first CloseReset sends the single RowsReset.
void CBaseDaskel::OpenReset() {
    if (m_resetOpen) return;
    m_resetOpen = true;
    if (m_observer) m_observer->RowsAboutToReset();
}

void CBaseDaskel::CloseReset() {
    if (!m_resetOpen) return;
    m_resetOpen = false;
    if (m_observer) m_observer->RowsReset();
}

void CBaseDaskel::OnInitialUpdate() {
    m_strTitle = m_document.GetFilePath();
    FillList();
    if (m_observer) m_observer->TitleChanged(m_strTitle);
    // Set before SelectRow, because OnItemChangedList writes nothing until the pane is
    // initialised.
    m_bInitialised = true;
    SelectRow(0);
}

void CBaseDaskel::OnUpdate(CBaseDaskel*, int hint) {
    // Updates that arrive before OnInitialUpdate are dropped; OnInitialUpdate fills the list and
    // selects a row itself.
    if (!m_bInitialised) return;
    if (hint == HINT_REDISPLAY) {
        // Forgetting the shown row makes OnItemChangedList write the current row again, as after
        // OnShowRaw toggles the raw display.
        m_nSelected = -1;
        OnItemChangedList();
    } else if (hint == HINT_FILE_LOADED) {
        // For a new file the rows are rebuilt, the title follows the document's path, and row 0 is
        // shown.
        FillList();
        m_strTitle = m_document.GetFilePath();
        if (m_observer) m_observer->TitleChanged(m_strTitle);
        SelectRow(0);
    }
}

void CBaseDaskel::OnItemChangedList() {
    if (!m_bInitialised || m_bFilling) return;
    const int row = m_nCurrentRow;
    bool written = false;
    // Nothing is written for no current row, a row past the end, or the row already shown.
    // m_nSelected is set before ShowsRecord and PrepareRecord are asked, so a refused row keeps
    // the old text and is not asked again until the selection moves or is reset.
    if (row >= 0 && static_cast<std::size_t>(row) < m_rows.size() && row != m_nSelected) {
        m_nSelected = row;
        const std::size_t record = m_rows[static_cast<std::size_t>(row)].Record();
        if (ShowsRecord(record) && PrepareRecord(record)) {
            ClearText();
            ShowRecord(record);
            written = true;
        }
    }
    // The sink scrolls to the top after a rewrite, or after every selection when
    // MovesToTopAfterEverySelection says so.
    if (written || MovesToTopAfterEverySelection()) m_sink.ScrollToTop();
}

void CBaseDaskel::SelectRow(int row) {
    // An out-of-range row, including any row of an empty list, does nothing, so OnInitialUpdate
    // may select row 0 before rows exist.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return;
    m_nCurrentRow = row;
    if (row == 0) m_nSelected = -1;  // row 0 is always shown again
    if (m_observer) m_observer->CurrentRowChanged(row);
    OnItemChangedList();
}

void CBaseDaskel::SetCurrentRow(int row) {
    // Unlike SelectRow, this accepts -1 to clear the current row and sends no CurrentRowChanged.
    if (row < -1 || (row >= 0 && static_cast<std::size_t>(row) >= m_rows.size())) return;
    m_nCurrentRow = row;
    OnItemChangedList();
}

void CBaseDaskel::SortByColumn(int column) {
    // Ignored while a fill runs, because the rows are still being made.
    if (column < 0 || m_bFilling) return;
    const auto col = static_cast<std::size_t>(column);
    if (!m_rows.Sortable(col)) return;
    const bool hadCurrent = m_nCurrentRow >= 0 && static_cast<std::size_t>(m_nCurrentRow) < m_rows.size();
    const bool currentShown = hadCurrent && m_nCurrentRow == m_nSelected;
    // The record is kept rather than the row number, since sorting moves rows.
    const std::size_t currentRecord = hadCurrent ? m_rows[static_cast<std::size_t>(m_nCurrentRow)].Record() : 0;
    OpenReset();
    m_rows.SortByColumn(col);
    // The selection follows its record, and so does the row last shown.
    int newRow = -1;
    if (hadCurrent) {
        // Takes the first row with the same record after the sort; a record that is not found
        // leaves no current row.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].Record() == currentRecord) { newRow = static_cast<int>(i); break; }
    }
    m_nCurrentRow = newRow;
    // A row that was shown stays marked as shown at its new place, so the sort does not rewrite
    // the text; a row that was not shown stays that way.
    m_nSelected = currentShown ? newRow : -1;
    CloseReset();
    if (m_observer && newRow >= 0) m_observer->CurrentRowChanged(newRow);
}

void CBaseDaskel::OnShowRaw() {
    // This view redisplays itself directly, because UpdateAllViews skips the sender.
    m_bShowRaw = !m_bShowRaw;
    OnUpdate(this, HINT_REDISPLAY);
    m_document.UpdateAllViews(this, HINT_REDISPLAY);
}

// The document calls this before every read and in its destructor.
void CBaseDaskel::OnBeforeRead() {
    OpenReset();
    m_rows.Clear();
    ClearText();  // no record of the old file stays in view
    m_nCurrentRow = -1;
    m_nSelected = -1;
    // A fill still running reads the old records: it makes no further row.
    m_activeFill = 0;
    m_bFilling = false;
    CloseReset();
}

}  // namespace daskel
