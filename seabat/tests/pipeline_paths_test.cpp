// The detector's steps that walk the sample-major planes beam by beam are
// restructured for speed; this pins their results to the plain walks they
// replace (kept below as written before), step by step on synthetic pings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "seabat/amplitude.h"
#include "seabat/bottom.h"
#include "seabat/coarse.h"
#include "seabat/numeric.h"
#include "seabat/phase.h"
#include "seabat/r0.h"
#include "seabat/synthetic_ping.h"

namespace seabat {
namespace {

constexpr float kRadPerCount = 9.58738e-5f;

// Packs the validity of the sample-major masked plane into one bit row per beam: bit j of word
// s0/32 in beam b's row is set when sample s0 + j of that beam is valid.
void plainPackValidityBits(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    const float* plane = st.planes.maskedPlane.data();
    for (std::uint32_t b = 0; b < n; ++b) {
        for (std::uint32_t s0 = 0; s0 < m; s0 += 32) {
            std::uint32_t word = 0;
            // The last word of a row holds only the leftover samples; with m = 70 the third word
            // gets 6 bits and its upper bits stay zero.
            const std::uint32_t count = (m - s0 < 32) ? m - s0 : 32;
            for (std::uint32_t j = 0; j < count; ++j) {
                // The plane is sample-major, so beam b of sample s lies at s * n + b; every plain
                // walk here indexes it this way.
                if (isValid(plane[static_cast<std::size_t>(s0 + j) * n + b]))
                    word |= 1u << j;
            }
            st.planes.validityBits.words[static_cast<std::size_t>(b) * st.planes.bitRowWords + s0 / 32] = word;
        }
    }
}

bool plainFilterPhase(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::int64_t m = st.ping.sampleCount;
    float* plane = st.planes.maskedPlane.data();
    float* iq[2] = {st.work.sampleWorkA, st.work.sampleWorkB};
    const float invalid = invalidFloat();
    plainPackValidityBits(st);
    // Starting at m and 0 means a ping without any valid sample on a ranged beam leaves start past
    // end; beams without a range never move them.
    std::int64_t maskStart = m, maskEnd = 0;
    for (std::uint32_t b = 0; b < n; ++b) {
        const float range = st.ranges.beamRange[b];
        if (!isValid(range)) {
            for (std::int64_t s = 0; s < m; ++s) {
                const std::size_t at = static_cast<std::size_t>(s) * n + b;
                const SamplePair& raw = st.ping.rawPing[at];
                if (isValid(plane[at]) && raw.amplitude != 0)
                    plane[at] = phaseDegrees(raw.phase);
            }
            continue;
        }
        // 64-bit bounds: a large half-width or a range far outside the beam cannot wrap.
        const std::int64_t half = 2 * static_cast<std::int64_t>(st.mask.maskHalfWidth[b]);
        // Example: range 100.7 with half-width 3 gives lo = 94 and hi = 107.
        std::int64_t lo = static_cast<std::int64_t>(floorToInt(range)) - half;
        // Clipping lo to 4 and hi to m - 4 keeps each 9-wide mean, which reads s - 4 to s + 4,
        // inside the beam's samples.
        if (lo <= 4)
            lo = 4;
        std::int64_t hi = static_cast<std::int64_t>(floorToInt(range)) + half + 1;
        if (hi >= m - 4)
            hi = m - 4;
        float* vi = iq[0];
        float* vq = iq[1];
        for (std::int64_t s = 0; s < m; ++s) {
            const std::size_t at = static_cast<std::size_t>(s) * n + b;
            const SamplePair& raw = st.ping.rawPing[at];
            const bool valid = isValid(plane[at]);
            // From lo - 4 on every sample gets an I/Q entry, and invalid ones are marked invalid
            // so the mean skips them; entries before lo - 4 are never read.
            if (s >= lo - 4 && !valid) {
                vi[s] = invalid;
                vq[s] = invalid;
            }
            if (!valid)
                continue;
            maskStart = s < maskStart ? s : maskStart;
            maskEnd = s > maskEnd ? s : maskEnd;
            const bool inWindow = s >= lo && s < hi;
            if (s >= lo - 4) {
                const float a = static_cast<float>(raw.amplitude);
                const float angle = static_cast<float>(raw.phase) * kRadPerCount;
                vi[s] = a * std::cos(angle);
                vq[s] = a * std::sin(angle);
            }
            // Valid samples with zero amplitude outside the window keep their plane value.
            if (!inWindow && raw.amplitude != 0)
                plane[at] = phaseDegrees(raw.phase);
        }
        // In place: the mean at s already sees the filtered values before it.
        for (std::int64_t s = lo; s < hi; ++s) {
            // Taken before the mean overwrites the entry, so a sample that had no valid I/Q stays
            // invalid even when its neighbours give a mean.
            const bool bad = !isValid(vi[s]) || !isValid(vq[s]);
            vi[s] = meanOfValid(vi + (s - 4), 9);
            vq[s] = meanOfValid(vq + (s - 4), 9);
            plane[static_cast<std::size_t>(s) * n + b] =
                bad ? invalid : std::atan2(vq[s], vi[s]) * 180.0f / 3.1415927f;
        }
    }
    st.mask.maskStartSample = static_cast<std::int32_t>(maskStart);
    st.mask.maskEndSample = static_cast<std::int32_t>(maskEnd);
    return true;
}

// Reference for dropping short runs of kept phase samples in each beam. The minimum run is a
// twentieth of the beam's kept samples rounded up, capped at 5; 43 kept samples give 3. Each
// unkept sample closes the run before it: a run shorter than the minimum is cleared along with
// that sample, while a long enough run loses only the closing sample.
void plainDropShortPhaseRuns(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::int64_t m = st.ping.sampleCount;
    float* plane = st.planes.maskedPlane.data();
    const float invalid = invalidFloat();
    // Clears both the plane value and the keep bit for samples from through to, inclusive.
    auto drop = [&](std::uint32_t b, std::int64_t from, std::int64_t to) {
        for (std::int64_t t = from; t <= to; ++t) {
            plane[static_cast<std::size_t>(t) * n + b] = invalid;
            setKeepBit(st, b, static_cast<std::uint32_t>(t), 0);
        }
    };
    for (std::uint32_t b = 0; b < n; ++b) {
        std::int64_t kept = 0;
        for (std::int64_t s = 0; s < m; ++s)
            kept += testKeepBit(st, b, static_cast<std::uint32_t>(s)) ? 1 : 0;
        std::int64_t minRun = ceilPositive(static_cast<float>(kept) / 20.0f);
        minRun = minRun < 5 ? minRun : 5;
        std::int64_t runStart = 0;
        for (std::int64_t s = 0; s < m; ++s) {
            if (testKeepBit(st, b, static_cast<std::uint32_t>(s)))
                continue;
            if (s - runStart < minRun)
                drop(b, runStart, s);
            else
                plane[static_cast<std::size_t>(s) * n + b] = invalid;
            runStart = s + 1;
        }
        // Half of minRun rounded up, in float: 3 gives 2.
        if (runStart < m && m - runStart < ceilPositive(static_cast<float>(minRun) / 2.0f))
            drop(b, runStart, m - 1);
    }
}

// Reference for buildPhaseMask. It clears every keep bit, then for each row from a start near the
// shallowest range to the ping's end calls maskPhaseRow separately on the beams up to and
// including the nadir and on those right of it. Each call gets that side's amplitudes and the list
// of its beams that are valid in the plane. Short runs are dropped only afterwards, from the keep
// bits maskPhaseRow has set.
bool plainBuildPhaseMask(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::int64_t m = st.ping.sampleCount;
    fillKeepBits(st, 0);
    // Starting at m means a ping without any valid beam range takes the ping's length.
    float minR = static_cast<float>(m);
    for (std::uint32_t b = 0; b < n; ++b) {
        const float r = st.ranges.beamRange[b];
        if (isValid(r) && r < minR)
            minR = r;
    }
    const float r0 = st.ranges.r0;
    // A NaN R0 falls back to the shallowest beam range; otherwise the larger of the two is used.
    const float from = std::isnan(r0) ? minR : (r0 > minR ? r0 : minR);
    // In double and clipped to the ping: a negative start begins at the first
    // row, one beyond the ping (or beyond 32 bits) leaves no row.
    const double first = std::floor(static_cast<double>(from * 1.02f));
    const std::int64_t start = !(first > 0.0) ? 0 : (first >= static_cast<double>(m) ? m : static_cast<std::int64_t>(first));
    // A nadir beyond the fan leaves every beam on the left side.
    const std::uint32_t nadir = st.ranges.nadirBeam < n ? st.ranges.nadirBeam : (n > 0 ? n - 1 : 0);
    const float* plane = st.planes.maskedPlane.data();
    // Amplitudes are stored at their beam index, so both sides share one buffer without overlap.
    float* amps = st.work.beamWorkB;
    std::uint32_t* list = st.work.beamWorkC;
    for (std::int64_t s = start; s < m && n > 0; ++s) {
        const std::size_t rowAt = static_cast<std::size_t>(s) * n;
        // When the nadir is the last beam the right side is empty and maskPhaseRow gets a count of
        // 0.
        const std::uint32_t sides[2][2] = {{0, nadir + 1}, {nadir + 1, n}};
        for (const auto& side : sides) {
            std::uint32_t count = 0;
            for (std::uint32_t b = side[0]; b < side[1]; ++b) {
                amps[b] = static_cast<float>(st.ping.rawPing[static_cast<std::size_t>(s) * st.ping.beamCount + b].amplitude);
                if (isValid(plane[rowAt + b]))
                    list[count++] = b;
            }
            maskPhaseRow(st, static_cast<std::uint32_t>(s), amps, list, count);
        }
    }
    plainDropShortPhaseRuns(st);
    return true;
}


// Reference for detectPingPhase. Each beam gathers its valid samples whose amplitude is not 65535,
// putting 1-based sample numbers, phase, amplitude and squared amplitude in parallel work arrays,
// and hands them to detectBeamPhaseStaged. The result is kept only if its range is valid and lies
// between the first and last gathered sample, counted from 0; otherwise all four results become
// invalid and the count 0. A beam with nothing gathered is never passed on.
bool plainDetectPingPhase(DetectionState& st)
{
    const std::uint32_t nb = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    const float* plane = st.planes.maskedPlane.data();
    WorkBuffers& wk = st.work;
    PhaseResult& out = st.phase;
    const float invalid = invalidFloat();
    for (std::uint32_t b = 0; b < nb; ++b) {
        std::uint32_t n = 0;
        for (std::uint32_t s = 0; s < m; ++s) {
            const std::size_t at = static_cast<std::size_t>(s) * nb + b;
            const std::uint16_t amplitude = st.ping.rawPing[at].amplitude;
            if (!isValid(plane[at]) || amplitude == 65535)
                continue;
            const float a = static_cast<float>(amplitude);
            wk.sampleNumbers[n] = s + 1;
            wk.sampleWorkA[n] = plane[at];
            wk.sampleWorkB[n] = a;
            wk.sampleWorkC[n] = a * a;
            ++n;
        }
        bool keep = false;
        if (n > 0) {
            // Converts the 1-based numbers back to 0-based so they compare with the range.
            const float first = static_cast<float>(wk.sampleNumbers[0] - 1);
            const float last = static_cast<float>(wk.sampleNumbers[n - 1] - 1);
            detectBeamPhaseStaged(st, wk.sampleNumbers, wk.sampleWorkB, wk.sampleWorkC, wk.sampleWorkA, n,
                                  static_cast<std::int32_t>(b));
            const float r = out.phaseRange[b];
            keep = isValid(r) && first <= r && r <= last;
        }
        if (!keep) {
            out.phaseRange[b] = out.phaseQuality[b] = out.phaseResidual[b] = out.phaseSlope[b] = invalid;
            out.phaseCount[b] = 0;
        }
    }
    return true;
}

// Reference for reduceAmplitudeMatrix, which fills beam-major rows. Pings of up to 200 samples are
// copied unchanged. Longer ones are averaged per beam in blocks of decimation samples, leaving out
// trailing samples that fill no whole block. Each inner beam is then averaged with its two
// neighbours, while the first and last beams keep their block means.
void plainReduceAmplitudeMatrix(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    ReducedImage& red = st.reduced;
    const double md = static_cast<double>(m);
    // Rounds m / (0.04 m + 190) to the nearest integer: m = 1000 gives 1000 / 230 = 4.35, so 4,
    // and 250 blocks.
    std::int32_t decimation = floorToInt(static_cast<float>(md / (0.04 * md + 190.0) + 0.5));
    if (decimation < 1)
        decimation = 1;
    red.decimation = decimation;
    red.reducedSampleCount = floorPositiveU16(static_cast<float>(m) / static_cast<float>(decimation));
    float** rm = red.reducedMatrix.rows;
    // Rows are m entries long; the fixed clearing stops at a row's end.
    const auto clearTail = [m, n](float** rows, std::uint32_t from) {
        const std::uint32_t end = m < 210 ? m : 210;
        for (std::uint32_t b = 0; b < n; ++b) {
            for (std::uint32_t i = from; i < end; ++i)
                rows[b][i] = 0.0f;
        }
    };
    if (m <= 200) {
        for (std::uint32_t b = 0; b < n; ++b) {
            for (std::uint32_t s = 0; s < m; ++s)
                rm[b][s] = st.ping.rawPing[static_cast<std::size_t>(s) * n + b].amplitude;
        }
        red.reducedSampleCount = static_cast<std::uint16_t>(m);
        // Here the start equals the clearing end, so nothing is cleared.
        clearTail(rm, m);
        return;
    }
    float** bm = red.blockMeans.rows;
    const std::uint64_t dec = static_cast<std::uint64_t>(decimation);
    const float decF = static_cast<float>(decimation);
    const std::uint32_t blocks = static_cast<std::uint32_t>(m / dec);
    for (std::uint32_t r = 0; r < blocks; ++r) {
        // One block of rows is small enough to stay in cache while each beam
        // sums its samples in order.
        const SamplePair* block = st.ping.rawPing + static_cast<std::size_t>(r) * dec * n;
        for (std::uint32_t b = 0; b < n; ++b) {
            float sum = 0.0f;
            for (std::uint64_t k = 0; k < dec; ++k)
                sum += static_cast<float>(block[k * n + b].amplitude);
            bm[b][r] = sum / decF;
        }
    }
    red.reducedSampleCount = static_cast<std::uint16_t>(blocks);
    // Zeroes block means from the last block up to 210 or the row length, whichever is smaller.
    clearTail(bm, red.reducedSampleCount);
    std::copy(bm[0], bm[0] + blocks, rm[0]);
    std::copy(bm[n - 1], bm[n - 1] + blocks, rm[n - 1]);
    for (std::uint32_t b = 1; b + 1 < n; ++b) {
        for (std::uint32_t r = 0; r < blocks; ++r)
            rm[b][r] = ((bm[b - 1][r] + bm[b][r]) + bm[b + 1][r]) / 3.0f;
    }
}

// Divides each reduced row by the median of its values across beams, taken by selectMedian on a
// work copy. A row whose median is NaN or has a magnitude no greater than 2^-22 becomes all zeros.
void plainNormaliseReducedByRowMedian(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    float** rm = st.reduced.reducedMatrix.rows;
    float* row = st.work.beamWorkB;
    for (std::uint32_t r = 0; r < st.reduced.reducedSampleCount; ++r) {
        for (std::uint32_t b = 0; b < n; ++b)
            row[b] = rm[b][r];
        const float med = selectMedian(row, nullptr, static_cast<std::int32_t>(n));
        const bool divide = std::fabs(med) > 0x1p-22f;
        for (std::uint32_t b = 0; b < n; ++b)
            rm[b][r] = divide ? rm[b][r] / med : 0.0f;
    }
}

// Reference for scoreCumulativeCurve. For each level p from 0.01 to 0.25 it finds the first index
// reaching p, the last index at or below 1 - p, and the first index reaching 0.5. It takes the
// steeper of the slopes from the half index up to the top index and from the bottom index up to
// the half index, and keeps the largest over all levels. For the ramp 0.2, 0.4, 0.6, 0.8, 1.0 at p
// = 0.01 the indices are 0, 3 and 2, the slopes 0.49 and 0.245, so 0.49.
float plainScoreCumulativeCurve(const float* curve, std::uint16_t n)
{
    float score = 0.0f;
    for (std::int32_t k = 1; k <= 25; ++k) {
        const float p = static_cast<float>(k) / 100.0f;
        const float top = 1.0f - p;
        std::int32_t lo = -1, hi = -1, half = -1;
        for (std::int32_t i = 0, j = n - 1; i < n; ++i, --j) {
            // This is only an early exit: once all three indices are found, the rest of the scan
            // changes nothing.
            if (lo >= 1 && hi >= 1 && half >= 1)
                break;
            // Comparisons with NaN are false, so a NaN entry is never taken as any of the three
            // indices.
            if (lo < 0 && curve[i] >= p)
                lo = i;
            if (hi < 0 && curve[j] <= top)
                hi = j;
            if (half < 0 && curve[i] >= 0.5f)
                half = i;
        }
        const float d = 0.5f - p;
        const float s1 = hi > half ? d / static_cast<float>(hi - half) : 0.0f;
        const float s2 = half > lo ? d / static_cast<float>(half - lo) : 0.0f;
        const float s = s1 > s2 ? s1 : s2;
        if (s > score)
            score = s;
    }
    return score;
}

// Bitwise equality of n 32-bit entries.
template <typename T>
::testing::AssertionResult same(const T* a, const T* b, std::size_t n, const char* what)
{
    // memcmp compares representations, so NaNs with the same bits count as equal while 0 and -0
    // differ.
    static_assert(sizeof(T) == 4, "32-bit entries");
    for (std::size_t i = 0; i < n; ++i) {
        if (std::memcmp(a + i, b + i, 4) != 0)
            return ::testing::AssertionFailure() << what << " differs at " << i;
    }
    return ::testing::AssertionSuccess();
}

// Two states are prepared alike from each synthetic ping, and every step runs restructured on a
// and plain on b in pipeline order. Each comparison therefore sees the inputs the previous step
// produced on both sides. preprocessPing and detectPingAmplitude are the same calls on both, run
// only to build those inputs.
TEST(PipelinePaths, RestructuredStepsGiveThePlainWalksResults)
{
    for (const synth::Ping& ping : synth::testPings()) {
        SCOPED_TRACE(testing::Message() << ping.config.model << " slope " << ping.config.slopeDeg);
        DetectionState a, b;
        CallBuffers ba(a), bb(b);
        synth::prepareDetection(a, ba, ping);
        synth::prepareDetection(b, bb, ping);
        const std::size_t n = ping.beamCount, cells = ping.raw.size();
        reduceAmplitudeMatrix(a);
        plainReduceAmplitudeMatrix(b);
        // A failing ASSERT returns from the whole test, so later pings go unchecked.
        ASSERT_EQ(a.reduced.reducedSampleCount, b.reduced.reducedSampleCount);
        EXPECT_TRUE(same(a.reduced.blockMeans.data(), b.reduced.blockMeans.data(), cells, "block means"));
        EXPECT_TRUE(same(a.reduced.reducedMatrix.data(), b.reduced.reducedMatrix.data(), cells, "reduced image"));
        normaliseReducedByRowMedian(a);
        plainNormaliseReducedByRowMedian(b);
        EXPECT_TRUE(same(a.reduced.reducedMatrix.data(), b.reduced.reducedMatrix.data(), cells, "normalised image"));

        ASSERT_TRUE(preprocessPing(a));
        ASSERT_TRUE(preprocessPing(b));
        // One row of bitRowWords words per beam.
        const std::size_t words = n * a.planes.bitRowWords;

        ASSERT_TRUE(detectPingAmplitude(a));
        ASSERT_TRUE(detectPingAmplitude(b));

        filterPhase(a);
        plainFilterPhase(b);
        EXPECT_TRUE(same(a.planes.maskedPlane.data(), b.planes.maskedPlane.data(), cells, "filtered plane"));
        EXPECT_TRUE(same(a.planes.validityBits.words, b.planes.validityBits.words, words, "validity bits"));
        EXPECT_EQ(a.mask.maskStartSample, b.mask.maskStartSample);
        EXPECT_EQ(a.mask.maskEndSample, b.mask.maskEndSample);

        buildPhaseMask(a);
        plainBuildPhaseMask(b);
        EXPECT_TRUE(same(a.planes.maskedPlane.data(), b.planes.maskedPlane.data(), cells, "masked plane"));
        EXPECT_TRUE(same(a.planes.phaseKeepBits.words, b.planes.phaseKeepBits.words, words, "keep bits"));

        detectPingPhase(a);
        plainDetectPingPhase(b);
        EXPECT_TRUE(same(a.phase.phaseRange, b.phase.phaseRange, n, "phaseRange"));
        EXPECT_TRUE(same(a.phase.phaseQuality, b.phase.phaseQuality, n, "phaseQuality"));
        EXPECT_TRUE(same(a.phase.phaseSlope, b.phase.phaseSlope, n, "phaseSlope"));
        EXPECT_TRUE(same(a.phase.phaseResidual, b.phase.phaseResidual, n, "phaseResidual"));
        EXPECT_TRUE(same(a.phase.phaseCount, b.phase.phaseCount, n, "phaseCount"));
    }
}

// Cumulative curves as the strip test makes them (rising, with dips, flat
// runs, a NaN), and short ones.
TEST(PipelinePaths, CurveScoreGivesThePlainWalksScore)
{
    // The fixed seed makes the generator give the same curves on every run.
    std::uint64_t state = 3;
    auto uniform = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top 24 bits of the state, scaled into [0, 1).
        return static_cast<float>(state >> 40) / 16777216.0f;
    };
    for (std::uint16_t n : {1, 2, 3, 5, 21, 100, 511}) {
        for (int round = 0; round < 50; ++round) {
            std::vector<float> curve(n);
            float sum = 0.0f;
            for (float& v : curve) {
                const float step = uniform();
                // Every third round allows negative steps, which make dips. The other rounds zero
                // steps below 0.5, which makes flat runs, and square the rest.
                sum += round % 3 == 0 ? step - 0.3f : (step < 0.5f ? 0.0f : step * step);
                v = sum;
            }
            for (float& v : curve)
                v = sum != 0.0f ? v / sum : v;
            // Rounds 6, 13, 20 and so on put one NaN at a random index.
            if (round % 7 == 6)
                curve[static_cast<std::size_t>(uniform() * n) % n] = std::nanf("");
            const float fast = scoreCumulativeCurve(curve.data(), n);
            const float plain = plainScoreCumulativeCurve(curve.data(), n);
            // Comparing bits lets equal NaN scores match.
            EXPECT_EQ(bitsOf(fast), bitsOf(plain)) << n << " round " << round;
        }
    }
}

}  // namespace
}  // namespace seabat
