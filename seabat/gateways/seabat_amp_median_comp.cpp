// seabat_amp_median_comp(amplitudes) -> normalised
// Each sample row of a ping divided by its median over the beams.

#include <mex.h>

#include <iterator>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/coarse.h"

namespace {

seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"amplitudes", seabat::gateway::ArgClass::Single, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_amp_median_comp";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));

    CallBuffers buffers(g_state);
    // loadAmplitudePing fills rawPing and sets the sample and beam counts that are read on the
    // next two lines.
    gateway::loadAmplitudePing(fn, prhs[0], buffers);
    const std::uint32_t m = g_state.ping.sampleCount;
    const std::uint32_t n = g_state.ping.beamCount;
    // Both work arrays hold one entry per beam, since each median is taken across the beams of one
    // sample row.
    buffers.array(g_state.work.beamWorkB, n);
    buffers.array(g_state.work.beamWorkA, n);

    // The normalisation rewrites rawPing in place, so the copy below reads the normalised
    // amplitudes.
    normaliseRawByRowMedian(g_state, g_state.ping.rawPing, static_cast<std::int32_t>(n), static_cast<std::int32_t>(m));

    if (double* out = gateway::matrixOutput(nlhs, plhs, 0, m, n)) {
        // rawPing is sample-major (s * n + b) while the output is column-major (b * m + s). The
        // copy works in bands of kTransposeBand samples, and s1 clamps the last band to m.
        for (std::size_t s0 = 0; s0 < m; s0 += gateway::kTransposeBand) {
            const std::size_t s1 = s0 + gateway::kTransposeBand < m ? s0 + gateway::kTransposeBand : m;
            for (std::size_t b = 0; b < n; ++b) {
                for (std::size_t s = s0; s < s1; ++s)
                    out[b * m + s] = static_cast<double>(g_state.ping.rawPing[s * n + b].amplitude);
            }
        }
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_amp_median_comp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
