// [total, available] = physical_memory_kib(): physical memory in KiB, NaN
// when the system does not tell.

#include <mex.h>

#include <limits>

#include "gateway.h"
#include "imaging/system_queries.h"
#include "mex/mex_error.h"

namespace {

constexpr const char* kName = "physical_memory_kib";

double kib(std::uint64_t bytes)
{
    // 0.0009765625 is 1/1024, so the result equals bytes divided by 1024; for example, 2048 bytes
    // gives 2 KiB.
    return static_cast<double>(bytes) * 0.0009765625;
}

void run(int nlhs, mxArray* plhs[], int nrhs)
{
    imaging::gateway::checkCounts(kName, nlhs, nrhs);
    // When physicalMemory returns an empty result, both outputs become NaN instead of raising an
    // error.
    const auto memory = imaging::physicalMemory();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(plhs[0]) = memory ? kib(memory->total) : nan;
    // The second output is created only when the caller asks for two results.
    if (nlhs >= 2) {
        plhs[1] = mxCreateDoubleMatrix(1, 1, mxREAL);
        *mxGetPr(plhs[1]) = memory ? kib(memory->available) : nan;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* /*prhs*/[])
{
    mexutil::guard("imaging:physical_memory_kib:memory", [&] { run(nlhs, plhs, nrhs); });
}
