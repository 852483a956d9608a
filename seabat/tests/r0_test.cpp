#include "seabat/coarse.h"
#include "seabat/numeric.h"
#include "seabat/r0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace seabat;

namespace {
const float kInvalid = floatFromBits(INVALID_VALUE);
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A reduced image of n beams and `rows` rows, every beam holding `profile`.
void fillReduced(DetectionState& st, const std::vector<float>& profile)
{
    for (std::uint32_t b = 0; b < st.ping.beamCount; ++b) {
        for (std::size_t r = 0; r < profile.size(); ++r)
            st.reduced.reducedMatrix.rows[b][r] = profile[r];
    }
    st.reduced.reducedSampleCount = static_cast<std::uint16_t>(profile.size());
}
}  // namespace

TEST(PeakLevel, Cases)
{
    const std::vector<float> mean{1, 2, 8, 3, 6};
    struct Case {
        std::uint16_t start;
        std::uint32_t row;
        std::uint16_t nRows;
        float threshold;
        bool pass;
    } cases[] = {
        {0, 2, 5, 8.0f, true},    // v = 8 itself
        {0, 1, 5, 8.0f, true},    // v = larger neighbour 8
        {0, 3, 5, 8.5f, false},
        {0, 4, 5, 6.0f, true},    // last row and beyond read the last value
        {0, 40, 5, 6.5f, false},
        {0, 0, 5, 1.0f, true},    // first row reads the first value
        {3, 4, 5, 12.0f, true},   // the threshold falls to half at the last row: 6 > 6 is false
        {3, 4, 5, 12.1f, false},
        {3, 2, 5, 10.0f, true},   // 10 * 0.75 = 7.5 <= 8
        {3, 2, 5, 11.0f, false},  // 8.25 > 8
        {0, 2, 0, -1.0f, false},  // no row in an empty curve
    };
    for (const Case& c : cases)
        EXPECT_EQ(testPeakLevel(mean.data(), c.start, c.row, c.nRows, c.threshold), c.pass)
            << "start " << c.start << " row " << c.row << " rows " << c.nRows << " threshold " << c.threshold;
    const std::vector<float> withNaN{kNaN, kNaN, kNaN};
    EXPECT_TRUE(testPeakLevel(withNaN.data(), 0, 1, 3, 100.0f));
}

TEST(PeakLevel, OneNaNNeighbour)
{
    // The larger neighbour is the left one only when it compares greater, so
    // a NaN on the right is taken as the neighbour; a NaN never beats the
    // row's own value.
    const std::vector<float> mean{1, kNaN, 4, 6, 7, 4, kNaN, 2};
    struct Case {
        std::uint32_t row;
        float threshold;
        bool pass;
    } cases[] = {
        {2, 6.0f, true},   // NaN on the left: v = max(4, 6)
        {2, 6.5f, false},
        {5, 4.0f, true},   // NaN on the right: v = 4, the 7 on the left is not looked at
        {5, 4.5f, false},  // a NaN v would pass
    };
    for (const Case& c : cases)
        EXPECT_EQ(testPeakLevel(mean.data(), 0, c.row, 8, c.threshold), c.pass)
            << "row " << c.row << " threshold " << c.threshold;
}

TEST(CumulativeScore, RampStepAndEmpty)
{
    // A linear ramp: the steepest half-to-top slope, 0.49 per row at p = 0.01.
    const std::vector<float> ramp{0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    EXPECT_FLOAT_EQ(scoreCumulativeCurve(ramp.data(), 5), 0.49f);
    // A single step has no rows between its levels: no slope.
    const std::vector<float> step{0, 0, 1, 1, 1};
    EXPECT_EQ(scoreCumulativeCurve(step.data(), 5), 0.0f);
    EXPECT_EQ(scoreCumulativeCurve(step.data(), 0), 0.0f);
}

class StripFixture : public ::testing::Test {
protected:
    void prepare(std::uint32_t beams, std::uint32_t rows)
    {
        obtainCoarseBuffers(buffers, beams, rows);
        st.reduced.decimation = 1;
    }
    DetectionState st;
    CallBuffers buffers{st};
};

TEST_F(StripFixture, ShortStripGivesItsHalfRow)
{
    // Rows 3..10 at 1, rows 11..17 at 5: the energy curve is half built at
    // row 8 + 3 of the strip, i.e. reduced row 14 (fewer than 21 rows: no
    // refinement).
    std::vector<float> profile(20, 1.0f);
    for (int r = 11; r < 18; ++r)
        profile[r] = 5.0f;
    prepare(4, 20);
    struct Case {
        float threshold;
        std::uint16_t row;
        std::uint8_t flag;
    } cases[] = {{2.0f, 14, 1}, {8.0f, 14, 1}, {9.0f, 0, 0}};
    for (const Case& c : cases) {
        fillReduced(st, profile);
        EXPECT_EQ(detectStripR0(st, 0, 4, 3, 18, c.threshold), c.row) << c.threshold;
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(st.ranges.stripFlags[b], c.flag) << c.threshold;
    }
}

TEST_F(StripFixture, ScoreOfExactlyTheSingleThresholdIsAccepted)
{
    // One beam, so the mean-minus-median curve is empty. The mean curve rises
    // by 24, 1, 25 and 50 at rows 2, 27, `half` and 104 (zero elsewhere): its
    // steepest slope is 0.25 over the rows from 27 to `half`. With `half` 52
    // that is 0.25 / 25, single(0.01) exactly, and the strip is accepted (the
    // refinement then finds the rise at row 52); one row later it is not.
    // The energy curve stays below 0.01 in both.
    struct Case {
        std::uint16_t half;
        std::uint16_t row;
        std::uint8_t flag;
    } cases[] = {{52, 51, 1}, {53, 0, 0}};
    prepare(1, 110);
    for (const Case& c : cases) {
        std::vector<float> profile(110, 0.0f);
        profile[2] = 24.0f;
        profile[27] = 1.0f;
        profile[c.half] = 25.0f;
        profile[104] = 50.0f;
        std::vector<float> curve(profile.size());
        cumulativeSum(profile.data(), curve.data(), 110, true);
        if (c.flag == 1)
            EXPECT_EQ(scoreCumulativeCurve(curve.data(), 110), 0.01f);
        else
            EXPECT_LT(scoreCumulativeCurve(curve.data(), 110), 0.01f);
        fillReduced(st, profile);
        EXPECT_EQ(detectStripR0(st, 0, 1, 0, 110, 0.0f), c.row) << "half " << c.half;
        EXPECT_EQ(st.ranges.stripFlags[0], c.flag) << "half " << c.half;
    }
}

TEST_F(StripFixture, EmptyRowRangeFindsNothing)
{
    prepare(4, 20);
    fillReduced(st, std::vector<float>(20, 1.0f));
    st.ranges.stripFlags[1] = 1;
    EXPECT_EQ(detectStripR0(st, 0, 4, 7, 7, 1.0f), 0);
    EXPECT_EQ(st.ranges.stripFlags[1], 0);
}

TEST(StripRepair, Cases)
{
    struct Case {
        std::vector<float> values;
        float r0;
        std::vector<float> repaired;
        float newR0;
    } cases[] = {
        // 80 > 1.9 * 38 + 0.9 = 73.1: the mean of its neighbours minus 1.
        {{40, 80, 38, 41}, 38, {40, 38, 38, 41}, 38},
        {{38, 80, 41, 45}, 38, {38, 38.5f, 41, 45}, 38},
        // A repaired value below R0 lowers it, floored.
        {{39, 80, 38, 45}, 38, {39, 37.5f, 38, 45}, 37},
        // No outer neighbour: the echo strip becomes missing.
        {{kInvalid, 80, 38, 41}, 38, {kInvalid, kInvalid, 38, 41}, 38},
        // Below the threshold nothing changes.
        {{40, 73, 38, 41}, 38, {40, 73, 38, 41}, 38},
    };
    for (const Case& c : cases) {
        std::vector<float> values = c.values;
        const std::vector<float> copy = c.values;
        const float r0 = repairStripValues(values.data(), copy.data(), static_cast<std::int32_t>(values.size()), c.r0);
        EXPECT_EQ(r0, c.newR0);
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(bitsOf(values[k]), bitsOf(c.repaired[k])) << "strip " << k;
    }
    std::vector<float> values{40, 80, 38};
    EXPECT_FALSE(isValid(repairStripValues(values.data(), values.data(), 3, kInvalid)));
}

TEST(StripFlags, DilationByHalfAStrip)
{
    struct Case {
        float w;
        std::vector<int> set;  // beams flagged after dilating beam 20 alone
    } cases[] = {
        {8.0f, {16, 20, 24}},   // h = 4, o = 0
        {7.5f, {17, 20, 24}},   // h = 3, o = 1: beams b - 4 and b + 3
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> flags(40, 0), copy(40);
        flags[20] = 1;
        dilateStripFlags(flags.data(), copy.data(), 40, c.w);
        std::vector<int> set;
        for (int b = 0; b < 40; ++b) {
            if (flags[b])
                set.push_back(b);
        }
        EXPECT_EQ(set, c.set) << c.w;
    }
    // Beams near the start read beams before the first as unflagged.
    std::vector<std::uint8_t> flags(10, 0), copy(10);
    flags[0] = 1;
    dilateStripFlags(flags.data(), copy.data(), 10, 7.5f);
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(StripFixture, PingNeedsTwoAcceptedStrips)
{
    // Beams 0..3 see an echo from row 11 on; beams 4..7 see nothing.
    prepare(8, 20);
    std::vector<float> echo(20, 1.0f), flat(20, 1.0f);
    for (int r = 11; r < 20; ++r)
        echo[r] = 5.0f;
    struct Case {
        bool secondEcho;
        bool found;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        for (std::uint32_t b = 0; b < 8; ++b) {
            const std::vector<float>& p = (b < 4 || c.secondEcho) ? echo : flat;
            for (int r = 0; r < 20; ++r)
                st.reduced.reducedMatrix.rows[b][r] = p[r];
            st.ping.minSample[b] = 0.0f;
            st.ping.maxSample[b] = 19.0f;
            st.ranges.beamRange[b] = kInvalid;
        }
        st.reduced.reducedSampleCount = 20;
        st.params.stripCount = 2;
        EXPECT_EQ(detectPingR0(st, 1, 2.0f), c.found);
        EXPECT_EQ(isValid(st.ranges.r0), c.found);
        if (c.found) {
            for (int b = 0; b < 8; ++b)
                EXPECT_EQ(st.ranges.beamRange[b], st.ranges.r0);
        } else {
            for (int b = 4; b < 8; ++b)
                EXPECT_FALSE(isValid(st.ranges.beamRange[b]));
        }
    }
}

TEST_F(StripFixture, StripCountBeyondTheBeamsFails)
{
    prepare(4, 20);
    fillReduced(st, std::vector<float>(20, 1.0f));
    for (std::int32_t strips : {0, -1, 5}) {
        st.params.stripCount = strips;
        st.ranges.r0 = 3.0f;
        EXPECT_FALSE(detectPingR0(st, 0, 1.0f)) << strips;
        EXPECT_FALSE(isValid(st.ranges.r0));
    }
}
