#include "imaging/grid.h"
#include "imaging/reflectivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The slot walk, written out: 2h+1 slots per row, each set from its column
// when that column lies in the row, else keeping what it last held.
void rowSpanBySlots(const std::vector<float>& image, std::int64_t M, std::int64_t N, std::int64_t h,
                    std::vector<float>& mx, std::vector<float>& mn)
{
    for (std::int64_t r = 0; r < M; ++r) {
        std::vector<int> slot(static_cast<std::size_t>(2 * h + 1), 0);
        for (std::int64_t c = 0; c < N; ++c) {
            for (std::int64_t k = -h; k <= h; ++k)
                if (c + k >= 0 && c + k < N)
                    slot[static_cast<std::size_t>(h + k)] = image[r + (c + k) * M] != 0.0f ? 1 : 0;
            int hi = slot[0], lo = slot[0];
            for (int s : slot) {
                hi = std::max(hi, s);
                lo = std::min(lo, s);
            }
            mx[r + c * M] = static_cast<float>(hi);
            mn[r + c * M] = static_cast<float>(lo);
        }
    }
}

TEST(RowSpanMasks, RowsOfTheTable)
{
    struct Row {
        std::vector<float> in, max, min;
    };
    const Row rows[] = {
        {{1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 0}},
        {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 1}},
        {{kNaNf, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 1}},  // NaN is non-zero
    };
    for (const Row& row : rows) {
        std::vector<float> mx(5), mn(5);
        imaging::rowSpanMasks(row.in.data(), 1, 5, 1, mx.data(), mn.data());
        EXPECT_EQ(mx, row.max);
        EXPECT_EQ(mn, row.min);
    }
}

TEST(RowSpanMasks, SlidingWindowMatchesTheSlotWalk)
{
    std::mt19937 random(3);
    for (const std::int64_t N : {1, 2, 7, 40}) {
        const std::int64_t M = 5;
        std::vector<float> image(static_cast<std::size_t>(M * N));
        for (auto& v : image)
            v = random() % 3 == 0 ? 0.0f : 1.0f;
        for (const std::int64_t h : {std::int64_t{0}, std::int64_t{1}, std::int64_t{3}, N - 1, N, N + 4}) {
            if (h < 0)
                continue;
            std::vector<float> mx(image.size()), mn(image.size()), ex(image.size()), en(image.size());
            imaging::rowSpanMasks(image.data(), M, N, h, mx.data(), mn.data());
            rowSpanBySlots(image, M, N, h, ex, en);
            EXPECT_EQ(mx, ex) << "N " << N << " h " << h;
            EXPECT_EQ(mn, en) << "N " << N << " h " << h;
        }
    }
}

TEST(LevelQuantize, LevelsClampsAndClasses)
{
    imaging::QuantizeParams p{0.0, 0.0, 1.0, 1.0, 10.0, 10};
    const double in[] = {0.0, 0.5, 1.0, kNaN, -3.0, 7.0};
    float out[6];
    imaging::levelQuantize(in, imaging::ElementClass::Double, 6, p, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 5.0f);
    EXPECT_EQ(out[2], 10.0f);
    EXPECT_EQ(out[3], 0.0f);   // NaN gives 0, not the lowest level
    EXPECT_EQ(out[4], 1.0f);   // below 1 becomes 1
    EXPECT_EQ(out[5], 11.0f);  // above n + b0 becomes n + b0

    // 64-bit images are read at their width: 2^40 and 2^40 + 3 differ.
    const double levels = 2097153.0;  // 2^21 + 1: one level per 2^20
    imaging::QuantizeParams wide{0.0, 0.0, std::ldexp(1.0, 41), 1.0, levels, 2097153};
    const std::int64_t big[] = {std::int64_t{1} << 40, (std::int64_t{1} << 40) + 2000000};
    float q[2];
    imaging::levelQuantize(big, imaging::ElementClass::Int64, 2, wide, q);
    EXPECT_EQ(q[0], 1048577.0f);
    EXPECT_EQ(q[1], 1048578.0f);

    // A class that is not read answers as q = 0 everywhere; one level gives NaN.
    float other[2];
    imaging::levelQuantize(nullptr, imaging::ElementClass::Other, 2, p, other);
    EXPECT_EQ(other[0], 1.0f);
    imaging::QuantizeParams one = p;
    one.n = 1;
    imaging::levelQuantize(in, imaging::ElementClass::Double, 1, one, out);
    EXPECT_TRUE(std::isnan(out[0]));
}

TEST(NanFillMean, InteriorOnlyAndFromTheInput)
{
    const double n = kNaN;
    // 4 x 4, column-major.
    const std::vector<double> image{1, n, 3, 4,  //
                                    5, n, n, 8,  //
                                    9, 10, n, 12,  //
                                    n, 14, 15, 16};
    std::vector<double> out(16);
    imaging::nanFillMean(image.data(), 4, 4, 1, 1, out.data());
    // (1,1): window rows 0..2, cols 0..2 of the input: 1 3 5 9 10 -> 28/5.
    EXPECT_DOUBLE_EQ(out[1 + 1 * 4], (1.0 + 3 + 5 + 9 + 10) / 5);
    // (2,1): rows 1..3, cols 0..2: 3 4 8 10 12 -> 37/5 (the filled (1,1) is not used).
    EXPECT_DOUBLE_EQ(out[2 + 1 * 4], (3.0 + 4 + 8 + 10 + 12) / 5);
    EXPECT_DOUBLE_EQ(out[2 + 2 * 4], (8.0 + 10 + 12 + 14 + 15 + 16) / 6);
    EXPECT_TRUE(std::isnan(out[1]));   // border row 0... column 0 row 1 is on the border
    EXPECT_TRUE(std::isnan(out[12]));  // border
    const std::vector<double> allNaN(9, n);
    std::vector<double> o(9);
    imaging::nanFillMean(allNaN.data(), 3, 3, 1, 1, o.data());
    EXPECT_TRUE(std::isnan(o[4]));  // nothing to average
}

TEST(BinAverage, BinsFromTheAxis)
{
    // x1 = x1min + (k-1)*s1 for k = 1..6: 0, 1, ..., 5; output step 2 from 0 to 4.
    imaging::BinAxis axis{{1.0, true}, {2.0, true}, 0.0f, 0.0f, 4.0f};
    const std::int64_t nb = imaging::binCount(axis);
    ASSERT_EQ(nb, 3);
    const double values[] = {10, 20, 30, 40, 50, 60};
    const double indices[] = {1, 2, 3, 4, 5, 6, 0, 7, kNaN};
    std::vector<double> means(3);
    std::vector<float> counts(3);
    imaging::binAverage(values, 6, indices, 9, axis, nb, means.data(), counts.data());
    // x = 0 (at x2min) falls in bin 2 with x = 1; bin 3 holds x = 2, 3; x = 4, 5 lie past the last bin.
    EXPECT_TRUE(std::isnan(means[0]));
    EXPECT_EQ(counts[0], 0.0f);
    EXPECT_EQ(means[1], 15.0);
    EXPECT_EQ(counts[1], 2.0f);
    EXPECT_EQ(means[2], 35.0);
    EXPECT_EQ(counts[2], 2.0f);
}

TEST(BinAverage, AxesWithoutACount)
{
    const imaging::BinAxis axes[] = {
        {{1.0, true}, {0.0, true}, 0.0f, 0.0f, 4.0f},                 // zero step
        {{1.0, true}, {-1.0, true}, 0.0f, 0.0f, 4.0f},                // negative step
        {{1.0, false}, {1.0, false}, 0.0f, 5.0f, 0.0f},               // x2max below x2min
        {{1.0, true}, {kNaN, true}, 0.0f, 0.0f, 4.0f},                // NaN step
        {{1.0, true}, {1e-30, true}, 0.0f, 0.0f, 4.0f},               // beyond int32
        {{1.0, true}, {1.0, true}, 0.0f, -std::numeric_limits<float>::infinity(), 4.0f},
    };
    for (const auto& axis : axes)
        EXPECT_EQ(imaging::binCount(axis), 0);
}

TEST(BinAverage, SingleValuesSumInSingleAndSkipZeroStep)
{
    imaging::BinAxis axis{{0.0, false}, {1.0, false}, 0.0f, 0.0f, 2.0f};  // s1 = 0
    const std::int64_t nb = imaging::binCount(axis);
    ASSERT_EQ(nb, 3);
    const float values[] = {1, 2};
    const float indices[] = {1, 2};
    std::vector<float> means(3), counts(3);
    imaging::binAverage(values, 2, indices, 2, axis, nb, means.data(), counts.data());
    for (std::int64_t b = 0; b < nb; ++b)
        EXPECT_EQ(counts[b], 0.0f);  // every position is NaN or infinite
}

TEST(Reflectivity, MethodsOfTheTable)
{
    const float samples[] = {0.0f, 20.0f};
    const float counts[] = {2.0f};
    struct Case {
        std::int32_t method;
        double expected;
    };
    const Case cases[] = {{1, 10.0}, {0, 10.0}, {-4, 10.0}, {2, 20.0 * std::log10(11.0 / 2)},
                          {3, 10.0 * std::log10(101.0 / 2)}, {4, 10.0}, {7, 0.0}};
    for (const Case& c : cases) {
        float out = 0;
        imaging::beamReflectivity({samples, 2, counts, 1, 1, c.method}, &out);
        EXPECT_EQ(out, static_cast<float>(c.expected)) << c.method;
    }
}

TEST(Reflectivity, CountsAndOffsets)
{
    // 2 pings x 3 beams; counts column-major: ping 0 = 2.9, 0, NaN; ping 1 = 1, -3, 2.
    const float counts[] = {2.9f, 1.0f, 0.0f, -3.0f, kNaNf, 2.0f};
    const float samples[] = {1, 3, 5, 7, kNaNf};
    float out[6];
    imaging::beamReflectivity({samples, 5, counts, 2, 3, 1}, out);
    EXPECT_EQ(out[0], 2.0f);            // samples 1 and 3
    EXPECT_TRUE(std::isnan(out[2]));    // count 0
    EXPECT_TRUE(std::isnan(out[4]));    // count NaN
    EXPECT_EQ(out[1], 5.0f);            // ping 1 starts after ping 0's two samples
    EXPECT_TRUE(std::isnan(out[3]));    // negative: no sample
    EXPECT_TRUE(std::isnan(out[5]));    // mean of 7 and NaN

    const float three[] = {1.0f, kNaNf, 3.0f};
    const float cnt3[] = {3.0f};
    float median = 0;
    imaging::beamReflectivity({three, 3, cnt3, 1, 1, 4}, &median);
    EXPECT_EQ(median, 3.0f);  // sorted 1, 3, NaN

    // Cells reaching past the samples give NaN and read nothing beyond them.
    const float big[] = {1e9f, 2.0f};
    float past[2];
    imaging::beamReflectivity({samples, 5, big, 2, 1, 1}, past);
    EXPECT_TRUE(std::isnan(past[0]));
    EXPECT_TRUE(std::isnan(past[1]));
}

}  // namespace
