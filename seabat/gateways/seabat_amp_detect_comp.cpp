// seabat_amp_detect_comp(samples, first, end, peak) -> position
// Iterated energy barycentre of one beam of a reduced image.

#include <mex.h>

#include <iterator>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/coarse.h"
#include "seabat/numeric.h"

namespace {

seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"samples", seabat::gateway::ArgClass::Single, 1},
    {"first", seabat::gateway::ArgClass::Double, 1},
    {"end", seabat::gateway::ArgClass::Double, 1},
    {"peak", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_amp_detect_comp";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // n is the number of samples the window is checked against.
    const std::int64_t n = gateway::countOf(fn, 0, "samples", mexutil::vectorLength(prhs[0]));
    // 1-based numbers truncated, then made 0-based; the end is exclusive.
    const std::int64_t first = static_cast<std::int64_t>(gateway::toInt32(*mxGetPr(prhs[1]))) - 1;
    // An end of n + 1 is allowed because the end is exclusive, which gives last == n.
    std::int64_t last = static_cast<std::int64_t>(gateway::toInt32(*mxGetPr(prhs[2]))) - 1;
    // The peak is kept as given, still 1-based.
    const std::int32_t p = gateway::toInt32(*mxGetPr(prhs[3]));
    // The window is read from the samples: it must lie within them.
    if (first < 0)
        gateway::refuseInput(fn, "first", "Input 2 (first) must be at least 1.");
    if (last > n)
        gateway::refuseInput(fn, "end", "Input 3 (end) must not exceed the sample count plus 1.");
    if (last < first)
        last = first;  // an empty window answers the same either way

    // Since p is 1-based and first is 0-based, this is the peak's 0-based offset from the window
    // start.
    const float distance = static_cast<float>(p) - static_cast<float>(first) - 1.0f;
    // e is 0 when that offset exceeds n - p, and 1 otherwise. For example, with n = 100, first = 9
    // and p = 60, the offset is 50 against 40, so e = 0.
    const std::int64_t e = static_cast<std::int64_t>(truncToInt32(static_cast<double>(distance))) >
                                   n - static_cast<std::int64_t>(p)
                               ? 0
                               : 1;

    CallBuffers buffers(g_state);
    // The barycentre refinement uses a work array of the full sample length.
    buffers.array(g_state.work.sampleWorkA, static_cast<std::size_t>(n));
    const float result =
        refineBeamBarycentre(g_state, static_cast<const float*>(mxGetData(prhs[0])), static_cast<std::int32_t>(first),
                             static_cast<std::int32_t>(last), 0, static_cast<std::int32_t>(e));
    // The position is returned as refineBeamBarycentre gives it, with no shift back to 1-based.
    gateway::setScalarOutput(nlhs, plhs, 0, static_cast<double>(result));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_amp_detect_comp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
