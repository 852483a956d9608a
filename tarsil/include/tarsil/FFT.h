#pragma once
// In-place complex FFT of n interleaved (real, imaginary) floats, any n,
// over FFTW single precision. The backward transform is scaled by 1/n, so
// backward(forward(x)) gives x back.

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

    int size() const { return n; }

private:
    struct Plans;
    void run(float* data, bool forward);

    int n = 0;
    Plans* plans = nullptr;
};

}  // namespace Tarsil
