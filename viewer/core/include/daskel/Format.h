#pragma once
// Number and text formatting that ignores the process locale (a GUI sets it
// from the environment, and a comma decimal must never reach a display).
#include <cstdarg>
#include <string>

namespace daskel {

// printf into a std::string in the "C" locale. Text is 8-bit (Latin-1) bytes.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

}  // namespace daskel
