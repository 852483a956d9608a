#include "seabat/coarse.h"
#include "seabat/synthetic_ping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace seabat;

namespace {
const float kInvalid = floatFromBits(INVALID_VALUE);

class PingFixture : public ::testing::Test {
protected:
    void prepare(std::uint32_t beams, std::uint32_t samples) { obtainCoarseBuffers(buffers, beams, samples); }
    void setAmplitude(std::uint32_t s, std::uint32_t b, std::uint16_t a)
    {
        st.ping.rawPing[static_cast<std::size_t>(s) * st.ping.beamCount + b].amplitude = a;
    }
    std::uint16_t amplitude(std::uint32_t s, std::uint32_t b) const
    {
        return st.ping.rawPing[static_cast<std::size_t>(s) * st.ping.beamCount + b].amplitude;
    }
    void load(const synth::Ping& ping, std::int32_t stripCount)
    {
        prepare(ping.beamCount, ping.sampleCount);
        for (std::size_t i = 0; i < ping.raw.size(); ++i)
            st.ping.rawPing[i] = ping.raw[i];
        for (std::uint32_t b = 0; b < ping.beamCount; ++b) {
            st.ping.minSample[b] = 0.0f;
            st.ping.maxSample[b] = static_cast<float>(ping.sampleCount - 1);
        }
        st.params.sonarModel = ping.config.model;
        st.params.stripCount = stripCount;
    }
    DetectionState st;
    CallBuffers buffers{st};
};
}  // namespace

TEST_F(PingFixture, ReductionSizesAndSmoothing)
{
    // Amplitude b^2 + 7 * (s / decimation): whole blocks are constant, so the
    // block means are exact and only the beam smoothing adds 2/3.
    struct Case {
        std::uint32_t m;
        std::int32_t decimation;
        std::uint16_t rows;
        bool smoothed;
    } cases[] = {{200, 1, 200, false}, {201, 1, 201, true}, {1000, 4, 250, true}, {1003, 4, 250, true}};
    const std::uint32_t n = 5;
    for (const Case& c : cases) {
        DetectionState local;
        CallBuffers call(local);
        obtainCoarseBuffers(call, n, c.m);
        for (std::uint32_t s = 0; s < c.m; ++s) {
            for (std::uint32_t b = 0; b < n; ++b)
                local.ping.rawPing[static_cast<std::size_t>(s) * n + b].amplitude =
                    static_cast<std::uint16_t>(b * b + 7 * (s / c.decimation));
        }
        reduceAmplitudeMatrix(local);
        EXPECT_EQ(local.reduced.decimation, c.decimation) << c.m;
        ASSERT_EQ(local.reduced.reducedSampleCount, c.rows) << c.m;
        for (std::uint32_t r = 0; r < c.rows; ++r) {
            const float block = 7.0f * static_cast<float>(r);
            EXPECT_EQ(local.reduced.reducedMatrix.rows[0][r], block) << c.m;          // edges never smoothed
            EXPECT_EQ(local.reduced.reducedMatrix.rows[n - 1][r], 16.0f + block) << c.m;
            for (std::uint32_t b = 1; b + 1 < n; ++b) {
                const float centre = static_cast<float>(b * b) + block;
                EXPECT_FLOAT_EQ(local.reduced.reducedMatrix.rows[b][r], c.smoothed ? centre + 2.0f / 3.0f : centre)
                    << c.m << " beam " << b << " row " << r;
            }
        }
    }
}

TEST_F(PingFixture, RawRowMedianNormalisation)
{
    // Rows of four beams: median 2.5; median 0 (row zeroed); median 0.5,
    // where 60000 / 0.5 keeps its low 16 bits; median 200.
    struct Case {
        std::vector<std::uint16_t> in, out;
    } cases[] = {
        {{3, 65535, 1, 2}, {1, 26214, 0, 0}},
        {{0, 0, 0, 5}, {0, 0, 0, 0}},
        {{0, 1, 60000, 0}, {0, 2, static_cast<std::uint16_t>(120000 - 65536), 0}},
        // The two middle entries 100 and 300 differ in their high byte.
        {{100, 300, 50, 400}, {0, 1, 0, 2}},
    };
    prepare(4, 4);
    for (std::uint32_t s = 0; s < 4; ++s) {
        for (std::uint32_t b = 0; b < 4; ++b) {
            setAmplitude(s, b, cases[s].in[b]);
            st.ping.rawPing[s * 4 + b].phase = static_cast<std::int16_t>(b + 100);
        }
    }
    normaliseRawByRowMedian(st, st.ping.rawPing, 4, 4);
    for (std::uint32_t s = 0; s < 4; ++s) {
        for (std::uint32_t b = 0; b < 4; ++b) {
            EXPECT_EQ(amplitude(s, b), cases[s].out[b]) << "row " << s << " beam " << b;
            EXPECT_EQ(st.ping.rawPing[s * 4 + b].phase, static_cast<std::int16_t>(b + 100));
        }
    }
}

TEST_F(PingFixture, ReducedRowMedianNormalisation)
{
    struct Case {
        std::vector<float> in, out;
    } cases[] = {
        {{2, 4, 8}, {0.5f, 1, 2}},
        {{0x1p-22f, 0x1p-22f, 1}, {0, 0, 0}},   // a median of 2^-22 is too small
        {{-0x1p-21f, -0x1p-21f, 1}, {1, 1, -0x1p21f}},
    };
    prepare(3, 3);
    st.reduced.reducedSampleCount = 3;
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t b = 0; b < 3; ++b)
            st.reduced.reducedMatrix.rows[b][r] = cases[r].in[b];
    }
    normaliseReducedByRowMedian(st);
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t b = 0; b < 3; ++b)
            EXPECT_EQ(st.reduced.reducedMatrix.rows[b][r], cases[r].out[b]) << "row " << r << " beam " << b;
    }
}

TEST_F(PingFixture, BarycentreRefinement)
{
    struct Case {
        std::vector<float> row;
        std::int32_t first, last, offset;
        float expected;
    } cases[] = {
        // A single sample has no spread: the +-2 sigma window is empty and
        // the first barycentre (position index + 1) + 0.5 is the answer.
        {{0, 0, 5, 0, 0}, 0, 5, 0, 3.5f},
        // The +-1 sigma window around the second barycentre is empty: first + 0.5.
        {{0, 0, 3, 1, 0, 0}, 0, 6, 0, 0.5f},
        {{0, 0, 3, 1, 0, 0}, 2, 6, 0, 2.5f},
        // A symmetric peak at index 3 narrows onto it.
        {{0, 1, 2, 4, 2, 1, 0}, 0, 7, 0, 4.5f},
        {{0, 1, 2, 4, 2, 1, 0}, 0, 7, 1, 5.5f},
        // An empty window.
        {{1, 2, 3}, 1, 1, 0, 0.5f},
    };
    prepare(1, 8);
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(refineBeamBarycentre(st, c.row.data(), c.first, c.last, 0, c.offset), c.expected)
            << c.first << ".." << c.last << " offset " << c.offset;
}

TEST(NadirWalk, Cases)
{
    const std::vector<float> v{30, 28, 26, 25, 25, 26, 27, 29, 31, 33};
    std::vector<float> gap = v;
    gap[4] = 0;
    std::vector<float> missing = v;
    missing[2] = kInvalid;
    struct Case {
        const std::vector<float>* ranges;
        std::int32_t candidate, nadir;
    } cases[] = {
        {&v, 3, 3},         // up to beam 9, then back down to beam 3
        {&v, 6, 3},
        {&v, 0, 4},         // an edge candidate gives the middle beam N / 2 - 1
        {&v, 9, 4},
        {&gap, 3, 3},       // a zero range stops the upward walk at once
        {&gap, 6, 5},       // and the downward one before it
        {&missing, 5, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walkNadir(c.ranges->data(), 10, c.candidate), c.nadir) << c.candidate;
}

// On synthetic pings the coarse detection must find the seabed the generator
// put there. Tolerances, in reduced rows (blocks of `decimation` samples):
// R0 lies at most 6 rows before the true minimum slant range and not after
// it (the iterated barycentre of the nadir beams reaches into the noise just
// above the echo, pulling them a few rows early); a beam whose axis meets the
// seabed at most 60 degrees off its normal, inside the image, has its coarse
// range within 6 rows of the truth, except that a beam whose truth lies
// within 5% of R0 may sit anywhere from R0 to its truth (near the normal the
// specular echo at R0, seen through the side lobes, outweighs the beam's
// own); the nadir beam looks at the seabed within 2 rows of R0.
TEST_F(PingFixture, SyntheticPingsFindTheSeabed)
{
    struct Case {
        synth::PingConfig config;
        std::int32_t strips;
    } cases[] = {
        {synth::config7111(60, 0), 20},  {synth::config7111(60, 10), 20}, {synth::config7111(60, -20), 20},
        {synth::config7150(200, 0), 40}, {synth::config7150(200, 15), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.config.model << " slope " << c.config.slopeDeg);
        DetectionState local;
        CallBuffers call(local);
        const synth::Ping ping = synth::makePing(c.config);
        obtainCoarseBuffers(call, ping.beamCount, ping.sampleCount);
        for (std::size_t i = 0; i < ping.raw.size(); ++i)
            local.ping.rawPing[i] = ping.raw[i];
        for (std::uint32_t b = 0; b < ping.beamCount; ++b)
            local.ping.maxSample[b] = static_cast<float>(ping.sampleCount - 1);
        local.params.sonarModel = c.config.model;
        local.params.stripCount = c.strips;

        ASSERT_TRUE(detectCoarseBottom(local));
        const double dec = local.reduced.decimation;
        const double trueR0 = ping.r0Sample / dec;
        ASSERT_TRUE(isValid(local.ranges.r0));
        EXPECT_LE(local.ranges.r0, trueR0);
        EXPECT_GE(local.ranges.r0, trueR0 - 6.0);
        std::uint32_t checked = 0;
        for (std::uint32_t b = 0; b < ping.beamCount; ++b) {
            const double incidence = std::fabs(ping.beamAngle[b] + c.config.slopeDeg * M_PI / 180.0);
            if (incidence > 60.0 * M_PI / 180.0 || ping.bottomSample[b] >= ping.sampleCount)
                continue;
            ++checked;
            ASSERT_TRUE(isValid(local.ranges.beamRange[b])) << "beam " << b;
            const double truth = ping.bottomSample[b] / dec;
            const double low = truth <= 1.05 * trueR0 ? trueR0 - 6.0 : truth - 6.0;
            EXPECT_GE(local.ranges.beamRange[b], low) << "beam " << b;
            EXPECT_LE(local.ranges.beamRange[b], truth + 6.0) << "beam " << b;
        }
        EXPECT_GT(checked, ping.beamCount / 2);
        const std::int32_t nadir = local.ranges.nadirBeam;
        EXPECT_LE(ping.bottomSample[nadir] / dec - trueR0, 2.0) << "nadir " << nadir;
        EXPECT_LT(local.ranges.firstSwathBeam, nadir);
        EXPECT_GT(local.ranges.lastSwathBeam, nadir);
        EXPECT_EQ(local.bottom.beamStatus[local.ranges.firstSwathBeam], 0);
    }
}

// Pings too short to reduce to two rows fail cleanly; longer ones answer
// with an R0 exactly when they succeed. Run under the sanitizers, this also
// shows no read outside the arrays for a 301-beam ping of few samples.
TEST_F(PingFixture, FewSamplesFailCleanly)
{
    synth::PingConfig config = synth::config7111(1.0, 0);
    config.beamCount = 301;
    config.sampleRate = 2000.0;
    for (std::uint32_t m : {1u, 2u, 3u, 5u, 12u, 40u, 201u, 420u}) {
        SCOPED_TRACE(m);
        config.sampleCount = m;
        DetectionState local;
        CallBuffers call(local);
        const synth::Ping ping = synth::makePing(config);
        obtainCoarseBuffers(call, ping.beamCount, m);
        for (std::size_t i = 0; i < ping.raw.size(); ++i)
            local.ping.rawPing[i] = ping.raw[i];
        for (std::uint32_t b = 0; b < ping.beamCount; ++b)
            local.ping.maxSample[b] = static_cast<float>(m - 1);
        for (std::int32_t model : {7111, 7150}) {
            local.params.sonarModel = model;
            local.params.stripCount = 20;
            const bool found = detectCoarseBottom(local);
            if (m < 2) {
                EXPECT_FALSE(found);
            }
            EXPECT_EQ(isValid(local.ranges.r0), found) << model;
        }
    }
}
