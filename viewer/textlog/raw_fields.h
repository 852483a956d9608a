// The vocabulary of the text log: the field names of each record code, and
// the repeated groups that some data lines carry after their named fields.
#pragma once

#include <cstddef>

namespace daskel {

// The field names of one record code: names[0] is the display title,
// names[k] names field k, and an empty string ends the list.
struct RawFieldTable {
    int code;
    const char* const* names;
    // The number of field names (the title and the closing "" not counted).
    std::size_t FieldCount() const;
};

// Chosen for a header line by the code in its field 3.
extern const RawFieldTable kRawHeaderTables[];
extern const std::size_t kRawHeaderTablesCount;
// Chosen for a data line by its record code.
extern const RawFieldTable kRawDataTables[];
extern const std::size_t kRawDataTablesCount;

// The table of a code, or null when the code has none.
const RawFieldTable* FindRawHeaderTable(int code);
const RawFieldTable* FindRawDataTable(int code);

// A data line whose fields go on in groups of the same reading after its
// named fields. Each group field is labelled by a name of the code's table.
struct RawGroupLayout {
    int code;
    int labels[6];      // table elements that label the group's fields, in group order
    int size;           // fields per group (the labels used)
    int firstField;     // field number of the first group shown after the named fields
    int groups;         // that many groups; 0: groups while their first field is below the comma count
    bool blankLine;     // a blank line between the named fields and the groups
};

extern const RawGroupLayout kRawGroupLayouts[];
extern const std::size_t kRawGroupLayoutsCount;

// The group layout of a record code, or null when its lines carry no groups.
const RawGroupLayout* FindRawGroupLayout(int code);

}  // namespace daskel
