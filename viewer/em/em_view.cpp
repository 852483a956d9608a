/*
 * Lists the datagrams of an EM document and shows one at a time as text. Each list row carries the
 * record's number, type name, time and index. ShowRecord picks a display method from the type byte
 * through kDisplays, falling back to a dump for unknown types. Typed displays share a frame:
 * OpenTypedDisplay writes the title and common header and returns a reader over the held bytes,
 * the table helpers write one line per fixed-size entry, and CloseTypedDisplay adds the hex dump
 * when m_bShowRaw is set. m_bSwap is copied from the document at list fill, at the initial update,
 * on a file load and as the installation and typed displays open, and a display that runs past the
 * held bytes ends with a note through RecordEnds.
 */
#include "em_view.h"

#include <charconv>

#include "daskel/Document.h"
#include "daskel/Format.h"

namespace daskel {

namespace {

// The headings and widths are parallel, three entries each, in the order FillList adds a row's
// cells.
const char* const kColumnHeadings[] = {"DataGram", "Time Tag", "Pkt Pos"};
const int kColumnWidths[] = {110, 70, 50};
// Width of the rules around a table header; the wider one leaves room for the RAW DATA heading
// added with Show Raw.
constexpr int kRuleWidth = 80;
constexpr int kRawRuleWidth = 116;
constexpr char kRawData[] = "RAW DATA";
constexpr char kLineBreak[] = "\r\n";

// Pairs a datagram type byte with the member function that displays it.
struct DisplayEntry {
    uint8_t type;
    CEM3Display show;
};

// Searched in order by DisplayOf, and matching is exact, so 'I' and 'i' differ; a type byte
// missing here, such as 'i' or 'R', gets ShowUnknownDatagram.
const DisplayEntry kDisplays[] = {
    {'A', &CEM3Daskel::ShowAttitudeDatagram},
    {'D', &CEM3Daskel::ShowDepthDatagram},
    {'G', &CEM3Daskel::ShowSurfaceSoundSpeedDatagram},
    {'H', &CEM3Daskel::ShowHeadingDatagram},
    {'I', &CEM3Daskel::ShowInstallationDatagram},
    {'P', &CEM3Daskel::ShowPositionDatagram},
    {'U', &CEM3Daskel::ShowSoundSpeedProfileDatagram},
    {'f', &CEM3Daskel::ShowRawRangeAngleDatagram},
    {'h', &CEM3Daskel::ShowHeightDatagram},
};

// Reads one entry value of the given width and signedness and widens it to 64 bits, so unsigned
// values stay non-negative; ShowEntry has required the whole entry before calling this.
int64_t readValue(const BoundedReader& r, uint64_t at, EmValue type) {
    switch (type) {
    case EmValue::U8: return r.u8(at);
    case EmValue::I8: return r.i8(at);
    case EmValue::U16: return r.u16(at);
    case EmValue::I16: return r.i16(at);
    case EmValue::U32: return r.u32(at);
    case EmValue::I32: return r.i32(at);
    }
    return 0;
}

// printf of one value by the conversion its format ends with: "i", "u" or "lu".
std::string formatValue(const char* format, int64_t v) {
    // The value is cut to 32 bits and passed as the type printf expects for the conversion; for
    // example a U32 of 3000000000 with "%-11lu" goes through uint32_t unchanged to unsigned long.
    const std::string f(format);
    if (f.size() >= 2 && f.compare(f.size() - 2, 2, "lu") == 0)
        return Format(format, static_cast<unsigned long>(static_cast<uint32_t>(v)));
    if (!f.empty() && f.back() == 'u') return Format(format, static_cast<unsigned>(static_cast<uint32_t>(v)));
    return Format(format, static_cast<int>(v));
}

}  // namespace

// Bases are built in the order they are listed, so EmSinkHolder's m_lineSink exists before
// CBaseDaskel is given it, and the base writes through the line-tracking wrapper that AddNote asks
// about.
CEM3Daskel::CEM3Daskel(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress)
    : EmSinkHolder(sink), CBaseDaskel(document, m_lineSink, prompt, progress) {}

// The empty fallback is a function-local static so the returned reference stays valid after the
// call; it is used when the document's handler is not a CEM3Handler.
const CEM3Records& CEM3Daskel::Records() const {
    static const CEM3Records none;
    const CEM3Handler* handler = GetDocument().HandlerAs<CEM3Handler>();
    return handler ? handler->records() : none;
}

// False when the document is not a CEM3DaskelDoc, so BodyReader then reads little-endian.
bool CEM3Daskel::DocumentSwap() const {
    const auto* doc = dynamic_cast<const CEM3DaskelDoc*>(&GetDocument());
    return doc && doc->m_bSwap;
}

std::vector<ListColumn> CEM3Daskel::Columns() const {
    std::vector<ListColumn> columns;
    for (int i = 0; i < 3; ++i) columns.push_back({kColumnHeadings[i], kColumnWidths[i]});
    return columns;
}

bool CEM3Daskel::FillList() {
    m_bSwap = DocumentSwap();
    const CEM3Records& records = Records();
    FillRows(records.size(), [&](std::size_t i, ListRowBuilder& row) {
        const CEM3Data& record = records[i];
        const uint8_t type = record.GetType();
        row.Record(i);
        // Rows of type 'I' (StartDatagram) and 'i' (End Datagram) get the header image; every
        // other row gets the record image.
        row.Image(type == 'I' || type == 'i' ? IMAGE_HEADER : IMAGE_RECORD);
        // Each cell has a display text and a numeric sort key; the type cell sorts by the raw type
        // byte.
        row.Cell(CEM3Data::GetTypeName(type), type);
        // Times sort as unsigned 32-bit numbers.
        row.Cell(record.FormatTime(), static_cast<int64_t>(static_cast<uint32_t>(record.GetTimeMs())));
        // Sixteen characters hold any int in decimal, eleven at most with the sign; the text's
        // length is where to_chars stopped, and the index also sorts as an unsigned 32-bit number.
        char index[16];
        const std::string_view text(index, static_cast<std::size_t>(std::to_chars(index, index + sizeof index, record.m_nIndex).ptr - index));
        row.Cell(text, static_cast<int64_t>(static_cast<uint32_t>(record.m_nIndex)));
    });
    return true;
}

void CEM3Daskel::OnInitialUpdate() {
    // Set before the base's initial update so anything that update displays reads in the
    // document's order.
    m_bSwap = DocumentSwap();
    CBaseDaskel::OnInitialUpdate();
}

void CEM3Daskel::OnUpdate(CBaseDaskel* sender, int hint) {
    // The order is refreshed only on a file load after initialisation; every hint still passes to
    // the base.
    if (m_bInitialised && hint == HINT_FILE_LOADED) m_bSwap = DocumentSwap();
    CBaseDaskel::OnUpdate(sender, hint);
}

CEM3Display CEM3Daskel::DisplayOf(uint8_t type) {
    for (const DisplayEntry& e : kDisplays)
        if (e.type == type) return e.show;
    return &CEM3Daskel::ShowUnknownDatagram;
}

void CEM3Daskel::AddNote(const RecordEnds& ends) {
    // The note must start its own line: a line break goes before it only when the sink is
    // mid-line, and one always follows it.
    AddText((m_lineSink.AtLineStart() ? "" : kLineBreak) + recordEndsNote(ends) + kLineBreak);
}

void CEM3Daskel::ShowRecord(std::size_t index) {
    const CEM3Records& records = Records();
    // An index past the list shows nothing and leaves the text as it was.
    if (index >= records.size()) return;
    const CEM3Data& record = records[index];
    try {
        (this->*DisplayOf(record.GetType()))(record);
    } catch (const RecordEnds& ends) {
        // Whatever the display wrote before running out of bytes stays, and the note follows it.
        AddNote(ends);
    }
}

BoundedReader CEM3Daskel::BodyReader(const CEM3Data& record) const {
    // Bounded by m_nHeld, the bytes actually held, which is less than the declared length plus
    // four when the file was cut short.
    return BoundedReader(record.m_pBuffer, record.m_nHeld, m_bSwap ? ByteOrder::Big : ByteOrder::Little);
}

void CEM3Daskel::ShowDatagramHeader(const CEM3Data& record) {
    // Each field's offset and width are required before its accessor runs, so a datagram ending
    // inside the header throws RecordEnds at the first missing field, after the fields before it
    // were written; the length comes from the length word and needs no check.
    const BoundedReader r = record.reader();
    AddField("NoBytes In datagram\t", static_cast<int32_t>(record.m_nLength), true);
    r.require(em::kStx, 1);
    AddField("STX\t", record.GetStx(), true);
    r.require(em::kType, 1);
    AddField("Type\t", record.GetType(), true);
    r.require(em::kModel, 2);
    AddField("Sys ModelNo\t", record.GetModelNumber(), true);
    r.require(em::kDate, 4);
    AddField("Date\t", record.FormatDate(), true);
    r.require(em::kTime, 4);
    AddField("Time\t", record.FormatTime(), true);
    r.require(em::kCounter, 2);
    AddField("Counter\t", record.FormatCounter(), true);
    r.require(em::kSerial, 2);
    AddField("Serial No\t", record.FormatSerial(), true);
    AddText(kLineBreak);
}

void CEM3Daskel::ShowInstallationDatagram(const CEM3Data& record) {
    // This display does not go through OpenTypedDisplay, so it refreshes the byte order itself.
    m_bSwap = DocumentSwap();
    ClearText();
    AddTitle("Installation Parameters", true);
    AddText(kLineBreak);
    AddHeading("Header", true);
    ShowDatagramHeader(record);
    AddHeading("Data", true);
    // One pass over the text: asking for field n afresh each time would rescan it n times.
    const CEM3Handler* handler = GetDocument().HandlerAs<CEM3Handler>();
    InstallFieldCursor cursor(record);
    std::string field;
    while (cursor.Next(field)) AddField(handler ? handler->GetLabel(field.substr(0, 3)) : "??", field, true);
    AddText(kLineBreak);
    // Without Show Raw the display ends after the fields.
    if (!m_bShowRaw) return;
    const BoundedReader r = record.reader();
    AddHeading("Raw Header", false);
    for (uint64_t i = 0; i < em::kInstallText; ++i) {
        // Breaks before bytes 0, 10 and 20 put the raw header ten bytes to a line.
        if (i == 0 || i == 10 || i == 20) AddText(kLineBreak);
        AddHexWord(r.u8(i), true, 0);
    }
    AddText(kLineBreak);
    AddText(kLineBreak);
    AddHeading("Raw Askii Data", true);
    // Up to the text's zero byte, or to the datagram's end when it has none.
    AddRawText(r.text(em::kInstallText, r.size() - em::kInstallText), true, 0);
}

void CEM3Daskel::ShowUnknownDatagram(const CEM3Data& record) {
    const BoundedReader r = record.reader();
    ClearText();
    AddTitle("Unknown File Type", true);
    AddText(kLineBreak);
    AddText(kLineBreak);
    AddField("NoBytes In datagram", static_cast<int32_t>(record.m_nLength), true);
    AddField("1st 20 bytes > ", "", false);
    for (uint64_t i = 0; i < 20; ++i) {
        // Breaks before bytes 0 and 10 give two lines of ten bytes.
        if (i == 0 || i == 10) AddText(kLineBreak);
        AddHexWord(r.u8(i), true, 0);
    }
}

// ---------------------------------------------------------------- the typed displays' frame

BoundedReader CEM3Daskel::OpenTypedDisplay(const CEM3Data& record) {
    // Refreshed before BodyReader is made, as that reader takes its byte order from this flag.
    m_bSwap = DocumentSwap();
    ClearText();
    AddTitle(std::string("EM3 ") + CEM3Data::GetTypeName(record.GetType()) + " Datagram", true);
    AddText(kLineBreak);
    AddHeading("Header", true);
    ShowDatagramHeader(record);
    AddHeading("Header Parameters", true);
    return BodyReader(record);
}

void CEM3Daskel::EndParameters() {
    AddText(kLineBreak);
    AddText(kLineBreak);
}

void CEM3Daskel::CloseTypedDisplay(const CEM3Data& record) {
    // Without Show Raw a typed display ends here.
    if (!m_bShowRaw) return;
    const BoundedReader r = record.reader();
    AddText(kLineBreak);
    AddText(kLineBreak);
    AddHeading("Raw Data (Complete)", false);
    // The four length-word bytes plus the declared length: a datagram with m_nLength 12 dumps 16
    // bytes, one line of sixteen.
    const uint64_t end = uint64_t(record.m_nLength) + 4;
    for (uint64_t i = 0; i < end; ++i) {
        if (i % 16 == 0) AddText(kLineBreak);
        AddHexByte(r.u8(i), true, 0);
    }
}

void CEM3Daskel::ShowTableHeader(const EmEntryTable& table) {
    // For a numbered table of two "%-6s" columns named Depth and Range the header reads "[]  Depth
    // Range ", with "RAW DATA" appended under Show Raw.
    std::string line = table.numbered ? "[]  " : "";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) line += ' ';
        line += Format(table.nameFormat, table.columns[i].name);
    }
    if (m_bShowRaw) line += kRawData;
    line += kLineBreak;
    const int width = m_bShowRaw ? kRawRuleWidth : kRuleWidth;
    AddRule(width);
    AddRawText(line, false, 0);
    AddRule(width);
}

void CEM3Daskel::ShowEntry(const BoundedReader& r, const EmEntryTable& table, uint64_t offset, int number) {
    // Requiring the whole entry first means a short entry throws before any part of its line is
    // written.
    r.require(offset, table.entrySize);
    std::string line = table.numbered ? Format("%-4i", number) : "";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) line += ' ';
        const EmEntryColumn& c = table.columns[i];
        line += formatValue(c.format, readValue(r, offset + c.offset, c.type));
    }
    if (m_bShowRaw) {
        line += table.rawLead;
        for (uint64_t i = 0; i < table.entrySize; ++i) {
            line += Format("%02x", static_cast<unsigned>(r.u8(offset + i)));
            // With entrySize 2 and bytes 0a and ff the raw part reads "0a ff", or "0a ff " when
            // rawTrailingBlank is set.
            if (i + 1 < table.entrySize || table.rawTrailingBlank) line += ' ';
        }
    }
    AddRawText(line, true, 0);
    AddText(kLineBreak);
}

bool CEM3Daskel::ShowHeldEntry(const BoundedReader& r, const EmEntryTable& table, uint64_t offset, int number) {
    // Checked with has rather than require, so a missing entry ends the table with the note
    // written here and a false return, not a throw that would end the whole display.
    if (!r.has(offset, table.entrySize)) {
        AddNote(RecordEnds{r.size(), offset, table.entrySize});
        return false;
    }
    ShowEntry(r, table, offset, number);
    return true;
}

uint64_t CEM3Daskel::ShowEntriesToLength(const CEM3Data& record, const BoundedReader& r, const EmEntryTable& table,
                                         uint64_t offset, uint64_t count) {
    // The start offset is compared with the declared length, not the held bytes; for offset 32,
    // entrySize 16, count 5 and m_nLength 64, entries at 32 and 48 are shown and 64 is returned.
    for (uint64_t k = 0; k < count && offset < record.m_nLength; ++k, offset += table.entrySize)
        if (!ShowHeldEntry(r, table, offset, 0)) return UINT64_MAX;
    return offset;
}

void CEM3Daskel::ShowCountedEntries(const BoundedReader& r, const EmEntryTable& table, uint64_t offset,
                                    uint64_t count) {
    // Entries are numbered from 1; a huge count stops at the first entry the buffer lacks, after
    // its note.
    for (uint64_t k = 0; k < count; ++k)
        if (!ShowHeldEntry(r, table, offset + k * table.entrySize, static_cast<int>(k + 1))) return;
}

}  // namespace daskel
