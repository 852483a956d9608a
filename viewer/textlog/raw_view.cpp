/*
 * Fills the line list of a text-log document and shows the selected line as labelled fields.
 * FillList gives each stored line a row and renumbers it to that row. ShowLine uses field 3 of a
 * code-105 line to pick a header table; any other line gets a data table, and possibly a group
 * layout, by its own code. Each display ends with the line itself under "ASKII Data", followed by
 * a hex dump when m_bShowRaw is set.
 */
#include "raw_view.h"

#include <string>

#include "daskel/Document.h"
#include "daskel/Format.h"
#include "raw_line.h"
#include "text_lines.h"

namespace daskel {

namespace {

// GetRecordCode reads four characters when the fourth is a digit, so a line starting "1050," is
// code 1050 to the display, while the list, reading three characters, marks it as a header.
constexpr int kHeaderCode = 105;

// The list tells header lines by their first three characters, the display by their record code.
bool listedAsHeader(std::string_view line) { return line.substr(0, 3) == "105"; }

}  // namespace

// The static empty vector lets callers check the size and index without a null test when the
// document holds another handler.
const std::vector<RawLine>& CRawDaskel::Lines() const {
    static const std::vector<RawLine> none;
    const CRawHandler* handler = GetDocument().HandlerAs<CRawHandler>();
    return handler ? handler->lines() : none;
}

std::vector<ListColumn> CRawDaskel::Columns() const {
    return {{"RecordType", 80}, {"Description", 70}, {"Time Tag", 95}, {"Pkt Pos", 55}};
}

bool CRawDaskel::FillList() {
    CRawHandler* handler = GetDocument().HandlerAs<CRawHandler>();
    if (!handler) return CBaseDaskel::FillList();
    std::vector<RawLine>& lines = handler->lines();
    std::string number;
    FillRows(lines.size(), [&](std::size_t i, ListRowBuilder& row) {
        RawLine& entry = lines[i];
        // This overwrites the 1-based file order set by the read with the row index, which starts
        // at 0.
        entry.number = static_cast<int>(i);
        const std::string_view line = entry.view();
        const std::string_view field1 = GetField(line, 1);
        // Sort keys: field 1; the device name (field 4 of a header line, else field 2); field 3; the row.
        const std::string_view nameKey = GetField(line, GetRecordCode(line) == kHeaderCode ? 4 : 2);
        const std::string_view timeKey = GetField(line, 3);
        number = Format("%d", entry.number);
        row.Record(i);
        if (listedAsHeader(line)) {
            row.Image(IMAGE_HEADER);
            row.Cell(GetField(line, 3), field1);
            row.Cell(GetField(line, 4), nameKey);
            row.Cell(GetField(line, 2), timeKey);
            row.Cell(number, entry.number);
        } else if (line.substr(0, 1) == "H") {
            row.Image(IMAGE_HEADER);
            row.Cell(line, field1);
            row.Cell("??", nameKey);
            row.Cell("??", timeKey);
            row.Cell("??", entry.number);
        } else {
            row.Image(IMAGE_RECORD);
            row.Cell(field1, field1);
            row.Cell(GetField(line, 2), nameKey);
            row.Cell(GetTimeField(line, field1), timeKey);
            row.Cell(number, entry.number);
        }
    });
    return true;
}

bool CRawDaskel::ShowsRecord(std::size_t record) const {
    const std::vector<RawLine>& lines = Lines();
    // A zero length leaves ShowRecord nothing to draw, so returning false keeps the pane
    // unchanged.
    return record < lines.size() && lines[record].length != 0;
}

void CRawDaskel::ShowRecord(std::size_t record) {
    const std::vector<RawLine>& lines = Lines();
    if (record >= lines.size()) return;
    const std::string_view line = lines[record].view();
    if (line.empty()) return;
    ShowLine(line);
    if (m_bShowRaw) ShowRawBinary(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

void CRawDaskel::ShowLine(std::string_view line) {
    const int code = GetRecordCode(line);
    if (code == kHeaderCode) {
        // The leading integer of field 3 picks the header table; when none matches, the line shows
        // as "Unknown Type" with its ASCII part.
        const RawFieldTable* table = FindRawHeaderTable(ParseLeadingInt(GetField(line, 3)));
        if (table) ShowHeaderLine(line, *table);
        else ShowDataLine(line, nullptr, true);
        return;
    }
    const RawFieldTable* table = FindRawDataTable(code);
    // A layout is looked up only when a table exists, since the layout's labels index that table's
    // names.
    const RawGroupLayout* groups = table ? FindRawGroupLayout(code) : nullptr;
    if (groups) ShowGroupLine(line, *table, *groups);
    else ShowDataLine(line, table, true);
}

void CRawDaskel::ShowDataLine(std::string_view line, const RawFieldTable* table, bool showAscii) {
    ClearText();
    if (table) {
        AddTitle(table->names[0], true);
        AddText("\r\n");
        // The loop stops at the closing "", so fields past the table's names appear only in the
        // ASCII part.
        for (int k = 1; table->names[k][0] != '\0'; ++k) AddField(table->names[k], std::string(GetField(line, k)), true);
    } else {
        AddTitle("Unknown Type", true);
    }
    if (showAscii) AddAsciiPart(line);
}

void CRawDaskel::ShowHeaderLine(std::string_view line, const RawFieldTable& table) { ShowDataLine(line, &table, true); }

void CRawDaskel::ShowGroupLine(std::string_view line, const RawFieldTable& table, const RawGroupLayout& layout) {
    ShowDataLine(line, &table, false);
    if (layout.blankLine) AddText("\r\n");
    // With the 1405 layout (size 3, first field 7) and 13 commas, groups start at fields 7 and 10
    // and stop at 13; code 410's fixed 14 groups ignore the comma count.
    const int commas = CountCommas(line);
    // Either a fixed number of groups, or groups while their first field lies below the comma count.
    for (int k = 0, f = layout.firstField; layout.groups ? k < layout.groups : f < commas; ++k, f += layout.size)
        for (int j = 0; j < layout.size; ++j)
            AddField(table.names[layout.labels[j]], std::string(GetField(line, f + j)), true);
    AddAsciiPart(line);
}

void CRawDaskel::AddAsciiPart(std::string_view line) {
    AddText("\r\n");
    AddText("\r\n");
    AddHeading("ASKII Data", true);
    AddText("\r\n");
    AddRawText(std::string(line), false, 0);
}

}  // namespace daskel
