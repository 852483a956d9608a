// Locale-free number texts for the 7k list and header block.
#pragma once

#include <string>

#include "s7k_data.h"

namespace daskel {

// printf's "%*d" of v.
void appendInt(std::string& out, long long v, int width = 0);
// printf's "%*.*f" of v, always with a '.' whatever the process locale.
void appendFixed(std::string& out, double v, int width, int precision);

// "%d %d %2d:%2d:%5.2f" (list, decimals 2) or "%d %d %2d:%2d:%6.3f" (header, decimals 3)
// of year, day, hours, minutes and seconds.
std::string timeText(const Time7k& t, int width, int decimals);
void appendTime(std::string& out, const Time7k& t, int width, int decimals);

}  // namespace daskel
