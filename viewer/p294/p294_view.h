// CP294Daskel: the line list and the descriptor display of a P2/94 document.
#pragma once

#include <cstddef>
#include <vector>

#include "daskel/BaseDaskel.h"
#include "p294_handler.h"

namespace daskel {

class CP294Daskel : public CBaseDaskel {
public:
    // The list stands at the left with this width whatever the window's size.
    static constexpr int kListWidth = 180;

    using CBaseDaskel::CBaseDaskel;

    // "DataGram" 110, "Pkt Pos" 50.
    std::vector<ListColumn> Columns() const override;
    int FixedListWidth() const override { return kListWidth; }
    // One row per line: its code (sorted by code number) and its position.
    bool FillList() override;
    // Selects row 1, then row 0: with two rows or more, row 1 is shown first.
    void OnInitialUpdate() override;
    // Only lines that begin with 'E', 'H' or 'T' are shown; another leaves the pane as it was.
    bool ShowsRecord(std::size_t record) const override;
    // The line's fields by its descriptor, then its hex dump when Show Raw is on.
    void ShowRecord(std::size_t record) override;

    // Title and fields ("Unknown Type" without a descriptor), then the line under "ASKII Data".
    void ShowFields(const CP294Data& line, const P294Field* descriptor);

    // The document's lines (none when the document holds another handler).
    const std::vector<CP294Data>& Records() const;
};

// The list's code-number sort: the code numbers compared as unsigned 32-bit
// values; 1, -1 or 0; 0 when either line is null.
int CompareCodeNumber(const CP294Data* a, const CP294Data* b);

}  // namespace daskel
