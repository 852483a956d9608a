// out = level_quantize_omp(image, x0, inRange, outRange, n, nbThreads):
// quantisation of an image of any numeric class onto n levels, as single.

#include <mex.h>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/grid.h"
#include "mex/mex_error.h"

namespace {

// kName keys every check and failure message of this gateway.
constexpr const char* kName = "level_quantize_omp";
using Want = mexutil::ArgClass;

// Maps the MATLAB class of the image to the element class that levelQuantize reads. Any class not
// listed, such as logical or char, becomes Other.
imaging::ElementClass elementClassOf(const mxArray* a)
{
    using imaging::ElementClass;
    switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: return ElementClass::Double;
    case mxSINGLE_CLASS: return ElementClass::Single;
    case mxINT8_CLASS: return ElementClass::Int8;
    case mxUINT8_CLASS: return ElementClass::Uint8;
    case mxINT16_CLASS: return ElementClass::Int16;
    case mxUINT16_CLASS: return ElementClass::Uint16;
    case mxINT32_CLASS: return ElementClass::Int32;
    case mxUINT32_CLASS: return ElementClass::Uint32;
    case mxINT64_CLASS: return ElementClass::Int64;
    case mxUINT64_CLASS: return ElementClass::Uint64;
    default: return ElementClass::Other;
    }
}

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);

    const mxArray* image = prhs[0];
    // Any class is taken; only numeric data is read, and sparse storage
    // holds fewer values than the image has elements.
    ElementClass cls = elementClassOf(image);
    if (mxIsSparse(image))
        gateway::fail(kName, "image", "L'argument 1 (image) ne doit pas être creux");
    // The quantisation parameters are filled from inputs 1 to 4.
    QuantizeParams p;
    p.x0 = gateway::scalarInput(kName, prhs, 1, "x0");
    // inRange and outRange must each be double arrays, checked with the value 2.
    gateway::requireArray(kName, prhs, 2, "inRange", Want::Double, 2);
    gateway::requireArray(kName, prhs, 3, "outRange", Want::Double, 2);
    // a0 and a1 are the first and second values of inRange; b0 and b1 below are the same two
    // values of outRange.
    p.a0 = mxGetPr(prhs[2])[0];
    p.a1 = mxGetPr(prhs[2])[1];
    p.b0 = mxGetPr(prhs[3])[0];
    p.b1 = mxGetPr(prhs[3])[1];
    // n, the number of levels, is converted with toInt32 before it is stored.
    p.n = toInt32(gateway::scalarInput(kName, prhs, 4, "n"));
    // nbThreads is checked as a scalar, and its value is discarded.
    gateway::scalarInput(kName, prhs, 5, "nbThreads");

    const mwSize M = mxGetM(image);
    const mwSize N = mxGetN(image);
    // The output is always a single M x N matrix, whatever the image class. A multidimensional
    // image is flattened into N = product of its trailing dimensions.
    plhs[0] = mxCreateNumericMatrix(M, N, mxSINGLE_CLASS, mxREAL);
    const std::int64_t count = static_cast<std::int64_t>(M) * static_cast<std::int64_t>(N);
    // This call fills only the output elements from slice.begin up to slice.end.
    const Slice slice = gateway::callingThreadSlice(count);
    float* out = static_cast<float*>(mxGetData(plhs[0]));
    // For a class of Other, the width is 0 and the data pointer is null, so no image bytes are
    // addressed.
    const std::size_t width = cls == ElementClass::Other ? 0 : mxGetElementSize(image);
    const char* data = cls == ElementClass::Other ? nullptr : static_cast<const char*>(mxGetData(image));
    // The byte offset is the element offset times the element size. For example, a uint16 image
    // (width 2) whose slice begins at 100 starts reading 200 bytes in.
    levelQuantize(data == nullptr ? nullptr : data + slice.begin * static_cast<std::int64_t>(width), cls,
                  slice.end - slice.begin, p, out + slice.begin);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    // run executes inside mexutil::guard with this function's memory identifier.
    mexutil::guard("imaging:level_quantize_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
