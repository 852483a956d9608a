// seabat_amp_decimate(amplitudes) -> [reduced, decimation]
// Block means of a ping's amplitudes, smoothed over three beams.

#include <mex.h>

#include <iterator>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/coarse.h"

namespace {

// Declared at namespace scope, so it persists between calls for as long as the MEX file stays
// loaded.
seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"amplitudes", seabat::gateway::ArgClass::Single, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_amp_decimate";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));

    // The row count of amplitudes is the ping's sample count; it is converted and limit-checked
    // before any buffer is sized from it.
    gateway::limitPingSamples(fn, 0, "amplitudes", gateway::countOf(fn, 0, "amplitudes", mxGetM(prhs[0])));

    CallBuffers buffers(g_state);
    gateway::loadAmplitudePing(fn, prhs[0], buffers);
    const std::uint32_t m = g_state.ping.sampleCount;
    const std::uint32_t n = g_state.ping.beamCount;
    // Both matrices are sized beams by samples (n, m), so rows[b] is one beam;
    // reduceAmplitudeMatrix fills only the first reducedSampleCount entries of each row.
    buffers.matrix(g_state.reduced.reducedMatrix, static_cast<std::int32_t>(n), static_cast<std::int32_t>(m));
    buffers.matrix(g_state.reduced.blockMeans, static_cast<std::int32_t>(n), static_cast<std::int32_t>(m));

    reduceAmplitudeMatrix(g_state);

    const std::size_t rows = g_state.reduced.reducedSampleCount;
    // The output is rows by n in column-major order, so out[b * rows + s] puts each beam in its
    // own column; when matrixOutput returns null, the copy is skipped.
    if (double* out = gateway::matrixOutput(nlhs, plhs, 0, rows, n)) {
        for (std::size_t b = 0; b < n; ++b) {
            for (std::size_t s = 0; s < rows; ++s)
                out[b * rows + s] = static_cast<double>(g_state.reduced.reducedMatrix.rows[b][s]);
        }
    }
    // The decimation factor is the one reduceAmplitudeMatrix chose for this ping.
    gateway::setScalarOutput(nlhs, plhs, 1, static_cast<double>(g_state.reduced.decimation));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    // run executes inside mexutil::guard, tagged with this function's memory error identifier.
    mexutil::guard("seabat:seabat_amp_decimate:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
