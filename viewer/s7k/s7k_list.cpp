#include "s7k_list.h"

#include "s7k_text.h"

namespace daskel {

const char* const kS7kColumnHeadings[kS7kColumnCount] = {"Record", "Time Tag", "Pkt Pos"};
const int kS7kColumnWidths[kS7kColumnCount] = {110, 70, 50};

C7kRowTexts Make7kRowTexts(const C7kData& record) {
    C7kRowTexts row;
    const uint32_t type = record.GetRecordType();
    // The type is shown as "%d": the bits of the u32 read as a signed int.
    appendInt(row.text[0], static_cast<int32_t>(type));
    Time7k t;
    record.GetTime(t);
    row.text[1] = timeText(t, 5, 2);
    appendInt(row.text[2], record.m_nIndex);
    row.image = type == 7200 ? 1 : 0;
    return row;
}

int CompareRecordType(const C7kData* a, const C7kData* b) {
    if (!a || !b) return 0;
    const uint32_t x = a->GetRecordType();
    const uint32_t y = b->GetRecordType();
    return x > y ? 1 : x < y ? -1 : 0;
}

int CompareNothing(const C7kData*, const C7kData*) { return 0; }

}  // namespace daskel
