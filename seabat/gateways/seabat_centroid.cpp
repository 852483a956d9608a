// seabat_centroid(amplitudes, positions, power) -> [barycentre, sigma]
// Energy barycentre and spread of one window of samples at explicit positions.

#include <mex.h>

#include <iterator>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/numeric.h"

namespace {

// This MATLAB function's own copy of the detection records.
seabat::DetectionState g_state;

// The positions are read for as many entries as amplitudes holds.
const seabat::gateway::ArgSpec kInputs[] = {
    {"amplitudes", seabat::gateway::ArgClass::Single, 1},
    {"positions", seabat::gateway::ArgClass::Double, 1, 0},
    {"power", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    gateway::checkInputs("seabat_centroid", nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));

    const std::size_t length = mexutil::vectorLength(prhs[0]);
    // The length is handed on as a 32-bit signed count, so it is capped at 0x7FFFFFFF.
    if (length > 0x7FFFFFFF)
        mexutil::raiseError("seabat:seabat_centroid:amplitudes", "Input 1 (amplitudes) is too long.");
    const auto n = static_cast<std::int32_t>(length);
    const float* amplitudes = static_cast<const float*>(mxGetData(prhs[0]));
    const double* positionsIn = mxGetPr(prhs[1]);
    // The power is the exponent the energy weighting uses.
    const std::int32_t power = gateway::toInt32(*mxGetPr(prhs[2]));

    CallBuffers buffers(g_state);
    // Both scratch arrays hold one entry per amplitude.
    std::uint32_t* positions = buffers.scratch<std::uint32_t>(length);
    float* weights = buffers.scratch<float>(length);
    // Each position is converted bit-wise to unsigned and is not shifted to 0-based, unlike the
    // detector functions.
    for (std::size_t i = 0; i < length; ++i)
        positions[i] = gateway::toU32Bits(positionsIn[i]);

    // sigma is an output argument that energyBarycentreAtFloat sets next to its return value.
    float sigma = 0.0f;
    // weights is passed in as working space for the per-sample weights.
    const float b = energyBarycentreAtFloat(amplitudes, positions, n, sigma, weights, power);
    gateway::setScalarOutput(nlhs, plhs, 0, static_cast<double>(b));
    gateway::setScalarOutput(nlhs, plhs, 1, static_cast<double>(sigma));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_centroid:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
