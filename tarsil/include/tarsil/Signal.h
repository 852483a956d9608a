#pragma once
// Signal functions: rounding, the Hann window and FFT convolutions.

#include <vector>

namespace Tarsil {

// Nearest integer, halves away from zero: floor(v + 0.5) for v >= 0, else
// ceil(v - 0.5). In the namespace: a global round would replace the C
// library's for the whole process.
double round(double v);

}  // namespace Tarsil

// Symmetric Hann window of n points (w[0] = w[n - 1] = 0); n < 0 throws
// std::length_error.
std::vector<float> hanning(int n);

// Linear convolution a * b of length na + nb - 1. Empty imaginary vectors
// mean real input; outIm is written only when an input is complex. An empty
// real vector or an imaginary vector shorter than its real partner gives
// empty outputs.
void conv2Complex(const std::vector<float>& aRe, const std::vector<float>& aIm, const std::vector<float>& bRe,
                  const std::vector<float>& bIm, std::vector<float>& outRe, std::vector<float>& outIm);

// Convolves the reference with the signal (samples of four interleaved
// complex values, summed) and writes back the ns complex values where the
// reference fully overlaps the signal's start, scaled by 1 / norm, as
// interleaved floats. An empty reference, a refIm shorter than refRe or a
// signal of less than one sample leaves the signal empty.
void pulseCompression(const std::vector<float>& refRe, const std::vector<float>& refIm, std::vector<float>& signal,
                      float norm);
