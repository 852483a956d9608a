// K = gabor_kernel2(f0, theta, gamma, eta, N)
// Complex 2-D Gabor kernel, N x N double.

#include <mex.h>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/features.h"
#include "mex/mex_error.h"

namespace {

constexpr const char* kName = "gabor_kernel2";
// Bounds the output: 8192 x 8192 complex values take 1 GiB.
constexpr std::int32_t kMaxSide = 8192;

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);
    const double f0 = gateway::scalarInput(kName, prhs, 0, "f0");
    const double theta = gateway::scalarInput(kName, prhs, 1, "theta");
    const double gamma = gateway::scalarInput(kName, prhs, 2, "gamma");
    const double eta = gateway::scalarInput(kName, prhs, 3, "eta");
    const std::int32_t N = toInt32(gateway::scalarInput(kName, prhs, 4, "N"));
    if (N > kMaxSide)
        gateway::fail(kName, "N", "Le côté N doit être au plus égal à 8192");

    // A side below 1 computes nothing: an empty kernel.
    const mwSize side = N > 0 ? static_cast<mwSize>(N) : 0;
    const mwSize dims[2] = {side, side};
    plhs[0] = mxCreateNumericArray(2, dims, mxDOUBLE_CLASS, mxCOMPLEX);
    gaborKernel(f0, theta, gamma, eta, N, mxGetPr(plhs[0]), mxGetPi(plhs[0]));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:gabor_kernel2:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
