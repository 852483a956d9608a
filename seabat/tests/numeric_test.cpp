#include "seabat/numeric.h"
#include "seabat/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace seabat;

namespace {
const float kInvalid = floatFromBits(INVALID_VALUE);
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(Median, OddEvenAndCopy)
{
    std::vector<float> even{3, 1, 2, 4}, copy(4);
    EXPECT_EQ(arrayMedian(even.data(), copy.data(), 4), 2.5f);
    EXPECT_EQ(even, (std::vector<float>{3, 1, 2, 4}));
    std::vector<float> odd{5, 1, 3};
    EXPECT_EQ(arrayMedian(odd.data(), nullptr, 3), 3.0f);
    EXPECT_EQ(odd, (std::vector<float>{1, 3, 5}));
    std::vector<float> withNaN{kNaN, 2, kNaN, 1, 3};  // must not crash; NaN placed last
    EXPECT_EQ(arrayMedian(withNaN.data(), nullptr, 5), 3.0f);
    std::vector<std::uint32_t> u{9, 2, 7, 4, 5};
    EXPECT_EQ(selectMedianU32(u.data(), nullptr, 5), 5u);
}

TEST(Statistics, MeansAndStdDev)
{
    const float x[] = {1, kInvalid, 3};
    EXPECT_EQ(meanOfValid(x, 3), 2.0f);
    const float none[] = {kInvalid};
    EXPECT_EQ(bitsOf(meanOfValid(none, 1)), INVALID_VALUE);
    EXPECT_EQ(meanOfValid(x, 0), 0.0f);
    EXPECT_EQ(arrayMean(x, 0), 0.0f);
    const float y[] = {2, 4, 100, 6};
    const std::uint32_t mask[] = {1, 1, 0, 1};
    EXPECT_FLOAT_EQ(maskedStdDev(y, 4, mask), 2.0f);
    EXPECT_EQ(maskedStdDev(y, 1, mask), 0.0f);
}

TEST(Gradient, SkipsInvalidNeighbours)
{
    const float x[] = {1, kInvalid, 5};
    float g[3];
    gradientOfValid(x, g, 3);
    EXPECT_EQ(bitsOf(g[0]), INVALID_VALUE);
    EXPECT_EQ(g[1], 2.0f);
    EXPECT_EQ(bitsOf(g[2]), INVALID_VALUE);
    float one = 7;
    gradientOfValid(&one, g, 1);
    EXPECT_EQ(g[0], 0.0f);
}

TEST(Conversions, FloorAndCeilTable)
{
    struct Case {
        float v;
        std::int32_t floorInt, floorPos, ceilPos;
        std::uint32_t ceilU32;
        std::uint16_t floorU16, ceilU16;
    };
    const std::int32_t minInt = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {-0.5f, -1, 0, 0, 0, 0, 0},
        {0.0f, 0, 0, 0, 0, 0, 0},
        {0.2f, 0, 0, 1, 1, 0, 1},
        {2.0f, 2, 2, 2, 2, 2, 2},
        {70000.5f, 70000, 70000, 70001, 70001, 4464, 4465},
        {kNaN, minInt, 0, minInt, 0, 0, 0},
        {kInf, minInt, 0, minInt, 0, 0, 0},
        {-kInf, minInt, 0, 0, 0, 0, 0},
        {3e9f, minInt, static_cast<std::int32_t>(3000000000u), minInt, 3000000000u, 0x5E00, 0x5E00},
        {1e30f, minInt, 0, minInt, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(floorToInt(c.v), c.floorInt);
        EXPECT_EQ(floorPositive(c.v), c.floorPos);
        EXPECT_EQ(floorPositiveU16(c.v), c.floorU16);
        EXPECT_EQ(ceilPositive(c.v), c.ceilPos);
        EXPECT_EQ(ceilPositiveU32(c.v), c.ceilU32);
        EXPECT_EQ(ceilPositiveU16(c.v), c.ceilU16);
        EXPECT_EQ(ceilPositiveDouble(static_cast<double>(c.v)), static_cast<std::int32_t>(c.ceilU32));
    }
}

TEST(Conversions, TruncationTable)
{
    struct Case {
        double v;
        std::int32_t i32;
        std::int64_t i64;
    };
    const std::int32_t min32 = std::numeric_limits<std::int32_t>::min();
    const std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {2147483647.5, 2147483647, 2147483647},
        {-2147483648.9, min32, -2147483648LL},
        {2147483648.0, min32, 2147483648LL},
        {9.3e18, min32, min64},
        {nan, min32, min64},
        {inf, min32, min64},
        {-inf, min32, min64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(truncToInt32(c.v), c.i32);
        EXPECT_EQ(truncToInt64(c.v), c.i64);
    }
}

TEST(Barycentre, FirstPositionForm)
{
    float w[3], sigma = 5;
    const float zeros[] = {0, 0, 0};
    EXPECT_EQ(energyBarycentre(zeros, 10, 3, sigma, w, 2), -1.0f);
    EXPECT_EQ(sigma, 0.0f);
    const float peak[] = {0, 2, 0};
    EXPECT_EQ(energyBarycentre(peak, 10, 3, sigma, w, 2), 11.0f);
    EXPECT_EQ(sigma, -1.0f);
    const float flat[] = {1, 1, 1};
    EXPECT_EQ(energyBarycentre(flat, 0, 3, sigma, w, 0), 1.0f);  // p = 0: unit weights
}

TEST(Barycentre, ExplicitPositions)
{
    const float x[] = {1, 1};
    const std::uint32_t pos[] = {4, 6};
    double wd[2], sd = 0;
    EXPECT_EQ(energyBarycentreAt(x, pos, 2, sd, wd, 2), 5.0);
    EXPECT_EQ(sd, 1.0);
    float wf[2], sf = 0;
    EXPECT_EQ(energyBarycentreAtFloat(x, pos, 2, sf, wf, 2), 5.0f);
    EXPECT_EQ(sf, 1.0f);
    const float zero[] = {0, 0};
    EXPECT_EQ(energyBarycentreAtFloat(zero, pos, 2, sf, wf, 1), -1.0f);
    EXPECT_EQ(sf, 0.0f);
}

TEST(CumulativeSum, NormalisedAndZeroTotal)
{
    const float x[] = {1, kInvalid, 3};
    float out[3];
    EXPECT_EQ(cumulativeSum(x, out, 3, true), 4.0f);
    EXPECT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[1], 0.25f);
    EXPECT_EQ(out[2], 1.0f);
    const float y[] = {1, -1};
    float o2[2];
    EXPECT_EQ(cumulativeSum(y, o2, 2, true), 0.0f);
    EXPECT_EQ(o2[0], kInf);
    EXPECT_EQ(bitsOf(o2[1]), INVALID_VALUE);
    float inPlace[] = {1, 2};
    EXPECT_EQ(cumulativeSum(inPlace, inPlace, 2, false), 3.0f);
    EXPECT_EQ(inPlace[1], 3.0f);
}

TEST(Interpolation, ExtrapolatesOutsideTheKnots)
{
    const float xk[] = {0, 1, 2}, yk[] = {0, 10, 20}, xq[] = {-1, 0.5f, 3};
    float yq[3];
    interpLinear(xk, yk, 3, xq, yq, 3);
    EXPECT_EQ(yq[0], -10.0f);
    EXPECT_EQ(yq[1], 5.0f);
    EXPECT_EQ(yq[2], 30.0f);
    const float same[] = {1, 1}, vals[] = {3, 4}, q[] = {1};
    interpLinear(same, vals, 2, q, yq, 1);
    EXPECT_EQ(yq[0], 0.0f);
}

TEST(LineFit, ExactLineAndSingularSystem)
{
    const float x[] = {0, 1, 2}, y[] = {-2, 0, 2}, w[] = {1, 1, 1};
    float slope = 0, intercept = 0, crossing = 0, rms = 9;
    ASSERT_TRUE(fitWeightedLine(x, y, w, 3, slope, intercept, crossing, rms));
    EXPECT_EQ(slope, 2.0f);
    EXPECT_EQ(intercept, -2.0f);
    EXPECT_EQ(crossing, 1.0f);
    EXPECT_EQ(rms, 0.0f);
    const float xs[] = {1, 1, 1};
    float s2 = 42, i2 = 42, c2 = 42, r2 = 42;
    EXPECT_FALSE(fitWeightedLine(xs, y, w, 3, s2, i2, c2, r2));
    EXPECT_EQ(s2, 42.0f);
    EXPECT_EQ(r2, 42.0f);
}
