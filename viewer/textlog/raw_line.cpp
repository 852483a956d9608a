/*
 * Splits a text-log line on commas and counts them, and reads its record code from three or four
 * leading characters; GetTimeField picks field 6 for lines whose field 1 is 351.
 */
#include "raw_line.h"

#include "text_lines.h"

namespace daskel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view GetField(std::string_view line, int n) {
    std::size_t start = 0;
    std::size_t comma = line.find(',');
    for (int i = 1; i < n && comma != std::string_view::npos; ++i) {
        start = comma + 1;
        comma = line.find(',', start);
    }
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    return TrimLeftBlanks(line.substr(start, end - start));
}

int CountCommas(std::string_view line) {
    int n = 0;
    for (char c : line) n += c == ',';
    return n;
}

int GetRecordCode(std::string_view line) {
    // "1012,…" has the digit '2' fourth and gives 1012; "105,…" has a comma fourth and gives 105.
    const std::size_t digits = line.size() >= 4 && isDigit(line[3]) ? 4 : 3;
    return ParseLeadingInt(line.substr(0, digits));
}

std::string_view GetTimeField(std::string_view line, std::string_view field1) {
    return GetField(line, field1 == "351" ? 6 : 3);
}

}  // namespace daskel
