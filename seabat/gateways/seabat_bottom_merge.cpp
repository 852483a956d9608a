// seabat_bottom_merge(ampRange, ampQuality, phaseRange, phaseQuality,
//     phaseSlope, phaseResidual, sampleRate, pulseLength)
//   -> [bottomRange, status, bottomQuality]
// Choice between the amplitude and phase range of every beam.

#include <mex.h>

#include <cstddef>
#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/bottom.h"
#include "seabat/call_buffers.h"

namespace {

seabat::DetectionState g_state;

// The six per-beam inputs are measured against N once it is known.
const seabat::gateway::ArgSpec kInputs[] = {
    {"ampRange", seabat::gateway::ArgClass::Double, 0},
    {"ampQuality", seabat::gateway::ArgClass::Double, 0},
    {"phaseRange", seabat::gateway::ArgClass::Double, 0},
    {"phaseQuality", seabat::gateway::ArgClass::Double, 0},
    {"phaseSlope", seabat::gateway::ArgClass::Double, 0},
    {"phaseResidual", seabat::gateway::ArgClass::Double, 0},
    {"sampleRate", seabat::gateway::ArgClass::Double, 1},
    {"pulseLength", seabat::gateway::ArgClass::Double, 1},
};

// Unlike the other detector functions, N here is the column count, or the
// row count of a single column.
std::size_t beamCountOf(const mxArray* ampRange)
{
    const std::size_t n = static_cast<std::size_t>(mxGetN(ampRange));
    // For example, 1x256 and 256x1 both give 256, while a 3x4 matrix gives 4.
    return n == 1 ? static_cast<std::size_t>(mxGetM(ampRange)) : n;
}

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_bottom_merge";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // N is taken from ampRange alone; the other five per-beam inputs are then checked for at least
    // N elements.
    const std::uint32_t n = gateway::countOf(fn, 0, "ampRange", beamCountOf(prhs[0]));
    // No beam at all is refused like any empty input: at least one is needed.
    for (int k = 0; k < 6; ++k)
        gateway::requireElements(fn, prhs, k, kInputs[k].name, n > 0 ? n : 1);

    DetectionState& st = g_state;
    // mergeBeamDetections reads the beam count from the state, so it is set here.
    st.ping.beamCount = n;
    st.params.sampleRate = static_cast<float>(*mxGetPr(prhs[6]));
    st.params.pulseLength = static_cast<float>(*mxGetPr(prhs[7]));

    CallBuffers buffers(st);
    // buffers.array returns the storage it binds, so these six pointers are filled straight from
    // the double inputs, converted to float.
    float* fields[6] = {buffers.array(st.amp.ampRange, n),      buffers.array(st.amp.ampQuality, n),
                        buffers.array(st.phase.phaseRange, n),  buffers.array(st.phase.phaseQuality, n),
                        buffers.array(st.phase.phaseSlope, n),  buffers.array(st.phase.phaseResidual, n)};
    for (int k = 0; k < 6; ++k) {
        const double* in = mxGetPr(prhs[k]);
        for (std::size_t b = 0; b < n; ++b)
            fields[k][b] = static_cast<float>(in[b]);
    }
    buffers.array(st.phase.phaseCount, n);
    buffers.array(st.bottom.beamStatus, n);
    buffers.array(st.mask.beamSelected, n);
    buffers.array(st.bottom.bottomRange, n);
    buffers.array(st.bottom.bottomQuality, n);
    buffers.array(st.ping.minSample, n);
    // After allocation, every beam's maxSample is set to the same value, 200000.
    buffers.array(st.ping.maxSample, n);
    for (std::size_t b = 0; b < n; ++b)
        st.ping.maxSample[b] = 200000.0f;

    // The merge reads the six per-beam arrays and both parameters, and writes beamStatus,
    // bottomRange and bottomQuality.
    mergeBeamDetections(st);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const BottomResult& out = st.bottom;
    // Each output is a 1 by N row. A zero range, status or quality becomes NaN.
    if (double* o = gateway::matrixOutput(nlhs, plhs, 0, 1, n))
        for (std::size_t b = 0; b < n; ++b)
            o[b] = out.bottomRange[b] != 0.0f ? static_cast<double>(out.bottomRange[b]) : nan;
    // The status is divided by 4, so a status of 8 is reported as 2.
    if (double* o = gateway::matrixOutput(nlhs, plhs, 1, 1, n))
        for (std::size_t b = 0; b < n; ++b)
            o[b] = out.beamStatus[b] != 0 ? static_cast<double>(out.beamStatus[b]) / 4.0 : nan;
    if (double* o = gateway::matrixOutput(nlhs, plhs, 2, 1, n))
        for (std::size_t b = 0; b < n; ++b)
            o[b] = out.bottomQuality[b] != 0.0f ? static_cast<double>(out.bottomQuality[b]) : nan;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_bottom_merge:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
