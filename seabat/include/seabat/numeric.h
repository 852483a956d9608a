#pragma once
// Numeric routines shared by every detection step: statistics that skip
// INVALID_VALUE, medians, gradient, positive floor and ceiling, energy
// barycentres, cumulative sums, interpolation and a weighted line fit.
// Pure functions over caller-owned arrays; single precision unless noted.

#include <cstdint>

namespace seabat {

float maskedStdDev(const float* x, std::int32_t n, const std::uint32_t* mask);
float meanOfValid(const float* x, std::int32_t n);
float arrayMean(const float* x, std::int32_t n);
// Sorts `copy` (after copying x into it) or x itself; n >= 1 (0 for n < 1).
float arrayMedian(float* x, float* copy, std::int32_t n);
// The same value as arrayMedian by selection instead of a full sort; the
// order left in the array is unspecified. NaN entries count as the largest.
float selectMedian(float* x, float* copy, std::int32_t n);
std::int32_t compareFloatAsc(float a, float b);
std::uint32_t selectMedianU32(std::uint32_t* x, std::uint32_t* copy, std::int32_t n);

void gradientOfValid(const float* x, float* g, std::int32_t n);

// Float-to-integer conversions with every NaN and out-of-range case defined.
std::int32_t floorToInt(float v);
std::int32_t floorPositive(float v);
std::uint16_t floorPositiveU16(float v);
std::int32_t ceilPositive(float v);
std::uint32_t ceilPositiveU32(float v);
std::int32_t ceilPositiveDouble(double v);
std::uint16_t ceilPositiveU16(float v);

// Truncation toward zero as the x86 conversion instructions do it: NaN and
// values outside the target range give the most negative integer.
std::int32_t truncToInt32(double v);
std::int64_t truncToInt64(double v);

float energyBarycentre(const float* x, std::int32_t firstPos, std::int32_t n, float& sigma, float* w,
                       std::int32_t p);
double energyBarycentreAt(const float* x, const std::uint32_t* pos, std::int32_t n, double& sigma,
                          double* w, std::int32_t p);
float energyBarycentreAtFloat(const float* x, const std::uint32_t* pos, std::int32_t n, float& sigma,
                              float* w, std::int32_t p);

float cumulativeSum(const float* x, float* out, std::int32_t n, bool normalise);
// Knots ascending, n >= 2 (with fewer knots every answer is 0).
void interpLinear(const float* xk, const float* yk, std::uint32_t n, const float* xq, float* yq,
                  std::int32_t m);
bool fitWeightedLine(const float* x, const float* y, const float* w, std::int32_t n, float& slope,
                     float& intercept, float& crossing, float& rms);

}  // namespace seabat
