#include "raw_line.h"

#include <climits>
#include <cstdint>

namespace daskel {

namespace {

// White space as the "C" locale knows it; never a byte above 0x7F.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimLeft(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

}  // namespace

std::string_view GetField(std::string_view line, int n) {
    std::size_t start = 0;
    std::size_t comma = line.find(',');
    for (int i = 1; i < n && comma != std::string_view::npos; ++i) {
        start = comma + 1;
        comma = line.find(',', start);
    }
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    return trimLeft(line.substr(start, end - start));
}

int CountCommas(std::string_view line) {
    int n = 0;
    for (char c : line) n += c == ',';
    return n;
}

int ParseLeadingInt(std::string_view text) {
    text = trimLeft(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Accumulated as a negative number so that INT_MIN fits; held there and at INT_MAX.
    int64_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) break;
        value = value * 10 - (c - '0');
        if (value < INT64_C(-1) - INT_MAX) value = INT64_C(-1) - INT_MAX;
    }
    if (negative) return static_cast<int>(value);
    return value < -INT_MAX ? INT_MAX : static_cast<int>(-value);
}

int GetRecordCode(std::string_view line) {
    const std::size_t digits = line.size() >= 4 && isDigit(line[3]) ? 4 : 3;
    return ParseLeadingInt(line.substr(0, digits));
}

std::string_view GetTimeField(std::string_view line, std::string_view field1) {
    return GetField(line, field1 == "351" ? 6 : 3);
}

}  // namespace daskel
