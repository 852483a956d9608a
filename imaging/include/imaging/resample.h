#pragma once
// 1-D resampling of a tabulated function y(x) at query points: the value of
// the nearest tabulated point, or the linear interpolation between the two
// neighbours. x runs ascending or descending, its direction decided by its
// first two values; queries outside [min x, max x] answer NaN.

#include <cstdint>

namespace imaging {

enum class ResampleKind { Nearest, Linear };

// out[i] answers xi[i] for i < m. x and y hold n values each (y is read only
// when n >= 2). Results are those of the neighbour scan below; where x is
// monotone throughout, the neighbour is found by a search instead of a scan,
// with the same answer.
void resample(ResampleKind kind, const double* x, const double* y, std::int64_t n, const double* xi,
              std::int64_t m, double* out);

// The neighbour scan itself, for every x (monotone or not): from the second
// value upwards (ascending x) or from the last but one downwards (descending
// x) to the first value not below the query.
void resampleByScan(ResampleKind kind, const double* x, const double* y, std::int64_t n, const double* xi,
                    std::int64_t m, double* out);

}  // namespace imaging
