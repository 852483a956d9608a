// [means, counts] = bin_average(values, s1, s2, x1min, x2min, x2max, indices):
// mean of the indexed samples per bin of a regular output axis.

#include <mex.h>

#include <cstdio>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/grid.h"
#include "mex/mex_error.h"

namespace {

constexpr const char* kName = "bin_average";

// Input `index` of class double or single, real and full.
void requireFloating(const mxArray* const* prhs, int index, const char* name, std::size_t minElements)
{
    const mxArray* a = prhs[index];
    const mexutil::ArgClass cls = mxIsSingle(a) ? mexutil::ArgClass::Single : mexutil::ArgClass::Double;
    if (!mxIsSingle(a) && !mxIsDouble(a)) {
        char text[128];
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit être de type double ou single", index + 1, name);
        imaging::gateway::fail(kName, name, text);
    }
    imaging::gateway::requireArray(kName, prhs, index, name, cls, minElements);
}

// A step: a double stays double; any other number is taken in single.
imaging::AxisValue stepInput(const mxArray* const* prhs, int index, const char* name)
{
    const double v = imaging::gateway::scalarInput(kName, prhs, index, name);
    if (mxIsDouble(prhs[index]))
        return {v, true};
    return {static_cast<double>(imaging::toSingle(v)), false};
}

template <typename T>
void average(const mxArray* values, const mxArray* indices, const imaging::BinAxis& axis, std::int64_t nb,
             mxArray* means, mxArray* counts)
{
    const auto valueCount = static_cast<std::int64_t>(mxGetNumberOfElements(values));
    // The samples are the columns of the index array.
    const auto sampleCount = static_cast<std::int64_t>(mxGetN(indices));
    const T* v = static_cast<const T*>(mxGetData(values));
    T* m = static_cast<T*>(mxGetData(means));
    float* c = static_cast<float*>(mxGetData(counts));
    if (mxIsDouble(indices))
        imaging::binAverage(v, valueCount, mxGetPr(indices), sampleCount, axis, nb, m, c);
    else
        imaging::binAverage(v, valueCount, static_cast<const float*>(mxGetData(indices)), sampleCount, axis, nb, m,
                            c);
}

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);
    requireFloating(prhs, 0, "values", 0);
    BinAxis axis;
    axis.s1 = stepInput(prhs, 1, "s1");
    axis.s2 = stepInput(prhs, 2, "s2");
    axis.x1min = toSingle(gateway::scalarInput(kName, prhs, 3, "x1min"));
    axis.x2min = toSingle(gateway::scalarInput(kName, prhs, 4, "x2min"));
    axis.x2max = toSingle(gateway::scalarInput(kName, prhs, 5, "x2max"));
    requireFloating(prhs, 6, "indices", 0);
    // One sample per column of the index array, read from its first elements.
    if (mxGetNumberOfElements(prhs[6]) < mxGetN(prhs[6]))
        gateway::fail(kName, "indices", "L'argument 7 (indices) est vide");

    const std::int64_t nb = binCount(axis);
    const mxClassID cls = mxIsSingle(prhs[0]) ? mxSINGLE_CLASS : mxDOUBLE_CLASS;
    plhs[0] = mxCreateNumericMatrix(1, static_cast<mwSize>(nb), cls, mxREAL);
    plhs[1] = mxCreateNumericMatrix(1, static_cast<mwSize>(nb), mxSINGLE_CLASS, mxREAL);
    if (cls == mxSINGLE_CLASS)
        average<float>(prhs[0], prhs[6], axis, nb, plhs[0], plhs[1]);
    else
        average<double>(prhs[0], prhs[6], axis, nb, plhs[0], plhs[1]);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:bin_average:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
