// [total, free] = disk_space_mib(path): size and free space, in whole MiB,
// of the volume that holds path; NaN for both when the volume cannot be queried.

#include <mex.h>

#include <limits>

#include "gateway.h"
#include "imaging/system_queries.h"
#include "mex/mex_error.h"
#include "system_gateway.h"

namespace {

constexpr const char* kName = "disk_space_mib";

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging::gateway;
    // The string check comes before the counts.
    requireStringInput(kName, nrhs, prhs, 0, "input string");
    MatlabText path(mxArrayToString(prhs[0]));
    if (path.c_str() == nullptr)
        raiseCheckText(kName, "conversion");
    checkCounts(kName, nlhs, nrhs);

    const auto space = imaging::volumeSpace(path.c_str());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    plhs[0] = mxCreateNumericMatrix(1, 1, mxDOUBLE_CLASS, mxREAL);
    plhs[1] = mxCreateNumericMatrix(1, 1, mxDOUBLE_CLASS, mxREAL);
    *mxGetPr(plhs[0]) = space ? static_cast<double>(space->total >> 20) : nan;
    *mxGetPr(plhs[1]) = space ? static_cast<double>(space->free >> 20) : nan;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:disk_space_mib:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
