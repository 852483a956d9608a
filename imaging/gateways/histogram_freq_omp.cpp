// h = histogram_freq_omp(image, L, nbThreads)
// Relative frequencies (1 x L double) of the values of a single image in
// bins 1..L: a value v falls in bin ceil(v), clamped to the range; NaN in none.

#include <mex.h>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/features.h"
#include "mex/mex_error.h"

namespace {

constexpr const char* kName = "histogram_freq_omp";
// Bounds the output and the per-thread histograms (128 MiB each at the limit).
constexpr std::int32_t kMaxBins = 1 << 24;

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);
    if (!mxIsSingle(prhs[0]))
        gateway::failCheck(kName, "image class");
    gateway::requireArray(kName, prhs, 0, "image", mexutil::ArgClass::Single, 0);
    const std::int32_t L = toInt32(gateway::scalarInput(kName, prhs, 1, "L"));
    if (L < 1 || L > kMaxBins)
        gateway::fail(kName, "L", "Le nombre de classes L doit être compris entre 1 et 16777216");
    gateway::threadCountInput(kName, prhs, 2);

    const mwSize dims[2] = {1, static_cast<mwSize>(L)};
    plhs[0] = mxCreateNumericArray(2, dims, mxDOUBLE_CLASS, mxREAL);
    double* out = mxGetPr(plhs[0]);
    const auto* values = static_cast<const float*>(mxGetData(prhs[0]));

    const gateway::ThreadPlace place = gateway::callingThread();
    PerThreadScratch<double> histograms(place.T, static_cast<std::size_t>(L));
    const Slice slice = threadSlice(static_cast<std::int64_t>(mxGetNumberOfElements(prhs[0])), place.t, place.T);
    countFrequencies(values + slice.begin, slice.end - slice.begin, L, histograms.slot(place.t));
    for (int t = 0; t < place.T; ++t) {
        const double* bins = histograms.slot(t);
        for (std::int32_t b = 0; b < L; ++b)
            out[b] += bins[b];
    }
    normaliseFrequencies(out, L);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:histogram_freq_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
