#include "seabat/amplitude.h"
#include "seabat/coarse.h"
#include "seabat/mask.h"
#include "seabat/numeric.h"
#include "seabat/synthetic_ping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace seabat;

namespace {

std::vector<std::uint32_t> positions(std::uint32_t first, std::uint32_t n)
{
    std::vector<std::uint32_t> p(n);
    for (std::uint32_t i = 0; i < n; ++i)
        p[i] = first + i;
    return p;
}

}  // namespace

TEST(EchoShape, Cases)
{
    struct Case {
        const char* what;
        std::vector<float> amp;
        bool concentrated;
    } cases[] = {
        // Ten equal samples: the energy between -0.3 and +0.3 is half of it.
        {"flat", std::vector<float>(10, 1.0f), false},
        {"one strong sample in the middle", {1, 1, 1, 1, 30, 1, 1, 1, 1, 1}, true},
        {"strong sample at the edge", {30, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
        {"single sample", {5.0f}, false},
        {"no sample", {}, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> pos = positions(0, static_cast<std::uint32_t>(c.amp.size()));
        EXPECT_EQ(testEchoShape(pos.data(), c.amp.data(), static_cast<std::uint32_t>(c.amp.size())), c.concentrated)
            << c.what;
    }
    // Same position twice: no span, not concentrated.
    const std::uint32_t same[] = {7, 7, 7};
    const float amp[] = {1, 9, 1};
    EXPECT_FALSE(testEchoShape(same, amp, 3));
}

TEST(DoubleEcho, Cases)
{
    struct Case {
        const char* what;
        std::vector<float> amp;
        float barycentre;
        bool keep;
        std::uint32_t start, length;
    } cases[] = {
        // Two echoes of equal strength: the second (deeper) one is kept from
        // index h - 3 = 1 to the end.
        {"equal echoes", {1, 1, 1, 10, 1, 1, 10, 1, 1, 1}, 100.0f, true, 1, 9},
        // A second echo below 1/20 of the first: the first e = h + 2 = 6 samples.
        {"weak second echo", {1, 1, 1, 10, 0.01f, 0.01f, 0.4f, 0.01f, 0.01f, 0.01f}, 100.0f, true, 0, 6},
        // A window whose barycentre is 1.03 R0 or deeper is never split.
        {"deep barycentre", {1, 1, 1, 10, 1, 1, 10, 1, 1, 1}, 103.5f, false, 0, 0},
        {"flat window", std::vector<float>(10, 1.0f), 100.0f, false, 0, 0},
        {"single sample", {4.0f}, 100.0f, false, 0, 0},
        {"no sample", {}, 100.0f, false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::int32_t n = static_cast<std::int32_t>(c.amp.size());
        const std::vector<std::uint32_t> pos = positions(0, static_cast<std::uint32_t>(n));
        std::uint32_t start = 77, length = 77;
        const bool keep = testDoubleEcho(pos.data(), c.amp.data(), n, 100.0f, c.barycentre, 0.0f, start, length);
        EXPECT_EQ(keep, c.keep) << c.what;
        if (c.keep) {
            EXPECT_EQ(start, c.start) << c.what;
            EXPECT_EQ(length, c.length) << c.what;
        }
    }
}

namespace {

struct BeamFixture {
    DetectionState st;
    CallBuffers buffers{st};
    explicit BeamFixture(std::int32_t model, float pulseSamples, std::int32_t mode, std::uint32_t maxSamples)
    {
        obtainAmplitudeBuffers(buffers, 4, maxSamples);
        st.params.sonarModel = model;
        st.params.detectionMode = mode;
        st.params.pulseSamples = pulseSamples;
        st.params.pulseSamplesOverRoot2 = static_cast<float>(pulseSamples * std::sqrt(2.0) / 2.0);
    }
};

}  // namespace

TEST(BeamAmplitude, NarrowEchoTakesTheWholeWindowBranch)
{
    // Two equal samples at 200 and 201: b0 = 200.5 with spread 0.5, so with
    // pulseSamples 4 no window is formed (4 + K b0 >= 3) and 3 > 2.828 takes
    // the whole window: sigma_R = 0.4 * 0.5 * sqrt(4 / 0.5).
    BeamFixture f(7111, 4.0f, 0, 16);
    const std::uint32_t pos[] = {200, 201};
    const float amp[] = {50, 50};
    ASSERT_TRUE(detectBeamAmplitude(f.st, 1, pos, amp, 2, 1000));
    const double sigmaR = 0.4 * 0.5 * std::sqrt(4.0 / 0.5);
    EXPECT_FLOAT_EQ(f.st.amp.ampRange[1], 199.5f);
    EXPECT_FLOAT_EQ(f.st.amp.ampQuality[1], static_cast<float>(std::log10(200.5 / sigmaR)));
    EXPECT_EQ(f.st.amp.ampFirstSample[1], 199u);
    EXPECT_EQ(f.st.amp.ampLastSample[1], 200u);
}

TEST(BeamAmplitude, SpreadEchoIsRecentred)
{
    // A sharp echo (60, 100, 60 at 199..201) over a wide floor of 10: the
    // floor spreads the first barycentre enough (pulseSamples 1) for the
    // windows to form; the window of +-2 spreads holds the three strong
    // samples, is concentrated, and its plain barycentre 200 with spread
    // sqrt(120 / 220) gives the range and the reported samples.
    BeamFixture f(7111, 1.0f, 0, 64);
    const std::vector<std::uint32_t> pos = positions(180, 41);
    std::vector<float> amp(pos.size(), 10.0f);
    amp[19] = 60.0f;
    amp[20] = 100.0f;
    amp[21] = 60.0f;
    ASSERT_TRUE(detectBeamAmplitude(f.st, 2, pos.data(), amp.data(), 41, 1000));
    const double s2 = std::sqrt(120.0 / 220.0);
    EXPECT_FLOAT_EQ(f.st.amp.ampRange[2], 199.0f);
    EXPECT_FLOAT_EQ(f.st.amp.ampQuality[2], static_cast<float>(std::log10(200.0 / (0.4 * std::sqrt(s2 + 1.0)))));
    EXPECT_EQ(f.st.amp.ampFirstSample[2], 198u);
    EXPECT_EQ(f.st.amp.ampLastSample[2], 200u);
}

TEST(BeamAmplitude, SharpEchoWithOneSampleFirstWindow)
{
    // Amplitudes 1, 2, 1 at 199..201: b0 = 200 with spread 1/3 (fourth
    // powers), so 2 + K b0 < 4/3 + 1 forms the windows. The first window,
    // 200 +- 2/3, holds one sample: it is not concentrated and its spread is
    // -1, so the second window is empty and the whole window's branch gives
    // the range with sigma_R = 0.4 * (1/3) * sqrt(2 / (1/3)).
    // This is an ordinary path, not one reached only when every amplitude is
    // 0 or pulseSamplesOverRoot2 is below 1 (here it is 1.41): any sharp echo
    // whose spread lies between about 0.26 and 0.5 samples takes it.
    BeamFixture f(7111, 2.0f, 0, 16);
    const std::uint32_t pos[] = {199, 200, 201};
    const float amp[] = {1, 2, 1};
    ASSERT_TRUE(detectBeamAmplitude(f.st, 3, pos, amp, 3, 1000));
    const double sA = 1.0 / 3.0;
    EXPECT_FLOAT_EQ(f.st.amp.ampRange[3], 199.0f);
    EXPECT_FLOAT_EQ(f.st.amp.ampQuality[3], static_cast<float>(std::log10(200.0 / (0.4 * sA * std::sqrt(2.0 / sA)))));
    EXPECT_EQ(f.st.amp.ampFirstSample[3], 198u);
    EXPECT_EQ(f.st.amp.ampLastSample[3], 200u);
}

TEST(BeamAmplitude, RejectedAndDegenerateBeams)
{
    const float invalid = invalidFloat();
    BeamFixture f(7150, 2.0f, 2, 16);
    f.st.ranges.r0 = 100.0f;
    // Samples ending one before lastSample: range -1, quality missing.
    const std::uint32_t pos[] = {97, 98, 99};
    const float amp[] = {1, 5, 1};
    detectBeamAmplitude(f.st, 0, pos, amp, 3, 100);
    EXPECT_EQ(f.st.amp.ampRange[0], -1.0f);
    EXPECT_EQ(bitsOf(f.st.amp.ampQuality[0]), INVALID_VALUE);
    // Every amplitude 0: no spread, quality 0.
    const float zeros[] = {0, 0, 0};
    detectBeamAmplitude(f.st, 1, pos, zeros, 3, 1000);
    EXPECT_EQ(f.st.amp.ampQuality[1], 0.0f);
    // No sample at all: unusable like a beam without masked samples.
    detectBeamAmplitude(f.st, 2, pos, amp, 0, 1000);
    EXPECT_EQ(bitsOf(f.st.amp.ampRange[2]), bitsOf(invalid));
    EXPECT_EQ(f.st.amp.ampQuality[2], 0.0f);
}

TEST(BeamAmplitude, SpreadConstantPerModel)
{
    DetectionParams p;
    struct Case {
        std::int32_t model;
        float frequency;
        double k;
    } cases[] = {{7111, 12500.0f, 1.23376397069386e-4},
                 {7150, 12500.0f, 3.80777815958133e-5},
                 {7150, 24000.0f, 9.51933212567369e-6},
                 {7125, 12500.0f, 0.0}};
    for (const Case& c : cases) {
        p.sonarModel = c.model;
        p.frequencyHz = c.frequency;
        EXPECT_EQ(amplitudeSpreadConstant(p), c.k) << c.model << " " << c.frequency;
    }
}

TEST(PingAmplitude, GathersMaskedSamplesPerBeam)
{
    // Three beams of 20 samples: beam 0 has an echo at samples 8..10, beam 1
    // none (every sample missing), beam 2 an echo ending at sample M - 2.
    DetectionState st;
    CallBuffers buffers(st);
    const std::uint32_t n = 3, m = 20;
    obtainMaskBuffers(buffers, n, m);
    obtainAmplitudeBuffers(buffers, n, m);
    st.params.sonarModel = 7111;
    st.params.pulseSamples = 2.0f;
    st.params.pulseSamplesOverRoot2 = static_cast<float>(2.0 * std::sqrt(2.0) / 2.0);
    float** plane = st.planes.maskedPlane.rows;
    for (std::uint32_t s = 0; s < m; ++s)
        for (std::uint32_t b = 0; b < n; ++b)
            plane[s][b] = invalidFloat();
    plane[8][0] = 10.0f;
    plane[9][0] = 40.0f;
    plane[10][0] = 10.0f;
    plane[17][2] = 5.0f;
    plane[18][2] = 5.0f;
    st.mask.maskStartSample = 0;
    st.mask.maskEndSample = static_cast<std::int32_t>(m);
    ASSERT_TRUE(detectPingAmplitude(st));
    EXPECT_EQ(st.mask.beamMaskStart[0], 8u);
    EXPECT_EQ(st.mask.beamMaskEnd[0], 10u);
    EXPECT_FLOAT_EQ(st.amp.ampRange[0], 9.0f);  // 0-based barycentre of the 1-based samples 9..11
    EXPECT_EQ(bitsOf(st.amp.ampRange[1]), INVALID_VALUE);
    EXPECT_EQ(st.amp.ampQuality[1], 0.0f);
    EXPECT_EQ(st.amp.ampRange[2], -1.0f);  // last masked sample is M - 2

    // A mask window beyond the ping is read only within it.
    st.mask.maskStartSample = -5;
    st.mask.maskEndSample = static_cast<std::int32_t>(m) + 40;
    EXPECT_TRUE(detectPingAmplitude(st));
    EXPECT_FLOAT_EQ(st.amp.ampRange[0], 9.0f);
    // No masked sample anywhere: false.
    st.mask.maskEndSample = 5;
    EXPECT_FALSE(detectPingAmplitude(st));
}

// Amplitude ranges away from nadir lie within this fraction of the true
// slant range (measured: at most 1.4 %, on the beams 50 to 60 degrees out).
constexpr double kFarTolerance = 0.02;

// How far the mask of a beam near nadir may end above its seabed sample. A
// nadir echo shorter than a reduced row gives a barycentre spread too small
// for the coarse refinement's one-sigma window, so the coarse range falls
// back to the start of its peak search, three reduced rows above R0; and R0
// itself is the row above the one holding the seabed. The seabed may thus lie
// 5.5 decimations below that range, while the range's own window reaches
// 2 (decimation + 4 pulse samples) below it on the 7111 and decimation +
// 5 pulse samples on the 7150: 10 samples short at most on the 7111 pings
// (decimation 12, 4 pulse samples), never short on the 7150 ones (16, 15).
double nadirShortfallBound(const DetectionState& st)
{
    const double dec = st.reduced.decimation;
    const double ps = ceilPositiveU32(st.params.pulseLength * st.params.sampleRate);
    const double reach = st.params.sonarModel == 7111 ? 2.0 * (dec + 4.0 * ps) : dec + 5.0 * ps;
    return std::max(0.0, 5.5 * dec - reach);
}

// Synthetic pings, generated once for the binary (the 7150 one is slow under
// the sanitizers).
class SyntheticPings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pings_ = &synth::testPings(); }
    static const std::vector<synth::Ping>* pings_;
};
const std::vector<synth::Ping>* SyntheticPings::pings_ = nullptr;

TEST_F(SyntheticPings, MaskHoldsTheSeabedAndAmplitudeDetectionFindsIt)
{
    for (const synth::Ping& ping : *pings_) {
        const synth::PingConfig& cfg = ping.config;
        SCOPED_TRACE(testing::Message() << cfg.model << " slope " << cfg.slopeDeg);
        DetectionState st;
        CallBuffers buffers(st);
        const std::uint32_t n = ping.beamCount, m = ping.sampleCount;
        // Pipeline buffers, a masked plane that reads as missing, the 7111 beams.
        synth::prepareDetection(st, buffers, ping);
        ASSERT_TRUE(detectCoarseBottom(st));
        const bool built = cfg.model == 7111 ? buildAmplitudeMask7111(st) : buildAmplitudeMask7150(st);
        ASSERT_TRUE(built);
        ASSERT_TRUE(detectPingAmplitude(st));

        // Every beam up to 60 degrees incidence, listed or (7111) filled in
        // between: its mask, from the first to the last masked sample, holds
        // the seabed sample, and the amplitude range lies within kFarTolerance
        // of the truth. Near nadir (seabed within 5 % of R0) the mask may end
        // up to nadirShortfallBound short (measured: 3 samples, on the nadir
        // beam of the flat 7111 ping only; every other beam of the four pings
        // holds it); where it holds the seabed the amplitude range is within
        // one decimation of the truth (measured -1.5 to +11.2 samples), where
        // it does not, within [truth - 6 decimations, truth] (measured -2.9).
        const double slope = cfg.slopeDeg * M_PI / 180.0;
        const double dec = st.reduced.decimation;
        const double shortfallBound = nadirShortfallBound(st);
        std::uint32_t far = 0, near = 0, nearShort = 0;
        for (std::uint32_t b = 0; b < n; ++b) {
            const double incidence = std::fabs(ping.beamAngle[b] + slope);
            const double truth = ping.bottomSample[b];
            if (incidence > 60.0 * M_PI / 180.0 || truth >= m - 1)
                continue;
            SCOPED_TRACE(testing::Message() << "beam " << b << " truth " << truth);
            ASSERT_TRUE(isValid(st.amp.ampRange[b]));
            // After the amplitude detection these are the first and the last masked sample.
            const double first = st.mask.beamMaskStart[b], last = st.mask.beamMaskEnd[b];
            const std::size_t s = static_cast<std::size_t>(std::floor(truth));
            const bool held = isValid(st.planes.maskedPlane.rows[s][b]);
            EXPECT_LE(first, static_cast<double>(s));
            if (truth > 1.05 * ping.r0Sample) {
                ++far;
                EXPECT_LE(static_cast<double>(s), last);
                EXPECT_TRUE(held);
                EXPECT_NEAR(st.amp.ampRange[b], truth, kFarTolerance * truth);
                continue;
            }
            ++near;
            EXPECT_LE(static_cast<double>(s) - last, shortfallBound);
            if (static_cast<double>(s) <= last) {
                EXPECT_TRUE(held);
                EXPECT_NEAR(st.amp.ampRange[b], truth, dec);
            } else {
                ++nearShort;
                EXPECT_GE(st.amp.ampRange[b], truth - 6.0 * dec);
                EXPECT_LE(st.amp.ampRange[b], truth);
            }
        }
        EXPECT_GT(far, 100u);
        EXPECT_GT(near, 10u);
        if (shortfallBound == 0.0)
            EXPECT_EQ(nearShort, 0u);
        else
            EXPECT_LE(nearShort, 1u);
    }
}
