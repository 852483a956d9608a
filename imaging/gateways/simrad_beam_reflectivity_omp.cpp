// refl = simrad_beam_reflectivity_omp(template, samples, counts, nbThreads, method):
// one reflectivity value per ping (row) and beam (column) from the
// concatenated samples of every cell.

#include <mex.h>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/reflectivity.h"
#include "mex/mex_error.h"

namespace {

constexpr const char* kName = "simrad_beam_reflectivity_omp";
using Want = mexutil::ArgClass;

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);
    // The template input supplies only its size, M x N. Its class and contents are not checked or
    // read.
    const mwSize M = mxGetM(prhs[0]);
    const mwSize N = mxGetN(prhs[0]);
    gateway::requireArray(kName, prhs, 1, "samples", Want::Single, 0);
    // One count per cell of the template's size.
    gateway::requireArray(kName, prhs, 2, "counts", Want::Single,
                          static_cast<std::size_t>(M) * static_cast<std::size_t>(N));
    // nbThreads is checked as a scalar, and its value is not stored.
    gateway::scalarInput(kName, prhs, 3, "nbThreads");
    ReflectivityInput in;
    // method is converted with toInt32 and handed to beamReflectivity inside ReflectivityInput.
    in.method = toInt32(gateway::scalarInput(kName, prhs, 4, "method"));
    in.samples = static_cast<const float*>(mxGetData(prhs[1]));
    // sampleCount is the total element count of samples, whatever its shape.
    in.sampleCount = static_cast<std::int64_t>(mxGetNumberOfElements(prhs[1]));
    in.counts = static_cast<const float*>(mxGetData(prhs[2]));
    in.M = static_cast<std::int64_t>(M);
    in.N = static_cast<std::int64_t>(N);

    // The output is a single M x N matrix, the same size as the template and the counts, and
    // beamReflectivity writes into it.
    plhs[0] = mxCreateNumericMatrix(M, N, mxSINGLE_CLASS, mxREAL);
    beamReflectivity(in, static_cast<float*>(mxGetData(plhs[0])));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:simrad_beam_reflectivity_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
