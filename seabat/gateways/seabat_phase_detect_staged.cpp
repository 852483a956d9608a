// seabat_phase_detect_staged(samples, phases, amplitudes, -, beam, -, -,
//     beamWidth, r0, beamCount, -, quantFactor1, quantFactor2, angles)
//   -> [range, quality, slope, count, residual]
// Phase detection of one beam in three weighting stages.

#include <mex.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/phase.h"

namespace {

seabat::DetectionState g_state;

// The sample scratch of this function holds this many entries.
constexpr std::uint32_t kMaxSamples = 100000;

// The reserved inputs are accepted with any class and are never read.
const seabat::gateway::ArgSpec kInputs[] = {
    {"samples", seabat::gateway::ArgClass::Double, 1},
    {"phases", seabat::gateway::ArgClass::Single, 1, 0},
    {"amplitudes", seabat::gateway::ArgClass::Single, 1, 0},
    {"reserved3", seabat::gateway::ArgClass::Any, 0},
    {"beam", seabat::gateway::ArgClass::Double, 1},
    {"reserved5", seabat::gateway::ArgClass::Any, 0},
    {"reserved6", seabat::gateway::ArgClass::Any, 0},
    {"beamWidth", seabat::gateway::ArgClass::Double, 1},
    {"r0", seabat::gateway::ArgClass::Double, 1},
    {"beamCount", seabat::gateway::ArgClass::Double, 1},
    {"reserved10", seabat::gateway::ArgClass::Any, 0},
    {"quantFactor1", seabat::gateway::ArgClass::Double, 1},
    {"quantFactor2", seabat::gateway::ArgClass::Double, 1},
    {"angles", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_phase_detect_staged";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // The sample count is capped at kMaxSamples before any buffer is sized from it.
    const std::size_t n = mexutil::vectorLength(prhs[0]);
    if (n > kMaxSamples)
        gateway::refuseInput(fn, "samples", "Input 1 (samples) must hold at most 100000 samples.");
    // The beam count sizes every per-beam array and bounds the beam number, so at least one beam
    // is required.
    const std::int32_t beams = gateway::toInt32(*mxGetPr(prhs[9]));
    if (beams < 1)
        gateway::refuseInput(fn, "beamCount", "Input 10 (beamCount) must be at least 1.");
    const std::uint32_t nb = static_cast<std::uint32_t>(beams);
    // angles must hold one entry per beam, because all nb of them are read below.
    gateway::requireElements(fn, prhs, 13, "angles", nb);
    // The beam is made 0-based in 64 bits, so beam 0 gives -1 and is refused. The comparison with
    // nb is done in 64 bits.
    const std::int64_t beam = static_cast<std::int64_t>(gateway::toInt32(*mxGetPr(prhs[4]))) - 1;
    if (beam < 0 || beam >= nb) {
        char text[160];
        // The message reports the actual beam count, written into a fixed 160-byte buffer.
        std::snprintf(text, sizeof text, "Input 5 (beam) must lie between 1 and the beam count %u.", nb);
        gateway::refuseInput(fn, "beam", text);
    }

    DetectionState& st = g_state;
    st.ping.beamCount = nb;
    // The width is rounded to float first, then converted from degrees to radians; for example, 1°
    // becomes about 0.01745.
    st.params.beamWidth =
        static_cast<float>(static_cast<double>(static_cast<float>(*mxGetPr(prhs[7]))) / 180.0 * PI_D);
    // r0 is made 0-based.
    st.ranges.r0 = static_cast<float>(*mxGetPr(prhs[8])) - 1.0f;
    // The quantisation step quantFactor1 × quantFactor2 is divided by √12, the standard deviation
    // of a uniform step.
    st.params.quantisationSigma =
        static_cast<float>(*mxGetPr(prhs[12])) * static_cast<float>(*mxGetPr(prhs[11])) / std::sqrt(12.0f);

    CallBuffers buffers(st);
    // Both work arrays are sized from n before the beam samples are loaded.
    buffers.array(st.work.sampleWorkD, n);
    buffers.array(st.work.sampleWorkE, n);
    // Every result array is indexed by the beam: one entry per beam.
    buffers.array(st.phase.phaseRange, nb);
    buffers.array(st.phase.phaseQuality, nb);
    buffers.array(st.phase.phaseSlope, nb);
    buffers.array(st.phase.phaseResidual, nb);
    buffers.array(st.phase.phaseCount, nb);
    buffers.array(st.ping.beamAngle, nb);
    const double* angles = mxGetPr(prhs[13]);
    // The angles of every beam are converted from degrees to radians.
    for (std::size_t b = 0; b < nb; ++b)
        st.ping.beamAngle[b] = static_cast<float>(angles[b] * PI_D / 180.0);
    const gateway::BeamSamples in = gateway::loadBeamSamples(prhs, n, buffers);
    std::uint32_t* pos = in.pos;
    float* phase = in.phase;
    float* amp = in.amp;
    float* amp2 = in.amp2;

    // The argument order here is amplitudes, amplitudes2 and then phases, unlike detectBeamPhase,
    // which takes phases first.
    detectBeamPhaseStaged(st, pos, amp, amp2, phase, static_cast<std::uint32_t>(n), static_cast<std::int32_t>(beam));

    const PhaseResult& out = st.phase;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto value = [nan](float v) { return isValid(v) ? static_cast<double>(v) : nan; };
    // Only this beam's entries are read back. A valid range is shifted back to 1-based, and an
    // invalid one becomes NaN.
    const float range = out.phaseRange[beam];
    gateway::setScalarOutput(nlhs, plhs, 0, isValid(range) ? static_cast<double>(range) + 1.0 : nan);
    gateway::setScalarOutput(nlhs, plhs, 1, value(out.phaseQuality[beam]));
    gateway::setScalarOutput(nlhs, plhs, 2, value(out.phaseSlope[beam]));
    // The count is returned as it is, with no validity test.
    gateway::setScalarOutput(nlhs, plhs, 3, out.phaseCount[beam]);
    gateway::setScalarOutput(nlhs, plhs, 4, value(out.phaseResidual[beam]));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_phase_detect_staged:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
