/*
 * Tests the two resampling entry points, resample and resampleByScan, which take a kind (Nearest
 * or Linear), knot arrays x and y of length n, and m queries, and write one output per query. A
 * table of worked cases checks both functions against fixed answers: ties, end knots, queries
 * outside the range, descending knots, NaN queries and too few knots. Random ascending and
 * descending tables, with repeated knots and queries in several orders, then check that resample
 * returns resampleByScan's answer bit for bit. Last, knot tables that turn back must still give
 * the scan's answer. Any two NaN outputs count as equal, whatever their bits.
 */
#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using imaging::ResampleKind;

// Serves both as a query and, in Case::expected, as the marker for "any NaN output", because
// EXPECT_EQ can never match NaN.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One query against one knot table; expected is compared exactly with EXPECT_EQ unless it is NaN.
struct Case {
    ResampleKind kind;
    std::vector<double> x;
    std::vector<double> y;
    double query;
    double expected;  // NaN: NaN expected
};

TEST(Resample, AnswersTheTabulatedExamples)
{
    // down holds the same knots reversed, so descending cases use the same numbers: Linear on down
    // at 2.5 lies between knots 3 and 2, halfway from 30 to 20, giving 25.
    const std::vector<double> up{1, 2, 3}, upY{10, 20, 30}, down{3, 2, 1}, downY{30, 20, 10};
    const Case cases[] = {
        {ResampleKind::Nearest, up, upY, 1.5, 20},  // a tie takes the larger x
        {ResampleKind::Nearest, up, upY, 1.4, 10},
        {ResampleKind::Nearest, up, upY, 3, 30},
        {ResampleKind::Nearest, up, upY, 3.1, kNaN},
        {ResampleKind::Nearest, up, upY, 0.9, kNaN},
        {ResampleKind::Nearest, up, upY, 1, 10},
        {ResampleKind::Linear, up, upY, 1.5, 15},
        {ResampleKind::Linear, up, upY, 1, 10},
        {ResampleKind::Linear, up, upY, 3, 30},
        {ResampleKind::Nearest, down, downY, 1.5, 20},
        {ResampleKind::Nearest, down, downY, 3, 30},
        {ResampleKind::Nearest, down, downY, 1, 10},
        {ResampleKind::Linear, down, downY, 2.5, 25},
        {ResampleKind::Linear, down, downY, 0.5, kNaN},
        // NaN queries pass the range test: the scan stops at its first step.
        {ResampleKind::Nearest, up, upY, kNaN, 10},
        {ResampleKind::Nearest, down, downY, kNaN, 10},
        {ResampleKind::Linear, up, upY, kNaN, kNaN},
        // Fewer than two knots: NaN, nothing else read.
        {ResampleKind::Linear, {5}, {7}, 5, kNaN},
    };
    for (const Case& c : cases) {
        // Both functions run every case and must give the same expected value.
        for (const bool scan : {false, true}) {
            double out = 0;
            // The single-knot case passes n = 1.
            const auto n = static_cast<std::int64_t>(c.x.size());
            (scan ? imaging::resampleByScan : imaging::resample)(c.kind, c.x.data(), c.y.data(), n, &c.query, 1,
                                                                 &out);
            // A NaN expectation only asks for some NaN output.
            if (std::isnan(c.expected))
                EXPECT_TRUE(std::isnan(out)) << c.query;
            else
                EXPECT_EQ(out, c.expected) << c.query << (scan ? " (scan)" : "");
        }
    }
}

// With n = 0 and null knot pointers, every output must still come out NaN, so neither x nor y may
// be read.
TEST(Resample, NoKnotsReadsNothing)
{
    const double q[2] = {1, 2};
    double out[2] = {0, 0};
    imaging::resample(ResampleKind::Linear, nullptr, nullptr, 0, q, 2, out);
    EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[1]));
}

// Compares the raw representation, so +0.0 and -0.0 differ here although EXPECT_EQ would accept
// them; callers test NaN separately.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Knots ascending or descending (with repeated values now and then), queries
// on knots, between them, outside, NaN; sorted, reversed and shuffled.
TEST(Resample, SearchGivesTheScansAnswerBitForBit)
{
    // A fixed seed gives the same tables on every run, so a failure message naming the trial can
    // be reproduced.
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> step(0.0, 2.0);
    for (int trial = 0; trial < 300; ++trial) {
        // Knot counts run from 2 to 61.
        const std::int64_t n = 2 + static_cast<std::int64_t>(random() % 60);
        std::vector<double> x(static_cast<std::size_t>(n)), y(x.size());
        double v = step(random) * 10 - 10;
        for (auto& e : x) {
            e = v;
            // About one step in seven adds zero, which produces runs of equal knots.
            v += random() % 7 == 0 ? 0.0 : step(random);  // some equal neighbours
        }
        // Odd trials become descending tables.
        if (trial % 2 == 1)
            std::reverse(x.begin(), x.end());
        // Only even, ascending trials are moved; a descending table may keep an equal first pair.
        if (x[0] == x[1])
            x[0] += trial % 2 == 1 ? 0.0 : -1.0;  // an ascending table needs x[0] < x[1]
        for (auto& e : y)
            e = step(random) * 100 - 50;

        // Three queries per knot: on it, up to 1 above and up to 1 below, so queries fall on
        // knots, between them and past both ends.
        std::vector<double> q;
        for (const double k : x) {
            q.push_back(k);
            q.push_back(k + step(random) * 0.5);
            q.push_back(k - step(random) * 0.5);
        }
        q.push_back(kNaN);
        q.push_back(std::numeric_limits<double>::infinity());
        q.push_back(-std::numeric_limits<double>::infinity());
        // Queries come sorted up, sorted down or shuffled; both comparators rank NaN after every
        // number, so each one is a strict weak ordering that std::sort accepts.
        switch (trial % 3) {
        case 0: std::sort(q.begin(), q.end(), [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }); break;
        case 1: std::sort(q.begin(), q.end(), [](double a, double b) { return a > b || (!std::isnan(a) && std::isnan(b)); }); break;
        default: std::shuffle(q.begin(), q.end(), random); break;
        }
        for (const auto kind : {ResampleKind::Nearest, ResampleKind::Linear}) {
            std::vector<double> fast(q.size()), slow(q.size());
            const auto m = static_cast<std::int64_t>(q.size());
            imaging::resample(kind, x.data(), y.data(), n, q.data(), m, fast.data());
            imaging::resampleByScan(kind, x.data(), y.data(), n, q.data(), m, slow.data());
            // ASSERT stops the test at the first mismatch rather than flooding the log.
            for (std::size_t i = 0; i < q.size(); ++i)
                ASSERT_TRUE(sameBits(fast[i], slow[i]) || (std::isnan(fast[i]) && std::isnan(slow[i])))
                    << "trial " << trial << " query " << q[i] << ": " << fast[i] << " vs " << slow[i];
        }
    }
}

// x that turns back: the scan's answer, and every read inside x (checked by
// the sanitizer build on an exactly sized heap array).
TEST(Resample, NonMonotoneKnotsFollowTheScan)
{
    // Each table turns back at least once; the last one also holds a NaN knot.
    const std::vector<std::vector<double>> tables{{0, 5, 1, 2, 9}, {9, 1, 7, 3, 0}, {1, 1, 0, 2}, {2, kNaN, 1, 3}};
    const double queries[] = {0, 0.5, 1.5, 3, 4, 6, 8.5, 9, 10, -1, kNaN};
    for (const auto& table : tables) {
        std::unique_ptr<double[]> x(new double[table.size()]);
        std::copy(table.begin(), table.end(), x.get());
        std::vector<double> y(table.size(), 1.0);
        // y[i] = 10 * i, so each output shows which knots it came from.
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = static_cast<double>(i) * 10;
        for (const auto kind : {ResampleKind::Nearest, ResampleKind::Linear}) {
            // One stack array per function, sized to the eleven queries.
            double fast[std::size(queries)], slow[std::size(queries)];
            const auto n = static_cast<std::int64_t>(table.size());
            imaging::resample(kind, x.get(), y.data(), n, queries, std::size(queries), fast);
            imaging::resampleByScan(kind, x.get(), y.data(), n, queries, std::size(queries), slow);
            for (std::size_t i = 0; i < std::size(queries); ++i)
                EXPECT_TRUE(sameBits(fast[i], slow[i]) || (std::isnan(fast[i]) && std::isnan(slow[i])));
        }
    }
}

}  // namespace
