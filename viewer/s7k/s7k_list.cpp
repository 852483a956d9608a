#include "s7k_list.h"

#include "s7k_text.h"

namespace daskel {

const char* const kS7kColumnHeadings[kS7kColumnCount] = {"Record", "Time Tag", "Pkt Pos"};
const int kS7kColumnWidths[kS7kColumnCount] = {110, 70, 50};

void Make7kRow(const C7kData& record, std::size_t index, ListRowBuilder& row, std::string& scratch) {
    const uint32_t type = record.GetRecordType();
    row.Record(index);
    row.Image(type == 7200 ? IMAGE_HEADER : IMAGE_RECORD);
    // The type is shown as "%d": the bits of the u32 read as a signed int; it sorts as the u32.
    scratch.clear();
    appendInt(scratch, static_cast<int32_t>(type));
    row.Cell(scratch, static_cast<std::int64_t>(type));
    Time7k t;
    record.GetTime(t);
    scratch.clear();
    appendTime(scratch, t, 5, 2);
    row.Cell(scratch);
    // Positions sort as unsigned 32-bit values.
    scratch.clear();
    appendInt(scratch, record.m_nIndex);
    row.Cell(scratch, static_cast<std::int64_t>(static_cast<uint32_t>(record.m_nIndex)));
}

int CompareRecordType(const C7kData* a, const C7kData* b) {
    if (!a || !b) return 0;
    const uint32_t x = a->GetRecordType();
    const uint32_t y = b->GetRecordType();
    return x > y ? 1 : x < y ? -1 : 0;
}

int CompareNothing(const C7kData*, const C7kData*) { return 0; }

}  // namespace daskel
