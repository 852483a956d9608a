// CRawDaskel: the line list and the displays of a text-log document.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "daskel/BaseDaskel.h"
#include "raw_fields.h"
#include "raw_handler.h"

namespace daskel {

class CRawDaskel : public CBaseDaskel {
public:
    // The list stands at the left with this width whatever the window's size.
    static constexpr int kListWidth = 300;

    using CBaseDaskel::CBaseDaskel;

    // "RecordType" 80, "Description" 70, "Time Tag" 95, "Pkt Pos" 55.
    std::vector<ListColumn> Columns() const override;
    int FixedListWidth() const override { return kListWidth; }
    // One row per line; every line's number becomes its row.
    bool FillList() override;
    // An empty line, or a row without a line, leaves the pane as it was.
    bool ShowsRecord(std::size_t record) const override;
    // The line's display by its record code, then its hex dump when Show Raw is on.
    void ShowRecord(std::size_t record) override;
    // A selection that shows nothing new leaves the pane where the user scrolled it.
    bool MovesToTopAfterEverySelection() const override { return false; }

    // The display of a line, chosen by its record code.
    void ShowLine(std::string_view line);
    // The table's title and named fields ("Unknown Type" without a table),
    // then, when showAscii is set, the line itself under "ASKII Data".
    void ShowDataLine(std::string_view line, const RawFieldTable* table, bool showAscii);
    void ShowHeaderLine(std::string_view line, const RawFieldTable& table);
    // The named fields, then the line's groups of readings, then the line itself.
    void ShowGroupLine(std::string_view line, const RawFieldTable& table, const RawGroupLayout& layout);

    // The document's lines (none when the document holds another handler).
    const std::vector<RawLine>& Lines() const;

private:
    void AddAsciiPart(std::string_view line);
};

}  // namespace daskel
