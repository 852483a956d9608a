/*
 * Builds the masked amplitude plane, which keeps raw amplitudes only in sample windows around each
 * beam's range estimates. interpolateMaskCentres gives each beam a centre. The two builders then
 * convert the ranges to full resolution, derive per-beam half-widths, and add windows through
 * addBeamMaskWindow, which copies raw spans and widens the per-beam and overall bounds.
 * widenMaskAcrossBeams then spreads the kept rows to neighbouring beams. selectBeamsByAngle
 * supplies the beam selection that buildAmplitudeMask7111 reads, and obtainMaskBuffers must size
 * every array first. The shared beamWork scratch arrays are overwritten from step to step.
 */
#include "seabat/mask.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "seabat/coarse.h"
#include "seabat/numeric.h"

namespace seabat {

namespace {

// Raw samples are stored sample-major, so sample s of beam b sits at s * beamCount + b; there is
// no bounds check, so callers keep s below sampleCount and b below beamCount.
inline float amplitudeAt(const DetectionState& st, std::size_t s, std::uint32_t b)
{
    return static_cast<float>(st.ping.rawPing[s * st.ping.beamCount + b].amplitude);
}

// floor of a float in 64 bits; NaN and values beyond the range give the most
// negative integer, as the 32-bit conversions do.
std::int64_t floor64(float v)
{
    return truncToInt64(std::floor(static_cast<double>(v)));
}

// Rows [maskStartSample, maskEndSample) clipped to the ping.
void maskRows(const DetectionState& st, std::size_t& first, std::size_t& end)
{
    const std::int64_t m = st.ping.sampleCount;
    std::int64_t a = st.mask.maskStartSample, b = st.mask.maskEndSample;
    // Example: a start of -3 and an end of 900 with 800 samples give rows 0 to 800. An end below
    // the clipped start collapses to an empty range instead of a negative count.
    a = a < 0 ? 0 : (a > m ? m : a);
    b = b < a ? a : (b > m ? m : b);
    first = static_cast<std::size_t>(a);
    end = static_cast<std::size_t>(b);
}

// Copies one beam's raw amplitudes into the masked plane for samples [lo, hi), clipped to the
// ping. When lo is at or past hi nothing is copied, so an empty window costs nothing.
void copyRawSpan(DetectionState& st, std::uint32_t beam, std::int64_t lo, std::int64_t hi)
{
    const std::int64_t m = st.ping.sampleCount;
    if (lo < 0)
        lo = 0;
    if (hi > m)
        hi = m;
    float** plane = st.planes.maskedPlane.rows;
    for (std::int64_t s = lo; s < hi; ++s)
        plane[s][beam] = amplitudeAt(st, static_cast<std::size_t>(s), beam);
}

}  // namespace

// Groups valid beams with equal range into runs, puts one knot per run at its middle beam with the
// run's full-resolution range, and interpolates linearly over beam numbers. Example: range 10 on
// beams 2 to 4 and range 12 on beams 5 to 7 give knots at beam 3 and beam 6.
void interpolateMaskCentres(DetectionState& st, float* out)
{
    const std::uint32_t n = st.ping.beamCount;
    const float* range = st.ranges.beamRange;
    const std::int32_t decimation = st.reduced.decimation;
    const float invalid = invalidFloat();
    // The knots and queries live in beamWorkA, beamWorkB and beamWorkG, so any caller data held
    // there is lost across this call.
    float* knotX = st.work.beamWorkA;
    float* knotY = st.work.beamWorkB;
    float* query = st.work.beamWorkG;

    std::uint32_t knots = 0;
    bool any = false;
    std::uint32_t runFirst = 0, runLast = 0, firstValid = 0, lastValid = 0;
    float runRange = 0.0f;
    auto closeRun = [&] {
        knotX[knots] = (static_cast<float>(runFirst) + static_cast<float>(runLast)) / 2.0f;
        knotY[knots] = fullResolution(runRange, decimation);
        ++knots;
    };
    // An invalid beam is skipped without closing the run, so equal ranges on both sides of an
    // invalid gap form a single run.
    for (std::uint32_t b = 0; b < n; ++b) {
        if (!isValid(range[b]))
            continue;
        if (!any) {
            any = true;
            firstValid = b;
            runFirst = b;
            runRange = range[b];
        } else if (range[b] != runRange) {
            closeRun();
            runFirst = b;
            runRange = range[b];
        }
        runLast = b;
        lastValid = b;
    }
    if (!any) {
        for (std::uint32_t b = 0; b < n; ++b)
            out[b] = invalid;
        return;
    }
    // closeRun fires only when the range changes, so no knot here means every valid beam shares
    // one range.
    if (knots == 0) {
        // One run: its value everywhere but on beams whose range is exactly 0.
        const float value = fullResolution(runRange, decimation);
        for (std::uint32_t b = 0; b < n; ++b)
            out[b] = (isValid(range[b]) && range[b] == 0.0f) ? invalid : value;
        return;
    }
    // The last run is still open after the loop, and closing it gives interpLinear at least two
    // knots.
    closeRun();
    for (std::uint32_t b = 0; b < n; ++b)
        query[b] = static_cast<float>(b);
    interpLinear(knotX, knotY, knots, query, out, static_cast<std::int32_t>(n));
    // interpLinear extends the end segments beyond the outer knots. Beams outside the first and
    // last valid beams are invalidated, while beams between a run's first beam and its middle keep
    // the extended values.
    for (std::uint32_t b = 0; b < firstValid; ++b)
        out[b] = invalid;
    for (std::uint32_t b = lastValid + 1; b < n; ++b)
        out[b] = invalid;
}

// Example with r0Full 100, margin 4, factor 1.25, minHalfWidth 10 and centre 130 with half 40: lo
// starts at 90, is raised to 96 by the margin, and is raised again to 110 because 130 lies past
// deep, which is trunc(101 * 1.25 - 1) = 125. hi is 171.
bool addBeamMaskWindow(DetectionState& st, std::uint32_t beam, float centre, std::uint32_t minHalfWidth,
                       std::uint32_t halfBelow, std::uint32_t halfAbove, float factor, std::uint16_t margin,
                       float r0Full, bool extendBelow)
{
    // Bounds in 64 bits and clipped to [0, M]: a centre above the first
    // sample or below the last gives an empty window, never a wrapped one.
    const std::int64_t m = st.ping.sampleCount;
    const std::int64_t c = floor64(centre);
    std::int64_t lo = c - static_cast<std::int64_t>(halfBelow);
    if (lo < 0)
        lo = 0;
    std::int64_t hi = c + static_cast<std::int64_t>(halfAbove) + 1;
    // When extension is asked and the centre lies below 1.1 times r0Full, the span after the
    // centre is doubled.
    if (extendBelow && r0Full * 1.1f > centre)
        hi = c + 2 * static_cast<std::int64_t>(halfAbove) + 1;
    if (hi > m)
        hi = m;
    if (hi < 0)
        hi = 0;
    if (r0Full - static_cast<float>(margin) > static_cast<float>(lo))
        lo = ceilPositive(r0Full - static_cast<float>(margin));
    const std::int32_t deep = truncToInt32(static_cast<double>((r0Full + 1.0f) * factor - 1.0f));
    if (centre > static_cast<float>(deep) && r0Full + static_cast<float>(minHalfWidth) > static_cast<float>(lo))
        lo = ceilPositive(r0Full + static_cast<float>(minHalfWidth));
    // A start raised beyond the ping stays within the 32-bit limits.
    if (lo > m)
        lo = m;

    // The span is not copied for model 7111, because buildAmplitudeMask7111 copies each beam's
    // merged span itself.
    if (st.params.sonarModel != 7111)
        copyRawSpan(st, beam, lo, hi);

    const std::uint32_t lo32 = static_cast<std::uint32_t>(lo), hi32 = static_cast<std::uint32_t>(hi);
    AmplitudeMask& mk = st.mask;
    // Bounds only ever widen, so the caller must reset them (start to M, end to 0) before the
    // first window, or earlier values leak in.
    if (lo32 < mk.beamMaskStart[beam])
        mk.beamMaskStart[beam] = lo32;
    if (hi32 > mk.beamMaskEnd[beam])
        mk.beamMaskEnd[beam] = hi32;
    if (lo < mk.maskStartSample)
        mk.maskStartSample = static_cast<std::int32_t>(lo);
    if (hi > mk.maskEndSample)
        mk.maskEndSample = static_cast<std::int32_t>(hi);
    return true;
}

// For each mask row, any listed beam that holds a value spreads raw amplitudes to the listed beams
// up to width / 2 list positions either side.
void widenMaskAcrossBeams(DetectionState& st, const std::uint32_t* beams, std::uint32_t count,
                          std::uint16_t width)
{
    const std::int64_t h = width / 2;
    const std::uint32_t n = st.ping.beamCount;
    // The row is snapshotted first so that only beams that held a value before this pass seed the
    // spread. Without the snapshot, freshly filled beams would cascade along the whole list.
    float* copy = st.work.beamWorkE;
    std::size_t first, end;
    maskRows(st, first, end);
    for (std::size_t s = first; s < end; ++s) {
        float* row = st.planes.maskedPlane.rows[s];
        for (std::uint32_t b = 0; b < n; ++b)
            copy[b] = row[b];
        for (std::int64_t i = 0; i < count; ++i) {
            if (!isValid(copy[beams[i]]))
                continue;
            // Neighbours are counted by list position, not by beam number. With width 5 and count
            // 10, position 0 fills positions 0 to 2 and position 9 fills positions 7 to 9.
            const std::int64_t from = i - h > 0 ? i - h : 0;
            const std::int64_t to = i + h + 1 < count ? i + h + 1 : count;
            for (std::int64_t j = from; j < to; ++j)
                row[beams[j]] = amplitudeAt(st, s, beams[j]);
        }
    }
}

namespace {

// The windows of one beam around its valid centres: coarse range (extended
// below near R0 when asked), secondary range, interpolated centre.
void addCentreWindows(DetectionState& st, std::uint32_t b, std::uint32_t minHalfWidth, std::uint32_t half,
                      float factor, std::uint16_t margin, float r0Full, bool extendFirst)
{
    const float centres[] = {st.ranges.beamRange[b], st.ranges.secondaryRange[b], st.mask.maskCentre[b]};
    // Each valid centre adds its own window with the same half-width. The extension applies only
    // to the coarse range, and the interpolated centre is floored first.
    for (int k = 0; k < 3; ++k) {
        if (isValid(centres[k]))
            addBeamMaskWindow(st, b, k == 2 ? std::floor(centres[k]) : centres[k], minHalfWidth, half, half, factor,
                              margin, r0Full, extendFirst && k == 0);
    }
}

}  // namespace

// Converts the ranges and r0 to full resolution in place, so later code sees full-resolution
// values. It derives half-widths, lists the selected beams, adds windows per listed beam, and
// spreads them across beams. It returns false when no beam is listed.
bool buildAmplitudeMask7111(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    const std::int32_t decimation = st.reduced.decimation;
    RangeEstimates& rg = st.ranges;
    AmplitudeMask& mk = st.mask;

    interpolateMaskCentres(st, mk.maskCentre);
    // The pulse length is measured in samples and rounded up; a product at or below zero gives 0.
    const std::uint32_t ps = ceilPositiveU32(st.params.pulseLength * st.params.sampleRate);
    const double a2 = static_cast<double>(st.params.beamAperture) / 2.0;
    const double dec = static_cast<double>(decimation);
    for (std::uint32_t b = 0; b < n; ++b) {
        if (isValid(mk.maskCentre[b]))
            mk.maskCentre[b] = std::floor(mk.maskCentre[b]);
        double x1 = 0.0, x2 = 0.0;
        if (isValid(rg.beamRange[b])) {
            // Reduced index r maps to (r - 0.5) * decimation - 1. For example, r = 10.5 with
            // decimation 4 gives 39.
            x1 = (static_cast<double>(rg.beamRange[b]) - 0.5) * dec - 1.0;
            rg.beamRange[b] = std::floor(static_cast<float>(x1));
        }
        if (isValid(rg.secondaryRange[b])) {
            x2 = (static_cast<double>(rg.secondaryRange[b]) - 0.5) * dec - 1.0;
            rg.secondaryRange[b] = std::floor(static_cast<float>(x2));
        }
        // When both ranges are invalid, h stays 0, and the half-width becomes decimation plus four
        // pulse lengths.
        double h = x1 > x2 ? x1 : x2;
        if (h != 0.0) {
            const double angle = static_cast<double>(st.ping.beamAngle[b]);
            const double a = std::fabs(angle);
            // The deeper range is scaled by the difference between the inverse cosines of the
            // beam's two aperture edges.
            h = (h - (dec - 1.0)) * static_cast<double>(std::cos(st.ping.beamAngle[b])) *
                std::fabs(1.0 / std::cos(a + a2) - 1.0 / std::cos(a - a2));
        }
        const std::int32_t wide = ceilPositiveDouble(h);
        mk.maskHalfWidth[b] = static_cast<std::uint32_t>(decimation > wide ? decimation : wide) + 4u * ps;
    }
    const float r0Full = fullResolution(rg.r0, decimation);
    rg.r0 = r0Full;
    // The margin is one two-hundredth of the samples, rounded up; 1000 samples give 5.
    const std::uint16_t margin = ceilPositiveU16(static_cast<float>(m) / 200.0f);

    std::uint32_t* list = st.work.beamWorkD;
    float* listRange = st.work.beamWorkA;
    float* grad = st.work.beamWorkB;
    std::uint32_t count = 0;
    std::uint32_t minHalfWidth = m;
    for (std::uint32_t b = 0; b < n; ++b) {
        if (!st.mask.beamSelected[b])
            continue;
        // In a 301-beam fan, beams whose range is exactly 0 are left out of the list.
        if (n == 301 && isValid(rg.beamRange[b]) && rg.beamRange[b] == 0.0f)
            continue;
        list[count] = b;
        listRange[count] = rg.beamRange[b];
        ++count;
        // minHalfWidth is taken only from listed beams with a valid range, and stays M when none
        // has one.
        if (isValid(rg.beamRange[b]) && mk.maskHalfWidth[b] < minHalfWidth)
            minHalfWidth = mk.maskHalfWidth[b];
    }
    if (count == 0)
        return false;
    // The gradient runs in list order, so neighbours are the adjacent listed beams, not adjacent
    // beam numbers.
    gradientOfValid(listRange, grad, static_cast<std::int32_t>(count));
    if ((st.params.traceFlags & 32) != 0 && st.phase.phaseRange != nullptr) {
        st.phase.phaseRange[0] = static_cast<float>(minHalfWidth);
        st.phase.phaseRange[1] = static_cast<float>(margin);
        st.phase.phaseRange[2] = static_cast<float>(count);
    }

    // The overall bounds are reset to an empty range so that addBeamMaskWindow's min and max
    // collect only this ping's windows.
    mk.maskStartSample = static_cast<std::int32_t>(m);
    mk.maskEndSample = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t b = list[i];
        // A rising range widens the window. A gradient of 3.2 gives floor(6.9) = 6, while a
        // negative gradient gives 0.
        std::uint32_t g = grad[i] < 0.0f ? 0u : static_cast<std::uint32_t>(floorPositive(2.0f * grad[i] + 0.5f));
        // At the list ends the missing neighbour is replaced by the beam itself, and any invalid
        // neighbour range cancels the widening.
        if (!isValid(listRange[i > 0 ? i - 1 : i]) || !isValid(listRange[i + 1 < count ? i + 1 : i]))
            g = 0;
        const std::uint32_t hw = mk.maskHalfWidth[b] > g ? mk.maskHalfWidth[b] : g;
        // The beam's bounds are emptied so the windows merge into one span from their lowest start
        // to their highest end. That span is then copied, which also fills gaps between windows,
        // and the bounds are zeroed afterwards.
        mk.beamMaskStart[b] = m;
        mk.beamMaskEnd[b] = 0;
        if (hw != 0) {
            addCentreWindows(st, b, minHalfWidth, hw, 1.25f, margin, r0Full, true);
            copyRawSpan(st, b, mk.beamMaskStart[b], mk.beamMaskEnd[b]);
        }
        mk.beamMaskStart[b] = 0;
        mk.beamMaskEnd[b] = 0;
    }

    widenMaskAcrossBeams(st, list, count, 5);
    if (n < 300)
        return true;

    // Large fans: the beams between the listed ones take the raw amplitudes.
    std::size_t first, end;
    maskRows(st, first, end);
    // In wide fans, unlisted beams between two listed ones take raw amplitudes when either listed
    // neighbour holds a value in that row. Beams before the first and after the last listed beam
    // follow that end beam.
    for (std::size_t s = first; s < end; ++s) {
        float* row = st.planes.maskedPlane.rows[s];
        if (isValid(row[list[0]])) {
            for (std::uint32_t b = 0; b < list[0]; ++b)
                row[b] = amplitudeAt(st, s, b);
        }
        for (std::uint32_t i = 0; i + 1 < count; ++i) {
            if (!isValid(row[list[i]]) && !isValid(row[list[i + 1]]))
                continue;
            for (std::uint32_t b = list[i] + 1; b < list[i + 1]; ++b)
                row[b] = amplitudeAt(st, s, b);
        }
        if (isValid(row[list[count - 1]])) {
            for (std::uint32_t b = list[count - 1] + 1; b < n; ++b)
                row[b] = amplitudeAt(st, s, b);
        }
    }
    return true;
}

// Converts the ranges and r0 in place, sizes half-widths from the aperture spread plus an
// incidence term taken from the local slope of the centres, then adds windows for every beam and
// spreads them over all beams. It always returns true.
bool buildAmplitudeMask7150(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    const std::int32_t decimation = st.reduced.decimation;
    RangeEstimates& rg = st.ranges;
    AmplitudeMask& mk = st.mask;
    WorkBuffers& wk = st.work;
    const float invalid = invalidFloat();

    interpolateMaskCentres(st, mk.maskCentre);
    const float a2 = st.params.beamAperture / 2.0f;
    float* x = wk.beamWorkA;
    float* z = wk.beamWorkB;
    for (std::uint32_t b = 0; b < n; ++b) {
        // Unlike the 7111 builder, the conversion here goes through fullResolution before
        // flooring.
        if (isValid(rg.beamRange[b]))
            rg.beamRange[b] = std::floor(fullResolution(rg.beamRange[b], decimation));
        if (isValid(rg.secondaryRange[b]))
            rg.secondaryRange[b] = std::floor(fullResolution(rg.secondaryRange[b], decimation));
        if (!isValid(mk.maskCentre[b])) {
            mk.maskHalfWidth[b] = INVALID_VALUE;
            x[b] = invalid;
            z[b] = invalid;
            continue;
        }
        const float c = mk.maskCentre[b];
        const float angle = st.ping.beamAngle[b];
        const float a = std::fabs(angle);
        // Each centre becomes a point (x, z) from its range and beam angle, and the gradients of
        // these points across beams give the local slope.
        x[b] = -(c + 1.0f) * std::cos(angle);
        z[b] = (c + 1.0f) * std::sin(angle);
        mk.maskHalfWidth[b] = ceilPositiveU32((c + 1.0f) * std::cos(angle) *
                                              std::fabs(1.0f / std::cos(a + a2) - 1.0f / std::cos(a - a2)));
    }
    const float r0Full = fullResolution(rg.r0, decimation);
    rg.r0 = r0Full;

    float* gx = wk.beamWorkE;
    float* gz = wk.beamWorkG;
    gradientOfValid(x, gx, static_cast<std::int32_t>(n));
    gradientOfValid(z, gz, static_cast<std::int32_t>(n));
    const std::uint32_t ps = ceilPositiveU32(st.params.pulseLength * st.params.sampleRate);

    // Incidence term per beam (into x), then its largest over 21 beams (into z).
    float* extra = x;
    float* spread = z;
    for (std::uint32_t b = 0; b < n; ++b) {
        if (!isValid(gx[b]) || !isValid(gz[b]) || !isValid(mk.maskHalfWidth[b])) {
            extra[b] = invalid;
            continue;
        }
        const float angle = st.ping.beamAngle[b];
        // The incidence is the beam angle minus the slope direction, capped at the constant so
        // that its cosine stays away from zero.
        float inc = std::fabs(angle - std::atan2(gx[b], gz[b]));
        if (inc > 1.4835298f)
            inc = 1.4835298f;
        const float w = static_cast<float>(mk.maskHalfWidth[b]);
        // Example: with half-width 10, beam angle 0 and an incidence whose cosine is 0.5, the term
        // is ceil(20) - 10 = 10. A negative term counts as 0.
        float e = std::ceil(w * std::cos(angle) / std::cos(inc)) - w;
        extra[b] = e < 0.0f ? 0.0f : e;
    }
    for (std::uint32_t b = 0; b < n; ++b)
        spread[b] = extra[b];
    // Each beam from 10 to n - 12 takes the largest valid term among the 21 beams centred on it,
    // and the others keep their own term. The signed bound means fewer than 21 beams run no
    // iteration rather than wrapping.
    for (std::int64_t b = 10; b < static_cast<std::int64_t>(n) - 11; ++b) {
        float best = extra[b];
        for (std::int64_t j = b - 10; j <= b + 10; ++j) {
            if (!isValid(extra[j]))
                continue;
            if (!isValid(best) || extra[j] > best)
                best = extra[j];
        }
        spread[b] = best;
    }
    for (std::uint32_t b = 0; b < n; ++b) {
        std::uint32_t& w = mk.maskHalfWidth[b];
        if (!isValid(w)) {
            // A beam without a valid centre gets decimation plus one pulse length, and so never
            // reads an invalid value later.
            w = static_cast<std::uint32_t>(decimation) + ps;
            continue;
        }
        if (isValid(spread[b]))
            w += ceilPositiveU32(spread[b]);
        if (static_cast<std::int64_t>(w) < decimation)
            w = static_cast<std::uint32_t>(decimation);
        w += ps;
    }

    const std::uint16_t margin = ceilPositiveU16(static_cast<float>(m) / 200.0f);
    // This reuses beamWorkE and beamWorkG, which overwrites gx and gz; these are no longer read
    // past this point.
    float* gc = wk.beamWorkE;
    float* y = wk.beamWorkG;
    gradientOfValid(mk.maskCentre, gc, static_cast<std::int32_t>(n));
    std::uint32_t minHalfWidth = m;
    std::uint32_t* list = wk.beamWorkD;
    for (std::uint32_t b = 0; b < n; ++b) {
        y[b] = static_cast<float>(mk.maskHalfWidth[b]) + 4.0f * static_cast<float>(ps);
        // Where the centres rise steeply, the window is raised to twice the centre gradient. A
        // negative gradient leaves it unchanged.
        if (isValid(gc[b]) && !(y[b] > 2.0f * gc[b]))
            y[b] = 2.0f * gc[b];
        if (mk.maskHalfWidth[b] < minHalfWidth)
            minHalfWidth = mk.maskHalfWidth[b];
        list[b] = b;
    }

    mk.maskStartSample = static_cast<std::int32_t>(m);
    mk.maskEndSample = 0;
    for (std::uint32_t b = 0; b < n; ++b) {
        const std::uint32_t w = ceilPositiveU32(y[b]);
        // Raw spans are copied inside addBeamMaskWindow unless the model is 7111.
        addCentreWindows(st, b, minHalfWidth, w, 1.15f, margin, r0Full, false);
    }
    widenMaskAcrossBeams(st, list, n, 5);
    return true;
}

// Fans under 300 beams select every beam. Larger fans select the beams nearest 201 evenly spaced
// angles, found by interpolating beam number against beam angle.
bool selectBeamsByAngle(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    std::uint8_t* selected = st.mask.beamSelected;
    if (n < 300) {
        for (std::uint32_t b = 0; b < n; ++b)
            selected[b] = 1;
        return true;
    }
    for (std::uint32_t b = 0; b < n; ++b)
        selected[b] = 0;
    // 201 angles 10/13 degree apart, held to 8 decimal places.
    constexpr std::size_t kAngles = 201;
    std::array<float, kAngles> angles;
    for (std::size_t k = 0; k < kAngles; ++k) {
        const double a = (static_cast<double>(k) - 100.0) * 3.14159265358979323846 / 234.0;
        angles[k] = static_cast<float>(std::round(a * 1e8) / 1e8);
    }
    float* beamNumber = st.work.beamWorkG;
    for (std::uint32_t b = 0; b < n; ++b)
        beamNumber[b] = static_cast<float>(b);
    std::array<float, kAngles> fractional;
    // interpLinear only advances its search, so beamAngle must rise with beam number; the query
    // angles already ascend.
    interpLinear(st.ping.beamAngle, beamNumber, n, angles.data(), fractional.data(), static_cast<std::int32_t>(kAngles));
    // Angles beyond the fan extrapolate past its beams: only beams that exist
    // are marked.
    const std::int64_t limit = n < 301 ? n : 301;
    for (float f : fractional) {
        // A fractional beam of 12.7 marks beam 12. Beam 0 is never marked, and at most beams 1 to
        // 300 are.
        const std::int64_t i = floorToInt(f);
        if (i >= 1 && i < limit)
            selected[i] = 1;
    }
    return true;
}

// Raises each beam's first sample and lowers its last sample to the slant ranges of the two
// depths, given the beam angle plus roll. When the limits cross, both are set to 0.
void limitSamplesByDepth(DetectionState& st, float minDepth, float maxDepth, float roll)
{
    // A slant range beyond the 32-bit sample numbers (a beam near the
    // horizontal) is an unreachable lower limit and no upper limit, never a
    // wrapped one.
    constexpr float kBeyond = 2147483648.0f;
    for (std::uint32_t b = 0; b < st.ping.beamCount; ++b) {
        const float c = std::cos(st.ping.beamAngle[b] + roll);
        // Example: depth 10, sample rate 1000 and angle plus roll 0 give 20000 / 1500 = 13.3, so a
        // start below 13 is raised to 13.
        const float loRange = minDepth * 2.0f * st.params.sampleRate / (c * 1500.0f);
        const float hiRange = maxDepth * 2.0f * st.params.sampleRate / (c * 1500.0f);
        const std::int32_t lo =
            loRange >= kBeyond ? std::numeric_limits<std::int32_t>::max() : floorToInt(loRange);
        float& minS = st.ping.minSample[b];
        float& maxS = st.ping.maxSample[b];
        // A negative lower limit, seen unsigned, is above any start: it gives 5.
        if (static_cast<float>(static_cast<std::uint32_t>(lo)) > minS)
            minS = lo < 6 ? 5.0f : static_cast<float>(lo);
        if (!(hiRange >= kBeyond)) {
            const float hi = static_cast<float>(ceilPositive(hiRange));
            if (maxS > hi)
                maxS = hi;
        }
        if (minS > maxS) {
            minS = 0.0f;
            maxS = 0.0f;
        }
    }
}

// Must run before the builders. It takes the coarse buffers, then per-beam arrays of n entries and
// a masked plane of m rows by n columns.
void obtainMaskBuffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t m)
{
    DetectionState& st = buffers.state();
    obtainCoarseBuffers(buffers, n, m);
    buffers.array(st.ping.beamAngle, n);
    buffers.array(st.mask.maskHalfWidth, n);
    buffers.array(st.mask.beamMaskStart, n);
    buffers.array(st.mask.beamMaskEnd, n);
    buffers.array(st.mask.beamSelected, n);
    buffers.matrix(st.planes.maskedPlane, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
}

}  // namespace seabat
