// S = cooccurrence_levels_omp(image, dc, dr, L, nbThreads)
// Smoothed grey-level co-occurrence matrix (L x L single) of a whole uint8 image.

#include <mex.h>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/features.h"
#include "mex/mex_error.h"

namespace {

constexpr const char* kName = "cooccurrence_levels_omp";

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);
    if (!mxIsUint8(prhs[0]))
        gateway::failCheck(kName, "image class");
    gateway::requireArray(kName, prhs, 0, "image", mexutil::ArgClass::Uint8, 0);
    const std::int32_t dc = toInt32(gateway::scalarInput(kName, prhs, 1, "dc"));
    const std::int32_t dr = toInt32(gateway::scalarInput(kName, prhs, 2, "dr"));
    if (dr < 0 || dc < 0)
        gateway::fail(kName, "displacement", "Les déplacements dr et dc doivent être positifs ou nuls");
    const std::int32_t L = gateway::levelsInput(kName, prhs, 3);
    gateway::threadCountInput(kName, prhs, 4);

    const mwSize dims[2] = {static_cast<mwSize>(L), static_cast<mwSize>(L)};
    plhs[0] = mxCreateNumericArray(2, dims, mxSINGLE_CLASS, mxREAL);
    // Outside a parallel region the calling thread's slice is every row: one pass over the image.
    cooccurrenceLevels(static_cast<const std::uint8_t*>(mxGetData(prhs[0])), static_cast<std::int64_t>(mxGetM(prhs[0])),
                       static_cast<std::int64_t>(mxGetN(prhs[0])), dr, dc, L, static_cast<float*>(mxGetData(plhs[0])));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:cooccurrence_levels_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
