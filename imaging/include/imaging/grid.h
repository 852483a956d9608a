#pragma once
// Image grid utilities over column-major M x N arrays: along-row span masks,
// quantisation onto levels, NaN filling by a window mean, and bin averages
// of indexed samples on a regular axis. No Octave include.

#include <cstdint>

namespace imaging {

// Along-row maximum and minimum of the non-zero mask (NaN counts as
// non-zero) over columns c-h..c+h. A window reaching left of the row adds a
// 0 to the window, one reaching right of it repeats the last column, and a
// window wider than the row (h >= N) also holds a 0. h >= 0.
void rowSpanMasks(const float* image, std::int64_t M, std::int64_t N, std::int64_t h, float* maxOut,
                  float* minOut);

// The element classes level quantisation reads; Other is not read (q = 0).
enum class ElementClass { Double, Single, Int8, Uint8, Int16, Uint16, Int32, Uint32, Int64, Uint64, Other };

struct QuantizeParams {
    double x0;
    double a0, a1;  // input range
    double b0, b1;  // output range
    std::int32_t n; // number of levels
};

// One single per element of `count` elements of class `cls` at `data`.
void levelQuantize(const void* data, ElementClass cls, std::int64_t count, const QuantizeParams& p, float* out);

// Copies the image, then fills each NaN at least hr rows and hc columns from
// the border with the mean of the non-NaN input values of its
// (2hr+1) x (2wc+1) window. hr, hc >= 0.
void nanFillMean(const double* image, std::int64_t M, std::int64_t N, std::int64_t hr, std::int64_t hc,
                 double* out);

// A step or a bound of the bin axis, kept in the precision it came in.
struct AxisValue {
    double value;
    bool isDouble;
};

struct BinAxis {
    AxisValue s1;  // input step
    AxisValue s2;  // output step
    float x1min, x2min, x2max;
};

// Number of bins of the axis, 0 when it is not a finite count from 1 to 2^31-1.
std::int64_t binCount(const BinAxis& axis);

// Adds sample values[k-1] of every index k (indices[i] truncated) to its
// bin; means = sums / counts, NaN (count 0) for an empty bin. Indices outside
// 1..valueCount, NaN values and bins outside 1..nb are skipped.
// T is float or double, as the values; I float or double, as the indices.
template <typename T, typename I>
void binAverage(const T* values, std::int64_t valueCount, const I* indices, std::int64_t sampleCount,
                const BinAxis& axis, std::int64_t nb, T* means, float* counts);

}  // namespace imaging
