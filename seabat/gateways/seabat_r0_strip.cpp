// seabat_r0_strip(reduced, startRow, threshold) -> [row, accepted]
// R0 row of one strip made of all beams of a reduced image but the last.

#include <mex.h>

#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/r0.h"

namespace {

// Runs detectStripR0 on one strip of a reduced image, made of beams 0 to n-2 and searched from
// startRow up to the last reduced row but one. It returns the row 1-based, or NaN when no row is
// found, together with the first beam's strip flag. g_state keeps only its scalar fields between
// calls.
seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"reduced", seabat::gateway::ArgClass::Single, 1},
    {"startRow", seabat::gateway::ArgClass::Double, 1},
    {"threshold", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_r0_strip";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    gateway::limitReducedImage(fn, prhs[0], gateway::kMostStripBeams);
    // Truncated, kept in 16 bits, then made 0-based in 16-bit arithmetic.
    const std::uint16_t start = static_cast<std::uint16_t>(
        (static_cast<std::uint32_t>(gateway::toInt32(*mxGetPr(prhs[1]))) - 1u) & 0xFFFFu);
    const float threshold = static_cast<float>(*mxGetPr(prhs[2]));

    CallBuffers buffers(g_state);
    const std::uint32_t rows = gateway::loadReducedImage(fn, prhs[0], buffers);
    const std::uint32_t n = g_state.ping.beamCount;
    const std::uint16_t reducedRows = g_state.reduced.reducedSampleCount;
    g_state.params.stripCount = 81;
    // stripFlags is obtained here because obtainStripScratch obtains only the five sample scratch
    // arrays, and detectStripR0 writes flags.
    buffers.array(g_state.ranges.stripFlags, n);
    obtainStripScratch(buffers, n, rows);

    std::uint16_t result = 0;
    // A start at or past the last reduced row skips the detection, so a startRow of 0, which wraps
    // to 65535, always gives NaN.
    if (start < reducedRows) {
        result = detectStripR0(g_state, 0, static_cast<std::uint16_t>((n - 1) & 0xFFFFu), start,
                               static_cast<std::uint16_t>(reducedRows - 1), threshold);
    }
    gateway::setScalarOutput(nlhs, plhs, 0,
                             result == 0 ? std::numeric_limits<double>::quiet_NaN() : result + 1.0);
    // When the detection was skipped, this is the zero fill of the freshly obtained flags.
    gateway::setScalarOutput(nlhs, plhs, 1, static_cast<double>(g_state.ranges.stripFlags[0]));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_r0_strip:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
