// seabat_amp_detect_beam(beam, samples, amplitudes, sonarModel, pulseFactor1,
//     pulseFactor2, sampleCount, detectionMode, r0) -> [range, quality]
// Amplitude detection of one beam.

#include <mex.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/amplitude.h"
#include "seabat/call_buffers.h"

namespace {

// Declared at namespace scope, so the per-beam result arrays persist between calls while the MEX
// file stays loaded.
seabat::DetectionState g_state;

// The results are kept for this many beams.
constexpr std::int32_t kBeams = 1000;

const seabat::gateway::ArgSpec kInputs[] = {
    {"beam", seabat::gateway::ArgClass::Double, 1},
    {"samples", seabat::gateway::ArgClass::Double, 1},
    {"amplitudes", seabat::gateway::ArgClass::Single, 1, 1},
    {"sonarModel", seabat::gateway::ArgClass::Double, 1},
    {"pulseFactor1", seabat::gateway::ArgClass::Double, 1},
    {"pulseFactor2", seabat::gateway::ArgClass::Double, 1},
    {"sampleCount", seabat::gateway::ArgClass::Double, 1},
    {"detectionMode", seabat::gateway::ArgClass::Double, 1},
    {"r0", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_amp_detect_beam";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // The 1-based beam number is widened to 64 bits before the 1 is taken off, so the lowest
    // 32-bit value cannot wrap. For example, beam 1 gives index 0 and beam 1000 gives 999.
    const std::int64_t beam = static_cast<std::int64_t>(gateway::toInt32(*mxGetPr(prhs[0]))) - 1;
    // Beam numbers index the 1000-entry result arrays.
    if (beam < 0 || beam >= kBeams)
        gateway::refuseInput(fn, "beam", "Input 1 (beam) must lie between 1 and 1000.");
    // n, the length of the samples vector, sizes the weights and the position scratch.
    const std::uint32_t n = gateway::countOf(fn, 1, "samples", mexutil::vectorLength(prhs[1]));

    DetectionParams& prm = g_state.params;
    prm.sonarModel = gateway::toInt32(*mxGetPr(prhs[3]));
    // The pulse length in samples is the product of the two factors.
    prm.pulseSamples = static_cast<float>(*mxGetPr(prhs[4]) * *mxGetPr(prhs[5]));
    // This is pulseSamples times √2/2; for example, 10 samples gives about 7.07.
    prm.pulseSamplesOverRoot2 = static_cast<float>(static_cast<double>(prm.pulseSamples) * std::sqrt(2.0) / 2.0);
    prm.detectionMode = gateway::toInt32(*mxGetPr(prhs[7]));
    g_state.ranges.r0 = static_cast<float>(*mxGetPr(prhs[8]));
    // sampleCount is passed to the detector as the last sample, converted bit-wise to unsigned.
    const std::uint32_t lastSample = gateway::toU32Bits(*mxGetPr(prhs[6]));

    CallBuffers buffers(g_state);
    buffers.array(g_state.work.sampleWeights, n);
    // The four result arrays hold kBeams entries, so any beam index accepted above lies inside
    // them.
    buffers.array(g_state.amp.ampRange, kBeams);
    buffers.array(g_state.amp.ampQuality, kBeams);
    buffers.array(g_state.amp.ampFirstSample, kBeams);
    buffers.array(g_state.amp.ampLastSample, kBeams);
    // The positions are made 0-based: each value minus 1 is rounded to float and then converted,
    // so 5.0 becomes 4.
    std::uint32_t* pos = buffers.scratch<std::uint32_t>(n);
    const double* in = mxGetPr(prhs[1]);
    for (std::size_t i = 0; i < n; ++i)
        pos[i] = gateway::toU32Bits(static_cast<double>(static_cast<float>(in[i] - 1.0)));

    // The detector writes this beam's entries of the amp result arrays, which are read back just
    // below.
    detectBeamAmplitude(g_state, static_cast<std::uint32_t>(beam), pos,
                        static_cast<const float*>(mxGetData(prhs[2])), n, lastSample);

    const float range = g_state.amp.ampRange[beam];
    const float quality = g_state.amp.ampQuality[beam];
    // A positive range is shifted back to 1-based; zero or a negative range is reported as -1. A
    // non-positive quality is reported as NaN.
    gateway::setScalarOutput(nlhs, plhs, 0, range > 0.0f ? static_cast<double>(range) + 1.0 : -1.0);
    gateway::setScalarOutput(nlhs, plhs, 1,
                             quality > 0.0f ? static_cast<double>(quality) : std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_amp_detect_beam:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
