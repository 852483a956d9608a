// seabat_phase_detect_beam(samples, phases, amplitudes, -, r0, -, mode, -,
//     beam, -, minCount, -, quantFactor1, quantFactor2)
//   -> [ok, range, quality, slope, residual, count, samples, phases,
//       amplitudes, amplitudes2]
// Phase ramp detection of one beam in one weighting mode.

#include <mex.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/phase.h"

namespace {

seabat::DetectionState g_state;

// The reserved inputs are accepted with any class and are never read.
const seabat::gateway::ArgSpec kInputs[] = {
    {"samples", seabat::gateway::ArgClass::Double, 1},
    {"phases", seabat::gateway::ArgClass::Single, 1, 0},
    {"amplitudes", seabat::gateway::ArgClass::Single, 1, 0},
    {"reserved3", seabat::gateway::ArgClass::Any, 0},
    {"r0", seabat::gateway::ArgClass::Double, 1},
    {"reserved5", seabat::gateway::ArgClass::Any, 0},
    {"mode", seabat::gateway::ArgClass::Double, 1},
    {"reserved7", seabat::gateway::ArgClass::Any, 0},
    {"beam", seabat::gateway::ArgClass::Double, 1},
    {"reserved9", seabat::gateway::ArgClass::Any, 0},
    {"minCount", seabat::gateway::ArgClass::Double, 1},
    {"reserved11", seabat::gateway::ArgClass::Any, 0},
    {"quantFactor1", seabat::gateway::ArgClass::Double, 1},
    {"quantFactor2", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_phase_detect_beam";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // n0 is the length of the samples vector; the phase and amplitude inputs are loaded for this
    // many entries.
    const std::uint32_t n0 = gateway::countOf(fn, 0, "samples", mexutil::vectorLength(prhs[0]));
    const std::int32_t mode = gateway::toInt32(*mxGetPr(prhs[6]));
    // Each mode names its weights; there is no other.
    if (mode < 1 || mode > 3)
        gateway::refuseInput(fn, "mode", "Input 7 (mode) must be 1, 2 or 3.");

    DetectionState& st = g_state;
    // r0 is made 0-based.
    st.ranges.r0 = static_cast<float>(*mxGetPr(prhs[4])) - 1.0f;
    // minCount is passed to the detector as a float.
    const float minCount = static_cast<float>(*mxGetPr(prhs[10]));
    // This is the standard deviation of a uniform quantisation step of quantFactor1 ×
    // quantFactor2, which is the step divided by √12. For example, a step of 1 gives about 0.289.
    st.params.quantisationSigma =
        static_cast<float>(*mxGetPr(prhs[13])) * static_cast<float>(*mxGetPr(prhs[12])) / std::sqrt(12.0f);
    // The beam is made 0-based as an unsigned index, so beam 1 gives 0.
    const std::uint32_t beam = static_cast<std::uint32_t>(gateway::toInt32(*mxGetPr(prhs[8]))) - 1u;

    CallBuffers buffers(st);
    // Both work arrays are sized from n0 before the beam samples are loaded.
    buffers.array(st.work.sampleWorkD, n0);
    buffers.array(st.work.sampleWorkE, n0);
    // loadBeamSamples returns the position, phase and two amplitude arrays that the detector works
    // on.
    const gateway::BeamSamples in = gateway::loadBeamSamples(prhs, n0, buffers);
    std::uint32_t* pos = in.pos;
    float* phase = in.phase;
    float* amp = in.amp;
    float* amp2 = in.amp2;

    // n starts as a copy of n0 and is handed to detectBeamPhase; outputs 6 to 9 are sized from its
    // value after the call.
    std::uint32_t n = n0;
    float range, quality, slope, residual;
    std::uint32_t count;
    const bool ok = detectBeamPhase(st, pos, phase, amp, amp2, static_cast<std::uint32_t>(mode), n, beam, minCount,
                                    range, quality, slope, residual, count);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Any value that isValid rejects is reported as NaN.
    auto value = [nan](float v) { return isValid(v) ? static_cast<double>(v) : nan; };
    gateway::setScalarOutput(nlhs, plhs, 0, ok ? 1.0 : 0.0);
    gateway::setScalarOutput(nlhs, plhs, 1, value(range));
    gateway::setScalarOutput(nlhs, plhs, 2, value(quality));
    gateway::setScalarOutput(nlhs, plhs, 3, value(slope));
    gateway::setScalarOutput(nlhs, plhs, 4, value(residual));
    // The count is returned as it is, with no validity test.
    gateway::setScalarOutput(nlhs, plhs, 5, count);
    if (double* out = gateway::matrixOutput(nlhs, plhs, 6, n, 1))
        for (std::size_t i = 0; i < n; ++i)
            out[i] = pos[i];
    // The output order is phases, amplitudes, amplitudes2, in outputs 7 to 9.
    const float* columns[3] = {phase, amp, amp2};
    for (int k = 0; k < 3; ++k)
        if (double* out = gateway::matrixOutput(nlhs, plhs, 7 + k, n, 1))
            for (std::size_t i = 0; i < n; ++i)
                out[i] = columns[k][i];
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_phase_detect_beam:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
