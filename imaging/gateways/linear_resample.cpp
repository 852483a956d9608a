// yi = linear_resample(x, y, xi): linear interpolation between the two neighbours,
// NaN outside the tabulated range; x ascending or descending.

#include <mex.h>

#include "mex/mex_error.h"
#include "resample_gateway.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:linear_resample:memory", [&] {
        imaging::gateway::runResample("linear_resample", imaging::ResampleKind::Linear, nlhs, plhs, nrhs, prhs);
    });
}
