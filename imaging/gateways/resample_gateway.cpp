#include "resample_gateway.h"

#include <cstdint>
#include <cstdio>

#include "gateway.h"
#include "mex/mex_error.h"

namespace imaging::gateway {

namespace {

// The type text of these two functions numbers its inputs from 0.
void requireDouble(const char* function, const mxArray* const* prhs, int index)
{
    const mxArray* a = prhs[index];
    if (mxIsDouble(a)) {
        // Sparse storage holds fewer values than the array has elements.
        if (mxIsSparse(a)) {
            char text[96];
            std::snprintf(text, sizeof text, "L'argument %d ne doit pas etre creux", index);
            fail(function, "sparse", text);
        }
        return;
    }
    const CheckText* check = findCheckText(function, "double");
    char text[96];
    std::snprintf(text, sizeof text, check->message, index);
    mexutil::raiseError(check->identifier, text);
}

// n: the larger of the row and column counts, 0 for an empty array.
std::int64_t vectorCount(const mxArray* a)
{
    if (mxGetNumberOfElements(a) == 0)
        return 0;
    const std::int64_t m = static_cast<std::int64_t>(mxGetM(a));
    const std::int64_t n = static_cast<std::int64_t>(mxGetN(a));
    return m > n ? m : n;
}

}  // namespace

void runResample(const char* function, ResampleKind kind, int nlhs, mxArray* plhs[], int nrhs,
                 const mxArray* prhs[])
{
    checkCounts(function, nlhs, nrhs);
    requireDouble(function, prhs, 0);
    requireDouble(function, prhs, 1);
    // xi is read as doubles: another class would be read past its data.
    requireDouble(function, prhs, 2);

    const std::int64_t n = vectorCount(prhs[0]);
    if (n >= 2 && static_cast<std::int64_t>(mxGetNumberOfElements(prhs[1])) < n) {
        char text[96];
        std::snprintf(text, sizeof text, "L'argument 1 doit contenir au moins %lld valeurs",
                      static_cast<long long>(n));
        fail(function, "y", text);
    }

    const mxArray* xi = prhs[2];
    plhs[0] = mxCreateNumericArray(mxGetNumberOfDimensions(xi), mxGetDimensions(xi), mxDOUBLE_CLASS, mxREAL);
    resample(kind, mxGetPr(prhs[0]), mxGetPr(prhs[1]), n, mxGetPr(xi),
             static_cast<std::int64_t>(mxGetNumberOfElements(xi)), mxGetPr(plhs[0]));
}

}  // namespace imaging::gateway
