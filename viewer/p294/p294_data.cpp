/*
 * Cuts fixed columns out of a stored P2/94 line and maps a line's five-character code to its
 * descriptor table. The descriptors sit in a hash map built on first use from kP294Patterns; where
 * two patterns share a code, the later one wins.
 */
#include "p294_data.h"

#include <string>
#include <unordered_map>

#include "text_lines.h"

namespace daskel {

namespace {

// The record map, built once from the patterns and never changed.
const std::unordered_map<std::string_view, const P294Field*>& recordMap() {
    static const std::unordered_map<std::string_view, const P294Field*> map = [] {
        std::unordered_map<std::string_view, const P294Field*> m;
        for (std::size_t i = 0; i < kP294PatternsCount; ++i) m[kP294Patterns[i].code] = kP294Patterns[i].table;
        return m;
    }();
    return map;
}

const P294Field* lookUp(std::string_view code) {
    const auto& map = recordMap();
    const auto found = map.find(code);
    return found == map.end() ? nullptr : found->second;
}

}  // namespace

std::string_view CP294Data::GetField(int start, int length) const {
    if (length <= 0 || start < 1) return {};
    const std::string_view line = Line();
    const int64_t first = int64_t{start} - 1;
    const int64_t size = static_cast<int64_t>(line.size());
    // The strict < sends a field that ends exactly on the last character down the rest-of-line
    // path. For "E1000ABC\r\n" (10 characters), GetField(1,5) gives "E1000", and GetField(7,10)
    // gives the rest, "BC\r\n".
    if (first + length < size) return line.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(length));
    // The field reaches the last character: the rest of the line.
    if (first > size) return {};
    const std::string_view rest = line.substr(static_cast<std::size_t>(first));
    return rest.size() >= kFieldLimit ? std::string_view() : rest;
}

int CP294Data::GetCodeNumber() const { return ParseLeadingInt(GetField(2, 4)); }

const P294Field* FindP294Descriptor(std::string_view code) {
    if (const P294Field* table = lookUp(code)) return table;
    if (code.size() < 5) return nullptr;
    std::string pattern(code);
    // Index 4 is column 5. For "E1210" the lookups run E1210, E121x, E12x0, E12xx.
    pattern[4] = 'x';
    if (const P294Field* table = lookUp(pattern)) return table;
    // The pattern is rebuilt from the code so that column 5 is back before only column 4 is
    // replaced.
    pattern = std::string(code);
    pattern[3] = 'x';
    if (const P294Field* table = lookUp(pattern)) return table;
    pattern[4] = 'x';
    return lookUp(pattern);
}

const P294Field* CP294Data::FindDescriptor() const { return FindP294Descriptor(GetCode()); }

}  // namespace daskel
