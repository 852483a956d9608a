// Test-only MATLAB function built under two names. Each call returns
// [nadirBeam at entry, 1 if every record pointer was empty at entry], then
// increments nadirBeam and obtains a few record arrays for the call.

#include <mex.h>

#include "../gateways/gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"

namespace {

seabat::DetectionState g_state;

bool pointersEmpty(const seabat::DetectionState& s)
{
    return s.ping.rawPing == nullptr && s.ranges.beamRange == nullptr && s.reduced.reducedMatrix.rows == nullptr &&
           s.work.sampleWorkA == nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int, const mxArray*[])
{
    mexutil::guard("seabat:probe:memory", [&] {
        const double before = g_state.ranges.nadirBeam;
        const double empty = pointersEmpty(g_state) ? 1.0 : 0.0;
        seabat::CallBuffers buffers(g_state);
        buffers.array(g_state.ping.rawPing, 12);
        buffers.array(g_state.ranges.beamRange, 3);
        buffers.array(g_state.work.sampleWorkA, 4);
        buffers.matrix(g_state.reduced.reducedMatrix, 3, 4);
        ++g_state.ranges.nadirBeam;
        if (seabat::gateway::wantsOutput(nlhs, 0)) {
            plhs[0] = mxCreateDoubleMatrix(1, 2, mxREAL);
            mxGetPr(plhs[0])[0] = before;
            mxGetPr(plhs[0])[1] = empty;
        }
    });
}
