/*
 * Unit tests for the seabat numeric helpers: sorted and selected medians, means and a masked
 * standard deviation that skip the invalid marker, gradients, float and double to integer
 * conversions, energy barycentres, cumulative sums, linear interpolation and weighted line fits.
 * Each test builds small arrays by hand and checks exact results, often by bit pattern through
 * bitsOf, so that the INVALID_VALUE marker is told apart from an ordinary NaN. The anonymous
 * namespace holds the marker, NaN, infinity and a plain barycentre that later tests compare the
 * library versions against.
 */
#include "seabat/numeric.h"
#include "seabat/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace seabat;

namespace {
// A constexpr function, so it can appear in the constant case table for ceilPositiveDouble.
constexpr std::int32_t minOf32() { return std::numeric_limits<std::int32_t>::min(); }
// The missing-value marker as a float; tests check it through bitsOf, not by float equality.
const float kInvalid = floatFromBits(INVALID_VALUE);
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(Median, OddEvenAndCopy)
{
    // An even count averages the two middle sorted values, (2 + 3) / 2 = 2.5; given a copy buffer,
    // the input keeps its order.
    std::vector<float> even{3, 1, 2, 4}, copy(4);
    EXPECT_EQ(arrayMedian(even.data(), copy.data(), 4), 2.5f);
    EXPECT_EQ(even, (std::vector<float>{3, 1, 2, 4}));
    std::vector<float> odd{5, 1, 3};
    // With no copy buffer the input itself is sorted, as the next check shows.
    EXPECT_EQ(arrayMedian(odd.data(), nullptr, 3), 3.0f);
    EXPECT_EQ(odd, (std::vector<float>{1, 3, 5}));
    // Sorted as 1, 2, 3, NaN, NaN, the middle index 2 holds 3.
    std::vector<float> withNaN{kNaN, 2, kNaN, 1, 3};  // must not crash; NaN placed last
    EXPECT_EQ(arrayMedian(withNaN.data(), nullptr, 5), 3.0f);
    std::vector<std::uint32_t> u{9, 2, 7, 4, 5};
    // Sorted 2, 4, 5, 7, 9: the middle is 5.
    EXPECT_EQ(selectMedianU32(u.data(), nullptr, 5), 5u);
}

// The selection behind the detector's medians gives arrayMedian's value, on
// short rows (sorted by insertion) as on long ones, with ties and NaN.
TEST(Median, SelectionGivesTheSortedMedian)
{
    // A fixed seed gives every run the same rows.
    std::uint64_t state = 7;
    auto next = [&state] {
        // A 64-bit linear congruential step; shifting by 33 keeps the top 31 bits, so each draw is
        // below 2^31.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    };
    std::vector<std::int32_t> sizes;
    // Every length from 1 to 40 covers the short rows.
    for (std::int32_t n = 1; n <= 40; ++n)
        sizes.push_back(n);
    // Lengths on both sides of 64 and a few large ones cover the long-row path.
    for (std::int32_t n : {63, 64, 65, 100, 511, 880, 1001})
        sizes.push_back(n);
    for (std::int32_t n : sizes) {
        for (int round = 0; round < 20; ++round) {
            std::vector<float> x(static_cast<std::size_t>(n));
            for (float& v : x)
                // Many ties, or spread values of both signs.
                v = round % 2 ? static_cast<float>(next() % 12) * 0.5f
                              : (static_cast<float>(next()) - 1073741824.0f) * 0x1p-20f;
            // Every fifth round puts one NaN at a random index.
            if (round % 5 == 4)
                x[next() % x.size()] = kNaN;
            // Each call gets its own copy, because both functions may reorder what they are given.
            std::vector<float> a = x, b = x, copy(x.size());
            const float sorted = arrayMedian(a.data(), nullptr, n);
            const float selected = selectMedian(b.data(), copy.data(), n);
            // Comparing bits makes -0 and 0 differ and lets NaN results match.
            EXPECT_EQ(bitsOf(selected), bitsOf(sorted)) << n << " round " << round;
            // The in-place path, with no copy buffer, must give the same bits.
            EXPECT_EQ(bitsOf(selectMedian(x.data(), nullptr, n)), bitsOf(sorted)) << n << " round " << round;
        }
    }
}

// Unlike arrayMedian, selectMedianU32 does not average for even n; it returns the upper middle,
// e.g. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and index 2 gives 3.
TEST(Median, HoareSelectionPicksIndexHalfN)
{
    struct Case {
        std::vector<std::uint32_t> x;
        std::uint32_t expected;  // element at index n / 2 of the sorted data
    };
    const Case cases[] = {
        {{7}, 7},
        {{3, 1}, 3},
        {{4, 1, 3, 2}, 3},
        {{5, 5, 5, 1, 5, 5}, 5},
        {{0xFFFFFFFFu, 0, 0xFFFFFFFEu}, 0xFFFFFFFEu},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 5},
        {{2, 2, 1, 1, 3, 3, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.x));
        std::vector<std::uint32_t> in = c.x, copy(c.x.size());
        EXPECT_EQ(selectMedianU32(in.data(), copy.data(), static_cast<std::int32_t>(in.size())), c.expected);
        EXPECT_EQ(in, c.x);  // the copy is worked on, the input keeps its order
        EXPECT_EQ(selectMedianU32(in.data(), nullptr, static_cast<std::int32_t>(in.size())), c.expected);
        // Working in place leaves the selected value at index n / 2.
        EXPECT_EQ(in[in.size() / 2], c.expected);
    }
}

// The values 9 that stay in g and yq show that nothing was written for zero lengths.
TEST(DegenerateLengths, NothingIsReadOutsideTheArrays)
{
    float x[1] = {4}, g[1] = {9}, yq[2] = {9, 9};
    EXPECT_EQ(arrayMedian(x, nullptr, 0), 0.0f);
    gradientOfValid(x, g, 0);
    EXPECT_EQ(g[0], 9.0f);
    const float q[] = {1, 2};
    // With a single knot there is no segment, and every query, both of them, gets 0.
    interpLinear(x, x, 1, q, yq, 2);  // one knot: no segment
    EXPECT_EQ(yq[0], 0.0f);
    EXPECT_EQ(yq[1], 0.0f);
    std::uint32_t u[1] = {3};
    EXPECT_EQ(selectMedianU32(u, nullptr, 0), 0u);
}

TEST(Statistics, MeansAndStdDev)
{
    const float x[] = {1, kInvalid, 3};
    // The marker is skipped: (1 + 3) / 2 = 2.
    EXPECT_EQ(meanOfValid(x, 3), 2.0f);
    const float none[] = {kInvalid};
    // When every entry is invalid the mean is the marker itself.
    EXPECT_EQ(bitsOf(meanOfValid(none, 1)), INVALID_VALUE);
    EXPECT_EQ(meanOfValid(x, 0), 0.0f);
    EXPECT_EQ(arrayMean(x, 0), 0.0f);
    const float y[] = {2, 4, 100, 6};
    const std::uint32_t mask[] = {1, 1, 0, 1};
    // The mask picks 2, 4 and 6: the mean is 4 and the squared deviations add to 8; 8 / (3 - 1) =
    // 4, whose root is 2.
    EXPECT_FLOAT_EQ(maskedStdDev(y, 4, mask), 2.0f);
    // A length of 1 gives 0, unlike one selected entry among four.
    EXPECT_EQ(maskedStdDev(y, 1, mask), 0.0f);
    // One selected entry divides 0 by 0; with none the mean is NaN but the
    // empty sum is 0, and sqrt(0 / -1) is -0.
    const std::uint32_t one[] = {0, 1, 0, 0}, noneSel[] = {0, 0, 0, 0};
    EXPECT_TRUE(std::isnan(maskedStdDev(y, 4, one)));
    const float empty = maskedStdDev(y, 4, noneSel);
    EXPECT_EQ(empty, 0.0f);
    EXPECT_TRUE(std::signbit(empty));
}

TEST(Statistics, OrdinaryNaNIsAPresentValue)
{
    // A MATLAB NaN narrowed to single and the x86 default NaN: both present.
    for (const std::uint32_t bits : {0x7FC00000u, 0xFFC00000u}) {
        SCOPED_TRACE(bits);
        const float nan = floatFromBits(bits);
        const float x[] = {1, nan, 3};
        EXPECT_TRUE(std::isnan(meanOfValid(x, 3)));
        // NaN propagates as a value but is never turned into the marker.
        EXPECT_NE(bitsOf(meanOfValid(x, 3)), INVALID_VALUE);
        float g[3];
        gradientOfValid(x, g, 3);
        EXPECT_TRUE(std::isnan(g[0]));
        EXPECT_NE(bitsOf(g[0]), INVALID_VALUE);
        // The centre uses (3 - 1) / 2 across the NaN.
        EXPECT_EQ(g[1], 1.0f);
        float out[3];
        // The running sum becomes NaN after the second entry, while the first output still holds
        // 1.
        EXPECT_TRUE(std::isnan(cumulativeSum(x, out, 3, false)));
        EXPECT_EQ(out[0], 1.0f);
        // Returning 1 whichever side holds the NaN puts NaN after every number in an ascending
        // order.
        EXPECT_EQ(compareFloatAsc(nan, 1.0f), 1);  // fails every comparison
        EXPECT_EQ(compareFloatAsc(1.0f, nan), 1);
    }
}

TEST(Gradient, SkipsInvalidNeighbours)
{
    const float x[] = {1, kInvalid, 5};
    float g[3];
    gradientOfValid(x, g, 3);
    // Each end needs its only neighbour, which is invalid, so the end gets the marker.
    EXPECT_EQ(bitsOf(g[0]), INVALID_VALUE);
    // The centre skips itself: (5 - 1) / 2 = 2.
    EXPECT_EQ(g[1], 2.0f);
    EXPECT_EQ(bitsOf(g[2]), INVALID_VALUE);
    float one = 7;
    // A single sample has no neighbour and its gradient is 0.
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
    // Results above 16 bits keep their low 16 bits, e.g. 70000 - 65536 = 4464 and 0x7FFFFF80 gives
    // 0xFF80. 2^31 read back as int32 is the most negative value. NaN, infinity and values past 32
    // bits give minInt for the signed floor and 0 for the unsigned results.
    const Case cases[] = {
        {-0.5f, -1, 0, 0, 0, 0, 0},
        {-1.5f, -2, 0, 0, 0, 0, 0},
        {-2147483648.0f, minInt, 0, 0, 0, 0, 0},
        {-2147483904.0f, minInt, 0, 0, 0, 0, 0},  // below the 32-bit range
        {2147483520.0f, 2147483520, 2147483520, 2147483520, 2147483520u, 0xFF80, 0xFF80},
        {2147483648.0f, minInt, minInt, minInt, 2147483648u, 0, 0},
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
        // The double ceiling is expected to equal the unsigned float ceiling read as int32.
        EXPECT_EQ(ceilPositiveDouble(static_cast<double>(c.v)), static_cast<std::int32_t>(c.ceilU32));
    }
}

TEST(Conversions, CeilPositiveDoubleKeepsDoublePrecision)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        std::int32_t expected;
    } cases[] = {
        {1e-300, 1},
        {2.0000000001, 3},         // 2.0000000001f would be 2
        {4294967296.5, 1},         // 4294967297 kept in 32 bits
        {2147483648.0, minOf32()}, // 2^31 kept in 32 bits reads as the most negative
        {-1e300, 0},
        {1e300, 0},                // beyond 64 bits
        {nan, 0},
        {inf, 0},
        {-inf, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(ceilPositiveDouble(c.v), c.expected);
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
    // Truncation goes toward zero; any value past the target width, or NaN or infinity, gives that
    // width's minimum. 9.3e18 lies beyond the int64 maximum.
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
    // All-zero weights sum to 0: the result is -1 and sigma is 0.
    EXPECT_EQ(energyBarycentre(zeros, 10, 3, sigma, w, 2), -1.0f);
    EXPECT_EQ(sigma, 0.0f);
    const float peak[] = {0, 2, 0};
    // The whole weight sits at index 1, so b = 10 + 1; zero variance sets sigma to -1.
    EXPECT_EQ(energyBarycentre(peak, 10, 3, sigma, w, 2), 11.0f);
    EXPECT_EQ(sigma, -1.0f);
    const float flat[] = {1, 1, 1};
    EXPECT_EQ(energyBarycentre(flat, 0, 3, sigma, w, 0), 1.0f);  // p = 0: unit weights
}

TEST(Barycentre, ClampsToTheWindow)
{
    // Negative amplitudes with an odd power give negative weights, which can
    // push the barycentre outside the window.
    struct Case {
        float x0, x1;
        float expectedFirstPos;  // window 10, 11: clamps to 10 and 12 (firstPos + n)
        double expectedAt;       // positions 4, 6: clamps to 4 and 6
    };
    const Case cases[] = {
        {3, -2, 10.0f, 4.0},   // b below the first position
        {-2, 3, 12.0f, 6.0},   // b = 13 beyond firstPos + n; b = 10 beyond pos[n-1]
        {1, 3, 10.75f, 5.5},   // inside: unchanged
    };
    const std::uint32_t pos[] = {4, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        const float x[] = {c.x0, c.x1};
        float w[2], sigma = 0;
        // The first-position and explicit-position forms clamp independently, e.g. weights 3 and
        // -2 give 8 at positions 10, 11 (clamped to 10) and 0 at positions 4, 6 (clamped to 4).
        EXPECT_EQ(energyBarycentre(x, 10, 2, sigma, w, 1), c.expectedFirstPos);
        double wd[2], sd = 0;
        EXPECT_EQ(energyBarycentreAt(x, pos, 2, sd, wd, 1), c.expectedAt);
        float sf = 0;
        EXPECT_EQ(energyBarycentreAtFloat(x, pos, 2, sf, w, 1), static_cast<float>(c.expectedAt));
    }
}

TEST(Barycentre, ExplicitPositions)
{
    const float x[] = {1, 1};
    const std::uint32_t pos[] = {4, 6};
    double wd[2], sd = 0;
    // With p = 2 both weights are 1/2: b = 5 and the variance is (1 + 1) / 2 = 1.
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
    // The invalid entry keeps the running sum 1, and 1, 1, 4 divided by the returned total 4 give
    // 0.25, 0.25 and 1.
    EXPECT_EQ(cumulativeSum(x, out, 3, true), 4.0f);
    EXPECT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[1], 0.25f);
    EXPECT_EQ(out[2], 1.0f);
    const float y[] = {1, -1};
    float o2[2];
    // A zero total turns 1 / 0 into infinity and 0 / 0 into the marker instead of NaN.
    EXPECT_EQ(cumulativeSum(y, o2, 2, true), 0.0f);
    EXPECT_EQ(o2[0], kInf);
    EXPECT_EQ(bitsOf(o2[1]), INVALID_VALUE);
    float inPlace[] = {1, 2};
    // Input and output may be the same array.
    EXPECT_EQ(cumulativeSum(inPlace, inPlace, 2, false), 3.0f);
    EXPECT_EQ(inPlace[1], 3.0f);
}

TEST(Interpolation, ExtrapolatesOutsideTheKnots)
{
    const float xk[] = {0, 1, 2}, yk[] = {0, 10, 20}, xq[] = {-1, 0.5f, 3};
    float yq[3];
    // Queries outside the knots extend the end segments: slope 10 gives -10 at -1 and 30 at 3.
    interpLinear(xk, yk, 3, xq, yq, 3);
    EXPECT_EQ(yq[0], -10.0f);
    EXPECT_EQ(yq[1], 5.0f);
    EXPECT_EQ(yq[2], 30.0f);
    const float same[] = {1, 1}, vals[] = {3, 4}, q[] = {1};
    // Coincident knots give 0 instead of dividing by zero.
    interpLinear(same, vals, 2, q, yq, 1);
    EXPECT_EQ(yq[0], 0.0f);
}

TEST(LineFit, ExactLineAndSingularSystem)
{
    const float x[] = {0, 1, 2}, y[] = {-2, 0, 2}, w[] = {1, 1, 1};
    float slope = 0, intercept = 0, crossing = 0, rms = 9;
    // The points lie on y = 2x - 2, which crosses zero at x = 1.
    ASSERT_TRUE(fitWeightedLine(x, y, w, 3, slope, intercept, crossing, rms));
    EXPECT_EQ(slope, 2.0f);
    EXPECT_EQ(intercept, -2.0f);
    EXPECT_EQ(crossing, 1.0f);
    EXPECT_EQ(rms, 0.0f);
    const float xs[] = {1, 1, 1};
    float s2 = 42, i2 = 42, c2 = 42, r2 = 42;
    // When every x is equal the system is singular: the call returns false and the outputs keep
    // 42.
    EXPECT_FALSE(fitWeightedLine(xs, y, w, 3, s2, i2, c2, r2));
    EXPECT_EQ(s2, 42.0f);
    EXPECT_EQ(i2, 42.0f);
    EXPECT_EQ(c2, 42.0f);
    EXPECT_EQ(r2, 42.0f);
}

TEST(LineFit, SingularThresholdIsInclusive)
{
    // Two points one apart with weights a and b: D = a * b exactly.
    const float x[] = {0, 1}, y[] = {1, 3};
    struct Case {
        float wa, wb;
        bool solved;
    };
    // Since 2^-22 is refused and 2^-21 passes, a determinant equal to the limit counts as
    // singular.
    const Case cases[] = {
        {0x1p-11f, 0x1p-11f, false},  // D = 2^-22: refused
        {0x1p-11f, 0x1p-10f, true},   // D = 2^-21
        {0.0f, 1.0f, false},          // D = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wb);
        const float w[] = {c.wa, c.wb};
        float slope = 42, intercept = 42, crossing = 42, rms = 42;
        EXPECT_EQ(fitWeightedLine(x, y, w, 2, slope, intercept, crossing, rms), c.solved);
        if (c.solved) {
            // The solved line is y = 2x + 1, which crosses zero at -0.5.
            EXPECT_EQ(slope, 2.0f);
            EXPECT_EQ(intercept, 1.0f);
            EXPECT_EQ(crossing, -0.5f);
        } else {
            EXPECT_EQ(slope, 42.0f);
        }
    }
}

TEST(LineFit, ResidualIsSquaredBeforeWeighting)
{
    const float x[] = {0, 1, 2}, y[] = {0, 1.3f, 1}, w[] = {0.1f, 0.7f, 0.3f};
    float slope = 0, intercept = 0, crossing = 0, rms = 0;
    ASSERT_TRUE(fitWeightedLine(x, y, w, 3, slope, intercept, crossing, rms));
    // The weight multiplies e * e; the two orders differ in the last float bits.
    EXPECT_EQ(rms, 0.349545091f);  // (w * e) * e would give 0.349545121
}

namespace {
// The barycentre steps written out plainly, with the weight as p factors.
template <typename Real>
Real plainBarycentreAt(const float* x, const std::uint32_t* pos, int n, Real& sigma, int p)
{
    std::vector<Real> w(static_cast<std::size_t>(n));
    Real s = 0;
    for (int i = 0; i < n; ++i) {
        // The weight is x^p built by repeated multiplication, so p = 0 gives 1 even for 0,
        // infinity or NaN, and the sign follows the parity of p.
        Real v = 1;
        for (int k = 0; k < p; ++k)
            v *= static_cast<Real>(x[i]);
        w[i] = v;
        s += v;
    }
    // A zero weight sum returns -1 with sigma 0, as the library does.
    if (s == 0) {
        sigma = 0;
        return -1;
    }
    Real b = 0;
    for (int i = 0; i < n; ++i) {
        w[i] /= s;
        b += static_cast<Real>(pos[i]) * w[i];
    }
    Real v = 0;
    for (int i = 0; i < n; ++i) {
        const Real d = static_cast<Real>(pos[i]) - b;
        v += d * d * w[i];
    }
    // Zero or NaN variance fails v > 0 and sets sigma to -1.
    sigma = v > 0 ? std::sqrt(v) : Real(-1);
    // Clamp b to the first and last positions; a NaN b fails both tests and passes through.
    if (static_cast<Real>(pos[0]) > b)
        b = static_cast<Real>(pos[0]);
    return b > static_cast<Real>(pos[n - 1]) ? static_cast<Real>(pos[n - 1]) : b;
}

// Treats two NaNs as equal, since both forms may yield NaN for the same input.
bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }
}  // namespace

TEST(Barycentre, WeightIsThePlainProductOfPFactors)
{
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f, -0.25f, 1.0000001f, -0.9999999f,
                            1e20f, kInf, -kInf, kNaN};
    // Large powers push products into underflow or overflow, where any evaluation other than
    // repeated multiplication could round differently.
    const int powers[] = {0, 1, 2, 3, 7, 64, 151, 152, 1075, 1076, 2000};
    const std::uint32_t pos[] = {3, 8};
    for (const float a : values) {
        for (const int p : powers) {
            SCOPED_TRACE(::testing::Message() << "x " << a << " p " << p);
            const float x[] = {a, 0.75f};
            double plainSigma = 0, sigma = 0, w[2];
            const double plain = plainBarycentreAt<double>(x, pos, 2, plainSigma, p);
            EXPECT_TRUE(sameValue(energyBarycentreAt(x, pos, 2, sigma, w, p), plain));
            EXPECT_TRUE(sameValue(sigma, plainSigma));
            float plainSigmaF = 0, sigmaF = 0, wf[2];
            const float plainF = plainBarycentreAt<float>(x, pos, 2, plainSigmaF, p);
            EXPECT_TRUE(sameValue(energyBarycentreAtFloat(x, pos, 2, sigmaF, wf, p), plainF));
            EXPECT_TRUE(sameValue(sigmaF, plainSigmaF));
        }
    }
}

TEST(Barycentre, HugePowerKeepsItsParity)
{
    // (-1)^p decides between a zero weight sum and equal weights.
    const float x[] = {-1, 1};
    const std::uint32_t pos[] = {4, 6};
    const std::int32_t odd = std::numeric_limits<std::int32_t>::max();
    float w[2], sigma = 0;
    // An odd power gives weights -1 and 1, whose sum is zero.
    EXPECT_EQ(energyBarycentreAtFloat(x, pos, 2, sigma, w, odd), -1.0f);
    EXPECT_EQ(sigma, 0.0f);
    // An even power gives equal weights: b = 5 and sigma = 1.
    EXPECT_EQ(energyBarycentreAtFloat(x, pos, 2, sigma, w, odd - 1), 5.0f);
    EXPECT_EQ(sigma, 1.0f);
    const float small[] = {0.5f, 4.0f};  // 0 and infinity long before the end
    double wd[2], sd = 0;
    // 0.5^p reaches 0 and 4^p reaches infinity, so normalising gives 0 / inf and inf / inf, a NaN
    // barycentre that the clamps let through.
    EXPECT_TRUE(std::isnan(energyBarycentreAt(small, pos, 2, sd, wd, odd)));
    EXPECT_TRUE(std::isnan(energyBarycentre(small, 0, 2, sigma, w, odd)));  // infinity / infinity
}
