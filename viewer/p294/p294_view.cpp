/*
 * Lists every stored P2/94 line in two sortable columns: its code and its index. A selected line's
 * fields are shown through its descriptor, followed by the line's text and, when m_bShowRaw is
 * set, its bytes. Records are fetched from the document's handler on each call, so a document
 * without a CP294Handler gives an empty list rather than a failure.
 */
#include "p294_view.h"

#include <string>

#include "daskel/Document.h"
#include "daskel/Format.h"

namespace daskel {

namespace {

// Only lines starting with E, H or T are shown; an empty line maps to '\0' and is not.
bool displayable(const CP294Data& line) {
    const char first = line.Line().empty() ? '\0' : line.Line()[0];
    return first == 'E' || first == 'H' || first == 'T';
}

}  // namespace

const std::vector<CP294Data>& CP294Daskel::Records() const {
    // The static empty vector lets callers still receive a reference when the handler is missing.
    static const std::vector<CP294Data> none;
    const CP294Handler* handler = GetDocument().HandlerAs<CP294Handler>();
    return handler ? handler->records() : none;
}

std::vector<ListColumn> CP294Daskel::Columns() const { return {{"DataGram", 110}, {"Pkt Pos", 50}}; }

bool CP294Daskel::FillList() {
    const std::vector<CP294Data>& records = Records();
    std::string number;
    FillRows(records.size(), [&](std::size_t i, ListRowBuilder& row) {
        const CP294Data& line = records[i];
        row.Record(i);
        // Only lines starting with H get the header image; every other line gets the record image,
        // empty lines included.
        row.Image(line.Line().substr(0, 1) == "H" ? IMAGE_HEADER : IMAGE_RECORD);
        // Both keys order as unsigned 32-bit values.
        row.Cell(line.GetCode(), static_cast<std::int64_t>(static_cast<uint32_t>(line.GetCodeNumber())));
        number = Format("%d", line.m_nIndex);
        row.Cell(number, static_cast<std::int64_t>(static_cast<uint32_t>(line.m_nIndex)));
    });
    return true;
}

void CP294Daskel::OnInitialUpdate() {
    CBaseDaskel::OnInitialUpdate();
    // A list of one row or none is left as it is. Otherwise row 1 is selected first and then row
    // 0, leaving the first row selected.
    if (Rows().size() < 2) return;
    SelectRow(1);
    SelectRow(0);
}

bool CP294Daskel::ShowsRecord(std::size_t record) const {
    const std::vector<CP294Data>& records = Records();
    return record < records.size() && displayable(records[record]);
}

void CP294Daskel::ShowRecord(std::size_t record) {
    const std::vector<CP294Data>& records = Records();
    // An index past the end shows nothing and leaves the text as it was.
    if (record >= records.size()) return;
    const CP294Data& line = records[record];
    // A null descriptor leads to the "Unknown Type" title, and the line's text is still shown.
    ShowFields(line, line.FindDescriptor());
    if (m_bShowRaw) ShowRawBinary(line.m_pBuffer, line.m_nLength);
}

void CP294Daskel::ShowFields(const CP294Data& line, const P294Field* descriptor) {
    ClearText();
    if (descriptor) {
        AddTitle(descriptor[0].label, true);
        AddText("\r\n");
        // The tab after each label counts towards the label tabs that follow it.
        for (const P294Field* row = descriptor + 1; row->label[0] != '\0'; ++row)
            AddField(std::string(row->label) + "\t", std::string(TrimLeftBlanks(line.GetField(row->start, row->length))),
                     true);
    } else {
        AddTitle("Unknown Type", true);
    }
    AddText("\r\n");
    AddText("\r\n");
    AddHeading("ASKII Data", true);
    AddText("\r\n");
    // The whole line is shown, end-of-line characters included.
    AddRawText(std::string(line.Line()), false, 0);
}

int CompareCodeNumber(const CP294Data* a, const CP294Data* b) {
    // A null on either side counts as equal.
    if (!a || !b) return 0;
    const uint32_t x = static_cast<uint32_t>(a->GetCodeNumber());
    const uint32_t y = static_cast<uint32_t>(b->GetCodeNumber());
    return x > y ? 1 : x < y ? -1 : 0;
}

}  // namespace daskel
