/*
 * Small helpers for output: a name for each character format, and a clamp that fits large counts
 * into an int progress range.
 */
#include "daskel/Output.h"

#include <climits>

namespace daskel {

const char* CharFormatName(CharFormat format) {
    switch (format) {
    case CharFormat::Title: return "title";
    case CharFormat::Heading: return "heading";
    case CharFormat::Label: return "label";
    case CharFormat::Raw: return "raw";
    case CharFormat::Normal: return "normal";
    }
    return "?";
}

int ProgressCount(std::uint64_t count) {
    // 5000000000 becomes INT_MAX; smaller counts pass unchanged.
    return count > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

}  // namespace daskel
