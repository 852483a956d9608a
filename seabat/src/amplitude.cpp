/*
 * Finds one range per beam from the energy of its masked echo. detectPingAmplitude collects each
 * beam's valid masked-plane entries inside the mask window, with 1-based sample numbers, into
 * sampleWorkA and sampleNumbers. It passes them to detectBeamAmplitude, which takes an energy
 * barycentre and may narrow it through two windows of twice the spread. testEchoShape and
 * testDoubleEcho judge how the energy is spread along a window. obtainAmplitudeBuffers must have
 * sized the result and work arrays before any detection runs.
 */
#include "seabat/amplitude.h"

#include <cmath>
#include <cstddef>

#include "seabat/numeric.h"

namespace seabat {

namespace {

// Indices [first, end) of the samples whose positions lie within [lo, hi];
// empty (first == end) when none does.
void windowOf(const std::uint32_t* pos, std::uint32_t n, double lo, double hi, std::uint32_t& first,
              std::uint32_t& end)
{
    // Positions must increase, as the sample numbers gathered by detectPingAmplitude do. Example:
    // pos {3, 4, 5, 6} with lo 4.5 and hi 5.5 stops i at 2 and j at 2, giving [2, 3).
    std::uint32_t i = 0;
    while (i < n && static_cast<double>(pos[i]) < lo)
        ++i;
    std::int64_t j = static_cast<std::int64_t>(n) - 1;
    while (j >= 0 && static_cast<double>(pos[j]) > hi)
        --j;
    first = i;
    // When the backward scan passes the forward one, end is pulled up to first, so the window is
    // empty rather than reversed.
    end = j + 1 > static_cast<std::int64_t>(i) ? static_cast<std::uint32_t>(j + 1) : i;
}

}  // namespace

// Multiplies the barycentre in the width test of detectBeamAmplitude; any model other than 7111
// and 7150 gets 0, which leaves the pulse length alone in that test.
double amplitudeSpreadConstant(const DetectionParams& params)
{
    if (params.sonarModel == 7111)
        return 1.23376397069386e-4;
    if (params.sonarModel == 7150)
        return params.frequencyHz < 18000.0f ? 3.80777815958133e-5 : 9.51933212567369e-6;
    return 0.0;
}

bool testEchoShape(const std::uint32_t* pos, const float* amp, std::uint32_t n)
{
    if (n == 0)
        return false;  // no first nor last position
    // Positions map to x in [-0.5, 0.5] over the window, and e1 and e2 are the cumulative energies
    // at the samples nearest x = -0.3 and x = +0.3, so the test passes when over three quarters of
    // the energy lies between them. Example: positions 1..5 give x = -0.5, -0.25, 0, 0.25, 0.5,
    // and the energy between is that of positions 3 and 4.
    const float p0 = static_cast<float>(pos[0]);
    const float p1 = static_cast<float>(pos[n - 1]);
    const float span = p1 - p0;
    const float c = (p1 + p0) / span / 2.0f;
    float energy = 0.0f, e1 = 0.0f, e2 = 0.0f;
    // Starting distances of 1 exceed any |x ± 0.3| inside the window, so the first sample always
    // sets e1 and e2; the strict comparisons keep the earlier sample on a tie.
    float d1 = 1.0f, d2 = 1.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        energy += amp[i] * amp[i];
        const float x = static_cast<float>(pos[i]) / span - c;
        const float a = std::fabs(x + 0.3f);
        const float b = std::fabs(x - 0.3f);
        if (a < d1) {
            d1 = a;
            e1 = energy;
        }
        if (b < d2) {
            d2 = b;
            e2 = energy;
        }
    }
    return std::fabs(e2 - e1) > 0.75f * energy;
}

bool testDoubleEcho(const std::uint32_t* pos, const float* amp, std::int32_t n, float r0, float barycentre,
                    float /*reserved*/, std::uint32_t& start, std::uint32_t& length)
{
    if (n < 1)
        return false;  // no window to split
    // h splits the window in two, e ends the head two samples past it, and s starts the tail three
    // samples before it. Example: n = 10 gives h = 4, head [0, 6) and tail [1, 10).
    const std::int32_t h = n / 2 - 1;
    const std::int32_t e = h + 2 < n ? h + 2 : n;
    const std::int32_t s = h - 3 > 0 ? h - 3 : 0;
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    // A single sample fails the first test, so h is not negative below.
    if (!testEchoShape(pos, amp, un) || !testEchoShape(pos, amp, static_cast<std::uint32_t>(e)) ||
        !testEchoShape(pos + h, amp + h, static_cast<std::uint32_t>(n - h)) ||
        !(1.03 > static_cast<double>(barycentre / r0)))
        return false;
    // The tail is taken whenever its peak is more than a twentieth of the head's; the head only
    // when that fails and its peak exceeds a twentieth of the tail's.
    float m1 = -3.4028235e38f, m2 = -3.4028235e38f;
    for (std::int32_t i = 0; i < h; ++i)
        m1 = amp[i] > m1 ? amp[i] : m1;
    for (std::int32_t i = h; i < n; ++i)
        m2 = amp[i] > m2 ? amp[i] : m2;
    if (m2 > m1 / 20.0f) {
        start = static_cast<std::uint32_t>(s);
        length = static_cast<std::uint32_t>(n - s);
        return true;
    }
    if (m1 > m2 / 20.0f) {
        start = 0;
        length = static_cast<std::uint32_t>(e);
        return true;
    }
    return false;
}

bool detectBeamAmplitude(DetectionState& st, std::uint32_t beam, const std::uint32_t* pos, const float* amp,
                         std::uint32_t n, std::uint32_t lastSample)
{
    AmplitudeResult& out = st.amp;
    if (n == 0) {
        // Nothing to weigh: unusable like a beam without masked samples.
        out.ampRange[beam] = invalidFloat();
        out.ampQuality[beam] = 0.0f;
        return true;
    }
    // Range -1 with invalid quality marks a beam whose masked samples reach position M - 1, the
    // last one the window clamped by detectPingBottom admits; mergeBeamDetections exempts this
    // marker from its range check.
    if (pos[n - 1] == lastSample - 1u) {
        out.ampRange[beam] = -1.0f;
        out.ampQuality[beam] = invalidFloat();
        return true;
    }
    const DetectionParams& prm = st.params;
    double* w = st.work.sampleWeights;
    const std::int32_t count = static_cast<std::int32_t>(n);
    double sA = 0.0;
    double b0;
    // Mode 2 weighs with exponent 2 and, if testDoubleEcho picks a head or tail, redoes the
    // barycentre over that part; other modes use exponent 4. sA, set by the call, is the spread
    // used below.
    if (prm.detectionMode == 2) {
        b0 = energyBarycentreAt(amp, pos, count, sA, w, 2);
        std::uint32_t start = 0, length = 0;
        if (testDoubleEcho(pos, amp, count, st.ranges.r0, static_cast<float>(b0), 0.0f, start, length))
            b0 = energyBarycentreAt(amp + start, pos + start, static_cast<std::int32_t>(length), sA, w, 2);
    } else {
        b0 = energyBarycentreAt(amp, pos, count, sA, w, 4);
    }

    const double pulse = static_cast<double>(prm.pulseSamples);
    const double over2 = static_cast<double>(prm.pulseSamplesOverRoot2);
    bool sAll = false, sW = false;
    double s1 = 0.0, s2 = 0.0, b1 = 0.0, b2 = 0.0;
    std::uint32_t w2First = 0, w2End = 0;
    // An echo no wider than the pulse, plus a spread growing with range, keeps the whole-window
    // barycentre, and sW stays false so only the last branch below can set a quality. Otherwise a
    // window of two spreads around b0 gives b1 and s1, and one of two spreads around b1 gives b2
    // and s2.
    if (pulse + amplitudeSpreadConstant(prm) * b0 >= 4.0 * sA + 1.0) {
        sAll = true;
    } else {
        std::uint32_t f1, e1;
        windowOf(pos, n, b0 - 2.0 * sA, b0 + 2.0 * sA, f1, e1);
        sAll = testEchoShape(pos, amp, n);
        sW = testEchoShape(pos + f1, amp + f1, e1 - f1);
        b1 = energyBarycentreAt(amp + f1, pos + f1, static_cast<std::int32_t>(e1 - f1), s1, w, 1);
        windowOf(pos, n, b1 - 2.0 * s1, b1 + 2.0 * s1, w2First, w2End);
        b2 = energyBarycentreAt(amp + w2First, pos + w2First, static_cast<std::int32_t>(w2End - w2First), s2, w, 1);
    }

    out.ampFirstSample[beam] = pos[0] - 1u;
    out.ampLastSample[beam] = pos[n - 1] - 1u;
    double b = b0, sR = -1.0;
    bool narrowed = false;
    // The narrowest window whose width 2s + 1 still exceeds pulseSamplesOverRoot2 wins; when none
    // does, sR stays -1 and the quality becomes 0.
    if (sW && 2.0 * s2 + 1.0 > over2) {
        b = b2;
        sR = 0.4 * std::sqrt((s2 + 1.0) * pulse);
        narrowed = true;
    } else if (sW && 2.0 * s1 + 1.0 > over2) {
        b = b1;
        sR = 0.4 * std::sqrt((s1 + 1.0) * pulse);
        narrowed = true;
    } else if (sAll && 4.0 * sA + 1.0 > over2) {
        // Equals 0.4 * sqrt(sA * pulse), the form of the narrowed cases but without the + 1.
        sR = 0.4 * sA * std::sqrt(pulse / sA);
    }
    // An empty second window has no samples to report: the whole window's stay.
    if (narrowed && w2End > w2First) {
        out.ampFirstSample[beam] = pos[w2First] - 1u;
        out.ampLastSample[beam] = pos[w2End - 1] - 1u;
    }
    // b - 1 turns the 1-based position into a 0-based sample. Example: b = 201 and sR = 2 give
    // range 200 and quality log10(100.5), about 2.0.
    out.ampRange[beam] = static_cast<float>(b - 1.0);
    out.ampQuality[beam] = sR > 0.0 ? static_cast<float>(std::log10(b / sR)) : 0.0f;
    return true;
}

bool detectPingAmplitude(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::int64_t m = st.ping.sampleCount;
    // The mask window is clamped into [0, M) before the plane is read.
    std::int64_t first = st.mask.maskStartSample, end = st.mask.maskEndSample;
    first = first < 0 ? 0 : first;
    end = end > m ? m : end;
    float* values = st.work.sampleWorkA;
    std::uint32_t* numbers = st.work.sampleNumbers;
    const float* plane = st.planes.maskedPlane.data();
    bool any = false;
    for (std::uint32_t b = 0; b < n; ++b) {
        // Zero also serves as the mark that no valid sample has been recorded yet for
        // beamMaskStart.
        st.mask.beamMaskStart[b] = 0;
        st.mask.beamMaskEnd[b] = 0;
        std::uint32_t count = 0;
        for (std::int64_t s = first; s < end; ++s) {
            // The masked plane is sample-major: (s, b) lies at s * N + b.
            const float v = plane[static_cast<std::size_t>(s) * n + b];
            if (!isValid(v))
                continue;
            if (st.mask.beamMaskStart[b] == 0)
                st.mask.beamMaskStart[b] = static_cast<std::uint32_t>(s);
            st.mask.beamMaskEnd[b] = static_cast<std::uint32_t>(s);
            values[count] = v;
            numbers[count] = static_cast<std::uint32_t>(s + 1);
            ++count;
        }
        if (count > 0) {
            any = true;
            // detectBeamAmplitude writes the beam's results itself; its return is ignored here.
            detectBeamAmplitude(st, b, numbers, values, count, static_cast<std::uint32_t>(m));
        } else {
            st.amp.ampRange[b] = invalidFloat();
            st.amp.ampQuality[b] = 0.0f;
        }
    }
    // True when at least one beam had a valid masked sample.
    return any;
}

void obtainAmplitudeBuffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t m)
{
    DetectionState& st = buffers.state();
    // Result arrays hold one entry per beam, sampleNumbers and sampleWeights one per sample.
    buffers.array(st.amp.ampRange, n);
    buffers.array(st.amp.ampQuality, n);
    buffers.array(st.amp.ampFirstSample, n);
    buffers.array(st.amp.ampLastSample, n);
    // The coarse detection's sampleWorkA (max(M, N) entries) serves as it is.
    if (st.work.sampleWorkA == nullptr)
        buffers.array(st.work.sampleWorkA, m);
    buffers.array(st.work.sampleNumbers, m);
    buffers.array(st.work.sampleWeights, m);
}

}  // namespace seabat
