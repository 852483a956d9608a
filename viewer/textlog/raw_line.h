// The fields of one text-log line: comma-separated, numbered from 1.
#pragma once

#include <string>
#include <string_view>

namespace daskel {

// Field n of the line: the text between its (n-1)-th and n-th comma, leading
// white space stripped, nothing stripped at its end (the last field keeps the
// line's end-of-line characters). n below 1 gives field 1; n beyond the last
// field gives the last field.
std::string_view GetField(std::string_view line, int n);

// The number of commas in the line.
int CountCommas(std::string_view line);

// The record code: the decimal value of the first four characters when the
// fourth is a digit, else of the first three (fewer when the line is
// shorter), read as atoi reads (leading white space and a sign accepted,
// stopping at the first non-digit, 0 without a digit).
int GetRecordCode(std::string_view line);

// The time field of a data line: field 6 when field 1 is "351", else field 3.
std::string_view GetTimeField(std::string_view line, std::string_view field1);

}  // namespace daskel
