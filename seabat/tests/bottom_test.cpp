// Merging of the detections, the ping drivers, and the whole detector on
// synthetic pings.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "seabat/bottom.h"
#include "seabat/call_buffers.h"
#include "seabat/mask.h"
#include "seabat/phase.h"
#include "seabat/synthetic_ping.h"

namespace seabat {
namespace {

const float kInv = floatFromBits(INVALID_VALUE);
// Share of the true slant range within which a beam counts as found.
constexpr double kTolerance = 0.02;

// Per-beam inputs of the merging; every beam good for both detections unless
// a case changes it.
struct MergeBeams {
    std::vector<float> ampRange, ampQuality, phaseRange, phaseQuality, phaseSlope, phaseResidual;
    std::vector<std::uint8_t> status;
    explicit MergeBeams(std::size_t n)
        : ampRange(n, 500.0f), ampQuality(n, 3.0f), phaseRange(n, 510.0f), phaseQuality(n, 3.0f),
          phaseSlope(n, 10.0f), phaseResidual(n, 5.0f), status(n, 0)
    {
    }
};

struct MergeRun {
    DetectionState st;
    CallBuffers buffers{st};
    bool result = false;
    MergeRun(const MergeBeams& in, std::uint16_t nadir = 0, float maxSample = 200000.0f)
    {
        const std::uint32_t n = static_cast<std::uint32_t>(in.ampRange.size());
        st.ping.beamCount = n;
        st.ranges.nadirBeam = nadir;
        auto copy = [&](auto*& field, const auto& values) {
            buffers.array(field, n);
            for (std::uint32_t b = 0; b < n; ++b)
                field[b] = values[b];
        };
        copy(st.amp.ampRange, in.ampRange);
        copy(st.amp.ampQuality, in.ampQuality);
        copy(st.phase.phaseRange, in.phaseRange);
        copy(st.phase.phaseQuality, in.phaseQuality);
        copy(st.phase.phaseSlope, in.phaseSlope);
        copy(st.phase.phaseResidual, in.phaseResidual);
        copy(st.bottom.beamStatus, in.status);
        buffers.array(st.phase.phaseCount, n);
        buffers.array(st.mask.beamSelected, n);
        buffers.array(st.bottom.bottomRange, n);
        buffers.array(st.bottom.bottomQuality, n);
        copy(st.ping.minSample, std::vector<float>(n, 0.0f));
        copy(st.ping.maxSample, std::vector<float>(n, maxSample));
        result = mergeBeamDetections(st);
    }
};

TEST(MergeBeamDetections, IsolatedUsableBeamsAndPairsAreDiscarded)
{
    struct Case {
        std::vector<int> usable;    // phase good (1) or too poor (0) per beam
        std::vector<int> expected;  // usability after the isolation passes
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, 0}},
        {{0, 1, 1, 0}, {0, 0, 0, 0}},
        {{0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}},
        {{1, 0, 1, 1, 0, 1, 1, 1}, {1, 0, 0, 0, 0, 1, 1, 1}},
        {{1}, {1}},
        {{0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        MergeBeams in(c.usable.size());
        for (std::size_t b = 0; b < c.usable.size(); ++b) {
            // Poor phase, poor amplitude: a beam left unusable ends with status 0.
            if (!c.usable[b]) {
                in.phaseQuality[b] = 1.0f;
                in.ampQuality[b] = 1.0f;
            }
        }
        MergeRun run(in);
        ASSERT_TRUE(run.result);
        for (std::size_t b = 0; b < c.usable.size(); ++b) {
            EXPECT_EQ(run.st.mask.beamSelected[b], c.expected[b]) << "beam " << b;
            if (c.expected[b]) {
                EXPECT_EQ(run.st.bottom.beamStatus[b], STATUS_PHASE) << "beam " << b;
                EXPECT_EQ(run.st.bottom.bottomRange[b], 510.0f) << "beam " << b;
            } else if (c.usable[b]) {
                // Discarded as isolated, yet its amplitude (quality 3) is good.
                EXPECT_EQ(run.st.bottom.beamStatus[b], STATUS_AMPLITUDE) << "beam " << b;
                EXPECT_EQ(run.st.bottom.bottomRange[b], 500.0f) << "beam " << b;
            } else {
                EXPECT_EQ(run.st.bottom.beamStatus[b], 0) << "beam " << b;
                EXPECT_EQ(run.st.bottom.bottomRange[b], 0.0f) << "beam " << b;
            }
        }
    }
}

TEST(MergeBeamDetections, ChoiceOfOneBeam)
{
    // Beam 1 of three varies; beams 0 and 2 keep their phase unusable so the
    // beam's own usability is not removed as isolated... except that a single
    // usable beam between two unusable ones is, so cases that expect the
    // phase use the last rule (quality >= 2.1, slope <= 36) instead.
    struct Case {
        const char* what;
        float ampRange, ampQuality, phaseRange, phaseQuality, phaseSlope, phaseResidual;
        std::uint8_t status;
        std::uint8_t expectStatus;
        float expectRange;
    };
    const Case cases[] = {
        {"good amplitude", 500, 2.5f, 510, 1.0f, 10, 5, 0, STATUS_AMPLITUDE, 500},
        {"amplitude range exactly 2.1", 2.1f, 2.5f, 510, 1.0f, 10, 5, 0, 0, 0},
        {"amplitude quality 2.09", 500, 2.09f, 510, 1.0f, 10, 5, 0, 0, 0},
        // The quality is held in single and compared with the single 2.1.
        {"amplitude quality exactly single 2.1", 500, 2.1f, 510, 1.0f, 10, 5, 0, STATUS_AMPLITUDE, 500},
        {"rejected amplitude -1", -1, 2.5f, 510, 1.0f, 10, 5, 0, 0, 0},
        {"phase quality 2.05 falls back to amplitude", 500, 2.5f, 510, 2.05f, 10, 5, 0, STATUS_AMPLITUDE, 500},
        {"phase quality 2.05, poor amplitude", 500, 1.0f, 510, 2.05f, 10, 5, 0, 0, 0},
        {"phase range beyond the limit falls back", 500, 2.5f, 250000, 3.0f, 10, 5, 0, STATUS_AMPLITUDE, 500},
        {"last rule: phase when amplitude is poor", 500, 1.0f, 510, 2.2f, 30, 60, 0, STATUS_PHASE, 510},
        {"last rule refuses a steep slope", 500, 1.0f, 510, 2.2f, 40, 5, 0, 0, 0},
        {"amplitude range beyond the limit", 250000, 2.5f, 510, 1.0f, 10, 5, 0, 0, 0},
        {"status bits are added to", 500, 2.5f, 510, 1.0f, 10, 5, 1, 1 + STATUS_AMPLITUDE, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergeBeams in(3);
        for (int b : {0, 2}) {
            in.phaseQuality[b] = 1.0f;
            in.ampQuality[b] = 1.0f;
        }
        in.ampRange[1] = c.ampRange;
        in.ampQuality[1] = c.ampQuality;
        in.phaseRange[1] = c.phaseRange;
        in.phaseQuality[1] = c.phaseQuality;
        in.phaseSlope[1] = c.phaseSlope;
        in.phaseResidual[1] = c.phaseResidual;
        in.status[1] = c.status;
        MergeRun run(in);
        ASSERT_TRUE(run.result);
        EXPECT_EQ(run.st.bottom.beamStatus[1], c.expectStatus);
        EXPECT_EQ(run.st.bottom.bottomRange[1], c.expectRange);
    }
}

TEST(MergeBeamDetections, LimitChecks)
{
    MergeBeams in(2);
    in.ampRange = {-1.0f, 900.0f};
    in.phaseRange = {600.0f, 700.0f};
    MergeRun run(in, 0, 800.0f);
    ASSERT_TRUE(run.result);
    // -1 marks a rejected beam: it passes the limit test unchanged.
    EXPECT_EQ(run.st.amp.ampRange[0], -1.0f);
    EXPECT_EQ(bitsOf(run.st.amp.ampRange[1]), INVALID_VALUE);
    EXPECT_EQ(run.st.amp.ampQuality[1], 0.0f);
    EXPECT_EQ(run.st.phase.phaseRange[1], 700.0f);
}

TEST(MergeBeamDetections, NadirWithoutAmplitudeOrOutsideTheFanWritesNothing)
{
    MergeBeams in(4);
    in.ampRange[2] = kInv;
    for (std::uint16_t nadir : {std::uint16_t{2}, std::uint16_t{4}, std::uint16_t{65535}}) {
        MergeRun run(in, nadir);
        EXPECT_FALSE(run.result) << nadir;
        for (std::uint32_t b = 0; b < 4; ++b) {
            EXPECT_EQ(run.st.bottom.bottomRange[b], 0.0f);
            EXPECT_EQ(run.st.bottom.beamStatus[b], 0);
        }
    }
}

TEST(PreprocessPing, OtherSonarModelsAnswerFalseAtOnce)
{
    DetectionState st;
    st.params.sonarModel = 7125;
    // Nothing is obtained: a driver that touched any array would crash here.
    EXPECT_FALSE(preprocessPing(st));
}

// The whole detector on synthetic pings, generated once for the binary (the
// 7150 ones are slow under the sanitizers).
class WholePing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pings_ = &synth::testPings(); }
    static const std::vector<synth::Ping>* pings_;
};
const std::vector<synth::Ping>* WholePing::pings_ = nullptr;

// Every beam up to 60 degrees of incidence whose seabed lies in the recorded
// range is judged: found when its bottom range is within kTolerance of the truth.
TEST_F(WholePing, MostBeamsFindTheSeabed)
{
    for (const synth::Ping& ping : *pings_) {
        const synth::PingConfig& cfg = ping.config;
        SCOPED_TRACE(testing::Message() << cfg.model << " slope " << cfg.slopeDeg);
        DetectionState st;
        CallBuffers buffers(st);
        synth::prepareDetection(st, buffers, ping);
        ASSERT_TRUE(preprocessPing(st));
        ASSERT_TRUE(detectPingBottom(st));

        const std::uint32_t n = ping.beamCount, m = ping.sampleCount;
        const double slope = cfg.slopeDeg * M_PI / 180.0;
        std::uint32_t judged = 0, within = 0, ampNear = 0, near = 0, phaseFar = 0, far = 0;
        for (std::uint32_t b = 0; b < n; ++b) {
            const double incidence = std::fabs(ping.beamAngle[b] + slope);
            const double truth = ping.bottomSample[b];
            if (incidence > 60.0 * M_PI / 180.0 || truth >= m - 1)
                continue;
            ++judged;
            const std::uint8_t status = st.bottom.beamStatus[b];
            const double got = st.bottom.bottomRange[b];
            if (status != 0 && std::fabs(got - truth) <= kTolerance * truth)
                ++within;
            if (truth <= 1.05 * ping.r0Sample) {
                if (status != 0) {
                    ++near;
                    ampNear += (status & STATUS_AMPLITUDE) ? 1 : 0;
                }
            } else if (incidence > 20.0 * M_PI / 180.0) {
                ++far;
                phaseFar += (status & STATUS_PHASE) ? 1 : 0;
            }
        }
        EXPECT_GE(within, 0.95 * judged) << within << " of " << judged;
        // Near nadir both detections share the beams that end with a range.
        EXPECT_GE(ampNear, 0.4 * near) << ampNear << " of " << near;
        EXPECT_GE(phaseFar, 0.8 * far) << phaseFar << " of " << far;
    }
}

}  // namespace
}  // namespace seabat
