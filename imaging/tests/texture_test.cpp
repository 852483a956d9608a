#include "imaging/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace imaging;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Column-major image from rows written as they read.
std::vector<std::uint8_t> fromRows(std::initializer_list<std::initializer_list<int>> rows)
{
    const std::size_t M = rows.size();
    const std::size_t N = rows.begin()->size();
    std::vector<std::uint8_t> image(M * N);
    std::size_t r = 0;
    for (const auto& row : rows) {
        std::size_t c = 0;
        for (int v : row)
            image[r + c++ * M] = static_cast<std::uint8_t>(v);
        ++r;
    }
    return image;
}

// A cell counted `count` times holds `count` single additions of 1/n.
float repeatedSum(float inv, int count)
{
    float s = 0.0f;
    for (int i = 0; i < count; ++i)
        s += inv;
    return s;
}

}  // namespace

TEST(CopyColumnWindow, ColumnsOfTheWindow)
{
    struct Case {
        std::int64_t N, j;
        std::int32_t W;
        std::int64_t c0, width;
    };
    const Case cases[] = {
        {10, 5, 3, 3, 6},   // j-W+1 .. j+W
        {10, 0, 3, 0, 3},   // cut at the first column: one short of j+W
        {10, 1, 3, 0, 4},
        {10, 9, 3, 7, 3},   // cut at the last column
        {10, 7, 3, 5, 5},
        {3, 1, 10, 0, 3},   // wider than the image on both sides
        {10, 4, 0, 5, 0},   // no window at all, and no read outside
        {10, 4, -6, 10, 0},
        {10, 4, 2147483647, 0, 10},
    };
    const std::int64_t M = 2;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> image(static_cast<std::size_t>(M * c.N));
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i / M);  // each pixel holds its column
        const ColumnWindow win = copyColumnWindow(image.data(), M, c.N, c.j, c.W);
        SCOPED_TRACE("N=" + std::to_string(c.N) + " j=" + std::to_string(c.j) + " W=" + std::to_string(c.W));
        EXPECT_EQ(win.c0, c.c0);
        EXPECT_EQ(win.width, c.width);
        ASSERT_EQ(win.pixels.size(), static_cast<std::size_t>(M * c.width));
        for (std::int64_t i = 0; i < M * c.width; ++i)
            EXPECT_EQ(win.pixels[static_cast<std::size_t>(i)], c.c0 + i / M);
    }
}

TEST(CooccurrenceMatrix, ThreeByThreeAgainstHandCounts)
{
    const auto image = fromRows({{1, 2, 0}, {2, 2, 1}, {3, 1, 2}});
    struct Case {
        std::int32_t dr, dc;
        std::int64_t pairs;
        float greySum;
        // counts[a-1][b-1]
        int counts[3][3];
    };
    const Case cases[] = {
        // Along rows: (1,2) (2,2) (2,1) (3,1) (1,2); (2,0) has no data.
        {0, 1, 5, 9.0f, {{0, 2, 0}, {1, 1, 0}, {1, 0, 0}}},
        // Down the columns: (1,2) (2,3) (2,2) (2,1) (1,2); (0,1) has no data.
        {1, 0, 5, 8.0f, {{0, 2, 0}, {1, 1, 1}, {0, 0, 0}}},
        // Diagonal: (1,2) (2,1) (2,1) (2,2).
        {1, 1, 4, 7.0f, {{0, 1, 0}, {2, 1, 0}, {0, 0, 0}}},
        // Displacements that leave no pair.
        {3, 0, 0, 0.0f, {{0}}},
        {0, 3, 0, 0.0f, {{0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dr=" + std::to_string(c.dr) + " dc=" + std::to_string(c.dc));
        std::vector<float> G(9, 0.0f);
        const CooccurrenceTotals t = cooccurrenceMatrix(image.data(), 3, 3, c.dr, c.dc, 3, G.data());
        EXPECT_EQ(t.pairs, c.pairs);
        EXPECT_EQ(t.greySum, c.greySum);
        const float inv = c.pairs > 0 ? 1.0f / static_cast<float>(c.pairs) : 0.0f;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(G[a + b * 3], repeatedSum(inv, c.counts[a][b])) << "cell " << a + 1 << "," << b + 1;
    }
}

TEST(CooccurrenceMatrix, LevelsAboveLAndNegativeDisplacementsStayOutside)
{
    // Levels 3 and 255 lie above L = 2: their pairs are left out, nothing is written past G.
    const auto image = fromRows({{1, 3, 2}, {2, 255, 1}});
    std::vector<float> G(4, 0.0f);
    const CooccurrenceTotals t = cooccurrenceMatrix(image.data(), 2, 3, 1, 0, 2, G.data());
    EXPECT_EQ(t.pairs, 2);  // (1,2) and (2,1)
    EXPECT_EQ(G[0 + 1 * 2], 0.5f);
    EXPECT_EQ(G[1 + 0 * 2], 0.5f);
    for (std::int32_t dr : {-1, 0}) {
        const std::int32_t dc = dr == 0 ? -1 : 0;
        std::vector<float> H(4, 0.0f);
        EXPECT_EQ(cooccurrenceMatrix(image.data(), 2, 3, dr, dc, 2, H.data()).pairs, 0);
        EXPECT_EQ(H, std::vector<float>(4, 0.0f));
    }
}

TEST(SmoothingBandwidth, FollowsTheFormulaAndItsFloor)
{
    struct Case {
        std::int64_t pairs;
        float sigma;
    };
    const Case cases[] = {{2, 1.0f}, {100, 3.0f}, {5000, 0.5f}, {20000, 10.0f}};
    for (const Case& c : cases) {
        const double expected = std::sqrt(c.sigma / 14.35) * std::log2(227850.0 / c.pairs) / 2.0;
        EXPECT_NEAR(smoothingBandwidth(c.pairs, c.sigma), expected, 1e-5 * expected) << c.pairs;
    }
    EXPECT_EQ(smoothingBandwidth(300000, 5.0f), 0.1f);  // negative logarithm
    EXPECT_EQ(smoothingBandwidth(10, 0.0f), 0.1f);      // flat window
    EXPECT_EQ(smoothingBandwidth(227850, 5.0f), 0.1f);
}

TEST(SmoothCooccurrence, SmallBandwidthChangesNothing)
{
    // 600 x 400 levels in 1..4: more than 227850 pairs, so h = 0.1 and the kernel is the single value 1.
    const std::int64_t M = 600, N = 400;
    const std::int32_t L = 4;
    std::mt19937 rng(7);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(M * N));
    for (auto& v : image)
        v = static_cast<std::uint8_t>(1 + rng() % L);
    std::vector<float> G(L * L, 0.0f), S(L * L, 0.0f);
    const CooccurrenceTotals t = cooccurrenceMatrix(image.data(), M, N, 0, 1, L, G.data());
    ASSERT_GT(t.pairs, 227850);
    smoothCooccurrence(G.data(), L, t, image.data(), M, N, 0, 1, S.data());
    EXPECT_EQ(S, G);
}

TEST(SmoothCooccurrence, OneCentreSpreadsAsANormalisedGaussian)
{
    // Two pairs whose first pixels are 1 and 3: mean 2, sigma 1, n = 2.
    const auto window = fromRows({{1, 3}, {1, 1}});
    const CooccurrenceTotals totals{2, 4.0f};
    const float h = smoothingBandwidth(2, 1.0f);
    const std::int32_t r = static_cast<std::int32_t>(h + h);
    ASSERT_EQ(r, 4);
    const std::int32_t L = 11;
    const std::int32_t centre = 5;
    std::vector<float> G(L * L, 0.0f), S(L * L, 0.0f);
    G[centre + centre * L] = 1.0f;
    smoothCooccurrence(G.data(), L, totals, window.data(), 2, 2, 1, 0, S.data());
    double sum = 0.0;
    for (float v : S)
        sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-5);
    const double expectedRatio = std::exp(-1.0 / (2.0 * h * h));
    EXPECT_NEAR(S[(centre + 1) + centre * L] / S[centre + centre * L], expectedRatio, 1e-5);
    EXPECT_EQ(S[(centre + 1) + centre * L], S[centre + (centre - 1) * L]);
    EXPECT_EQ(S[(centre + 2) + (centre + 3) * L], S[(centre - 3) + (centre - 2) * L]);
    EXPECT_EQ(S[0 + 0 * L], 0.0f);  // beyond r of the centre

    // Mass within r of the border is not scattered.
    std::vector<float> B(L * L, 0.0f), SB(L * L, 0.0f);
    B[1 + 5 * L] = 1.0f;
    smoothCooccurrence(B.data(), L, totals, window.data(), 2, 2, 1, 0, SB.data());
    EXPECT_EQ(SB, std::vector<float>(L * L, 0.0f));
}

TEST(KlDivergence, Values)
{
    const std::vector<float> P{0.5f, 0.5f, 0.0f};
    const std::vector<float> Q{0.25f, 0.75f, 0.9f};
    EXPECT_EQ(klDivergence(P.data(), P.data(), 3, 1e-5), 0.0f);
    const double expected = 0.5 * std::log2(0.5 / 0.25) + 0.5 * std::log2(0.5 / 0.75);
    EXPECT_NEAR(klDivergence(P.data(), Q.data(), 3, 1e-5), expected, 1e-4);
    // A zero of P adds nothing, whatever the reference holds there.
    const std::vector<float> Q2{0.25f, 0.75f, 100.0f};
    EXPECT_EQ(klDivergence(P.data(), Q.data(), 3, 1e-5), klDivergence(P.data(), Q2.data(), 3, 1e-5));
    // A double reference is read as single.
    const std::vector<double> Qd{0.25, 0.75, 0.9};
    EXPECT_EQ(klDivergence(P.data(), Qd.data(), 3, 1e-5), klDivergence(P.data(), Q.data(), 3, 1e-5));
    // NaN and negative P values are skipped.
    const std::vector<float> odd{kNaN, -1.0f, 0.0f};
    EXPECT_EQ(klDivergence(odd.data(), Q.data(), 3, 1e-5), 0.0f);
    // The epsilon is part of the result.
    EXPECT_NE(klDivergence(P.data(), Q.data(), 3, 1e-5), klDivergence(P.data(), Q.data(), 3, 1e-3));
}

TEST(WindowHistogram, WindowsAndBins)
{
    struct Case {
        std::int64_t N, rows, j;
        std::vector<float> expected;  // 12 bins
    };
    // One row; each value is its column index, so bin c+1 (1-based) counts column c.
    auto bins = [](std::initializer_list<int> columns) {
        std::vector<float> h(12, 0.0f);
        for (int c : columns)
            h[static_cast<std::size_t>(c)] += 1.0f / static_cast<float>(columns.size());
        return h;
    };
    const Case cases[] = {
        {10, 4, 5, bins({3, 4, 5, 6})},  // j-half .. j-half+rows-1
        {10, 4, 0, bins({0, 1})},        // cut at the first column
        {10, 4, 9, bins({7, 8})},        // cut one before the last column
        {10, 5, 5, bins({3, 4, 5, 6, 7})},
        {3, 10, 0, bins({0, 1, 2})},     // wider than the image: stops at its last column
        {3, 10, 2, bins({0, 1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("N=" + std::to_string(c.N) + " rows=" + std::to_string(c.rows) + " j=" + std::to_string(c.j));
        std::vector<float> feature(static_cast<std::size_t>(c.N));
        for (std::size_t i = 0; i < feature.size(); ++i)
            feature[i] = static_cast<float>(i);
        std::vector<float> hist(12, -1.0f);
        windowHistogram(feature.data(), 1, c.N, c.rows, c.j, 12, hist.data());
        for (std::size_t b = 0; b < 12; ++b)
            EXPECT_NEAR(hist[b], c.expected[b], 1e-7) << "bin " << b + 1;
    }

    // Bin of each value: truncation plus one, kept within 1..nbins.
    const std::vector<float> values{2.0f, 2.9f, -5.0f, -0.5f, kInf, -kInf, 1e20f, kNaN};
    const std::vector<float> expected{3, 3, 1, 1, 4, 1, 4};  // NaN nowhere
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::vector<float> hist(4);
        windowHistogram(&values[i], 1, 1, 1, 0, 4, hist.data());
        if (std::isnan(values[i])) {
            EXPECT_EQ(hist, std::vector<float>(4, 0.0f));
            continue;
        }
        std::vector<float> one(4, 0.0f);
        one[static_cast<std::size_t>(expected[i]) - 1] = 1.0f;
        EXPECT_EQ(hist, one) << values[i];
    }
}

TEST(DecideTextureClass, Table)
{
    struct Case {
        std::vector<float> dist;
        float t1, t2;
        bool written;
        int label;
        float d1, margin;
    };
    const Case cases[] = {
        {{0.3f, 0.1f, 0.9f}, 1.0f, 0.05f, true, 2, 0.1f, std::fabs(0.1f - 0.3f)},
        {{0.3f, 0.1f, 0.9f}, 0.05f, 0.05f, true, 5, 0.1f, std::fabs(0.1f - 0.3f)},  // too far: K+2
        {{0.3f, 0.25f, 0.9f}, 1.0f, 0.1f, true, 4, 0.25f, std::fabs(0.25f - 0.3f)}, // too close: K+1
        {{0.4f, 0.4f}, 1.0f, 0.1f, true, 3, 0.4f, 0.0f},   // tie, T2 > 0: K+1
        {{0.4f, 0.4f}, 1.0f, 0.0f, true, 1, 0.4f, 0.0f},   // tie, T2 = 0: the lower class
        {{0.0f, 0.4f}, 1.0f, 0.1f, false, 0, 0.0f, 0.0f},  // best distance 0: nothing written
        {{kNaN, 2.0f, 5.0f}, 10.0f, 0.1f, true, 2, 2.0f, 3.0f},  // NaN ranks last
        {{kNaN, kNaN}, 10.0f, 0.1f, true, 4, kInf, kNaN},       // no distance: too far
        {{kMissingDistance, kMissingDistance}, 10.0f, 0.1f, true, 4, kMissingDistance, 0.0f},
    };
    for (const Case& c : cases) {
        const auto K = static_cast<std::int32_t>(c.dist.size());
        const TextureDecision d = decideTextureClass(c.dist.data(), K, c.t1, c.t2);
        SCOPED_TRACE(::testing::PrintToString(c.dist));
        EXPECT_EQ(d.written, c.written);
        if (!c.written)
            continue;
        EXPECT_EQ(d.label, c.label);
        EXPECT_EQ(d.d1, c.d1);
        if (std::isnan(c.margin))
            EXPECT_TRUE(std::isnan(d.margin));
        else
            EXPECT_EQ(d.margin, c.margin);
    }
    // Class counts a uint8 label cannot carry, or without a second distance.
    const std::vector<float> many(254, 1.0f);
    EXPECT_FALSE(decideTextureClass(many.data(), 1, 2.0f, 0.0f).written);
    EXPECT_FALSE(decideTextureClass(many.data(), 254, 2.0f, 0.0f).written);
    EXPECT_TRUE(decideTextureClass(many.data(), 253, 2.0f, 0.5f).written);
    EXPECT_EQ(decideTextureClass(many.data(), 253, 2.0f, 0.5f).label, 254);
}

namespace {

// Random levels 0..maxLevel, so that no-data pixels and levels above L occur.
std::vector<std::uint8_t> randomImage(std::int64_t M, std::int64_t N, int maxLevel, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> level(0, maxLevel);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(M * N));
    for (auto& v : image)
        v = static_cast<std::uint8_t>(level(rng));
    return image;
}

// The sliding matrix of window (c0, width) against a recount of a copy of the window.
void expectSameAsRecount(SlidingCooccurrence& sliding, const std::vector<std::uint8_t>& image, std::int64_t M,
                         std::int64_t N, std::int64_t j, std::int32_t W, std::int32_t dr, std::int32_t dc,
                         std::int32_t L)
{
    const ColumnWindow win = copyColumnWindow(image.data(), M, N, j, W);
    const std::size_t cells = static_cast<std::size_t>(L) * L;
    std::vector<float> expected(cells, 0.0f);
    std::vector<float> got(cells, -1.0f);  // every cell is written
    const CooccurrenceTotals want = cooccurrenceMatrix(win.pixels.data(), M, win.width, dr, dc, L, expected.data());
    const CooccurrenceTotals have = sliding.matrix(win.c0, win.width, got.data());
    ASSERT_EQ(have.pairs, want.pairs) << "column " << j;
    ASSERT_EQ(std::memcmp(&have.greySum, &want.greySum, sizeof(float)), 0) << "column " << j;
    ASSERT_EQ(std::memcmp(got.data(), expected.data(), cells * sizeof(float)), 0) << "column " << j;
}

}  // namespace

TEST(SlidingCooccurrence, BitIdenticalToRecountOverEveryColumn)
{
    struct Case {
        std::int64_t M, N;
        int maxLevel;
        std::int32_t L, W, dr, dc;
    };
    const Case cases[] = {
        {64, 80, 16, 16, 8, 1, 0},   // the usual case, with no-data pixels
        {64, 80, 20, 16, 8, 0, 1},   // levels above L, displacement along the rows
        {33, 41, 5, 4, 3, 2, 3},
        {30, 25, 9, 8, 1, 0, 0},     // narrowest window: two columns at most
        {30, 25, 9, 8, 20, 1, 1},    // wider than the image: every window cut
        {30, 25, 9, 8, 4, 29, 0},    // a single row of pairs
        {30, 25, 9, 8, 4, 30, 0},    // no pairs at all
        {30, 25, 9, 8, 4, 0, 8},     // wider displacement than a window
        {7, 300, 255, 255, 2, 1, 1},
    };
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("M=" + std::to_string(c.M) + " N=" + std::to_string(c.N) + " L=" + std::to_string(c.L) +
                     " W=" + std::to_string(c.W) + " dr=" + std::to_string(c.dr) + " dc=" + std::to_string(c.dc));
        const auto image = randomImage(c.M, c.N, c.maxLevel, seed++);
        SlidingCooccurrence sliding(image.data(), c.M, c.N, c.dr, c.dc, c.L);
        for (std::int64_t j = 0; j < c.N; ++j)
            expectSameAsRecount(sliding, image, c.M, c.N, j, c.W, c.dr, c.dc, c.L);
        // Backwards and in jumps: the state follows any order of windows.
        std::mt19937 rng(seed);
        std::uniform_int_distribution<std::int64_t> column(0, c.N - 1);
        for (std::int64_t j = c.N - 1; j >= 0; j -= 3)
            expectSameAsRecount(sliding, image, c.M, c.N, j, c.W, c.dr, c.dc, c.L);
        for (int i = 0; i < 40; ++i)
            expectSameAsRecount(sliding, image, c.M, c.N, column(rng), c.W, c.dr, c.dc, c.L);
    }
}

TEST(SlidingCooccurrence, GreySumPastSingleRangeIsSummedInPairOrder)
{
    // 40000 rows of levels 200..255: a window's grey sum passes 2^24, where a
    // single-precision running sum is no longer the exact integer.
    const std::int64_t M = 40000, N = 6;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> level(200, 255);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(M * N));
    for (auto& v : image)
        v = static_cast<std::uint8_t>(level(rng));
    SlidingCooccurrence sliding(image.data(), M, N, 1, 0, 255);
    for (std::int64_t j = 0; j < N; ++j)
        expectSameAsRecount(sliding, image, M, N, j, 2, 1, 0, 255);
}

TEST(SlidingCooccurrence, NegativeDisplacementsHaveNoPairs)
{
    const auto image = randomImage(10, 10, 4, 3);
    for (const auto& d : {std::pair{-1, 0}, std::pair{0, -1}}) {
        SlidingCooccurrence sliding(image.data(), 10, 10, d.first, d.second, 4);
        std::vector<float> G(16, 1.0f);
        const CooccurrenceTotals t = sliding.matrix(2, 4, G.data());
        EXPECT_EQ(t.pairs, 0);
        for (float v : G)
            EXPECT_EQ(v, 0.0f);
    }
}

TEST(SlidingHistogram, BitIdenticalToTheWindowHistogramOverEveryColumn)
{
    const float kValues[] = {kNaN, kInf, -kInf, -3.5f, 0.0f, 0.99f, 1.0f, 2.5f, 1e30f, -1e30f};
    struct Case {
        std::int64_t M, N, rows;
        std::int32_t nbins;
    };
    const Case cases[] = {
        {20, 50, 20, 8},   // a feature image of the image's size
        {20, 50, 5, 8},    // a narrower window than the row count
        {20, 50, 4, 3},    // even row count
        {20, 50, 1, 6},    // half = 0: windows of one column, cut at the last
        {20, 30, 90, 5},   // wider than the image: every window cut
        {7, 40, 7, 1},     // one bin
    };
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> value(-2.0f, 10.0f);
    std::uniform_int_distribution<int> pick(0, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE("M=" + std::to_string(c.M) + " N=" + std::to_string(c.N) + " rows=" + std::to_string(c.rows) +
                     " nbins=" + std::to_string(c.nbins));
        std::vector<float> feature(static_cast<std::size_t>(c.M * c.N));
        for (float& v : feature) {
            const int k = pick(rng);
            v = k < 10 ? kValues[k] : value(rng);
        }
        SlidingHistogram sliding(feature.data(), c.M, c.N, c.rows, c.nbins);
        std::vector<std::int64_t> order;
        for (std::int64_t j = 0; j < c.N; ++j)
            order.push_back(j);
        for (std::int64_t j = c.N - 1; j >= 0; j -= 4)
            order.push_back(j);
        for (std::int64_t j : order) {
            std::vector<float> expected(static_cast<std::size_t>(c.nbins), -1.0f);
            std::vector<float> got(static_cast<std::size_t>(c.nbins), -2.0f);
            windowHistogram(feature.data(), c.M, c.N, c.rows, j, c.nbins, expected.data());
            sliding.histogram(j, got.data());
            ASSERT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0) << "column " << j;
        }
    }
}
