// The P2/94 record descriptors: for each record code or code pattern, the
// label, first column and length of each field the viewer shows.
#pragma once

#include <cstddef>

namespace daskel {

// One row of a descriptor table. Row 0 holds the title; a row of length 0 is
// a text row (its label with an empty value); a row with an empty label ends the table.
struct P294Field {
    const char* label;
    int start;   // first column, from 1
    int length;  // columns
};

// A five-character record code in which column 4, column 5 or both may be 'x'.
struct P294Pattern {
    const char* code;
    const P294Field* table;
};

extern const P294Pattern kP294Patterns[];
extern const std::size_t kP294PatternsCount;

}  // namespace daskel
