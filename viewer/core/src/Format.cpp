/*
 * Does printf-style formatting into a std::string, always in the C locale, so numbers print with a
 * dot whatever the process locale is. FormatV switches only the calling thread's locale for the
 * call and then restores it.
 */
#include "daskel/Format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace daskel {
namespace {

// The "C" locale, made once and never freed (it outlives every caller).
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::string FormatV(const char* fmt, va_list args) {
    const locale_t previous = uselocale(CLocale());
    char small[256];
    va_list copy;
    // vsnprintf consumes a va_list, so the first try uses a copy and the second pass can still use
    // args.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string out;
    // Output that fits in 256 bytes needs one pass; a negative result leaves the string empty.
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, args);
        out.assign(big.data(), static_cast<std::size_t>(n));
    }
    uselocale(previous);
    return out;
}

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = FormatV(fmt, args);
    va_end(args);
    return out;
}

}  // namespace daskel
