#pragma once
// The gateway shared by nearest_resample and linear_resample:
// yi = NAME(x, y, xi), one answer per element of xi, in xi's shape.

#include <mex.h>

#include "imaging/resample.h"

namespace imaging::gateway {

void runResample(const char* function, ResampleKind kind, int nlhs, mxArray* plhs[], int nrhs,
                 const mxArray* prhs[]);

}  // namespace imaging::gateway
