// ok = file_relocate(from, to): renames a file, also into another folder or
// onto another file system, never over an existing file; ok is true when the
// file now bears the new name.

#include <mex.h>

#include "gateway.h"
#include "imaging/system_queries.h"
#include "mex/mex_error.h"
#include "system_gateway.h"

namespace {

constexpr const char* kName = "file_relocate";

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging::gateway;
    requireStringInput(kName, nrhs, prhs, 0, "input string");
    requireStringInput(kName, nrhs, prhs, 1, "output string");
    MatlabText from(mxArrayToString(prhs[0]));
    MatlabText to(mxArrayToString(prhs[1]));
    if (from.c_str() == nullptr || to.c_str() == nullptr)
        raiseCheckText("disk_space_mib", "conversion");
    checkCounts(kName, nlhs, nrhs);

    const bool moved = imaging::relocateFile(from.c_str(), to.c_str());
    plhs[0] = mxCreateNumericMatrix(1, 1, mxLOGICAL_CLASS, mxREAL);
    *static_cast<mxLogical*>(mxGetData(plhs[0])) = moved;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:file_relocate:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
