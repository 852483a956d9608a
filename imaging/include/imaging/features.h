#pragma once
// Texture feature building blocks given to MATLAB one by one: the smoothed
// co-occurrence matrix of a whole image, the Kullback-Leibler distance of two
// double arrays, the relative-frequency histogram of an image and a complex
// 2-D Gabor kernel. No Octave include.

#include <cstdint>

namespace imaging {

// The epsilon of the distances of kl_divergence_omp.
constexpr double kFeatureEpsilon = 2e-16;

// Smoothed co-occurrence matrix of the whole image as one window, into S
// (L x L, zeroed by the caller), which stays zero when no pair has two levels
// in 1..L.
void cooccurrenceLevels(const std::uint8_t* image, std::int64_t M, std::int64_t N, std::int32_t dr,
                        std::int32_t dc, std::int32_t L, float* S);

// Kullback-Leibler distance of P to Q in bits over `count` values where
// P > 0, in double precision throughout.
double klDivergenceDouble(const double* P, const double* Q, std::int64_t count, double eps);

// Adds 1 to bin ceil(v) (clamped to 1..L) of hist for every value that is
// not NaN: an integral value v falls in bin v.
void countFrequencies(const float* values, std::int64_t count, std::int32_t L, double* hist);

// Divides the L counts by their total, summed into an int32 bin by bin,
// when that total is positive; otherwise leaves them as counted.
void normaliseFrequencies(double* hist, std::int32_t L);

// Complex Gabor kernel of side N (N x N, column-major, real and imaginary
// parts apart) of frequency f0 (cycles per sample), orientation theta
// (radians) and envelope widths gamma and eta along and across the carrier.
// Nothing is written for N below 1.
void gaborKernel(double f0, double theta, double gamma, double eta, std::int32_t N, double* re, double* im);

}  // namespace imaging
