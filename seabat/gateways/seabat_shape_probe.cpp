// seabat_shape_probe(amplitudes, positions) -> concentrated
// Concentration test of one window of samples.

#include <mex.h>

#include <iterator>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/amplitude.h"
#include "seabat/call_buffers.h"

namespace {

// Checks a single-precision amplitude vector and a double position vector, truncates the positions
// to unsigned integers in call scratch, and returns 1 when testEchoShape finds the window's energy
// concentrated in its middle, else 0.
seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"amplitudes", seabat::gateway::ArgClass::Single, 1, 1},
    {"positions", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_shape_probe";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // n comes from the positions, and it fixes how many amplitudes testEchoShape reads.
    const std::uint32_t n = gateway::countOf(fn, 1, "positions", mexutil::vectorLength(prhs[1]));

    CallBuffers buffers(g_state);
    // This scratch array belongs to buffers and is released when run returns.
    const std::uint32_t* pos = gateway::truncatedPositions(prhs[1], n, buffers);
    // An empty window or a window of one position yields 0.
    const bool concentrated = testEchoShape(pos, static_cast<const float*>(mxGetData(prhs[0])), n);
    gateway::setScalarOutput(nlhs, plhs, 0, concentrated ? 1.0 : 0.0);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_shape_probe:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
