/*
 * Finds a coarse bottom per beam from the raw amplitudes. reduceAmplitudeMatrix turns the
 * sample-major ping into per-beam rows of block means averaged over neighbouring beams.
 * detectCoarseBottom runs the R0 search on that image, again after normalising each row by its
 * median across beams, and once more from near the chosen R0. It then searches each beam for a
 * peak in a window around its estimate, refines it by energy barycentre, and derives the nadir
 * beam and the swath limits. obtainCoarseBuffers must run first: it sets the beam and sample
 * counts and sizes the matrices.
 */
#include "seabat/coarse.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "seabat/numeric.h"
#include "seabat/r0.h"

namespace seabat {

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

// The raw ping is sample-major: (s, b) lies at s * N + b.
inline float amplitudeAt(const DetectionState& st, std::size_t s, std::size_t b)
{
    return static_cast<float>(st.ping.rawPing[s * st.ping.beamCount + b].amplitude);
}

inline std::uint16_t low16(std::int64_t v)
{
    // Keeps the low 16 bits of the two's-complement value, wrapping it into 0..65535.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu);
}

void invalidateAll(float* x, std::uint32_t n)
{
    const float invalid = invalidFloat();
    for (std::uint32_t b = 0; b < n; ++b)
        x[b] = invalid;
}

// A failed detection: no R0 and no beam range.
bool failDetection(DetectionState& st)
{
    st.ranges.r0 = invalidFloat();
    invalidateAll(st.ranges.beamRange, st.ping.beamCount);
    return false;
}

// Replaces every valid range below `limit` by the earlier estimate.
void restoreBelow(DetectionState& st, float limit)
{
    for (std::uint32_t b = 0; b < st.ping.beamCount; ++b) {
        if (isValid(st.ranges.beamRange[b]) && st.ranges.beamRange[b] < limit)
            st.ranges.beamRange[b] = st.ranges.secondaryRange[b];
    }
}

inline std::int64_t floor64(float v) { return floorToInt(v); }

// Histogram of one byte of a row's amplitudes, over the entries whose high
// byte is `high` when `shift` is 0. Four interleaved tables keep repeated
// bins from waiting on each other.
void byteHistogram(const SamplePair* row, std::int32_t n, unsigned shift, std::uint32_t high,
                   std::uint32_t (&count)[256])
{
    // With shift 8 the high byte of every entry is counted; with shift 0 the low byte of just the
    // entries whose high byte equals `high`.
    std::uint32_t part[4][256] = {};
    std::int32_t b = 0;
    const auto add = [&](int t, std::uint16_t a) {
        if (shift == 8)
            ++part[t][a >> 8];
        else if ((a >> 8) == high)
            ++part[t][a & 0xFFu];
    };
    for (; b + 4 <= n; b += 4) {
        add(0, row[b].amplitude);
        add(1, row[b + 1].amplitude);
        add(2, row[b + 2].amplitude);
        add(3, row[b + 3].amplitude);
    }
    // The last n % 4 entries go to the first table.
    for (; b < n; ++b)
        add(0, row[b].amplitude);
    for (int i = 0; i < 256; ++i)
        count[i] = part[0][i] + part[1][i] + part[2][i] + part[3][i];
}

// Bin holding the k-th smallest entry; k becomes its rank inside the bin.
std::uint32_t binOf(const std::uint32_t (&count)[256], std::uint32_t& k)
{
    // k must be below the histogram's total, or the walk runs past bin 255. Example: counts 2, 3,
    // ... and k = 3 give bin 1 with rank 1 inside it.
    std::uint32_t bin = 0;
    while (k >= count[bin])
        k -= count[bin++];
    return bin;
}

// The median of a row's amplitudes, the value arrayMedian gives over their
// floats: amplitudes are whole 16-bit numbers, so a two-byte radix selection
// finds the middle entries without sorting or copying the row.
float amplitudeMedian(const SamplePair* row, std::int32_t n)
{
    if (n < 1)
        return 0.0f;
    std::uint32_t high[256], low[256];
    byteHistogram(row, n, 8, 0, high);
    // kUpper and kLower are the 0-based ranks of the middle entries, equal when n is odd. Example:
    // n = 4 gives ranks 2 and 1, averaged below.
    std::uint32_t kUpper = static_cast<std::uint32_t>(n / 2);
    std::uint32_t kLower = static_cast<std::uint32_t>((n - 1) / 2);
    const std::uint32_t binUpper = binOf(high, kUpper);
    const std::uint32_t binLower = binOf(high, kLower);
    // binOf has turned each rank into a rank inside its high-byte bin, so the low-byte histogram
    // of that bin finishes the selection.
    byteHistogram(row, n, 0, binUpper, low);
    const float upper = static_cast<float>((binUpper << 8) | binOf(low, kUpper));
    if (n % 2 == 1)
        return upper;
    // The low histogram is rebuilt only when the lower middle lies under another high byte.
    if (binLower != binUpper)
        byteHistogram(row, n, 0, binLower, low);
    const float lower = static_cast<float>((binLower << 8) | binOf(low, kLower));
    return (lower + upper) / 2.0f;
}

}  // namespace

// Each sample's row across beams is divided by its median and the quotient truncated toward zero.
void normaliseRawByRowMedian(DetectionState& st, const SamplePair*, std::int32_t beams, std::int32_t samples)
{
    for (std::int32_t s = 0; s < samples; ++s) {
        SamplePair* pairs = st.ping.rawPing + static_cast<std::size_t>(s) * static_cast<std::size_t>(beams);
        // Selected in place: no copy of the row, no sort.
        const float med = amplitudeMedian(pairs, beams);
        // Amplitudes are never negative, so this is a zero median; the whole row is zeroed instead
        // of divided.
        if (!(med > 0.0f)) {
            for (std::int32_t b = 0; b < beams; ++b)
                pairs[b].amplitude = 0;
            continue;
        }
        // A positive median of whole numbers is at least 0.5: every quotient
        // lies within 0..131070 and converts exactly.
        for (std::int32_t b = 0; b < beams; ++b) {
            const auto q = static_cast<std::int32_t>(static_cast<float>(pairs[b].amplitude) / med);
            // A quotient above 65535 keeps only its low 16 bits.
            pairs[b].amplitude = static_cast<std::uint16_t>(static_cast<std::uint32_t>(q) & 0xFFFFu);
        }
    }
}

std::int32_t reductionDecimation(std::uint32_t m)
{
    const double md = static_cast<double>(m);
    // Example: M = 1000 gives 1000 / 230 + 0.5 = 4.85, so 4; M = 5000 gives 13. Up to M = 200 the
    // quotient stays under 1.02, so decimation is 1.
    const std::int32_t decimation = floorToInt(static_cast<float>(md / (0.04 * md + 190.0) + 0.5));
    return decimation < 1 ? 1 : decimation;
}

// Example: M = 1000 gives decimation 4 and 250 rows.
std::uint32_t reducedRowCount(std::uint32_t m)
{
    // Up to 200 samples the ping is copied; beyond, complete blocks count.
    return m <= 200 ? m : m / static_cast<std::uint32_t>(reductionDecimation(m));
}

void reduceAmplitudeMatrix(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    ReducedImage& red = st.reduced;
    const std::int32_t decimation = reductionDecimation(m);
    red.decimation = decimation;
    red.reducedSampleCount = floorPositiveU16(static_cast<float>(m) / static_cast<float>(decimation));
    float** rm = red.reducedMatrix.rows;
    // Rows are m entries long; the fixed clearing stops at a row's end.
    const auto clearTail = [m, n](float** rows, std::uint32_t from) {
        // Entries from `from` up to sample 210 (or M when shorter) are zeroed in every beam row,
        // so positions past the used rows read as 0 up to that limit.
        const std::uint32_t end = m < 210 ? m : 210;
        for (std::uint32_t b = 0; b < n; ++b) {
            for (std::uint32_t i = from; i < end; ++i)
                rows[b][i] = 0.0f;
        }
    };
    // Decimation is 1 here, so the reduced image is the raw amplitudes, with no averaging across
    // beams.
    if (m <= 200) {
        for (std::uint32_t b = 0; b < n; ++b) {
            for (std::uint32_t s = 0; s < m; ++s)
                rm[b][s] = amplitudeAt(st, s, b);
        }
        red.reducedSampleCount = static_cast<std::uint16_t>(m);
        clearTail(rm, m);
        return;
    }
    float** bm = red.blockMeans.rows;
    const std::uint64_t dec = static_cast<std::uint64_t>(decimation);
    const float decF = static_cast<float>(decimation);
    // Only complete blocks count: the last M % decimation samples are dropped. Example: M = 1003
    // and decimation 4 give 250 blocks.
    const std::uint32_t blocks = static_cast<std::uint32_t>(m / dec);
    // A tile of blocks for a chunk of beams at a time: the raw rows are read
    // along the beams, each beam sums its samples in order from 0.0 (as in a
    // fresh allocation, whatever the storage held since: its bit planes, on a
    // state reused for the next ping), and each beam's row of block means is
    // written in runs rather than one float per beam and block (beam rows lie
    // a whole ping's length apart).
    constexpr std::uint32_t kBlocks = 16, kBeams = 256;
    float tile[kBeams][kBlocks];
    for (std::uint32_t r0 = 0; r0 < blocks; r0 += kBlocks) {
        const std::uint32_t nr = blocks - r0 < kBlocks ? blocks - r0 : kBlocks;
        for (std::uint32_t b0 = 0; b0 < n; b0 += kBeams) {
            const std::uint32_t nb = n - b0 < kBeams ? n - b0 : kBeams;
            for (std::uint32_t i = 0; i < nr; ++i) {
                float sum[kBeams];
                for (std::uint32_t k = 0; k < nb; ++k)
                    sum[k] = 0.0f;
                // Block r0 + i starts at sample (r0 + i) * decimation, at beam b0.
                const SamplePair* block = st.ping.rawPing + static_cast<std::size_t>(r0 + i) * dec * n + b0;
                for (std::uint64_t j = 0; j < dec; ++j) {
                    const SamplePair* row = block + j * n;
                    for (std::uint32_t k = 0; k < nb; ++k)
                        sum[k] += static_cast<float>(row[k].amplitude);
                }
                for (std::uint32_t k = 0; k < nb; ++k)
                    tile[k][i] = sum[k] / decF;
            }
            // Copies each beam's nr block means from the tile into its row, starting at block r0.
            for (std::uint32_t k = 0; k < nb; ++k)
                std::copy(tile[k], tile[k] + nr, bm[b0 + k] + r0);
        }
    }
    red.reducedSampleCount = static_cast<std::uint16_t>(blocks);
    clearTail(bm, red.reducedSampleCount);
    // blockMeans keeps the plain means; the reduced matrix takes the two edge beams as they are
    // and the three-beam average for every other beam.
    std::copy(bm[0], bm[0] + blocks, rm[0]);
    std::copy(bm[n - 1], bm[n - 1] + blocks, rm[n - 1]);
    for (std::uint32_t b = 1; b + 1 < n; ++b) {
        for (std::uint32_t r = 0; r < blocks; ++r)
            rm[b][r] = ((bm[b - 1][r] + bm[b][r]) + bm[b + 1][r]) / 3.0f;
    }
}

void normaliseReducedByRowMedian(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    const std::uint32_t rows = st.reduced.reducedSampleCount;
    float** rm = st.reduced.reducedMatrix.rows;
    float* row = st.work.beamWorkB;
    // Beam rows lie a whole ping's length apart: a tile of reduced rows is
    // taken across the beams at once into sampleWorkA (M floats), so that
    // each beam row is read and written in runs.
    std::uint32_t per = n > 0 ? m / n : 0;
    // per rows of N floats fit in sampleWorkA because per is at most M / N. Example: N = 256 and M
    // = 2000 give per 7, a tile of 1792 floats.
    per = per < 16 ? per : 16;
    per = per > 0 ? per : 1;
    float* tile = per > 1 ? st.work.sampleWorkA : nullptr;
    float med[16];
    for (std::uint32_t r0 = 0; r0 < rows; r0 += per) {
        const std::uint32_t nr = rows - r0 < per ? rows - r0 : per;
        // One row at a time when a tile of two rows would not fit.
        if (!tile) {
            for (std::uint32_t b = 0; b < n; ++b)
                row[b] = rm[b][r0];
            const float v = selectMedian(row, nullptr, static_cast<std::int32_t>(n));
            // A median within 2^-22 of zero sets the row to 0 rather than dividing by it.
            const bool divide = std::fabs(v) > 0x1p-22f;
            for (std::uint32_t b = 0; b < n; ++b)
                rm[b][r0] = divide ? rm[b][r0] / v : 0.0f;
            continue;
        }
        // Transposes the tile so that each reduced row lies contiguous for its median.
        for (std::uint32_t b = 0; b < n; ++b)
            for (std::uint32_t i = 0; i < nr; ++i)
                tile[static_cast<std::size_t>(i) * n + b] = rm[b][r0 + i];
        for (std::uint32_t i = 0; i < nr; ++i) {
            std::copy(tile + static_cast<std::size_t>(i) * n, tile + static_cast<std::size_t>(i + 1) * n, row);
            med[i] = selectMedian(row, nullptr, static_cast<std::int32_t>(n));
        }
        for (std::uint32_t b = 0; b < n; ++b)
            for (std::uint32_t i = 0; i < nr; ++i) {
                const float v = med[i];
                rm[b][r0 + i] = std::fabs(v) > 0x1p-22f ? tile[static_cast<std::size_t>(i) * n + b] / v : 0.0f;
            }
    }
}

// Three barycentre passes: over [first, last) with exponent 2, then over two spreads around the
// result, then over one spread, each window clamped into [first, last]. Positions given to
// energyBarycentre start at offset + 1 for index `first`.
float refineBeamBarycentre(DetectionState& st, const float* row, std::int32_t first, std::int32_t last,
                           std::uint32_t, std::int32_t offset)
{
    float* weights = st.work.sampleWorkA;
    float sigma = 0.0f;
    // Barycentre of row[i0, i1) in positions counted from `first`, plus first.
    const auto eb = [&](std::int64_t i0, std::int64_t i1, std::int32_t p) {
        const std::int64_t firstPos = (i0 - first) + offset + 1;
        return energyBarycentre(row + i0, static_cast<std::int32_t>(firstPos), static_cast<std::int32_t>(i1 - i0),
                                sigma, weights, p) +
               static_cast<float>(first);
    };
    // Window bounds in 64 bits: a NaN barycentre floors to the most negative integer.
    const auto lower = [&](float v) {
        const std::int64_t lo = floor64(v) - offset;
        return lo > first ? lo : static_cast<std::int64_t>(first);
    };
    const auto upper = [&](float v) {
        const std::int64_t hi = floor64(v) - offset;
        return hi < last ? hi : static_cast<std::int64_t>(last);
    };
    float b = eb(first, last, 2);
    std::int64_t lo = lower(b - 2.0f * sigma);
    std::int64_t hi = upper(b + 2.0f * sigma);
    // An empty second window returns the first barycentre plus 0.5; an empty third one returns
    // first + 0.5.
    if (hi <= lo)
        return b + 0.5f;
    // A second window that reaches `last` is weighed with exponent 1.
    b = eb(lo, hi, hi == last ? 1 : 2);
    lo = lower(b - sigma);
    hi = upper(b + sigma);
    if (hi <= lo)
        return static_cast<float>(first) + 0.5f;
    b = eb(lo, hi, 2);
    return b + 0.5f;
}

void obtainCoarseBuffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t m)
{
    DetectionState& st = buffers.state();
    st.ping.beamCount = n;
    st.ping.sampleCount = m;
    // rawPing holds N x M samples; both reduced matrices get full rows of M floats, enough for the
    // unreduced copy when M is at most 200.
    buffers.array(st.ping.rawPing, static_cast<std::size_t>(n) * m);
    buffers.matrix(st.reduced.reducedMatrix, static_cast<std::int32_t>(n), static_cast<std::int32_t>(m));
    buffers.matrix(st.reduced.blockMeans, static_cast<std::int32_t>(n), static_cast<std::int32_t>(m));
    obtainPingR0Buffers(buffers, n, m);
    buffers.array(st.ranges.secondaryRange, n);
    buffers.array(st.ranges.beamPeak, n);
    buffers.array(st.bottom.beamStatus, n);
}

// A nadir at either end beam is replaced by the centre beam n / 2 - 1. Otherwise it walks right
// while the next range is present and not smaller, then walks left from there under the same rule;
// a zero or missing range stops either walk.
std::int32_t walkNadir(const float* beamRange, std::int32_t n, std::int32_t nadir)
{
    if (nadir == 0 || nadir >= n - 1)
        return n / 2 - 1;
    const auto present = [beamRange](std::int32_t b) { return isValid(beamRange[b]) && beamRange[b] != 0.0f; };
    for (std::int32_t b = nadir + 1; b < n - 1 && present(b) && present(b + 1) && beamRange[b + 1] >= beamRange[b];
         ++b)
        nadir = b + 1;
    for (std::int32_t b = nadir - 1; b > 0 && present(b - 1) && present(b) && beamRange[b] >= beamRange[b - 1]; --b)
        nadir = b - 1;
    return nadir;
}

bool detectCoarseBottom(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::int32_t ni = static_cast<std::int32_t>(n);
    RangeEstimates& rg = st.ranges;
    WorkBuffers& wk = st.work;
    const float invalid = invalidFloat();
    const std::int32_t model = st.params.sonarModel;
    // For model 7150 the first R0 must exceed the second by more than 4 to take its place.
    const float offset = model == 7150 ? 4.0f : 0.0f;

    reduceAmplitudeMatrix(st);
    // Too small a ping leaves no row to search once the last two are dropped.
    if (n < 2 || st.reduced.reducedSampleCount < 2)
        return failDetection(st);
    // The last two reduced rows take no part in any search below.
    st.reduced.reducedSampleCount = static_cast<std::uint16_t>(st.reduced.reducedSampleCount - 2);
    const std::int32_t rows = st.reduced.reducedSampleCount;

    rg.r0 = invalid;
    invalidateAll(rg.beamRange, n);

    float r0a = invalid;
    // The first R0 search works on the image before median normalisation; its ranges are kept in
    // secondaryRange.
    if (detectPingR0(st, 1, 10.0f)) {
        r0a = rg.r0;
        for (std::uint32_t b = 0; b < n; ++b)
            rg.secondaryRange[b] = rg.beamRange[b];
    }

    normaliseReducedByRowMedian(st);
    invalidateAll(rg.beamRange, n);
    if (!detectPingR0(st, 0, 4.0f))
        rg.r0 = invalid;

    // Comparisons with a missing R0 fail, so a missing r0a never wins. When it wins, each beam
    // range is raised to at least its first-pass estimate.
    if (st.params.detectionMode != 3 && r0a > rg.r0 + offset) {
        rg.r0 = r0a;
        for (std::uint32_t b = 0; b < n; ++b) {
            if (rg.beamRange[b] < rg.secondaryRange[b])
                rg.beamRange[b] = rg.secondaryRange[b];
        }
    }

    // Model 7111 replaces R0 only when both are present and the first is larger; 7150 adopts the
    // first when the second is missing, or replaces it when larger by more than 4. Replacement
    // restores the first-pass ranges below the new R0.
    bool replace = false;
    if (model == 7111) {
        replace = isValid(r0a) && isValid(rg.r0) && r0a > rg.r0;
    } else if (model == 7150) {
        if (isValid(r0a) && !isValid(rg.r0))
            rg.r0 = r0a;
        else if (isValid(r0a) && isValid(rg.r0))
            replace = r0a > rg.r0 + 4.0f;
    }
    if (replace) {
        rg.r0 = r0a;
        restoreBelow(st, r0a);
    }
    // Without any R0 the detection fails, and the beam ranges stay as the searches left them.
    if (!isValid(rg.r0))
        return false;

    // Multiple-echo repair: a range near twice the earlier one is its echo.
    for (std::uint32_t b = 0; b < n; ++b) {
        const float r = rg.beamRange[b], s = rg.secondaryRange[b];
        // Example: s = 50 replaces any r from 95.89 to 106.11 with 50.
        if (isValid(r) && isValid(s) && r >= 1.9f * s + 0.89f && 2.1f * s + 1.11f >= r)
            rg.beamRange[b] = s;
    }
    // Trace flag 8 puts r0a in phaseRange[0] during the third search, and r0b after it.
    const bool trace = (st.params.traceFlags & 8) != 0 && st.phase.phaseRange != nullptr;
    if (trace)
        st.phase.phaseRange[0] = r0a;

    const float r0b = rg.r0;
    // The repaired ranges are saved and handed to the third search as 2r + 2.
    for (std::uint32_t b = 0; b < n; ++b) {
        rg.secondaryRange[b] = rg.beamRange[b];
        if (isValid(rg.beamRange[b]))
            rg.beamRange[b] = 2.0f * rg.beamRange[b] + 2.0f;
    }
    const std::int32_t truncated = low16(truncToInt32(static_cast<double>(rg.r0)));
    // Example: R0 = 37.8 starts the third search at row 35; the start is never below 2.
    const std::int32_t start = truncated - 2 > 2 ? truncated - 2 : 2;
    if (!detectPingR0(st, static_cast<std::uint16_t>(start), 2.0f))
        rg.r0 = invalid;
    if (trace)
        st.phase.phaseRange[0] = r0b;
    // Model 7111 keeps the second R0 when the third is smaller, restoring the saved ranges below
    // it; a missing third R0 fails the comparison and stays missing.
    if (model == 7111 && r0b > rg.r0) {
        restoreBelow(st, r0b);
        rg.r0 = r0b;
    }

    // Peak search per beam. Window bounds are 64-bit: an invalid r0 truncates
    // to the most negative integer and the bounds go below it.
    const std::int64_t r0i = truncToInt32(static_cast<double>(rg.r0));
    const float r0 = rg.r0;
    const float decimation = static_cast<float>(st.reduced.decimation);
    float* peakEnergy = wk.beamWorkA;
    float* peakAmplitude = wk.beamWorkB;
    float peakSum = 0.0f;
    for (std::uint32_t b = 0; b < n; ++b) {
        // A beam with strip flag 0 takes no part: no range and no peak.
        if (rg.stripFlags[b] == 0) {
            rg.beamRange[b] = invalid;
            peakAmplitude[b] = 0.0f;
            peakEnergy[b] = 0.0f;
            continue;
        }
        const float* row = st.reduced.reducedMatrix.rows[b];
        const float med = selectMedian(const_cast<float*>(row), wk.sampleWorkA, rows);
        std::int64_t lo, hi;
        const float range = rg.beamRange[b];
        // Without an estimate the window runs from R0 - 3 to the last row. With one it runs from a
        // third of the way from R0 to the estimate (not below R0 - 3) to 1.4 times it. Example: R0
        // 40 and range 70 give rows 47 to 98.
        if (!isValid(range)) {
            lo = r0i - 3;
            hi = rows - 1;
        } else {
            lo = floor64(r0 - 3.0f + (range - r0) / 3.0f);
            if (lo < r0i - 3)
                lo = r0i - 3;
            hi = floor64(1.4f * (range + 1.0f) - 1.0f);
            if (hi > rows - 1)
                hi = rows - 1;
        }
        // The beam's sample limits, in reduced rows, cut the window further. Example: decimation 4
        // and limits 100 and 300 give rows 25 and 76.
        const std::int64_t minRow = floor64(st.ping.minSample[b] / decimation);
        const std::int64_t maxRow = floor64(st.ping.maxSample[b] / decimation + 1.0f);
        if (lo < minRow)
            lo = minRow;
        if (hi > maxRow)
            hi = maxRow;

        // Samples outside the reduced beam take no part in the scan.
        std::int64_t from = lo + 1 > r0i - 1 ? lo + 1 : r0i - 1;
        if (from < 0)
            from = 0;
        float peak = 0.0f;
        std::int64_t index = -1;
        // Row hi itself is not scanned; on equal peaks the first row wins.
        for (std::int64_t s = from; s < hi; ++s) {
            if (row[s] > peak) {
                peak = row[s];
                index = s;
            }
        }
        // A peak not above twice the row median counts as none: the range becomes rows - 2, or for
        // model 7150 is dropped together with the beam's strip flag.
        if (!(peak > 2.0f * med) || index < 0) {
            peakAmplitude[b] = 0.0f;
            peakEnergy[b] = 0.0f;
            if (model != 7150) {
                rg.beamRange[b] = static_cast<float>(rows - 2);
            } else {
                rg.beamRange[b] = invalid;
                rg.stripFlags[b] = 0;
            }
            continue;
        }
        peakAmplitude[b] = peak;
        peakEnergy[b] = peak * peak;
        peakSum += peak;
        rg.beamRange[b] = static_cast<float>(index) - 0.5f;
        rg.beamPeak[b] = peak;
        // p is the 1-based peak row and w its distance from lo. The barycentre window spans w rows
        // either side, shrunk to fit before the image end, where e drops to 0. Example: peak row
        // 60, lo 47 and 200 rows give p 61, w 13 and the window [48, 74), clamped at hi.
        const std::int64_t p = index + 1;
        std::int64_t w = p - lo - 1;
        std::int32_t e = 1;
        if (w > rows - p) {
            w = rows - p;
            e = 0;
        }
        std::int64_t first = p - w + e - 1;
        if (first < 0)
            first = 0;
        std::int64_t last = p + w + e - 1;
        if (last > hi)
            last = hi;
        const float b2 = refineBeamBarycentre(st, row, static_cast<std::int32_t>(first),
                                              static_cast<std::int32_t>(last), b, e);
        // A negative refined value keeps the peak row minus 0.5; either result is floored to a
        // whole row.
        if (b2 >= 0.0f)
            rg.beamRange[b] = b2 - static_cast<float>(e);
        rg.beamRange[b] = std::floor(rg.beamRange[b]);
    }

    // The mean peak is taken over all N beams, those without a peak counting as 0.
    const float meanPeak = peakSum / static_cast<float>(n);
    const float rowsF = static_cast<float>(rows);
    const auto dropBeyondImage = [&] {
        for (std::uint32_t b = 0; b < n; ++b) {
            if (rg.beamRange[b] > rowsF)
                rg.beamRange[b] = invalid;
        }
    };
    // The smallest valid range is found before ranges beyond the image are dropped, so if it lies
    // beyond the image no beam matches it and the detection fails with everything emptied.
    float minR = kFloatMax;
    for (std::uint32_t b = 0; b < n; ++b) {
        if (isValid(rg.beamRange[b]) && rg.beamRange[b] < minR)
            minR = rg.beamRange[b];
    }
    dropBeyondImage();
    std::int32_t first = -1, last = -1;
    for (std::int32_t b = 0; b < ni; ++b) {
        if (isValid(rg.beamRange[b]) && rg.beamRange[b] == minR) {
            if (first < 0)
                first = b;
            last = b;
        }
    }
    if (first < 0) {
        rg.r0 = invalid;
        invalidateAll(rg.beamRange, n);
        invalidateAll(rg.secondaryRange, n);
        return false;
    }
    // The first nadir candidate is the middle beam of the run holding the smallest range.
    const std::uint16_t nadirA = floorPositiveU16(static_cast<float>((first + last) / 2));

    dropBeyondImage();
    // The second candidate uses only beams whose peak reaches the mean and whose floored range is
    // under 210: fn is the first beam with the smallest such range and ln the last. If none
    // qualifies, fn = ln = N, farther from the centre than any beam, so the first candidate wins.
    std::int32_t smallest = 210, fn = ni, ln = ni;
    for (std::int32_t b = 0; b < ni; ++b) {
        if (!isValid(rg.beamRange[b]) || !(peakAmplitude[b] >= meanPeak))
            continue;
        const std::int32_t r = floorToInt(rg.beamRange[b]);
        if (r < smallest) {
            smallest = r;
            fn = b;
        }
        if (r == smallest)
            ln = b;
    }
    std::int32_t nadir = floorPositiveU16(static_cast<float>((fn + ln) / 2));
    // The candidate nearer beam N / 2 - 1 wins; on a tie the second candidate stays.
    const float c = static_cast<float>(n) / 2.0f - 1.0f;
    if (std::fabs(static_cast<float>(nadir) - c) > std::fabs(static_cast<float>(nadirA) - c))
        nadir = nadirA;
    nadir = walkNadir(rg.beamRange, ni, nadir);
    rg.nadirBeam = static_cast<std::uint16_t>(nadir);

    // Swath limits by cumulative peak energy on each side of the nadir.
    float* cumulative = wk.beamWorkG;
    // The left side accumulates beams 0 to the nadir and the right side restarts at the nadir,
    // whose entry it overwrites. Beams under 0.005 on the left and over 0.995 on the right leave
    // the swath with status 0.
    cumulativeSum(peakEnergy, cumulative, nadir + 1, true);
    cumulativeSum(peakEnergy + nadir, cumulative + nadir, ni - nadir, true);
    std::uint8_t* status = st.bottom.beamStatus;
    std::int32_t b = 0;
    for (; b < ni - 1 && cumulative[b] < 0.005f; ++b)
        status[b] = 0;
    // The first beam reaching the threshold is cleared as well and becomes firstSwathBeam; the
    // walk stops at beam N - 2 at most.
    status[b] = 0;
    rg.firstSwathBeam = b;
    // The right walk never goes below the nadir.
    for (b = ni - 1; b >= nadir && cumulative[b] > 0.995f; --b)
        status[b] = 0;
    rg.lastSwathBeam = b;

    // secondaryRange becomes the mean of each inner beam's two neighbours, missing when either is;
    // the end beams keep their own range.
    rg.secondaryRange[0] = rg.beamRange[0];
    rg.secondaryRange[n - 1] = rg.beamRange[n - 1];
    for (std::uint32_t k = 1; k + 1 < n; ++k) {
        const float l = rg.beamRange[k - 1], r = rg.beamRange[k + 1];
        rg.secondaryRange[k] = isValid(l) && isValid(r) ? (l + r) / 2.0f : invalid;
    }

    // The smallest floored range of an inner beam, if under 210, lowers R0 or supplies a missing
    // one.
    std::int32_t mf = 210;
    for (std::uint32_t k = 1; k + 1 < n; ++k) {
        if (isValid(rg.beamRange[k]) && rg.beamRange[k] < static_cast<float>(mf))
            mf = floorToInt(rg.beamRange[k]);
    }
    if (mf < 210) {
        const float mfF = static_cast<float>(mf);
        if (!isValid(rg.r0) || mfF < rg.r0)
            rg.r0 = mfF;
    }
    return true;
}

}  // namespace seabat
