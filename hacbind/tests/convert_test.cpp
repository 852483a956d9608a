// Conversions of MATLAB doubles to the kernel's integer types.
#include "common/convert.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace hacbind {
namespace {

// Table-driven checks of the conversions between MATLAB doubles and the kernel's fixed-width
// types. truncateTo truncates toward zero and classifies the input as Inside, Below, Above or
// NotANumber, saturating at the type's limits and giving 0 for NaN. lowBits keeps the
// two's-complement low bits. The angle, amplitude and time helpers combine saturation with that
// narrowing. Each table pairs an input with its exact stored result; k2p63 and k2p64 are 2^63 and
// 2^64, both exact as doubles.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double k2p63 = 9223372036854775808.0;
const double k2p64 = 18446744073709551616.0;

// One row: the double given, the value truncateTo must return and the range class it must report.
template <typename T>
struct Case {
    double in;
    T value;
    Range range;
};

template <typename T>
void expectCases(std::initializer_list<Case<T>> cases)
{
    // ok() must hold exactly when the range is Inside, so a saturated out-of-range result counts
    // as refused.
    for (const Case<T>& c : cases) {
        const Truncated<T> r = truncateTo<T>(c.in);
        EXPECT_EQ(r.value, c.value) << "input " << c.in;
        EXPECT_EQ(r.range, c.range) << "input " << c.in;
        EXPECT_EQ(r.ok(), c.range == Range::Inside) << "input " << c.in;
    }
}

TEST(TruncateTo, UnsignedSixtyFourBitIdentifiers)
{
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Anything above -1 truncates to 0 and is Inside. 2^64 itself is Above because the uint64
    // maximum is no double, while the double just below it, 2^64 - 2048, fits exactly.
    expectCases<std::uint64_t>({
        {2.9, 2, Range::Inside},
        {0.7, 0, Range::Inside},
        {-0.9, 0, Range::Inside},  // truncates to -0, which is 0
        {-1.0, 0, Range::Below},
        {k2p63, std::uint64_t(1) << 63, Range::Inside},  // 2^63 and above without overflow
        {k2p63 * 1.5, (std::uint64_t(3) << 62), Range::Inside},
        {std::nextafter(k2p64, 0.0), 0xFFFFFFFFFFFFF800ull, Range::Inside},
        {k2p64, max, Range::Above},
        {kInf, max, Range::Above},
        {-kInf, 0, Range::Below},
        {kNaN, 0, Range::NotANumber},
    });
}

TEST(TruncateTo, SignedSixtyFourBit)
{
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // -2^63 is exactly the int64 minimum and Inside, and the next double below it is Below. The
    // largest double under 2^63 is 2^63 - 1024 and fits.
    expectCases<std::int64_t>({
        {-2.9, -2, Range::Inside},
        {-k2p63, min, Range::Inside},
        {std::nextafter(-k2p63, -kInf), min, Range::Below},
        {std::nextafter(k2p63, 0.0), 0x7FFFFFFFFFFFFC00ll, Range::Inside},
        {k2p63, max, Range::Above},
        {kNaN, 0, Range::NotANumber},
    });
}

TEST(TruncateTo, ThirtyTwoAndSixteenBit)
{
    // Fractions are dropped before the bounds are checked: 4294967295.9 is Inside, -0.5 truncates
    // to 0 and is Inside, -1.5 truncates to -1 and is Below.
    expectCases<std::uint32_t>({
        {4294967295.9, 4294967295u, Range::Inside},
        {4294967296.0, 4294967295u, Range::Above},
        {-0.5, 0u, Range::Inside},
        {-1.5, 0u, Range::Below},
    });
    expectCases<std::int32_t>({
        {2147483647.5, 2147483647, Range::Inside},
        {2147483648.0, 2147483647, Range::Above},
        {-2147483648.9, -2147483647 - 1, Range::Inside},
        {-2147483649.0, -2147483647 - 1, Range::Below},
        {-3.7, -3, Range::Inside},
        {-kInf, -2147483647 - 1, Range::Below},
    });
    expectCases<std::uint16_t>({
        {65535.99, 65535, Range::Inside},
        {65536.0, 65535, Range::Above},
        {kNaN, 0, Range::NotANumber},
    });
    expectCases<std::int16_t>({
        {-32768.5, -32768, Range::Inside},
        {32768.0, 32767, Range::Above},
    });
}

TEST(LowBits, TwoComplementNarrowing)
{
    // 40000 in 16 bits wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(lowBits<std::int16_t>(std::int32_t(40000)), -25536);
    EXPECT_EQ(lowBits<std::int16_t>(std::int32_t(-3)), -3);
    EXPECT_EQ(lowBits<std::int16_t>(std::int32_t(32767)), 32767);
    EXPECT_EQ(lowBits<std::int16_t>(std::int32_t(32768)), -32768);
    EXPECT_EQ(lowBits<std::uint16_t>(std::int32_t(-1)), 65535);
    EXPECT_EQ(lowBits<std::uint32_t>(std::uint64_t(0x123456789ull)), 0x23456789u);
    EXPECT_EQ(lowBits<std::uint32_t>(std::int64_t(-1)), 0xFFFFFFFFu);
    // 0x80000000 keeps bit 31, the int32 sign bit, so it reads as the int32 minimum.
    EXPECT_EQ(lowBits<std::int32_t>(std::uint64_t(0x80000000ull)), -2147483647 - 1);
    EXPECT_EQ(lowBits<std::int64_t>(std::uint64_t(0xFFFFFFFFFFFFFFFFull)), -1);
}

// Hundredths of a degree to radians and back; the expected radians are the
// products written out in their order of operations.
TEST(PolarAngles, HundredthsOfADegreeAndRadians)
{
    const struct {
        std::int16_t hundredths;
        double rad;
    } cases[] = {
        {9000, 1.5707963267950003},
        {-4500, -0.7853981633975001},
        {0, 0.0},
        {1, 0.01 * 3.14159265359 / 180},
        {-32768, -32768 * 0.01 * 3.14159265359 / 180},
        {32767, 32767 * 0.01 * 3.14159265359 / 180},
    };
    // Every angle converts both ways exactly. Radians are hundredths × 0.01 × 3.14159265359 / 180,
    // across the full int16 range.
    for (const auto& c : cases) {
        EXPECT_EQ(hundredthsToRad(c.hundredths), c.rad) << c.hundredths;
        EXPECT_EQ(radToHundredths(c.rad), c.hundredths) << c.hundredths;
    }
    // Rounding half up, then the low 16 bits; NaN and huge values saturate first.
    const struct {
        double rad;
        std::int16_t stored;
    } writes[] = {
        {0.004999 * 3.14159265359 / 180, 0},
        {-0.0051 * 3.14159265359 / 180, -1},
        {400 * 3.14159265359 / 180, -25536},
        {kNaN, 0},
        {kInf, -1},   // int max, low 16 bits
        {-kInf, 0},   // int min, low 16 bits
    };
    // 400 degrees is 40000 hundredths, which narrows to -25536. +inf saturates to the int maximum,
    // whose low 16 bits are all ones, giving -1.
    for (const auto& w : writes)
        EXPECT_EQ(radToHundredths(w.rad), w.stored) << w.rad;
}

TEST(PolarAmplitude, TruncatedToIntThenLowSixteenBits)
{
    const struct {
        double in;
        std::int16_t stored;
    } cases[] = {
        {40000.0, -25536}, {-3.7, -3}, {3.7, 3}, {32767.9, 32767}, {-32768.0, -32768},
        {65536.0, 0},      {-32769.0, 32767}, {kNaN, 0}, {1e12, -1}, {-1e12, 0},
    };
    // Truncation toward zero, then the low 16 bits: -32769 becomes 32767 and 65536 becomes 0,
    // while ±1e12 saturate to the int limits before narrowing.
    for (const auto& c : cases)
        EXPECT_EQ(amplitudeToStored(c.in), c.stored) << c.in;
}

TEST(HacTimeToSeconds, SecondsPlusTenThousandths)
{
    // 2500 ten-thousandths add 0.25, so 100 and 2500 give 100.25.
    EXPECT_DOUBLE_EQ(hacTimeToSeconds(100, 2500), 100.25);
    EXPECT_EQ(hacTimeToSeconds(5, 0), 5.0);
    EXPECT_EQ(hacTimeToSeconds(4294967295u, 9999), 4294967295.0 + 9999 * 0.0001);
}

// A seek time: the low 32 bits of the truncated seconds, then the low 16
// bits of the truncated ten-thousandths left over.
TEST(SecondsToHacTime, SecondsAndTenThousandths)
{
    const struct {
        double t;
        std::uint32_t seconds;
        std::uint16_t fraction;
    } cases[] = {
        {12.34567, 12, 3456},
        {5.0, 5, 0},
        {100.25, 100, 2500},
        {1431289342.25, 1431289342u, 2500},
        {4294967296.0 + 7.5, 7, 5000},       // seconds keep their low 32 bits; 2^32 x 10000 + 5000 keeps 5000
        {-0.5, 0, 60536},                    // -5000 ten-thousandths, low 16 bits
        {-1.0, 4294967295u, 0},              // -1 s as 32 bits; (-1 - 4294967295) x 10000 has no low bits
        {kNaN, 0, 0},
        {kInf, 4294967295u, 65535},          // saturated to the int64 maximum before the low bits are kept
    };
    // 12.34567 gives 12 seconds and 3456, since 0.34567 s truncates to 3456 ten-thousandths.
    for (const auto& c : cases) {
        const SecondsAndFraction v = secondsToHacTime(c.t);
        EXPECT_EQ(v.seconds, c.seconds) << c.t;
        EXPECT_EQ(v.fraction, c.fraction) << c.t;
    }
}

}  // namespace
}  // namespace hacbind
