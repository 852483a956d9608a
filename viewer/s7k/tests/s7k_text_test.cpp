/*
 * Checks the text helpers against the C library. appendFixed must give printf's output for each
 * width and precision, including ties, infinities and NaN. timeText must build the list's time
 * text from the time fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "s7k_text.h"

using namespace daskel;

namespace {

// This gives the reference output. 512 bytes holds even 1e300 in %.6f, which prints over 300
// integer digits.
std::string printfFixed(const char* format, double v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string fixed(double v, int width, int precision) {
    std::string s;
    appendFixed(s, v, width, precision);
    return s;
}

}  // namespace

TEST(S7kText, FixedMatchesPrintfInTheCLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    // 0.125, 0.375 and 2.5 are exact binary ties, 59.999 rounds up to 60.00, and 1e300 and the
    // float maximum print every integer digit.
    const double values[] = {0.0, -0.0, 0.125, 0.375, 2.5, 12.345, 59.999, 59.995, 59.9951, -0.5, 1e300, -1e-300,
                             3.4028234663852886e38, 1.0 / 3.0, inf, -inf, std::nan("")};
    for (double v : values) {
        EXPECT_EQ(fixed(v, 5, 2), printfFixed("%5.2f", v)) << v;
        EXPECT_EQ(fixed(v, 6, 3), printfFixed("%6.3f", v)) << v;
        EXPECT_EQ(fixed(v, 0, 6), printfFixed("%.6f", v)) << v;
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> seconds(0.0f, 60.0f);
    for (int i = 0; i < 20000; ++i) {
        const double v = seconds(rng);
        ASSERT_EQ(fixed(v, 5, 2), printfFixed("%5.2f", v)) << v;
        ASSERT_EQ(fixed(v, 6, 3), printfFixed("%6.3f", v)) << v;
    }
}

TEST(S7kText, TimeTextsOfListAndHeader) {
    Time7k t;
    t.year = 2026;
    t.day = 5;
    t.hours = 7;
    t.minutes = 3;
    t.seconds = 4.5f;
    EXPECT_EQ(timeText(t, 5, 2), "2026 5  7: 3: 4.50");
    EXPECT_EQ(timeText(t, 6, 3), "2026 5  7: 3: 4.500");
    t.hours = 23;
    t.minutes = 59;
    // Seconds that round to 60.00 stay in the seconds field, with no carry into minutes or hours.
    t.seconds = 59.999f;
    EXPECT_EQ(timeText(t, 5, 2), "2026 5 23:59:60.00");
    std::string s;
    appendInt(s, -12, 4);
    // The width is only a minimum, so 123456 is not cut.
    appendInt(s, 123456, 2);
    EXPECT_EQ(s, " -12123456");
}
