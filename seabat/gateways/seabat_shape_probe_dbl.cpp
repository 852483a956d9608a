// seabat_shape_probe_dbl(positions, amplitudes, ~, r0, barycentre, reserved)
//   -> kept (1-based indices of the part of the window to keep)
// Double-echo test of one window of samples.

#include <mex.h>

#include <cstring>
#include <iterator>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/amplitude.h"
#include "seabat/call_buffers.h"

namespace {

// Runs testDoubleEcho on one window. The positions are truncated into call scratch and the third
// input is accepted but never read. The output is a row of 1-based indices of the part to keep, or
// an empty 0x0 array when the test gives false.
seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"positions", seabat::gateway::ArgClass::Double, 1, 1},
    {"amplitudes", seabat::gateway::ArgClass::Single, 1},
    {"unused", seabat::gateway::ArgClass::Any, 0},
    {"r0", seabat::gateway::ArgClass::Double, 1},
    {"barycentre", seabat::gateway::ArgClass::Single, 1},
    {"reserved", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_shape_probe_dbl";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // Here n comes from the amplitudes, and that many positions are truncated.
    const std::uint32_t n = gateway::countOf(fn, 1, "amplitudes", mexutil::vectorLength(prhs[1]));

    CallBuffers buffers(g_state);
    const std::uint32_t* pos = gateway::truncatedPositions(prhs[0], n, buffers);
    float barycentre;
    // The barycentre input is single precision, so its 4 raw bytes are copied instead of being
    // read through mxGetPr.
    std::memcpy(&barycentre, mxGetData(prhs[4]), sizeof barycentre);
    std::uint32_t start = 0, length = 0;
    const bool keep = testDoubleEcho(pos, static_cast<const float*>(mxGetData(prhs[1])),
                                     static_cast<std::int32_t>(n), static_cast<float>(*mxGetPr(prhs[3])), barycentre,
                                     static_cast<float>(*mxGetPr(prhs[5])), start, length);
    if (double* out = gateway::matrixOutput(nlhs, plhs, 0, keep ? 1 : 0, keep ? length : 0)) {
        for (std::uint32_t i = 0; i < length && keep; ++i)
            out[i] = static_cast<double>(start) + i + 1.0;
    }
}

}  // namespace

// Runs run inside mexutil::guard with this gateway's own memory error identifier.
extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_shape_probe_dbl:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
