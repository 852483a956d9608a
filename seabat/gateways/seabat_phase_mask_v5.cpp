// seabat_phase_mask_v5(phases, amplitudes, r0, nadirBeam, ranges, reserved,
//     pulseLength, sampleRate) -> [kept, plane]
// Phase mask of one ping: continuity across beams, zero crossing, short runs dropped.

#include <mex.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/numeric.h"
#include "seabat/phase.h"

namespace {

seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"phases", seabat::gateway::ArgClass::Single, 1},
    {"amplitudes", seabat::gateway::ArgClass::Single, 1},
    {"r0", seabat::gateway::ArgClass::Double, 1},
    {"nadirBeam", seabat::gateway::ArgClass::Double, 1},
    {"ranges", seabat::gateway::ArgClass::Double, 1},
    {"reserved", seabat::gateway::ArgClass::Any, 0},
    {"pulseLength", seabat::gateway::ArgClass::Double, 1},
    {"sampleRate", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_phase_mask_v5";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // The amplitude matrix is m samples (rows) by n beams (columns), and every other input is
    // measured against it.
    const std::uint32_t m = gateway::countOf(fn, 1, "amplitudes", mxGetM(prhs[1]));
    const std::uint32_t n = gateway::countOf(fn, 1, "amplitudes", mxGetN(prhs[1]));
    // phases must hold the full m × n plane.
    gateway::requireElements(fn, prhs, 0, "phases", static_cast<std::size_t>(m) * n);
    // ranges must hold one entry per beam.
    gateway::requireElements(fn, prhs, 4, "ranges", n);
    // The nadir splits the beams into two sides: it must be one of them.
    const std::int64_t nadir = static_cast<std::int64_t>(truncToInt32(static_cast<double>(static_cast<float>(*mxGetPr(prhs[3]) - 1.0))));
    if (nadir < 0 || nadir >= n) {
        char text[160];
        std::snprintf(text, sizeof text, "Input 4 (nadirBeam) must lie between 1 and the beam count %u.", n);
        gateway::refuseInput(fn, "nadirBeam", text);
    }

    DetectionState& st = g_state;
    st.params.pulseLength = static_cast<float>(*mxGetPr(prhs[6]));
    st.params.sampleRate = static_cast<float>(*mxGetPr(prhs[7]));
    // r0 is made 0-based.
    st.ranges.r0 = static_cast<float>(*mxGetPr(prhs[2]) - 1.0);
    st.ranges.nadirBeam = static_cast<std::uint16_t>(nadir);
    st.ping.beamCount = n;
    st.ping.sampleCount = m;

    CallBuffers buffers(st);
    // rawPing holds one record per sample and beam, m × n in all.
    buffers.array(st.ping.rawPing, static_cast<std::size_t>(m) * n);
    buffers.matrix(st.planes.maskedPlane, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
    // Host matrices of the ping's size for the two bit planes.
    buffers.matrix(st.reduced.reducedMatrix, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
    buffers.matrix(st.reduced.blockMeans, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
    // The two bit planes use the word storage of reducedMatrix and blockMeans, so those matrices
    // must stay allocated until buildPhaseMask has run.
    st.planes.validityBits.words = st.reduced.reducedMatrix.words();
    st.planes.phaseKeepBits.words = st.reduced.blockMeans.words();
    buffers.array(st.ranges.beamRange, n);
    buffers.array(st.work.sampleWorkA, m);
    buffers.array(st.work.sampleWorkB, m);
    buffers.array(st.work.beamWorkA, n);
    buffers.array(st.work.beamWorkB, n);
    // This beam work array holds one more entry than the beam count.
    buffers.array(st.work.beamWorkC, static_cast<std::size_t>(n) + 1);
    buffers.array(st.work.beamWorkD, n);
    // This must come after pulseLength and sampleRate are set, because the row width of the bit
    // planes is derived from them.
    st.planes.bitRowWords = phaseBitRowWords(m, st.params.pulseLength, st.params.sampleRate);

    gateway::fillAmplitudePing(prhs[1], st.ping.rawPing);
    // The phase input is copied into maskedPlane, which buildPhaseMask then edits in place.
    gateway::fillSamplePlane(prhs[0], st.planes.maskedPlane.data(), m, n);
    const double* ranges = mxGetPr(prhs[4]);
    for (std::size_t b = 0; b < n; ++b)
        st.ranges.beamRange[b] = static_cast<float>(ranges[b] - 1.0);

    buildPhaseMask(st);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float* plane = st.planes.maskedPlane.data();
    // Output 0 is 1 wherever a plane value is valid and 0 elsewhere; output 1 is the value itself,
    // or NaN where it is invalid.
    gateway::planeOutput(nlhs, plhs, 0, plane, m, n, [](float v) { return isValid(v) ? 1.0 : 0.0; });
    gateway::planeOutput(nlhs, plhs, 1, plane, m, n,
                         [nan](float v) { return isValid(v) ? static_cast<double>(v) : nan; });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_phase_mask_v5:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
