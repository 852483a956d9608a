// The 7k record list: one row per record, texts computed once.
#pragma once

#include <cstddef>
#include <string>

#include "daskel/ListRows.h"
#include "s7k_data.h"

namespace daskel {

constexpr int kS7kColumnCount = 3;
extern const char* const kS7kColumnHeadings[kS7kColumnCount];  // "Record", "Time Tag", "Pkt Pos"
extern const int kS7kColumnWidths[kS7kColumnCount];            // 110, 70, 50

// The row of the record at `index`: its three texts, its image (IMAGE_HEADER
// for the 7200 file header) and keys that order as the three callbacks below.
// `scratch` is room for one text, kept by the caller across rows.
void Make7kRow(const C7kData& record, std::size_t index, ListRowBuilder& row, std::string& scratch);

// The three sort callbacks of the list: -1, 0 or 1; 0 when either record is null.
int CompareRecordType(const C7kData* a, const C7kData* b);
int CompareNothing(const C7kData* a, const C7kData* b);
// The third, CompareRecordIndex, is shared with the other formats (indexed_record.h).

}  // namespace daskel
