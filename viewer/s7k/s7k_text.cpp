/*
 * Formats integers, fixed-point doubles and 7k time stamps into a caller's string with
 * std::to_chars, so the text never depends on the process locale. Each appender pads on the left
 * with spaces up to a minimum width, as printf's width does. appendTime chains the integer and
 * fixed appenders, and timeText wraps it for callers that want a new string.
 */
#include "s7k_text.h"

#include <charconv>
#include <cmath>

namespace daskel {

namespace {

void appendPadded(std::string& out, const char* begin, const char* end, int width) {
    // The pad is the width minus the text's length; a text already as wide or wider gets no spaces
    // and is never cut, e.g. width 2 and "7" give " 7", width 2 and "123" give "123".
    for (long pad = width - (end - begin); pad > 0; --pad) out.push_back(' ');
    out.append(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

void appendInt(std::string& out, long long v, int width) {
    // 24 characters hold the longest long long text, the 20 of its most negative value with its
    // sign.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    appendPadded(out, buf, res.ptr, width);
}

void appendFixed(std::string& out, double v, int width, int precision) {
    if (std::isnan(v) || std::isinf(v)) {
        // to_chars and printf agree on the digits but not on the spelling of these.
        const char* text = std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf");
        const std::string s(text);
        appendPadded(out, s.data(), s.data() + s.size(), width);
        return;
    }
    // Sized so that to_chars never runs out of room for any finite double at the precisions used
    // here.
    char buf[400];  // the largest double in fixed notation has 309 integer digits
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    appendPadded(out, buf, res.ptr, width);
}

std::string timeText(const Time7k& t, int width, int decimals) {
    std::string s;
    s.reserve(24);
    appendTime(s, t, width, decimals);
    return s;
}

void appendTime(std::string& s, const Time7k& t, int width, int decimals) {
    appendInt(s, t.year);
    s.push_back(' ');
    appendInt(s, t.day);
    s.push_back(' ');
    appendInt(s, t.hours, 2);
    s.push_back(':');
    appendInt(s, t.minutes, 2);
    s.push_back(':');
    appendFixed(s, t.seconds, width, decimals);
}

}  // namespace daskel
