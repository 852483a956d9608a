/*
 * Finds, strip by strip, a row of the reduced matrix where the mean level across beams rises
 * steeply, and keeps the smallest accepted row as the ping's r0. detectPingR0 splits the beams
 * into stripCount strips and bounds each strip's rows from its beams' sample limits and ranges. It
 * then calls detectStripR0, which builds three cumulative curves from the per-row mean and median
 * across the strip's beams, scores their steepness with scoreCumulativeCurve after shape and level
 * tests, and picks a row. Outlying neighbours of the r0 strip are then repaired, flags dilated and
 * gaps interpolated before each strip value is written to its beams' ranges. obtainPingR0Buffers
 * must run first, since every step reads and reuses the state's work arrays.
 */
#include "seabat/r0.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "seabat/numeric.h"

namespace seabat {

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

// Half row of a normalised cumulative curve: first row at 0.5 or above.
std::int32_t halfRow(const float* curve, std::int32_t n, std::int32_t none)
{
    for (std::int32_t r = 0; r < n; ++r) {
        if (curve[r] >= 0.5f)
            return r;
    }
    // Returned when no row reaches 0.5; detectStripR0 passes reducedSampleCount, which is never
    // below the window's row count, so testPeakLevel reads it as the last row.
    return none;
}

void setFlags(DetectionState& st, std::uint16_t firstBeam, std::uint16_t endBeam, std::uint8_t value)
{
    // Half-open range of beams; nothing is written when endBeam <= firstBeam.
    for (std::uint32_t b = firstBeam; b < endBeam; ++b)
        st.ranges.stripFlags[b] = value;
}

inline std::uint16_t low16(std::int64_t v)
{
    // Keeps only the low 16 bits, so a row of -1 becomes 65535.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu);
}

// A float limit truncated to 64 bits and kept as an unsigned 32-bit value.
inline std::uint32_t limitBits(float v)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncToInt64(static_cast<double>(v))) &
                                      0xFFFFFFFFu);
}

}  // namespace

void obtainStripScratch(CallBuffers& buffers, std::uint32_t n, std::uint32_t rows)
{
    WorkBuffers& w = buffers.state().work;
    // detectStripR0 fills sampleWorkE with one entry per beam and the others with one per row, and
    // also uses sampleWorkE as median scratch over the rows, so each array needs the larger of the
    // two counts.
    const std::size_t length = rows > n ? rows : n;
    buffers.array(w.sampleWorkA, length);
    buffers.array(w.sampleWorkB, length);
    buffers.array(w.sampleWorkC, length);
    buffers.array(w.sampleWorkD, length);
    buffers.array(w.sampleWorkE, length);
}

void obtainPingR0Buffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t rows)
{
    DetectionState& st = buffers.state();
    buffers.array(st.ranges.beamRange, n);
    buffers.array(st.ping.minSample, n);
    buffers.array(st.ping.maxSample, n);
    buffers.array(st.ranges.stripFlags, n);
    buffers.array(st.mask.maskCentre, n);
    WorkBuffers& w = st.work;
    buffers.array(w.beamWorkA, n);
    buffers.array(w.beamWorkB, n);
    buffers.array(w.beamWorkC, static_cast<std::size_t>(n) + 1);
    buffers.array(w.beamWorkD, n);
    buffers.array(w.beamWorkE, n);
    buffers.array(w.beamWorkF, n);
    buffers.array(w.beamWorkG, n);
    obtainStripScratch(buffers, n, rows);
}

bool testPeakLevel(const float* mean, std::uint16_t startRow, std::uint32_t row, std::uint16_t nRows,
                   float threshold)
{
    if (nRows == 0)
        return false;  // an empty curve has no row to test
    const std::int32_t r = static_cast<std::int32_t>(row);
    const std::int32_t last = static_cast<std::int32_t>(nRows) - 1;
    float v;
    // An interior row takes the largest of itself and its two neighbours; a row at or past the end
    // reads the last row, and row 0 reads itself.
    if (r > 0 && r < last) {
        const float neighbour = mean[r - 1] > mean[r + 1] ? mean[r - 1] : mean[r + 1];
        v = neighbour > mean[r] ? neighbour : mean[r];
    } else if (r >= last) {
        v = mean[last];
    } else {
        v = mean[0];
    }
    if (startRow == 0)
        return !(threshold > v);
    // Deeper rows need less: the threshold falls linearly from full at row 0 to half at the last
    // row, e.g. last = 9 and r = 9 give 1 - 9/18 = 0.5.
    const float falling = 1.0f - static_cast<float>(r) / static_cast<float>(2 * last);
    return !(threshold * falling > v);
}

float scoreCumulativeCurve(const float* curve, std::uint16_t n)
{
    // Each index is the first one met from its end (the joint walk stops only
    // once all are found): half does not depend on p, and as p grows the
    // first entry >= p and the last entry <= 1 - p only move inwards, so one
    // pointer each serves all 25 levels.
    std::int32_t half = 0;
    while (half < n && !(curve[half] >= 0.5f))
        ++half;
    // half is the first row at or above 0.5, or -1 when no row reaches it.
    half = half < n ? half : -1;
    std::int32_t i = 0, j = static_cast<std::int32_t>(n) - 1;
    float score = 0.0f;
    for (std::int32_t k = 1; k <= 25; ++k) {
        const float p = static_cast<float>(k) / 100.0f;
        const float top = 1.0f - p;
        while (i < n && !(curve[i] >= p))
            ++i;
        while (j >= 0 && !(curve[j] <= top))
            --j;
        const std::int32_t lo = i < n ? i : -1;
        const std::int32_t hi = j;
        const float d = 0.5f - p;
        // Slope in curve units per row from 0.5 to 1 - p (hi side) or from p to 0.5 (lo side), 0
        // when no row lies between; e.g. curve 0, 0.2, 0.6, 1.0 has half 2, and at p = 0.01 lo = 1
        // and hi = 2, so s2 = 0.49 and s1 = 0.
        const float s1 = hi > half ? d / static_cast<float>(hi - half) : 0.0f;
        const float s2 = half > lo ? d / static_cast<float>(half - lo) : 0.0f;
        const float s = s1 > s2 ? s1 : s2;
        if (s > score)
            score = s;
    }
    return score;
}

std::uint16_t detectStripR0(DetectionState& st, std::uint16_t firstBeam, std::uint16_t endBeam,
                            std::uint16_t startRow, std::uint16_t endRow, float threshold)
{
    const std::int32_t nRows = static_cast<std::int32_t>(endRow) - static_cast<std::int32_t>(startRow);
    const std::int32_t nBeams = endBeam > firstBeam ? endBeam - firstBeam : 0;
    if (nRows <= 0) {
        setFlags(st, firstBeam, endBeam, 0);  // every score of an empty range is 0
        return 0;
    }
    WorkBuffers& w = st.work;
    float* row = w.sampleWorkE;
    float* mean = w.sampleWorkA;
    float* median = w.sampleWorkB;
    float* diff = w.sampleWorkD;
    float* energy = w.sampleWorkC;
    float minMean = kFloatMax, maxMean = -kFloatMax;
    for (std::int32_t r = 0; r < nRows; ++r) {
        for (std::int32_t k = 0; k < nBeams; ++k)
            row[k] = st.reduced.reducedMatrix.rows[firstBeam + k][startRow + r];
        mean[r] = arrayMean(row, nBeams);
        median[r] = selectMedian(row, nullptr, nBeams);
        diff[r] = mean[r] - median[r];
        if (mean[r] < minMean)
            minMean = mean[r];
        if (mean[r] > maxMean)
            maxMean = mean[r];
    }
    // Medians over the rows use row as scratch of nRows entries.
    const float mm = selectMedian(mean, row, nRows);
    const float md = selectMedian(diff, row, nRows);
    float* e = energy;
    float* u = median;  // the medians are no longer needed
    float* v = diff;
    for (std::int32_t r = 0; r < nRows; ++r) {
        // E is the squared rise of the mean above its minimum, scaled by the maximum; U and V
        // centre the means and the mean-median differences on their medians.
        const float t = (mean[r] - minMean) / maxMean;
        e[r] = t * t;
        u[r] = mean[r] - mm;
        v[r] = diff[r] - md;
    }
    // Each curve is accumulated in place with the flag set, as halfRow's normalised-curve test
    // expects.
    cumulativeSum(e, e, nRows, true);
    cumulativeSum(u, u, nRows, true);
    cumulativeSum(v, v, nRows, true);
    const std::int32_t none = st.reduced.reducedSampleCount;
    const std::int32_t halfE = halfRow(e, nRows, none);
    const std::int32_t halfU = halfRow(u, nRows, none);
    const std::int32_t halfV = halfRow(v, nRows, none);

    bool shapeE = true, shapeU = true, shapeV = true;
    // A curve is dropped when any entry leaves its band: E within -2 to 2, U within -0.6 to 2, V
    // within -0.6 to 1.6.
    for (std::int32_t r = 0; r < nRows; ++r) {
        if (std::fabs(e[r]) > 2.0f)
            shapeE = false;
        if (std::fabs(u[r]) > 2.0f || u[r] < -0.6f)
            shapeU = false;
        if (v[r] < -0.6f || v[r] > 1.6f)
            shapeV = false;
    }
    const std::uint16_t n16 = static_cast<std::uint16_t>(nRows);
    const auto level = [&](std::int32_t half) {
        return testPeakLevel(mean, startRow, static_cast<std::uint32_t>(half), n16, threshold);
    };
    const bool levelE = level(halfE), levelU = level(halfU), levelV = level(halfV);
    const float scoreE = shapeE && levelE ? scoreCumulativeCurve(e, n16) : 0.0f;
    const float scoreU = shapeU && levelU ? scoreCumulativeCurve(u, n16) : 0.0f;
    const float scoreV = shapeV && levelV ? scoreCumulativeCurve(v, n16) : 0.0f;

    float best = 0.0f;
    std::int32_t chosen = 0;
    // Only a strictly larger score replaces a pick, so ties go to E over U and to E or U over V;
    // chosen is a half row relative to startRow.
    if (scoreU > scoreE) {
        best = scoreU;
        chosen = halfU;
    } else if (scoreE > 0.0f) {
        best = scoreE;
        chosen = halfE;
    }
    if (scoreV > best) {
        best = scoreV;
        chosen = halfV;
    }
    if (!(levelE || levelU || levelV) || best < 0.01f) {
        setFlags(st, firstBeam, endBeam, 0);
        return 0;
    }
    setFlags(st, firstBeam, endBeam, 1);
    // A window shorter than the 21-row refinement returns the half row as an absolute row.
    if (nRows < 21)
        return low16(static_cast<std::int64_t>(chosen) + startRow);

    // Refinement: where the energy above the window's floor starts to build up.
    const std::int32_t s = chosen < 10 ? 0 : (chosen < nRows - 11 ? chosen - 10 : nRows - 21);
    float* win = w.sampleWorkB + s;  // U is no longer needed
    float mn = kFloatMax;
    for (std::int32_t r = s; r < s + 21; ++r) {
        if (mean[r] < mn)
            mn = mean[r];
    }
    for (std::int32_t i = 0; i < 21; ++i) {
        const float d = mean[s + i] - mn;
        win[i] = d * d;
    }
    // A plain running sum of squares never decreases, so lo is win[0] and hi is win[20].
    cumulativeSum(win, win, 21, false);
    float lo = kFloatMax, hi = -kFloatMax;
    for (std::int32_t i = 0; i < 21; ++i) {
        if (win[i] < lo)
            lo = win[i];
        if (win[i] > hi)
            hi = win[i];
    }
    // win[0] normalises to 0, so i is at least 1 and the row returned is at or below s + startRow;
    // a flat window makes hi - lo zero, no comparison holds and 0 is returned.
    for (std::int32_t i = 0; i < 21; ++i) {
        if ((win[i] - lo) / (hi - lo) > 0.1f)
            return low16(static_cast<std::int64_t>(s + i) - 1 + startRow);
    }
    return 0;
}

float repairStripValues(float* values, const float* copy, std::int32_t stripCount, float r0)
{
    // An invalid r0 means no strip was accepted, so nothing is repaired.
    if (!isValid(r0))
        return r0;
    // A neighbour counts as outlying above 1.9 r0 + 0.9, e.g. 190.9 for r0 = 100.
    const float t = 1.9f * r0 + 0.9f;
    float x = r0;
    const auto repair = [&](std::int32_t strip, std::int32_t next, std::int32_t beyond) {
        if (!isValid(copy[next]) || !(copy[next] > t))
            return;
        if (isValid(copy[beyond])) {
            // Reading only copy keeps one repair from feeding another; e.g. with r0 = 100 and copy
            // 100, 250, 120, values[1] becomes (120 + 100) / 2 - 1 = 109.
            values[next] = (copy[beyond] + copy[strip]) / 2.0f - 1.0f;
            if (!isValid(x) || values[next] < x)
                x = values[next];
        } else {
            values[next] = invalidFloat();
        }
    };
    for (std::int32_t k = 0; k < stripCount; ++k) {
        if (!isValid(copy[k]) || !(std::fabs(copy[k] - r0) <= 0x1p-22f))
            continue;
        // The bounds keep the neighbour and the one beyond inside the strips, so the first and
        // last strips are never repaired.
        if (k > 1)
            repair(k, k - 1, k - 2);
        if (k < stripCount - 2)
            repair(k, k + 1, k + 2);
    }
    return std::floor(x);
}

void dilateStripFlags(std::uint8_t* flags, std::uint8_t* copy, std::int32_t n, float w)
{
    const std::int32_t h = floorToInt(w / 2.0f);
    // h is half the strip width rounded down and o is 1 when that half rounds up: w = 5 gives h =
    // 2, o = 1, flagging a beam when it, the beam 3 before or the beam 2 after was flagged.
    const std::int32_t o = h != floorToInt(w / 2.0f + 0.5f) ? 1 : 0;
    std::memcpy(copy, flags, static_cast<std::size_t>(n));
    // Beams before the first read as unflagged.
    const auto c = [&](std::int64_t b) -> std::uint8_t { return b >= 0 && b < n ? copy[b] : 0; };
    // Only beams h to n - h - 1 are recomputed; the h beams at each end keep their flags.
    for (std::int64_t b = h; b < static_cast<std::int64_t>(n) - h; ++b)
        flags[b] = (c(b) || c(b - h - o) || c(b + h)) ? 1 : 0;
}

bool detectPingR0(DetectionState& st, std::uint16_t startRow, float threshold)
{
    const std::int32_t n = static_cast<std::int32_t>(st.ping.beamCount);
    const std::int32_t strips = st.params.stripCount;
    const std::int32_t reducedRows = st.reduced.reducedSampleCount;
    const float invalid = invalidFloat();
    RangeEstimates& rg = st.ranges;
    WorkBuffers& wk = st.work;
    // Reset first, so every failing exit leaves r0 invalid and no strip flagged.
    rg.r0 = invalid;
    std::memset(rg.stripFlags, 0, static_cast<std::size_t>(n));
    // The strip arrays are beam-length arrays.
    if (strips < 1 || strips > n)
        return false;

    // strips <= n keeps w at least 1, so each strip has a beam; e.g. n = 10 and strips = 4 give
    // first beams 0, 2, 5, 7, 10.
    const float w = static_cast<float>(n) / static_cast<float>(strips);
    const auto firstBeamOf = [w, n](std::int32_t k) {
        const std::int32_t b = floorToInt(static_cast<float>(k) * w);
        return b < n ? b : n;
    };
    float* values = wk.beamWorkA;
    const double decimation = static_cast<double>(st.reduced.decimation);
    for (std::int32_t k = 0; k < strips; ++k) {
        const std::int32_t b0 = firstBeamOf(k), b1 = firstBeamOf(k + 1);
        std::uint32_t minLim = 0xFFFFFFFFu, maxLim = 0;
        std::uint16_t maxR = 0;
        for (std::int32_t b = b0; b < b1; ++b) {
            const std::uint32_t lo = limitBits(st.ping.minSample[b]);
            const std::uint32_t hi = limitBits(st.ping.maxSample[b]);
            if (lo < minLim)
                minLim = lo;
            if (hi > maxLim)
                maxLim = hi;
            if (isValid(rg.beamRange[b])) {
                const std::uint16_t r = floorPositiveU16(rg.beamRange[b]);
                if (r > maxR)
                    maxR = r;
            }
        }
        // Sample limits become reduced rows with one row of margin each side, e.g. limits 240 and
        // 960 at decimation 12 give 19 and 81; hi is then capped by the row count and by the
        // deepest valid beam range.
        std::int32_t lo = floorPositive(static_cast<float>(minLim / decimation - 1.0));
        std::int32_t hi = floorPositive(static_cast<float>(maxLim / decimation + 1.0));
        if (hi > reducedRows)
            hi = reducedRows;
        if (maxR != 0 && maxR < hi)
            hi = maxR;
        lo = static_cast<std::uint16_t>(static_cast<std::uint32_t>(lo) & 0xFFFFu);
        if (lo < startRow)
            lo = startRow;
        bool accepted = false;
        if (!(lo >= reducedRows - 1 || hi == 0 || lo > hi)) {
            const std::uint16_t r =
                detectStripR0(st, static_cast<std::uint16_t>(b0), static_cast<std::uint16_t>(b1),
                              static_cast<std::uint16_t>(lo), static_cast<std::uint16_t>(hi), threshold);
            // Rows below 10 or outside the matrix are refused; the smallest kept row becomes r0.
            if (r >= 10 && r < reducedRows) {
                accepted = true;
                values[k] = static_cast<float>(r);
                if (!isValid(rg.r0) || rg.r0 > values[k])
                    rg.r0 = values[k];
            }
        }
        if (!accepted) {
            for (std::int32_t b = b0; b < b1; ++b)
                rg.beamRange[b] = invalid;
            values[k] = invalid;
        }
    }

    float* copy = wk.beamWorkB;
    // beamWorkB keeps the unrepaired values for repairStripValues to compare against.
    std::memcpy(copy, values, static_cast<std::size_t>(strips) * sizeof(float));
    rg.r0 = repairStripValues(values, copy, strips, rg.r0);

    dilateStripFlags(rg.stripFlags, reinterpret_cast<std::uint8_t*>(wk.beamWorkF), n, w);

    // Valid strips become interpolation knots, with maskCentre used as scratch for their values.
    float* knotX = wk.beamWorkG;
    float* knotY = st.mask.maskCentre;
    std::int32_t valid = 0, first = -1, last = -1;
    for (std::int32_t k = 0; k < strips; ++k) {
        if (!isValid(values[k]))
            continue;
        knotX[valid] = static_cast<float>(k);
        knotY[valid] = values[k];
        ++valid;
        if (first < 0)
            first = k;
        last = k;
    }
    // Fewer than two valid strips cannot be interpolated, so the ping fails with r0 invalid.
    if (valid < 2) {
        rg.r0 = invalid;
        return false;
    }
    if (valid < strips) {
        // beamWorkB and beamWorkF are free again here, so they hold the positions and the
        // interpolated values.
        float* positions = wk.beamWorkB;
        float* interpolated = reinterpret_cast<float*>(wk.beamWorkF);
        for (std::int32_t k = 0; k < strips; ++k)
            positions[k] = static_cast<float>(k);
        interpLinear(knotX, knotY, static_cast<std::uint32_t>(valid), positions, interpolated, strips);
        for (std::int32_t k = 0; k < strips; ++k) {
            if (!isValid(values[k]))
                values[k] = std::floor(interpolated[k]);
        }
    }
    for (std::int32_t k = 0; k < strips; ++k) {
        // Strips outside the first-to-last valid span, or at or past the row count, write invalid
        // ranges whatever interpolation gave them.
        const bool inside = k >= first && k <= last;
        const float value = inside && values[k] < static_cast<float>(reducedRows) ? values[k] : invalid;
        for (std::int32_t b = firstBeamOf(k); b < firstBeamOf(k + 1); ++b)
            rg.beamRange[b] = value;
    }
    return true;
}

}  // namespace seabat
