// seabat7111_amp_mask_prep(amplitudes, decimation, minSample, maxSample,
//     pulseLength, beamAperture, sampleRate, angles, detectionMode)
//   -> [r0, beamRange, secondaryRange, maskCentre, nadirBeam, beamPeak,
//       maskHalfWidth, firstSwathBeam, lastSwathBeam]
// Coarse detection and 7111 mask preparation of one ping.

#include <mex.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/coarse.h"
#include "seabat/mask.h"

namespace {

// Kept at file scope, so it lasts across calls of the MEX function; each call sets the parameters
// and per-beam values it uses before detecting.
seabat::DetectionState g_state;

// Entries are in positional order; the last field asks each input for at least one element, and
// the per-beam vectors are checked against the beam count later.
const seabat::gateway::ArgSpec kInputs[] = {
    {"amplitudes", seabat::gateway::ArgClass::Single, 1},
    {"decimation", seabat::gateway::ArgClass::Double, 1},
    {"minSample", seabat::gateway::ArgClass::Double, 1},
    {"maxSample", seabat::gateway::ArgClass::Double, 1},
    {"pulseLength", seabat::gateway::ArgClass::Double, 1},
    {"beamAperture", seabat::gateway::ArgClass::Double, 1},
    {"sampleRate", seabat::gateway::ArgClass::Double, 1},
    {"angles", seabat::gateway::ArgClass::Double, 1},
    {"detectionMode", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat7111_amp_mask_prep";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // Rows are samples (m) and columns are beams (n); both are bounded before any buffer is
    // obtained.
    const std::uint32_t m = gateway::countOf(fn, 0, "amplitudes", mxGetM(prhs[0]));
    const std::uint32_t n = gateway::countOf(fn, 0, "amplitudes", mxGetN(prhs[0]));
    gateway::limitPingSamples(fn, 0, "amplitudes", m);
    gateway::limitCount(fn, 0, "amplitudes", "columns", n, gateway::kMostPingBeams);
    // The per-beam vectors hold one value per column of the ping.
    gateway::requireElements(fn, prhs, 2, "minSample", n);
    gateway::requireElements(fn, prhs, 3, "maxSample", n);
    gateway::requireElements(fn, prhs, 7, "angles", n);

    DetectionParams& prm = g_state.params;
    prm.sonarModel = 7111;
    // Fewer than 8 beams leave no strip: the coarse detection then fails.
    prm.stripCount = static_cast<std::int32_t>(n / 8);
    // Each scalar parameter is read from the first element of its input.
    prm.pulseLength = static_cast<float>(*mxGetPr(prhs[4]));
    prm.beamAperture = static_cast<float>(*mxGetPr(prhs[5]));
    prm.sampleRate = static_cast<float>(*mxGetPr(prhs[6]));
    // The mode is rounded to single precision first and then truncated: 2.9 gives 2.
    prm.detectionMode = gateway::toInt32(static_cast<double>(static_cast<float>(*mxGetPr(prhs[8]))));

    CallBuffers buffers(g_state);
    // This obtains rawPing and the per-beam arrays for n beams and m samples, which the fill and
    // loop below write into.
    obtainMaskBuffers(buffers, n, m);
    gateway::fillAmplitudePing(prhs[0], g_state.ping.rawPing);
    // A NaN decimation gives the most negative int32.
    g_state.reduced.decimation = gateway::toInt32(*mxGetPr(prhs[1]));
    const double* lower = mxGetPr(prhs[2]);
    const double* upper = mxGetPr(prhs[3]);
    const double* angles = mxGetPr(prhs[7]);
    for (std::size_t b = 0; b < n; ++b) {
        // Sample numbers go from MATLAB's 1-based numbering to 0-based, and angles from degrees to
        // radians: 45 gives about 0.7854.
        g_state.ping.minSample[b] = static_cast<float>(lower[b] - 1.0);
        g_state.ping.maxSample[b] = static_cast<float>(upper[b] - 1.0);
        g_state.ping.beamAngle[b] = static_cast<float>(angles[b] * PI_D / 180.0);
    }

    // The outputs below are read from g_state.ranges; beams left without a range come out as NaN.
    detectCoarseBottom(g_state);

    // Outputs in reduced units, before the builder converts them in place.
    const RangeEstimates& rg = g_state.ranges;
    const double decimation = g_state.reduced.decimation;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A reduced row maps to the start of its full-resolution block, floored after rounding to
    // float: r = 10.25 with decimation 4 gives 9.75 × 4 = 39. A NaN range stays NaN.
    auto fullRange = [decimation](float r) {
        return static_cast<double>(std::floor(static_cast<float>((static_cast<double>(r) - 0.5) * decimation)));
    };
    // Unlike the per-beam ranges, r0 is not floored.
    gateway::setScalarOutput(nlhs, plhs, 0, (static_cast<double>(rg.r0) - 0.5) * decimation);
    bool anyRange = false;
    if (double* out = gateway::matrixOutput(nlhs, plhs, 1, 1, n)) {
        for (std::size_t b = 0; b < n; ++b)
            out[b] = fullRange(rg.beamRange[b]);
    }
    // Computed even when output 1 is not requested, because outputs 4, 7 and 8 depend on it.
    for (std::size_t b = 0; b < n; ++b)
        anyRange = anyRange || !std::isnan(fullRange(rg.beamRange[b]));
    // Tests the primary range, so secondary ranges and peaks are shown only for beams that have
    // one.
    auto hasRange = [&](std::size_t b) { return !std::isnan(static_cast<double>(rg.beamRange[b])); };
    if (double* out = gateway::matrixOutput(nlhs, plhs, 2, 1, n)) {
        for (std::size_t b = 0; b < n; ++b)
            out[b] = hasRange(b) ? fullRange(rg.secondaryRange[b]) : nan;
    }
    if (double* out = gateway::matrixOutput(nlhs, plhs, 5, 1, n)) {
        for (std::size_t b = 0; b < n; ++b)
            out[b] = hasRange(b) ? static_cast<double>(rg.beamPeak[b]) : nan;
    }
    // Output 4 is written after output 5. Outputs 3 and 6 must wait for the mask builder, while
    // the range outputs must be read before it. The nadir beam is 1-based.
    gateway::setScalarOutput(nlhs, plhs, 4, anyRange ? rg.nadirBeam + 1.0 : nan);

    // The conversion keeps each range's validity, so hasRange still holds.
    buildAmplitudeMask7111(g_state);

    const AmplitudeMask& mk = g_state.mask;
    // The centre is moved to 1-based numbering; the half-width is a length, so it is left
    // unshifted.
    if (double* out = gateway::matrixOutput(nlhs, plhs, 3, 1, n)) {
        for (std::size_t b = 0; b < n; ++b)
            out[b] = hasRange(b) ? static_cast<double>(mk.maskCentre[b]) + 1.0 : nan;
    }
    if (double* out = gateway::matrixOutput(nlhs, plhs, 6, 1, n)) {
        for (std::size_t b = 0; b < n; ++b)
            out[b] = hasRange(b) ? static_cast<double>(mk.maskHalfWidth[b]) : nan;
    }
    // When no beam has a range, outputs 7 and 8 become 0x0 empty matrices rather than NaN.
    if (anyRange) {
        gateway::setScalarOutput(nlhs, plhs, 7, rg.firstSwathBeam + 1.0);
        gateway::setScalarOutput(nlhs, plhs, 8, rg.lastSwathBeam + 1.0);
    } else {
        gateway::matrixOutput(nlhs, plhs, 7, 0, 0);
        gateway::matrixOutput(nlhs, plhs, 8, 0, 0);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    // The whole call runs inside mexutil::guard, with an identifier of its own for memory
    // failures.
    mexutil::guard("seabat:seabat7111_amp_mask_prep:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
