#include "raw_fields.h"

namespace daskel {

const RawGroupLayout kRawGroupLayouts[] = {
    // Odometer: the first group starts at the table's last name; no blank line before the groups.
    {311, {3, 4}, 2, 5, 0, false},
    // Gyro and echo sounder: always fourteen groups after the named first reading.
    {410, {4, 5, 6}, 3, 7, 14, true},
    {411, {4, 5, 6}, 3, 7, 14, true},
    // Motion: always six groups after the named first reading.
    {889, {4, 5, 6, 7, 8}, 5, 9, 6, true},
    {1012, {9, 10}, 2, 11, 0, true},
    {1020, {9, 10, 11, 12}, 4, 13, 0, true},
    {1112, {3, 4, 5, 6, 7, 8}, 6, 9, 0, true},
    {1401, {4, 5, 6}, 3, 6, 0, true},
    {1405, {4, 5, 6}, 3, 7, 0, true},
};
const std::size_t kRawGroupLayoutsCount = sizeof kRawGroupLayouts / sizeof kRawGroupLayouts[0];

std::size_t RawFieldTable::FieldCount() const {
    std::size_t n = 0;
    while (names[n + 1][0] != '\0') ++n;
    return n;
}

namespace {

template <class T>
const T* findByCode(const T* table, std::size_t count, int code) {
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].code == code) return &table[i];
    return nullptr;
}

}  // namespace

const RawFieldTable* FindRawHeaderTable(int code) { return findByCode(kRawHeaderTables, kRawHeaderTablesCount, code); }
const RawFieldTable* FindRawDataTable(int code) { return findByCode(kRawDataTables, kRawDataTablesCount, code); }
const RawGroupLayout* FindRawGroupLayout(int code) { return findByCode(kRawGroupLayouts, kRawGroupLayoutsCount, code); }

}  // namespace daskel
