// yi = nearest_resample(x, y, xi): the value of the nearest tabulated point,
// NaN outside the tabulated range; x ascending or descending.

#include <mex.h>

#include "mex/mex_error.h"
#include "resample_gateway.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:nearest_resample:memory", [&] {
        imaging::gateway::runResample("nearest_resample", imaging::ResampleKind::Nearest, nlhs, plhs, nrhs, prhs);
    });
}
