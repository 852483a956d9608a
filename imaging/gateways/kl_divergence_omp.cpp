// d = kl_divergence_omp(P, Q, nbThreads)
// Kullback-Leibler distance in bits of P to Q, two arrays of one class
// (single or double) and of equal element counts.

#include <mex.h>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/features.h"
#include "imaging/texture.h"
#include "mex/mex_error.h"

namespace {

// kName is passed to every check and failure below, so this function's messages and rule lookups
// are all keyed on the one name.
constexpr const char* kName = "kl_divergence_omp";

// Partial distances of the thread slices, summed from 0 in thread order.
template <typename Value, typename Distance>
Value sumOfSlices(std::int64_t n, Distance&& distance)
{
    using namespace imaging;
    // place.t is the index of the calling thread and place.T is the number of threads.
    const gateway::ThreadPlace place = gateway::callingThread();
    // There is one single-value slot per thread, so each thread writes only its own partial and no
    // two threads share a slot.
    PerThreadScratch<Value> partials(place.T, 1);
    // The slice is this thread's share of the n elements, as a begin and an end.
    const Slice slice = threadSlice(n, place.t, place.T);
    // distance receives a start and a count, not an end; an empty slice passes a count of 0.
    partials.slot(place.t)[0] = distance(slice.begin, slice.end - slice.begin);
    Value total = 0;
    for (int t = 0; t < place.T; ++t)
        total += partials.slot(t)[0];
    return total;
}

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);
    const mxArray* P = prhs[0];
    const mxArray* Q = prhs[1];
    // mxGetN returns the product of every dimension after the first, so n is the total element
    // count. Shapes need not match: a 3x4 P and a 2x6 Q both give 12 and pass.
    const std::int64_t n = static_cast<std::int64_t>(mxGetM(P)) * static_cast<std::int64_t>(mxGetN(P));
    if (n != static_cast<std::int64_t>(mxGetM(Q)) * static_cast<std::int64_t>(mxGetN(Q)))
        gateway::failCheck(kName, "sizes");
    // The class match is checked first, so the single or double test that follows only needs to
    // look at P.
    if (mxGetClassID(P) != mxGetClassID(Q))
        gateway::failCheck(kName, "same class");
    const bool isSingle = mxIsSingle(P);
    if (!isSingle && !mxIsDouble(P))
        gateway::failCheck(kName, "class");
    // One ArgClass, chosen from P, is used for both array checks, so both inputs must be of the
    // same class.
    const mexutil::ArgClass cls = isSingle ? mexutil::ArgClass::Single : mexutil::ArgClass::Double;
    gateway::requireArray(kName, prhs, 0, "P", cls, 0);
    gateway::requireArray(kName, prhs, 1, "Q", cls, 0);
    // The third input is checked as a thread count, but its value is not used here.
    gateway::threadCountInput(kName, prhs, 2);

    const mwSize one = 1;
    // The result is a 1-element array of P's own class, so single inputs give a single distance.
    plhs[0] = mxCreateNumericArray(1, &one, mxGetClassID(P), mxREAL);
    if (isSingle) {
        const auto* p = static_cast<const float*>(mxGetData(P));
        const auto* q = static_cast<const float*>(mxGetData(Q));
        *static_cast<float*>(mxGetData(plhs[0])) = sumOfSlices<float>(n, [&](std::int64_t begin, std::int64_t count) {
            // Both pointers are offset by the same begin, so each slice compares matching elements
            // of P and Q.
            return klDivergence(p + begin, q + begin, count, kFeatureEpsilon);
        });
    } else {
        const double* p = mxGetPr(P);
        const double* q = mxGetPr(Q);
        *mxGetPr(plhs[0]) = sumOfSlices<double>(n, [&](std::int64_t begin, std::int64_t count) {
            // The double branch calls the double kernel with the same epsilon and the same
            // slicing.
            return klDivergenceDouble(p + begin, q + begin, count, kFeatureEpsilon);
        });
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    // All of run, including its checks and allocations, executes inside mexutil::guard with this
    // function's memory identifier.
    mexutil::guard("imaging:kl_divergence_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
