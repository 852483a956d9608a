// The beginning shared by the record classes whose list sorts by position in the file.
#pragma once

#include <cstdint>

namespace daskel {

struct IndexedRecord {
    const uint8_t* m_pBuffer = nullptr;
    int m_nIndex = 0;  // position in the file, from 1
};

// The list's position sort: 1, -1 or 0 as a's position is greater, smaller or
// equal, compared as unsigned 32-bit values; 0 when either record is null.
inline int CompareRecordIndex(const IndexedRecord* a, const IndexedRecord* b) {
    if (!a || !b) return 0;
    const uint32_t x = static_cast<uint32_t>(a->m_nIndex);
    const uint32_t y = static_cast<uint32_t>(b->m_nIndex);
    return x > y ? 1 : x < y ? -1 : 0;
}

}  // namespace daskel
