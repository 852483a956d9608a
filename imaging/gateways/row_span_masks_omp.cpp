// [maxMask, minMask] = row_span_masks_omp(image, h, nbThreads [, unused]):
// along-row maximum and minimum of the non-zero mask of a single image over
// a window of 2h+1 columns. Prints the time taken.

#include <mex.h>
#include <omp.h>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/grid.h"
#include "mex/mex_error.h"

namespace {

constexpr const char* kName = "row_span_masks_omp";
using Want = mexutil::ArgClass;

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);
    const double start = omp_get_wtime();

    gateway::requireArray(kName, prhs, 0, "image", Want::Single, 0);
    const std::int32_t h = toInt32(gateway::scalarInput(kName, prhs, 1, "h"));
    gateway::scalarInput(kName, prhs, 2, "nbThreads");  // only the loop split would use it
    if (h < 0)
        gateway::fail(kName, "h", "La demi-fenêtre h doit être positive ou nulle");

    const std::int64_t M = static_cast<std::int64_t>(mxGetM(prhs[0]));
    const std::int64_t N = static_cast<std::int64_t>(mxGetN(prhs[0]));
    plhs[0] = mxCreateNumericMatrix(static_cast<mwSize>(M), static_cast<mwSize>(N), mxSINGLE_CLASS, mxREAL);
    plhs[1] = mxCreateNumericMatrix(static_cast<mwSize>(M), static_cast<mwSize>(N), mxSINGLE_CLASS, mxREAL);
    rowSpanMasks(static_cast<const float*>(mxGetData(prhs[0])), M, N, h, static_cast<float*>(mxGetData(plhs[0])),
                 static_cast<float*>(mxGetData(plhs[1])));

    mexPrintf("Total time: %lf\n", omp_get_wtime() - start);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:row_span_masks_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
