// [P, n] = imaging_cooccurrence_probe(image, dc, dr, L, smooth)
// Test access to the co-occurrence kernels over a whole uint8 image: the
// matrix (smoothed when `smooth` is non-zero) and the pair count.

#include <mex.h>

#include <algorithm>

#include "../gateways/gateway.h"
#include "imaging/conventions.h"
#include "imaging/texture.h"
#include "mex/mex_error.h"

namespace {

constexpr const char* kName = "imaging_cooccurrence_probe";

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    // Exactly five inputs and at most two outputs; note dc is read before dr, while the kernels
    // take dr first.
    if (nrhs != 5 || nlhs > 2)
        gateway::fail(kName, "counts", "imaging_cooccurrence_probe requiert 5 arguments");
    gateway::requireArray(kName, prhs, 0, "image", mexutil::ArgClass::Uint8, 1);
    const std::int32_t dc = toInt32(gateway::scalarInput(kName, prhs, 1, "dc"));
    const std::int32_t dr = toInt32(gateway::scalarInput(kName, prhs, 2, "dr"));
    const std::int32_t L = toInt32(gateway::scalarInput(kName, prhs, 3, "L"));
    const bool smooth = gateway::scalarInput(kName, prhs, 4, "smooth") != 0.0;
    // With L at most 256, every nonzero uint8 level can enter a pair.
    if (L < 1 || L > 256)
        gateway::fail(kName, "L", "L doit être compris entre 1 et 256");

    const auto* image = static_cast<const std::uint8_t*>(mxGetData(prhs[0]));
    const std::int64_t M = static_cast<std::int64_t>(mxGetM(prhs[0]));
    const std::int64_t N = static_cast<std::int64_t>(mxGetN(prhs[0]));
    plhs[0] = mxCreateNumericMatrix(static_cast<mwSize>(L), static_cast<mwSize>(L), mxSINGLE_CLASS, mxREAL);
    float* out = static_cast<float*>(mxGetData(plhs[0]));
    // Zeroed because cooccurrenceMatrix adds into G.
    std::vector<float> G(static_cast<std::size_t>(L) * L, 0.0f);
    // The whole image is one window starting at column 0 with width N.
    const CooccurrenceTotals totals = cooccurrenceMatrix(image, M, N, dr, dc, L, G.data());
    // out comes zeroed from mxCreateNumericMatrix, which smoothCooccurrence adds into.
    if (smooth && totals.pairs >= 1)
        smoothCooccurrence(G.data(), L, totals, image, M, N, dr, dc, out);
    else
        std::copy(G.begin(), G.end(), out);
    // The second output is the pair count as a double scalar.
    if (nlhs > 1) {
        plhs[1] = mxCreateDoubleMatrix(1, 1, mxREAL);
        *mxGetPr(plhs[1]) = static_cast<double>(totals.pairs);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:imaging_cooccurrence_probe:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
