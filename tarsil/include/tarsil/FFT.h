#pragma once
// In-place complex FFT of n interleaved (real, imaginary) floats, any n,
// over FFTW single precision. The backward transform is scaled by 1/n, so
// backward(forward(x)) gives x back.

#include <cstddef>

namespace Tarsil {

class FFT {
public:
    FFT();
    virtual ~FFT();
    FFT(const FFT&) = delete;
    FFT& operator=(const FFT&) = delete;

    // Prepares the n-point transforms. On failure (n < 1, or no plan) the
    // transforms do nothing.
    bool initialize(int n);
    void computeForward(float* data);
    void computeBackward(float* data);
    // The backward transform without the 1/n factor, for callers that fold
    // it into a pass of their own.
    void computeBackwardUnscaled(float* data);
    // Work array 0 or 1, of at least `length` interleaved complex values and
    // aligned like the plans' arrays, kept with the object (grown when a
    // longer one is asked for) so that the convolutions allocate nothing per
    // call; growing moves both arrays. The contents are whatever the last
    // user left. Throws std::bad_alloc when the memory cannot be had.
    float* workArray(int which, std::size_t length);

    int size() const { return n; }

private:
    struct Plans;
    void run(float* data, bool forward);

    int n = 0;
    Plans* plans = nullptr;
    // Both work arrays in one block, the second workStride floats on.
    float* work = nullptr;
    std::size_t workStride = 0;
};

}  // namespace Tarsil
