// Merging of the detections and the ping drivers.

#include "seabat/bottom.h"

#include "seabat/amplitude.h"
#include "seabat/coarse.h"
#include "seabat/mask.h"
#include "seabat/phase.h"

namespace seabat {

bool mergeBeamDetections(DetectionState& st)
{
    const std::int64_t n = st.ping.beamCount;
    const std::uint32_t nadir = st.ranges.nadirBeam;
    // Without a valid amplitude range at the nadir beam nothing is merged and every result is left
    // as it was.
    if (nadir >= n || !isValid(st.amp.ampRange[nadir]))
        return false;
    AmplitudeResult& amp = st.amp;
    PhaseResult& ph = st.phase;
    BottomResult& out = st.bottom;
    const float invalid = invalidFloat();
    for (std::int64_t b = 0; b < n; ++b) {
        const float lo = st.ping.minSample[b];
        const float hi = st.ping.maxSample[b];
        const float ar = amp.ampRange[b];
        // A detection outside the beam's [minSample, maxSample] is cleared; the -1 amplitude
        // marker is kept by the > -0.5 test, while a NaN range fails the bounds and is cleared.
        if (isValid(ar) && ar > -0.5f && !(ar >= lo && ar <= hi)) {
            amp.ampRange[b] = invalid;
            amp.ampQuality[b] = 0.0f;
        }
        const float pr = ph.phaseRange[b];
        if (isValid(pr) && !(pr >= lo && pr <= hi)) {
            ph.phaseRange[b] = ph.phaseQuality[b] = ph.phaseResidual[b] = ph.phaseSlope[b] = invalid;
            ph.phaseCount[b] = 0;
        }
    }
    std::uint8_t* u = st.mask.beamSelected;
    for (std::int64_t b = 0; b < n; ++b) {
        // A beam is selected for phase when both detections exist, phase quality exceeds 2, slope
        // is at most 36 and residual at most 45.
        const float q = ph.phaseQuality[b];
        bool usable = isValid(amp.ampRange[b]) && isValid(ph.phaseRange[b]) && q > 2.0f && ph.phaseSlope[b] <= 36.0f &&
                      ph.phaseResidual[b] <= 45.0f;
        // Outside the swath the phase must be a little better.
        if ((out.beamStatus[b] & 1u) == 0)
            usable = usable && q > 2.1f;
        u[b] = usable ? 1 : 0;
    }
    // Signed bounds: a fan of fewer than 3 or 4 beams has no such pattern.
    for (std::int64_t b = 1; b <= n - 2; ++b) {
        if (u[b - 1] == 0 && u[b] == 1 && u[b + 1] == 0)
            u[b] = 0;
    }
    // A pair of selected beams between unselected ones is dropped too, after the single beams.
    for (std::int64_t b = 0; b <= n - 4; ++b) {
        if (u[b] == 0 && u[b + 1] == 1 && u[b + 2] == 1 && u[b + 3] == 0)
            u[b + 1] = u[b + 2] = 0;
    }
    // An unselected beam falls back to amplitude when its range exceeds 2.1 and its quality
    // reaches 2.1; failing that, phase is still used if it passes the looser test without the
    // residual bound, else the status is cleared. The chosen kind's flag is added to the status.
    for (std::int64_t b = 0; b < n; ++b) {
        bool phase = false;
        const float ar = amp.ampRange[b];
        if (u[b] == 1) {
            phase = true;
        } else if (isValid(ar) && ar > 2.1f && amp.ampQuality[b] >= 2.1f) {
            out.bottomRange[b] = ar;
            out.bottomQuality[b] = amp.ampQuality[b];
            out.beamStatus[b] = static_cast<std::uint8_t>(out.beamStatus[b] + STATUS_AMPLITUDE);
        } else if (!isValid(ar) || !isValid(ph.phaseRange[b]) || !(ph.phaseQuality[b] >= 2.1f) ||
                   !(ph.phaseSlope[b] <= 36.0f)) {
            out.beamStatus[b] = 0;
        } else {
            phase = true;
        }
        if (phase) {
            out.bottomRange[b] = ph.phaseRange[b];
            out.bottomQuality[b] = ph.phaseQuality[b];
            out.beamStatus[b] = static_cast<std::uint8_t>(out.beamStatus[b] + STATUS_PHASE);
        }
    }
    return true;
}

bool preprocessPing(DetectionState& st)
{
    const std::int32_t model = st.params.sonarModel;
    if (model != 7111 && model != 7150)
        return false;
    // Mode 3 divides the raw amplitudes by each sample's median across beams before the coarse
    // search reads them.
    if (st.params.detectionMode == 3)
        normaliseRawByRowMedian(st, st.ping.rawPing, static_cast<std::int32_t>(st.ping.beamCount),
                                static_cast<std::int32_t>(st.ping.sampleCount));
    if (!detectCoarseBottom(st))
        return false;
    // The mask builder is chosen by model; a failed coarse detection returns before any mask is
    // built.
    return model == 7111 ? buildAmplitudeMask7111(st) : buildAmplitudeMask7150(st);
}

bool detectPingBottom(DetectionState& st)
{
    const std::int64_t m = st.ping.sampleCount;
    // Keeping the mask end below M bounds the sample window that detectPingAmplitude scans.
    if (st.mask.maskEndSample >= m)
        st.mask.maskEndSample = static_cast<std::int32_t>(m - 1);
    detectPingAmplitude(st);
    filterPhase(st);
    buildPhaseMask(st);
    detectPingPhase(st);
    // The merge reads the amplitude and phase results the earlier steps wrote.
    return mergeBeamDetections(st);
}

void obtainPipelineBuffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t m)
{
    DetectionState& st = buffers.state();
    obtainMaskBuffers(buffers, n, m);
    obtainAmplitudeBuffers(buffers, n, m);
    obtainPhaseBuffers(buffers, n);
    buffers.array(st.bottom.bottomRange, n);
    buffers.array(st.bottom.bottomQuality, n);
    // bitRowWords depends on M, pulse length and sample rate, so those parameters must be set
    // before this call.
    st.planes.bitRowWords = phaseBitRowWords(m, st.params.pulseLength, st.params.sampleRate);
}

}  // namespace seabat
