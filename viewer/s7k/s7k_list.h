// The 7k record list: one row per record, texts computed once.
#pragma once

#include <cstddef>
#include <string>

#include "s7k_data.h"

namespace daskel {

constexpr int kS7kColumnCount = 3;
extern const char* const kS7kColumnHeadings[kS7kColumnCount];  // "Record", "Time Tag", "Pkt Pos"
extern const int kS7kColumnWidths[kS7kColumnCount];            // 110, 70, 50

// Texts and image of one record's row.
struct C7kRowTexts {
    std::string text[kS7kColumnCount];
    int image = 0;  // 1 for the 7200 file header, else 0
};
C7kRowTexts Make7kRowTexts(const C7kData& record);

// The three sort callbacks of the list: -1, 0 or 1; 0 when either record is null.
int CompareRecordType(const C7kData* a, const C7kData* b);
int CompareNothing(const C7kData* a, const C7kData* b);
// The third, CompareRecordIndex, is shared with the other formats (indexed_record.h).

}  // namespace daskel
