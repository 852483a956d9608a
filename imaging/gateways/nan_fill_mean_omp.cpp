// out = nan_fill_mean_omp(image, window, nbThreads): NaN pixels of a double
// image replaced by the mean of the non-NaN pixels of a window around them.

#include <mex.h>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/grid.h"
#include "mex/mex_error.h"

namespace {

// kName keys every check and failure message of this gateway.
constexpr const char* kName = "nan_fill_mean_omp";
using Want = mexutil::ArgClass;

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);
    gateway::requireArray(kName, prhs, 0, "image", Want::Double, 0);
    gateway::requireArray(kName, prhs, 1, "window", Want::Double, 2);
    // The window's height and width are the first and second values of input 1, converted with
    // toInt32.
    const std::int32_t wr = toInt32(mxGetPr(prhs[1])[0]);
    const std::int32_t wc = toInt32(mxGetPr(prhs[1])[1]);
    gateway::scalarInput(kName, prhs, 2, "nbThreads");
    // The sign check comes after the thread-count check. A size of 0 is allowed.
    if (wr < 0 || wc < 0)
        gateway::fail(kName, "window", "La hauteur et la largeur de la fenêtre doivent être positives ou nulles");

    const mwSize M = mxGetM(prhs[0]);
    const mwSize N = mxGetN(prhs[0]);
    plhs[0] = mxCreateDoubleMatrix(M, N, mxREAL);
    // The half sizes come from integer division, so a 5x4 window gives halves of 2 and 2. An even
    // width therefore reaches as far as the next odd width. The result goes to a new M x N double
    // matrix, and the image itself is left as it was.
    nanFillMean(mxGetPr(prhs[0]), static_cast<std::int64_t>(M), static_cast<std::int64_t>(N), wr / 2, wc / 2,
                mxGetPr(plhs[0]));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:nan_fill_mean_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
