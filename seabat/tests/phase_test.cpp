// Phase filter, phase mask and phase detection on small hand-made inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "seabat/call_buffers.h"
#include "seabat/phase.h"

namespace seabat {
namespace {

// A ping of n beams and m samples with every array the phase steps touch;
// maskedPlane starts valid (0.0) everywhere, the bit planes live in the
// reduced image's storage.
struct PhasePing {
    DetectionState st;
    CallBuffers buffers{st};
    PhasePing(std::uint32_t n, std::uint32_t m)
    {
        st.ping.beamCount = n;
        st.ping.sampleCount = m;
        buffers.array(st.ping.rawPing, static_cast<std::size_t>(n) * m);
        buffers.array(st.ping.beamAngle, n);
        buffers.matrix(st.planes.maskedPlane, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
        buffers.matrix(st.reduced.reducedMatrix, static_cast<std::int32_t>(n), static_cast<std::int32_t>(m));
        buffers.matrix(st.reduced.blockMeans, static_cast<std::int32_t>(n), static_cast<std::int32_t>(m));
        buffers.array(st.ranges.beamRange, n);
        buffers.array(st.mask.maskHalfWidth, n);
        const std::size_t len = n > m ? n : m;
        for (float** w : {&st.work.sampleWorkA, &st.work.sampleWorkB, &st.work.sampleWorkC, &st.work.sampleWorkD,
                          &st.work.sampleWorkE})
            buffers.array(*w, len);
        buffers.array(st.work.sampleNumbers, len);
        buffers.array(st.work.beamWorkA, n);
        buffers.array(st.work.beamWorkB, n);
        buffers.array(st.work.beamWorkC, static_cast<std::size_t>(n) + 1);
        buffers.array(st.work.beamWorkD, n);
        obtainPhaseBuffers(buffers, n);
        st.planes.bitRowWords = phaseBitRowWords(m, 0.0f, 0.0f);
    }
    SamplePair& raw(std::uint32_t s, std::uint32_t b) { return st.ping.rawPing[static_cast<std::size_t>(s) * st.ping.beamCount + b]; }
    float& plane(std::uint32_t s, std::uint32_t b) { return st.planes.maskedPlane.rows[s][b]; }
};

TEST(PhaseBitRowWords, StrideFromLengthAndPulse)
{
    struct Case {
        std::uint32_t m;
        float pulse, rate;
        std::uint32_t words;
    };
    const Case cases[] = {
        {100, 1.0f, 1.0f, 100},      // max(4, 194, 101) capped at M
        {8192, 0.0f, 0.0f, 8192},    // pulse of 0 samples counts as 1: M / 1 + 1, capped
        {8192, 0.001f, 16000, 513},  // M / 16 + 1 = 513 beats ceil(0.0375 M + 190) = 498
        {20000, 0.01f, 16000, 940},  // ceil(0.0375 M + 190) = 940 beats M / 32 + 1 and M / 160 + 1
        {0, 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(phaseBitRowWords(c.m, c.pulse, c.rate), c.words) << c.m;
}

// One beam of 200 samples, amplitude 100, phase counts alternating +-4096
// (+-22.5 degrees): converted samples keep +-22.5, filtered ones (mean of 9
// neighbours, four of one sign and five of the other) lie much closer to 0.
TEST(FilterPhase, WindowBoundsAndZones)
{
    struct Case {
        float range;
        std::uint32_t half;
        std::int32_t lo, hi;  // filtered samples lo .. hi - 1
    };
    const Case cases[] = {{100.0f, 10, 80, 121}, {10.0f, 10, 4, 31}, {190.0f, 10, 170, 196}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        PhasePing p(1, 200);
        for (std::uint32_t s = 0; s < 200; ++s)
            p.raw(s, 0) = {100, static_cast<std::int16_t>(s % 2 ? 4096 : -4096)};
        p.st.ranges.beamRange[0] = c.range;
        p.st.mask.maskHalfWidth[0] = c.half;
        ASSERT_TRUE(filterPhase(p.st));
        for (std::int32_t s = 0; s < 200; ++s) {
            const float v = p.plane(static_cast<std::uint32_t>(s), 0);
            if (s >= c.lo && s < c.hi)
                EXPECT_LT(std::fabs(v), 10.0f) << s;
            else
                EXPECT_EQ(v, s % 2 ? 22.5f : -22.5f) << s;
        }
        EXPECT_EQ(p.st.mask.maskStartSample, 0);
        EXPECT_EQ(p.st.mask.maskEndSample, 199);
    }
}

TEST(FilterPhase, ConversionOfCountsAndMissingSamples)
{
    PhasePing p(2, 200);
    for (std::uint32_t s = 0; s < 200; ++s) {
        p.raw(s, 0) = {50, 16384};
        p.raw(s, 1) = {50, -32768};
    }
    p.raw(20, 0).amplitude = 0;  // outside the window: keeps its value
    p.plane(20, 0) = 7.0f;
    p.plane(100, 0) = floatFromBits(INVALID_VALUE);  // inside the window: stays missing
    p.st.ranges.beamRange[0] = 100.0f;
    p.st.mask.maskHalfWidth[0] = 10;
    p.st.ranges.beamRange[1] = floatFromBits(INVALID_VALUE);  // no range: every sample converted
    filterPhase(p.st);
    EXPECT_EQ(p.plane(10, 0), 90.0f);
    EXPECT_EQ(p.plane(20, 0), 7.0f);
    EXPECT_EQ(bitsOf(p.plane(100, 0)), INVALID_VALUE);
    EXPECT_NEAR(p.plane(101, 0), 90.0f, 1e-3f);  // the mean skips the missing neighbour
    EXPECT_EQ(p.plane(100, 1), 180.0f);
    EXPECT_EQ(p.plane(0, 1), 180.0f);
}

TEST(FilterPhase, HugeHalfWidthAndTinyBeamsStayInside)
{
    struct Case {
        std::uint32_t m;
        float range;
        std::uint32_t half;
    };
    const Case cases[] = {{200, 100.0f, 0xFFFFFFFFu}, {6, 3.0f, 2}, {3, 1.0f, 1}, {200, -5.0e9f, 3},
                          {200, std::nanf(""), 3}};
    for (const Case& c : cases) {
        PhasePing p(1, c.m);
        for (std::uint32_t s = 0; s < c.m; ++s)
            p.raw(s, 0) = {100, 4096};
        p.st.ranges.beamRange[0] = c.range;
        p.st.mask.maskHalfWidth[0] = c.half;
        EXPECT_TRUE(filterPhase(p.st));
        // With no room for a window every sample is only converted.
        if (c.m < 9)
            for (std::uint32_t s = 0; s < c.m; ++s)
                EXPECT_EQ(p.plane(s, 0), 22.5f);
    }
}

// One side of one row: 40 beams, Gaussian amplitudes (sigma 3 beams) around
// list position 20, phases as given per position.
struct RowCase {
    const char* what;
    float phaseAt0, phaseStep;
    std::uint32_t beams;
    bool kept;  // the middle beam keeps its bit
};

TEST(MaskPhaseRow, ShortRunsContinuityAndZeroCrossing)
{
    const RowCase cases[] = {
        {"ramp through zero", -100.0f, 5.0f, 40, true},
        {"all positive", 10.0f, 1.0f, 40, false},
        {"all negative", -60.0f, 1.0f, 40, false},
        {"run of five, all positive", 10.0f, 1.0f, 5, true},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t n = 40;
        PhasePing p(n, 8);
        p.st.planes.bitRowWords = 1;
        fillKeepBits(p.st, 0);
        std::vector<float> amp(n, 0.0f);
        std::vector<std::uint32_t> list(n + 1);
        const float middle = c.beams == n ? 20.0f : 2.0f;
        for (std::uint32_t b = 0; b < c.beams; ++b) {
            amp[b] = 1000.0f * std::exp(-0.5f * (b - middle) * (b - middle) / 9.0f);
            p.plane(3, b) = c.phaseAt0 + c.phaseStep * static_cast<float>(b);
            list[b] = b;
        }
        maskPhaseRow(p.st, 3, amp.data(), list.data(), c.beams);
        const std::uint32_t mid = static_cast<std::uint32_t>(middle);
        EXPECT_EQ(testKeepBit(p.st, mid, 3), c.kept);
        EXPECT_EQ(list[c.beams], 2 * n);  // the sentinel
        if (c.beams == n) {
            // Beams beyond two sigma of the barycentre lose their phase.
            EXPECT_EQ(bitsOf(p.plane(3, 0)), INVALID_VALUE);
            EXPECT_EQ(bitsOf(p.plane(3, 39)), INVALID_VALUE);
        }
    }
}

TEST(MaskPhaseRow, PhaseJumpStopsTheGrowth)
{
    const std::uint32_t n = 40;
    PhasePing p(n, 8);
    p.st.planes.bitRowWords = 1;
    fillKeepBits(p.st, 0);
    std::vector<float> amp(n);
    std::vector<std::uint32_t> list(n + 1);
    for (std::uint32_t b = 0; b < n; ++b) {
        amp[b] = 1000.0f * std::exp(-0.5f * (b - 20.0f) * (b - 20.0f) / 9.0f);
        p.plane(3, b) = 10.0f * (static_cast<float>(b) - 20.0f) + 5.0f;  // through zero at the barycentre
        list[b] = b;
    }
    p.plane(3, 23) = 140.0f;  // a jump of more than 80 degrees
    maskPhaseRow(p.st, 3, amp.data(), list.data(), n);
    EXPECT_TRUE(testKeepBit(p.st, 16, 3));
    EXPECT_TRUE(testKeepBit(p.st, 21, 3));
    EXPECT_TRUE(testKeepBit(p.st, 22, 3));
    EXPECT_FALSE(testKeepBit(p.st, 23, 3));
    EXPECT_FALSE(testKeepBit(p.st, 24, 3));
}

TEST(DropShortPhaseRuns, MinimumRunFromTheKeptCount)
{
    struct Case {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> kept;  // inclusive ranges
        std::vector<std::uint32_t> survive;                        // samples expected valid
        std::vector<std::uint32_t> dropped;
    };
    const Case cases[] = {
        // 40 kept: minRun 2; the isolated sample goes, a trailing run of 1 stays (1 is not below ceil(2 / 2)).
        {{{10, 47}, {60, 60}, {99, 99}}, {10, 47, 99}, {60, 9, 48, 59}},
        // 41 kept: minRun 3; a trailing run of 1 is below ceil(3 / 2) = 2.
        {{{10, 48}, {60, 60}, {99, 99}}, {10, 48}, {60, 99}},
        // 100 kept: minRun 5, runs of 4 go.
        {{{0, 91}, {93, 96}, {98, 99}}, {0, 91}, {93, 96, 98, 99}},
    };
    for (const Case& c : cases) {
        PhasePing p(1, 100);
        for (const auto& r : c.kept)
            for (std::uint32_t s = r.first; s <= r.second; ++s)
                setKeepBit(p.st, 0, s, 1);
        dropShortPhaseRuns(p.st);
        for (std::uint32_t s : c.survive) {
            EXPECT_TRUE(isValid(p.plane(s, 0))) << s;
            EXPECT_TRUE(testKeepBit(p.st, 0, s)) << s;
        }
        for (std::uint32_t s : c.dropped) {
            EXPECT_FALSE(isValid(p.plane(s, 0))) << s;
            EXPECT_FALSE(testKeepBit(p.st, 0, s)) << s;
        }
    }
}

TEST(BuildPhaseMask, StartRowAndNadirOutsideTheFan)
{
    struct Case {
        float r0;
        std::uint16_t nadir;
    };
    // A negative or missing R0 and a nadir beyond the beams must stay inside the ping.
    const Case cases[] = {{-1000.0f, 3}, {std::nanf(""), 3}, {10.0f, 65535}, {10.0f, 0}, {1.0e12f, 3}};
    for (const Case& c : cases) {
        PhasePing p(8, 64);
        for (std::uint32_t s = 0; s < 64; ++s)
            for (std::uint32_t b = 0; b < 8; ++b) {
                p.raw(s, b) = {100, 0};
                p.plane(s, b) = static_cast<float>(b) - 3.5f;
            }
        for (std::uint32_t b = 0; b < 8; ++b)
            p.st.ranges.beamRange[b] = 30.0f;
        p.st.ranges.r0 = c.r0;
        p.st.ranges.nadirBeam = c.nadir;
        EXPECT_TRUE(buildPhaseMask(p.st));
        // Rows before the start (r0 and the shallowest range, times 1.02) are dropped.
        EXPECT_FALSE(isValid(p.plane(0, 0)));
    }
}

TEST(RejectSparseSamples, CountAndSpacing)
{
    auto spaced = [](std::uint32_t n, std::uint32_t step) {
        std::vector<std::uint32_t> v(n);
        for (std::uint32_t i = 0; i < n; ++i)
            v[i] = 1 + i * step;
        return v;
    };
    struct Case {
        std::vector<std::uint32_t> pos;
        float minCount;
        bool rejected;
    };
    const Case cases[] = {
        {spaced(60, 5), 7, false},  // 50 or more never rejected for spacing
        {spaced(10, 3), 7, true},   // 1, 4, ..., 28: mean spacing 2.7
        {spaced(10, 2), 7, false},  // 1.8
        {spaced(10, 1), 11, true},  // too few
        {{}, 0, true},
        {{5}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rejectSparseSamples(c.pos.data(), static_cast<std::uint32_t>(c.pos.size()), c.minCount), c.rejected)
            << c.pos.size();
}

TEST(FitPhaseRamp, LineAndRefusals)
{
    std::vector<std::uint32_t> pos;
    std::vector<float> phase, w;
    for (std::uint32_t s = 90; s <= 120; ++s) {
        pos.push_back(s);
        phase.push_back(2.0f * (static_cast<float>(s) - 100.0f));
        w.push_back(static_cast<float>(s));
    }
    std::vector<float> x(pos.size()), ws(pos.size());
    float slope, intercept, crossing, rms;
    const std::int32_t n = static_cast<std::int32_t>(pos.size());
    for (const float* weights : {static_cast<const float*>(nullptr), static_cast<const float*>(w.data())}) {
        ASSERT_TRUE(fitPhaseRamp(pos.data(), phase.data(), weights, n, slope, intercept, crossing, rms, x.data(), ws.data()));
        EXPECT_NEAR(slope, 2.0f, 1e-4f);
        EXPECT_NEAR(intercept, -200.0f, 1e-2f);
        EXPECT_NEAR(crossing, 100.0f, 1e-3f);
        EXPECT_NEAR(rms, 0.0f, 1e-3f);
    }
    const std::uint32_t same[3] = {7, 7, 7};
    const std::vector<float> zero(pos.size(), 0.0f);
    EXPECT_FALSE(fitPhaseRamp(pos.data(), phase.data(), nullptr, 1, slope, intercept, crossing, rms, x.data(), ws.data()));
    EXPECT_FALSE(fitPhaseRamp(pos.data(), phase.data(), nullptr, 0, slope, intercept, crossing, rms, x.data(), ws.data()));
    EXPECT_FALSE(fitPhaseRamp(same, phase.data(), nullptr, 3, slope, intercept, crossing, rms, x.data(), ws.data()));
    EXPECT_FALSE(fitPhaseRamp(pos.data(), phase.data(), zero.data(), n, slope, intercept, crossing, rms, x.data(), ws.data()));
}

// A phase ramp of 1 degree per sample through zero at 1050.5 over samples
// first .. first + n - 1, with +-1 degree of alternating error.
struct Ramp {
    std::vector<std::uint32_t> pos;
    std::vector<float> phase, amp, amp2;
    Ramp(std::uint32_t first, std::uint32_t n, float crossing = 1050.5f)
    {
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t s = first + i;
            pos.push_back(s);
            phase.push_back(static_cast<float>(s) - crossing + (i % 2 ? 1.0f : -1.0f));
            amp.push_back(100.0f + static_cast<float>(i % 7));
            amp2.push_back(amp.back() * amp.back());
        }
    }
};

TEST(DetectBeamPhase, CompactionsKeepTheMiddleTwoThirds)
{
    for (std::uint32_t mode : {1u, 2u, 3u}) {
        SCOPED_TRACE(mode);
        PhasePing p(1, 2000);
        p.st.ranges.r0 = 10.0f;
        p.st.params.quantisationSigma = 1.0f / std::sqrt(12.0f);
        // 102 samples 1000..1101: the second compaction keeps 1001..1100 (100),
        // the third indices 16 to 82 of those.
        Ramp r(1000, 102);
        std::uint32_t n = 102, count = 0;
        float range, quality, slope, residual;
        EXPECT_TRUE(detectBeamPhase(p.st, r.pos.data(), r.phase.data(), r.amp.data(), r.amp2.data(), mode, n, 0, 7.0f,
                                    range, quality, slope, residual, count));
        EXPECT_NEAR(range, 1050.5f, 0.05f);
        EXPECT_NEAR(slope, 1.0f, 1e-3f);
        EXPECT_NEAR(residual, 1.0f, 0.02f);
        EXPECT_EQ(count, 102u);
        EXPECT_GT(quality, 3.0f);
        ASSERT_EQ(n, 67u);
        EXPECT_EQ(r.pos[0], 1017u);
        EXPECT_EQ(r.pos[66], 1083u);
    }
}

TEST(DetectBeamPhase, AroundTwiceR0TheAmplitudesBecomeUniform)
{
    PhasePing p(1, 2000);
    // The middle sample (index n / 2 - 1) at 1050: R0 + 1 = 525 puts it at 2 x (R0 + 1).
    p.st.ranges.r0 = 524.0f;
    Ramp r(1000, 102);
    std::uint32_t n = 102, count;
    float range, quality, slope, residual;
    detectBeamPhase(p.st, r.pos.data(), r.phase.data(), r.amp.data(), r.amp2.data(), 2, n, 0, 7.0f, range, quality,
                    slope, residual, count);
    for (std::uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(r.amp[i], 1.0f);
    EXPECT_NE(r.amp2[0], 1.0f);
}

TEST(DetectBeamPhase, RefusalsLeaveMissingResults)
{
    struct Case {
        const char* what;
        std::uint32_t first, n;
        float crossing, minCount;
        bool fitted;  // range written before the refusal
    };
    const Case cases[] = {
        {"one sample", 1000, 1, 1000.0f, 0.0f, false},
        {"no sample", 1000, 0, 1000.0f, 0.0f, false},
        {"too few for minCount", 1000, 20, 1010.0f, 30.0f, false},
        {"crossing at the edge", 1000, 60, 1001.0f, 7.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhasePing p(1, 2000);
        Ramp r(c.first, c.n > 0 ? c.n : 1, c.crossing);
        std::uint32_t n = c.n, count = 99;
        float range, quality, slope, residual;
        EXPECT_FALSE(detectBeamPhase(p.st, r.pos.data(), r.phase.data(), r.amp.data(), r.amp2.data(), 3, n, 0,
                                     c.minCount, range, quality, slope, residual, count));
        EXPECT_EQ(isValid(range), c.fitted);
        EXPECT_EQ(count, c.fitted ? c.n : 0u);
    }
}

TEST(DetectBeamPhaseStaged, StagesAndRefusals)
{
    PhasePing p(3, 2000);
    p.st.ranges.r0 = 10.0f;
    p.st.params.beamWidth = 0.026f;
    p.st.params.quantisationSigma = 0.29f;
    p.st.ping.beamAngle[0] = -1.0f;
    p.st.ping.beamAngle[1] = 0.5f;
    p.st.ping.beamAngle[2] = 1.0f;
    Ramp r(1000, 102);
    ASSERT_TRUE(detectBeamPhaseStaged(p.st, r.pos.data(), r.amp.data(), r.amp2.data(), r.phase.data(), 102, 1));
    EXPECT_NEAR(p.st.phase.phaseRange[1], 1049.5f, 0.1f);  // 0-based
    // Stage 3 fitted what stage 2 left of what stage 1 left.
    EXPECT_LT(p.st.phase.phaseCount[1], 67u);
    EXPECT_GT(p.st.phase.phaseCount[1], 6u);

    Ramp few(1000, 6);
    EXPECT_FALSE(detectBeamPhaseStaged(p.st, few.pos.data(), few.amp.data(), few.amp2.data(), few.phase.data(), 6, 0));
    EXPECT_EQ(bitsOf(p.st.phase.phaseRange[0]), INVALID_VALUE);
    EXPECT_EQ(p.st.phase.phaseCount[0], 0u);
    EXPECT_FALSE(detectBeamPhaseStaged(p.st, r.pos.data(), r.amp.data(), r.amp2.data(), r.phase.data(), 102, 3));
    EXPECT_FALSE(detectBeamPhaseStaged(p.st, r.pos.data(), r.amp.data(), r.amp2.data(), r.phase.data(), 102, -1));
}

TEST(DetectPingPhase, SaturatedSamplesAndCrossingsOutsideTheSamples)
{
    PhasePing p(2, 2000);
    p.st.ranges.r0 = 10.0f;
    p.st.params.beamWidth = 0.026f;
    p.st.params.quantisationSigma = 0.29f;
    p.st.ping.beamAngle[0] = 0.3f;
    p.st.ping.beamAngle[1] = 0.4f;
    float* plane = p.st.planes.maskedPlane.data();
    for (std::size_t i = 0; i < p.st.planes.maskedPlane.elementCount(); ++i)
        plane[i] = floatFromBits(INVALID_VALUE);
    for (std::uint32_t s = 1000; s < 1102; ++s) {
        p.raw(s, 0) = {static_cast<std::uint16_t>(s % 10 == 0 ? 65535 : 100), 0};
        p.plane(s, 0) = static_cast<float>(s) - 1050.5f;
        // Beam 1's ramp crosses zero far beyond its samples.
        p.raw(s, 1) = {100, 0};
        p.plane(s, 1) = (static_cast<float>(s) - 1500.0f) * 0.1f;
    }
    EXPECT_TRUE(detectPingPhase(p.st));
    // Sample numbers are 1-based: the ramp through zero at sample 1050.5 is range 1050.5.
    EXPECT_NEAR(p.st.phase.phaseRange[0], 1050.5f, 0.2f);
    EXPECT_EQ(p.st.phase.phaseCount[0], 102u - 11u);  // the eleven saturated samples never entered
    EXPECT_EQ(bitsOf(p.st.phase.phaseRange[1]), INVALID_VALUE);
    EXPECT_EQ(p.st.phase.phaseCount[1], 0u);
}

}  // namespace
}  // namespace seabat
