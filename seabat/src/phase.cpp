// Phase filter, phase mask and phase detection.

#include "seabat/phase.h"

#include <cmath>

#include "seabat/numeric.h"

namespace seabat {

namespace {

// Turns a ping's raw amplitude/phase samples, stored sample-major at index sample * beamCount +
// beam, into a per-beam phase range. filterPhase writes phase in degrees into the masked plane and
// smooths it with a 9-sample complex mean in a window around each beam's range. buildPhaseMask
// clears the keep bits, lets maskPhaseRow set them row by row on each side of the nadir beam, and
// then calls dropShortPhaseRuns, which removes short kept runs and turns every unkept sample of
// the plane missing. detectPingPhase reads that plane, collects each beam's samples and passes
// them to detectBeamPhaseStaged, which calls detectBeamPhase up to three times. Each call fits a
// line of phase against sample number, takes its crossing as the range and trims the samples for
// the next stage; obtainPhaseBuffers provides the result arrays and the two bit planes.
constexpr float kRadPerCount = 9.58738e-5f;

// Widens floorToInt to 64 bits, so the window bounds built from it can go below zero or past the
// ping without wrapping.
inline std::int64_t floorToInt64(float v)
{
    return static_cast<std::int64_t>(floorToInt(v));
}

// Amplitude of sample s in beam b, using the sample-major layout of the raw ping.
inline std::uint16_t amplitudeAt(const DetectionState& st, std::size_t s, std::uint32_t b)
{
    return st.ping.rawPing[s * st.ping.beamCount + b].amplitude;
}

}  // namespace

// Gives the largest of three sizes, m / 32 + 1, ceil(0.0375 m + 190) and m / samplesPerPulse + 1,
// capped at m. The pulse length is never taken as less than one sample. For example, m = 1000 with
// pulseLength * sampleRate = 10 gives 32, 228 and 101, so the result is 228. With m = 100, the
// length term of 194 is capped to 100.
std::uint32_t phaseBitRowWords(std::uint32_t m, float pulseLength, float sampleRate)
{
    std::uint32_t ps = static_cast<std::uint32_t>(floorPositive(pulseLength * sampleRate));
    if (ps <= 1)
        ps = 1;
    std::uint32_t w = m / 32 + 1;
    const std::uint32_t byLength = static_cast<std::uint32_t>(ceilPositive(0.0375f * static_cast<float>(m) + 190.0f));
    w = w > byLength ? w : byLength;
    const std::uint32_t byPulse = m / ps + 1;
    w = w > byPulse ? w : byPulse;
    return w < m ? w : m;
}

// Beams without a valid range get every valid, nonzero-amplitude sample copied as degrees. Other
// beams get a window of 2 * maskHalfWidth samples on each side of the range, clamped to [4, m -
// 4), and each phase inside it is rebuilt from the mean I/Q of nine samples. For example, range
// 100.7 and half-width 5 give lo = 90, hi = 111 and I/Q built over [86, 115). The first and last
// valid samples across all beams become the mask bounds.
bool filterPhase(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::int64_t m = st.ping.sampleCount;
    float* plane = st.planes.maskedPlane.data();
    float* vi = st.work.sampleWorkA;
    float* vq = st.work.sampleWorkB;
    const float invalid = invalidFloat();
    packValidityBits(st);
    const std::uint32_t* valid = st.planes.validityBits.words;
    const std::uint32_t um = static_cast<std::uint32_t>(m);
    // With no valid sample in any beam, these stay at m and 0.
    std::int64_t maskStart = m, maskEnd = 0;
    for (std::uint32_t b = 0; b < n; ++b) {
        // The entry validity of the beam's samples: only valid samples are
        // touched, and the plane changes only at samples already passed.
        const std::uint32_t* bits = valid + static_cast<std::size_t>(b) * st.planes.bitRowWords;
        const float range = st.ranges.beamRange[b];
        if (!isValid(range)) {
            forEachSetBit(bits, 0, um, [&](std::uint32_t s) {
                const std::size_t at = static_cast<std::size_t>(s) * n + b;
                const SamplePair& raw = st.ping.rawPing[at];
                if (raw.amplitude != 0)
                    plane[at] = phaseDegrees(raw.phase);
            });
            continue;
        }
        // 64-bit bounds: a large half-width or a range far outside the beam cannot wrap.
        const std::int64_t half = 2 * static_cast<std::int64_t>(st.mask.maskHalfWidth[b]);
        std::int64_t lo = floorToInt64(range) - half;
        // The clamps keep s - 4 >= 0 and s + 4 < m for every centre of a 9-sample mean.
        if (lo <= 4)
            lo = 4;
        std::int64_t hi = floorToInt64(range) + half + 1;
        if (hi >= m - 4)
            hi = m - 4;
        // The 9-sample means read the complex samples of [lo - 4, hi + 4)
        // only; a missing one there reads as missing.
        const std::int64_t iqFrom = lo - 4 < m ? lo - 4 : m;
        std::int64_t iqTo = hi + 4 > iqFrom ? hi + 4 : iqFrom;
        iqTo = iqTo < m ? iqTo : m;
        for (std::int64_t s = iqFrom; s < iqTo; ++s) {
            vi[s] = invalid;
            vq[s] = invalid;
        }
        forEachSetBit(bits, 0, um, [&](std::uint32_t s) {
            const std::size_t at = static_cast<std::size_t>(s) * n + b;
            const SamplePair& raw = st.ping.rawPing[at];
            maskStart = s < maskStart ? s : maskStart;
            maskEnd = s > maskEnd ? s : maskEnd;
            if (s >= iqFrom && s < iqTo) {
                const float a = static_cast<float>(raw.amplitude);
                const float angle = static_cast<float>(raw.phase) * kRadPerCount;
                vi[s] = a * std::cos(angle);
                vq[s] = a * std::sin(angle);
            }
            // Outside the window the plane takes the raw phase. A zero amplitude leaves the
            // plane's value unchanged.
            if (!(s >= lo && s < hi) && raw.amplitude != 0)
                plane[at] = phaseDegrees(raw.phase);
        });
        // In place: the mean at s already sees the filtered values before it.
        for (std::int64_t s = lo; s < hi; ++s) {
            // Taken before the overwrite, so a centre whose own I/Q was missing stays missing even
            // when its neighbours give a mean.
            const bool bad = !isValid(vi[s]) || !isValid(vq[s]);
            vi[s] = meanOfValid(vi + (s - 4), 9);
            vq[s] = meanOfValid(vq + (s - 4), 9);
            // The atan2 result is converted to degrees, the unit of the rest of the plane.
            plane[static_cast<std::size_t>(s) * n + b] =
                bad ? invalid : std::atan2(vq[s], vi[s]) * 180.0f / 3.1415927f;
        }
    }
    st.mask.maskStartSample = static_cast<std::int32_t>(maskStart);
    st.mask.maskEndSample = static_cast<std::int32_t>(maskEnd);
    return true;
}

// beams lists ascending beam indices of one side of a row, and needs room for count + 1 entries.
// Runs of adjacent beams (indices differing by 1) are processed separately, and the result is a
// keep bit for each flagged beam in this row. Flags are indexed by list position, not by beam.
void maskPhaseRow(DetectionState& st, std::uint32_t row, const float* amplitudes, std::uint32_t* beams,
                  std::uint32_t count)
{
    const std::uint32_t n = st.ping.beamCount;
    float* p = st.planes.maskedPlane.data() + static_cast<std::size_t>(row) * n;
    std::uint32_t* flag = st.work.beamWorkD;
    const float invalid = invalidFloat();
    for (std::uint32_t k = 0; k < count; ++k)
        flag[k] = 0;
    // This extra entry is 2n, a value no beam index reaches.
    beams[count] = 2 * n;
    auto phaseAt = [&](std::int64_t k) -> float& { return p[beams[k]]; };

    std::int64_t runStart = 0;
    const std::int64_t total = count;
    while (runStart < total) {
        std::int64_t runEnd = runStart + 1;
        // For example, beams 3, 4, 5, 7 split into the run 3..5 and the run 7.
        while (runEnd < total && beams[runEnd] - beams[runEnd - 1] < 2)
            ++runEnd;
        const std::int64_t len = runEnd - runStart;
        const std::int64_t thisStart = runStart;
        runStart = runEnd;
        // Runs of at most five beams are kept whole without any test.
        if (len <= 5) {
            for (std::int64_t k = thisStart; k < runEnd; ++k)
                flag[k] = 1;
            continue;
        }
        bool hasNaN = false;
        // A run's beam indices are consecutive, so this range covers exactly its beams. A NaN
        // amplitude anywhere leaves the whole run unflagged.
        for (std::uint32_t b = beams[thisStart]; b <= beams[runEnd - 1]; ++b)
            hasNaN = hasNaN || std::isnan(amplitudes[b]);
        if (hasNaN)
            continue;
        float sigma = 0.0f;
        // The barycentre is taken over the run's amplitudes. Adding thisStart - 1 makes it a list
        // position, so a raw result of 1 lands on thisStart.
        const float bary = energyBarycentre(amplitudes + beams[thisStart], 1, static_cast<std::int32_t>(len), sigma,
                                            st.work.beamWorkA, 2) +
                           static_cast<float>(thisStart) - 1.0f;
        // Written negated so that a NaN barycentre is also skipped.
        if (!(bary >= 0.0f))
            continue;
        std::int64_t c = floorToInt64(bary);
        // The barycentre may sit on the run's end; growth starts on its last position.
        if (c > runEnd - 1)
            c = runEnd - 1;
        std::int64_t lo, hi;
        bool clipped;
        float limit;
        // A wide energy spread uses a window of about c ± 2 sigma with an 80-degree jump limit. A
        // narrow one uses the whole run with a 160-degree limit. For example, sigma = 3, c = 20
        // and run [10, 40) give [14, 27), not clipped. With c = 12 instead, lo falls to 6, so the
        // window becomes [10, 22) and is marked clipped.
        if (sigma > 2.0f) {
            lo = floorToInt64(static_cast<float>(c) - 2.0f * sigma);
            hi = floorToInt64(static_cast<float>(c) + 2.0f * sigma + 1.0f);
            if (lo < thisStart) {
                hi = thisStart + floorToInt64(4.0f * sigma);
                lo = thisStart;
                clipped = true;
            } else if (hi >= runEnd) {
                lo = hi - runEnd + thisStart - 1;
                hi = runEnd;
                clipped = true;
            } else {
                clipped = false;
            }
            // Whatever the shifts did, the window stays inside the run.
            lo = lo > thisStart ? lo : thisStart;
            hi = hi < runEnd ? hi : runEnd;
            limit = 80.0f;
            // Phases of the run outside the window are made missing.
            for (std::int64_t k = thisStart; k < lo; ++k)
                phaseAt(k) = invalid;
            for (std::int64_t k = hi; k < runEnd; ++k)
                phaseAt(k) = invalid;
        } else {
            lo = thisStart;
            hi = runEnd;
            clipped = true;
            limit = 160.0f;
        }
        // Grows rightwards from the barycentre, flagging each pair whose phase step is under the
        // limit. It stops at the first larger step or NaN, since a comparison with NaN is false.
        for (std::int64_t k = c; k < hi - 1 && std::fabs(phaseAt(k + 1) - phaseAt(k)) < limit; ++k) {
            flag[k] = 1;
            flag[k + 1] = 1;
        }
        // The same growth leftwards, starting at the pair (c - 1, c).
        for (std::int64_t k = c - 1; k >= lo && k + 1 < runEnd && std::fabs(phaseAt(k + 1) - phaseAt(k)) < limit;
             --k) {
            flag[k] = 1;
            flag[k + 1] = 1;
        }
        if (sigma > 2.0f) {
            // Phases within 30 degrees of ±180 are dropped and unflagged inside the window.
            for (std::int64_t k = lo; k < hi; ++k) {
                if (std::fabs(phaseAt(k)) > 150.0f) {
                    phaseAt(k) = invalid;
                    flag[k] = 0;
                }
            }
        }
        // A clipped window is kept without the sign test below.
        if (clipped)
            continue;
        bool anyFlagged = false, allPositive = true, allNegative = true;
        for (std::int64_t k = lo; k < hi; ++k) {
            if (!flag[k])
                continue;
            anyFlagged = true;
            const float v = phaseAt(k);
            const bool negative = std::isnan(v) || v < 0.0f;
            allPositive = allPositive && v > 0.0f;
            allNegative = allNegative && negative;
        }
        // An unclipped window whose flagged phases all share one sign is unflagged. For example,
        // 10, 25, 40 degrees are dropped, while -10, 5, 20 stay. NaN counts as negative here.
        if (!anyFlagged || allPositive || allNegative) {
            for (std::int64_t k = lo; k < hi; ++k)
                flag[k] = 0;
        }
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        if (flag[k])
            setKeepBit(st, beams[k], row, 1);
    }
}

namespace {

// Clears bits [from, to) of one bit-plane row.
void clearBits(std::uint32_t* row, std::uint32_t from, std::uint32_t to)
{
    for (std::uint32_t s = from; s < to; ++s)
        row[s / 32] &= ~(1u << (s % 32));
}

// The first sample at or after s (below m) whose bit is `set`, else m.
std::uint32_t nextBit(const std::uint32_t* row, std::uint32_t s, std::uint32_t m, bool set)
{
    while (s < m) {
        std::uint32_t word = set ? row[s / 32] : ~row[s / 32];
        // Discards the bits below s in its first word.
        word &= ~0u << (s % 32);
        if (word != 0) {
            // word is nonzero here, so the count of trailing zeros is defined.
            const std::uint32_t at = (s & ~31u) + static_cast<std::uint32_t>(__builtin_ctz(word));
            return at < m ? at : m;
        }
        // Moves to the start of the next 32-bit word.
        s = (s & ~31u) + 32;
    }
    return m;
}

}  // namespace

void dropShortPhaseRuns(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    const std::size_t stride = st.planes.bitRowWords;
    std::uint32_t* keep = st.planes.phaseKeepBits.words;
    // First the keep bits of each beam alone: a kept run ended by an unkept
    // sample is dropped when shorter than minRun, the run that reaches the
    // end of the beam when shorter than half of it.
    for (std::uint32_t b = 0; b < n; ++b) {
        std::uint32_t* row = keep + b * stride;
        std::int64_t kept = 0;
        for (std::uint32_t w = 0; w < m / 32; ++w)
            kept += __builtin_popcount(row[w]);
        // Counts only the bits below m in the last, partly used word.
        if (m % 32 != 0)
            kept += __builtin_popcount(row[m / 32] & ((1u << (m % 32)) - 1u));
        // For example, 50 kept samples give minRun = 3 and minTail = 2, and 200 give the cap of 5.
        // A beam with no kept sample gets 0 and has no run to drop.
        std::int64_t minRun = ceilPositive(static_cast<float>(kept) / 20.0f);
        minRun = minRun < 5 ? minRun : 5;
        // Half of minRun rounded up, in float: 3 gives 2.
        const std::int64_t minTail = ceilPositive(static_cast<float>(minRun) / 2.0f);
        for (std::uint32_t runStart = nextBit(row, 0, m, true); runStart < m;) {
            const std::uint32_t runEnd = nextBit(row, runStart, m, false);
            // runEnd == m means the run reaches the end of the beam, so it is judged against
            // minTail.
            if (runEnd < m ? runEnd - runStart < minRun : m - runStart < minTail)
                clearBits(row, runStart, runEnd);
            runStart = nextBit(row, runEnd, m, true);
        }
    }
    // Then every sample left without its keep bit becomes missing, a band of
    // 32 sample rows at a time so that the sample-major plane is read by rows,
    // the band's keep word of each beam taken into a local run of words.
    float* plane = st.planes.maskedPlane.data();
    const float invalid = invalidFloat();
    constexpr std::uint32_t kChunk = 1024;
    // Holds one keep word for each of up to 1024 beams of the current band.
    std::uint32_t kept[kChunk];
    // s0 steps by 32, so s0 / 32 is the keep word that holds this band.
    for (std::uint32_t s0 = 0; s0 < m; s0 += 32) {
        const std::uint32_t count = (m - s0 < 32) ? m - s0 : 32;
        for (std::uint32_t b0 = 0; b0 < n; b0 += kChunk) {
            const std::uint32_t nb = n - b0 < kChunk ? n - b0 : kChunk;
            for (std::uint32_t k = 0; k < nb; ++k)
                kept[k] = keep[(b0 + k) * stride + s0 / 32];
            for (std::uint32_t j = 0; j < count; ++j) {
                float* row = plane + static_cast<std::size_t>(s0 + j) * n + b0;
                for (std::uint32_t k = 0; k < nb; ++k) {
                    // Bit j of the beam's word is sample s0 + j.
                    if (((kept[k] >> j) & 1u) == 0 && isValid(row[k]))
                        row[k] = invalid;
                }
            }
        }
    }
}

// The first row is floor(1.02 * max(r0, smallest valid beam range)); if r0 is NaN, the smallest
// range alone is used, and if no range is valid, m. For example, minR = 200 with r0 NaN gives row
// 204. Every row from there to the end is split into beams [0, nadir] and [nadir + 1, n). The
// valid beams of each side are listed and masked, and short runs are dropped at the end.
bool buildPhaseMask(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::int64_t m = st.ping.sampleCount;
    fillKeepBits(st, 0);
    float minR = static_cast<float>(m);
    for (std::uint32_t b = 0; b < n; ++b) {
        const float r = st.ranges.beamRange[b];
        if (isValid(r) && r < minR)
            minR = r;
    }
    const float r0 = st.ranges.r0;
    const float from = std::isnan(r0) ? minR : (r0 > minR ? r0 : minR);
    // In double and clipped to the ping: a negative start begins at the first
    // row, one beyond the ping (or beyond 32 bits) leaves no row.
    const double first = std::floor(static_cast<double>(from * 1.02f));
    const std::int64_t start = !(first > 0.0) ? 0 : (first >= static_cast<double>(m) ? m : static_cast<std::int64_t>(first));
    // A nadir beyond the fan leaves every beam on the left side.
    const std::uint32_t nadir = st.ranges.nadirBeam < n ? st.ranges.nadirBeam : (n > 0 ? n - 1 : 0);
    const float* plane = st.planes.maskedPlane.data();
    float* amps = st.work.beamWorkB;
    std::uint32_t* list = st.work.beamWorkC;
    for (std::int64_t s = start; s < m && n > 0; ++s) {
        const std::size_t rowAt = static_cast<std::size_t>(s) * n;
        // When nadir is n - 1, the second side is empty.
        const std::uint32_t sides[2][2] = {{0, nadir + 1}, {nadir + 1, n}};
        for (const auto& side : sides) {
            std::uint32_t count = 0;
            for (std::uint32_t b = side[0]; b < side[1]; ++b) {
                if (isValid(plane[rowAt + b]))
                    list[count++] = b;
            }
            // Runs are of consecutive listed beams: only their amplitudes are
            // read, and a side without a listed beam keeps nothing.
            if (count == 0)
                continue;
            for (std::uint32_t k = 0; k < count; ++k)
                amps[list[k]] = static_cast<float>(amplitudeAt(st, static_cast<std::size_t>(s), list[k]));
            maskPhaseRow(st, static_cast<std::uint32_t>(s), amps, list, count);
        }
    }
    // Runs after every row has set its keep bits, since it judges whole beams.
    dropShortPhaseRuns(st);
    return true;
}

// Returns true to reject. That happens below minCount samples, for no samples, or, under 50
// samples, when the mean gap between first and last exceeds 2. For example, positions 10..40 over
// 10 samples give 30 / 10 = 3 and are rejected. 50 or more samples that meet minCount always pass.
bool rejectSparseSamples(const std::uint32_t* pos, std::uint32_t n, float minCount)
{
    if (minCount > static_cast<float>(n))
        return true;
    if (n >= 50)
        return false;
    if (n == 0)
        return true;
    const float spread = static_cast<float>(static_cast<std::int64_t>(pos[n - 1]) - static_cast<std::int64_t>(pos[0]));
    return spread / static_cast<float>(n) > 2.0f;
}

// Positions are rescaled to [0, 1] from the first one and weights to a maximum of 1 before
// fitWeightedLine. The results are then mapped back to samples: slope s1 / span, intercept taken
// at sample 0, and crossing c1 * span + first. For example, positions 100..200 and a normalised
// slope of 50 give 0.5 per sample. x and w are caller scratch arrays of n entries.
bool fitPhaseRamp(const std::uint32_t* pos, const float* phase, const float* weights, std::int32_t n,
                  float& slope, float& intercept, float& crossing, float& rms, float* x, float* w)
{
    if (n < 2)
        return false;
    const std::int64_t spanI = static_cast<std::int64_t>(pos[n - 1]) - static_cast<std::int64_t>(pos[0]);
    if (spanI == 0)
        return false;
    const float span = static_cast<float>(spanI);
    float wmax = 0.0f;
    if (weights) {
        for (std::int32_t i = 0; i < n; ++i)
            wmax = weights[i] > wmax ? weights[i] : wmax;
        // Weights that are all zero give no line.
        if (!(wmax > 0.0f))
            return false;
    }
    const float first = static_cast<float>(pos[0]);
    for (std::int32_t i = 0; i < n; ++i) {
        w[i] = weights ? weights[i] / wmax : 1.0f;
        x[i] = static_cast<float>(static_cast<std::int64_t>(pos[i]) - static_cast<std::int64_t>(pos[0])) / span;
    }
    float s1, i1, c1;
    if (!fitWeightedLine(x, phase, w, n, s1, i1, c1, rms))
        return false;
    slope = s1 / span;
    intercept = i1 - slope * first;
    crossing = c1 * span + first;
    return true;
}

namespace {

// Keeps the entries i with keep(i) true, order preserved, in every array given.
template <typename Keep>
std::uint32_t compact(std::uint32_t n, Keep keep, std::uint32_t* pos, float* phase, float* amp, float* amp2,
                      float* fit)
{
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!keep(i))
            continue;
        pos[k] = pos[i];
        phase[k] = phase[i];
        amp[k] = amp[i];
        amp2[k] = amp2[i];
        // Passing a null fit leaves that array alone.
        if (fit)
            fit[k] = fit[i];
        ++k;
    }
    return k;
}

}  // namespace

// Outputs start as missing. They are set from one fit of all n samples, with count set to that n.
// After that, n and the arrays are trimmed three times for a later call: outliers beyond twice the
// residual, samples outside a span centred on the range or with a fit outside ±180, and then the
// outer sixths. Only the last trim decides the return value. mode 1 weights by amp2, mode 2 by
// amp, and any other value gives no weights.
bool detectBeamPhase(DetectionState& st, std::uint32_t* pos, float* phase, float* amp, float* amp2,
                     std::uint32_t mode, std::uint32_t& n, std::uint32_t /*beam*/, float minCount, float& range,
                     float& quality, float& slope, float& residual, std::uint32_t& count)
{
    const float invalid = invalidFloat();
    range = quality = slope = residual = invalid;
    count = 0;
    // The middle sample and the span of positions need two samples.
    if (n < 2)
        return false;
    const float mid = static_cast<float>(pos[n / 2 - 1]);
    const float r = st.ranges.r0 + 1.0f;
    // For example, r0 = 99 gives r = 100, so a middle sample between 190 and 210 sets unit
    // amplitude weights.
    if (mid > 1.9f * r && 2.1f * r > mid) {
        for (std::uint32_t i = 0; i < n; ++i)
            amp[i] = 1.0f;
    }
    if (rejectSparseSamples(pos, n, minCount))
        return false;
    const float* weights = mode == 1 ? amp2 : (mode == 2 ? amp : nullptr);
    float* res = st.work.sampleWorkD;
    float* fit = st.work.sampleWorkE;
    float b = 0, a = 0, crossing = 0, rms = 0;
    // fit and res serve as fitPhaseRamp's x and w scratch. They are overwritten with the fitted
    // line and residuals below.
    if (!fitPhaseRamp(pos, phase, weights, static_cast<std::int32_t>(n), b, a, crossing, rms, fit, res))
        return false;
    range = crossing;
    residual = rms;
    slope = std::fabs(b);
    // n / 9 in float: an integer quotient would be 0 below nine samples.
    const float sigmaFit = residual / std::sqrt(static_cast<float>(n) / 9.0f) / slope;
    const float s = std::sqrt(sigmaFit * sigmaFit + st.params.quantisationSigma * st.params.quantisationSigma);
    quality = range / s;
    // A ratio that is not positive, NaN included, gives quality 0.
    quality = quality > 0.0f ? std::log10(quality) : 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        fit[i] = b * static_cast<float>(pos[i]) + a;
        res[i] = phase[i] - fit[i];
    }
    residual = maskedStdDev(res, static_cast<std::int32_t>(n), pos);
    count = n;

    const float limit = 2.0f * residual;
    // Residuals come from the first fit, whose values stay in fit for the span test after this
    // compaction.
    n = compact(n, [&](std::uint32_t i) { return std::fabs(res[i]) <= limit; }, pos, phase, amp, amp2, fit);
    if (rejectSparseSamples(pos, n, minCount))
        return false;
    const std::int64_t c = floorToInt64(range);
    const std::int64_t below = c - static_cast<std::int64_t>(pos[0]);
    const std::int64_t above = static_cast<std::int64_t>(pos[n - 1]) - c;
    // The span is the smaller distance from the range to either end, so the kept band is
    // symmetric.
    const std::int64_t span = below < above ? below : above;
    if (span < 2)
        return false;
    const float fspan = static_cast<float>(span);
    n = compact(
        n,
        [&](std::uint32_t i) {
            const float p = static_cast<float>(pos[i]);
            return range - fspan < p && p < range + fspan && -180.0f < fit[i] && fit[i] < 180.0f;
        },
        pos, phase, amp, amp2, nullptr);
    if (rejectSparseSamples(pos, n, minCount))
        return false;
    // For example, n = 30 gives first = 4 and last = 24, keeping positions 4..24, 21 samples.
    std::int64_t first = static_cast<std::int64_t>(ceilPositive(static_cast<float>(n) / 6.0f)) - 1;
    const std::int64_t last = static_cast<std::int64_t>(floorToInt(static_cast<float>(n) * 5.0f / 6.0f)) - 1;
    first = first < 0 ? 0 : first;
    const std::uint32_t from = static_cast<std::uint32_t>(first);
    n = compact(
        n, [&](std::uint32_t i) { return i >= from && static_cast<std::int64_t>(i) <= last; }, pos, phase, amp, amp2,
        nullptr);
    return !rejectSparseSamples(pos, n, minCount);
}

// Clears the beam's results, then derives minCount as the largest of 7, ceil(n / 20) and a
// geometric size of at least 6 from the beam angle, range and beam width. Stage k runs
// detectBeamPhase in mode k on the arrays trimmed by the stage before. Results are stored on each
// success, or on a failed first stage whose quality exceeds 3, and the first failure ends the
// stages. Returns false only for a bad beam index or fewer than 7 samples.
bool detectBeamPhaseStaged(DetectionState& st, std::uint32_t* pos, float* amp, float* amp2, float* phase,
                           std::uint32_t n, std::int32_t beam)
{
    const std::uint32_t nb = st.ping.beamCount;
    if (beam < 0 || static_cast<std::uint32_t>(beam) >= nb)
        return false;
    PhaseResult& out = st.phase;
    const float invalid = invalidFloat();
    out.phaseRange[beam] = out.phaseQuality[beam] = out.phaseResidual[beam] = out.phaseSlope[beam] = invalid;
    out.phaseCount[beam] = 0;
    const float angle = st.ping.beamAngle[beam];
    const float r1 = st.ranges.r0 + 1.0f;
    const float cosA = std::cos(angle);
    const float a = r1 * st.params.beamWidth * std::sin(std::fabs(angle)) / (2.4f * cosA * cosA);
    const float bb = std::ceil(
        std::fabs(4.0f * r1 * std::sin(angle) * std::tan(st.ping.beamAngle[nb - 1]) / static_cast<float>(nb)));
    float m = bb < a ? bb : a;
    m = m > 6.0f ? m : 6.0f;
    if (n < 7)
        return false;
    float minCount = std::ceil(static_cast<float>(n) / 20.0f);
    minCount = minCount > 7.0f ? minCount : 7.0f;
    minCount = minCount > m ? minCount : m;
    for (std::uint32_t stage = 1; stage <= 3; ++stage) {
        float range, quality, slope, residual;
        std::uint32_t count;
        const bool ok = detectBeamPhase(st, pos, phase, amp, amp2, stage, n, static_cast<std::uint32_t>(beam),
                                        minCount, range, quality, slope, residual, count);
        // After a failed fit, quality is still missing and the comparison is false.
        if (ok || (stage == 1 && quality > 3.0f)) {
            // Positions arrive as sample + 1 from detectPingPhase, so subtracting 1 gives a
            // 0-based sample.
            out.phaseRange[beam] = range - 1.0f;
            out.phaseQuality[beam] = quality;
            out.phaseResidual[beam] = residual;
            out.phaseSlope[beam] = slope;
            out.phaseCount[beam] = count;
        }
        if (!ok)
            break;
    }
    return true;
}

// For each beam, collects the valid samples of the masked plane, leaving out those with the
// largest 16-bit amplitude. Each sample becomes a 1-based position, a phase, an amplitude and its
// square. A staged detection result is kept only when its range lies between the beam's first and
// last collected samples.
bool detectPingPhase(DetectionState& st)
{
    const std::uint32_t nb = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    const float* plane = st.planes.maskedPlane.data();
    WorkBuffers& wk = st.work;
    PhaseResult& out = st.phase;
    const float invalid = invalidFloat();
    // The validity bits, packed by rows, find each beam's few valid samples.
    packValidityBits(st);
    for (std::uint32_t b = 0; b < nb; ++b) {
        std::uint32_t n = 0;
        forEachSetBit(st.planes.validityBits.words + static_cast<std::size_t>(b) * st.planes.bitRowWords, 0, m,
                      [&](std::uint32_t s) {
                          const std::size_t at = static_cast<std::size_t>(s) * nb + b;
                          const std::uint16_t amplitude = st.ping.rawPing[at].amplitude;
                          if (amplitude == 65535)
                              return;
                          const float a = static_cast<float>(amplitude);
                          // Stored 1-based and turned back to 0-based when the range is read.
                          wk.sampleNumbers[n] = s + 1;
                          wk.sampleWorkA[n] = plane[at];
                          wk.sampleWorkB[n] = a;
                          wk.sampleWorkC[n] = a * a;
                          ++n;
                      });
        bool keep = false;
        if (n > 0) {
            // First and last collected samples, 0-based, bound the accepted range.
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

// Each result array holds n entries, one per beam. The two bit planes share words with the reduced
// block means and reduced matrix, so writing a plane changes that storage.
void obtainPhaseBuffers(CallBuffers& buffers, std::uint32_t n)
{
    DetectionState& st = buffers.state();
    buffers.array(st.phase.phaseRange, n);
    buffers.array(st.phase.phaseQuality, n);
    buffers.array(st.phase.phaseSlope, n);
    buffers.array(st.phase.phaseResidual, n);
    buffers.array(st.phase.phaseCount, n);
    st.planes.phaseKeepBits.words = st.reduced.blockMeans.words();
    st.planes.validityBits.words = st.reduced.reducedMatrix.words();
}

}  // namespace seabat
