/*
 * Reduces each cell of a column-major M×N grid to one float from a run of samples. The counts give
 * each run's length, and runs follow one another in row order (row r, then every column b). reduce
 * takes the mean, the amplitude or power mean in decibels, or the median, according to method.
 */
#include "imaging/reflectivity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "imaging/conventions.h"

namespace imaging {

namespace {

// Samples a count stands for: truncated; NaN and negative counts hold none.
std::int64_t cellCount(float count)
{
    const std::int32_t n = toInt32(static_cast<double>(count));
    return n > 0 ? n : 0;
}

// Ascending, NaN after every number.
bool nanLast(double a, double b)
{
    return a < b || (!std::isnan(a) && std::isnan(b));
}

double reduce(const float* s, std::int64_t cnt, std::int32_t method, std::vector<double>& scratch)
{
    double sum = 0.0;
    // Method 0 or below means 1; a method above 4 sums nothing and returns 0.
    switch (method <= 0 ? 1 : method) {
    case 1:
        for (std::int64_t i = 0; i < cnt; ++i)
            sum += static_cast<double>(s[i]);
        return sum / static_cast<double>(cnt);
    case 2:
        for (std::int64_t i = 0; i < cnt; ++i)
            sum += std::pow(10.0, static_cast<double>(s[i]) / 20.0);
        // Example: 0 dB and 10 dB give (1 + 10)/2 = 5.5, about 7.40 dB.
        return 20.0 * std::log10(sum / static_cast<double>(cnt));
    case 3:
        for (std::int64_t i = 0; i < cnt; ++i)
            sum += std::pow(10.0, static_cast<double>(s[i]) / 10.0);
        return 10.0 * std::log10(sum / static_cast<double>(cnt));
    case 4: {
        scratch.assign(s, s + cnt);
        // NaN samples sort last and count as values: 3, 1, NaN, 2 orders as 1, 2, 3, NaN, so
        // middle is 3, below is 2, and the result is 2.5.
        const auto middle = scratch.begin() + cnt / 2;
        std::nth_element(scratch.begin(), middle, scratch.end(), nanLast);
        if (cnt % 2 == 1)
            return *middle;
        // The value just below the middle: the largest of the lower half.
        const double below = *std::max_element(scratch.begin(), middle, nanLast);
        return (below + *middle) * 0.5;
    }
    default:
        return sum / static_cast<double>(cnt);  // nothing summed
    }
}

}  // namespace

void beamReflectivity(const ReflectivityInput& in, float* out)
{
    std::vector<double> scratch;
    std::int64_t pos = 0;  // first sample of the current cell, 64-bit whatever the counts
    for (std::int64_t r = 0; r < in.M; ++r) {
        for (std::int64_t b = 0; b < in.N; ++b) {
            const std::int64_t cnt = cellCount(in.counts[r + b * in.M]);
            float& cell = out[r + b * in.M];
            if (cnt == 0) {
                cell = std::numeric_limits<float>::quiet_NaN();
                continue;
            }
            // Comparing pos > sampleCount - cnt avoids overflowing pos + cnt. A cell past the end
            // is NaN, but pos still advances, so every later non-empty cell is NaN too.
            if (pos > in.sampleCount - cnt)
                cell = std::numeric_limits<float>::quiet_NaN();
            else
                cell = toSingle(reduce(in.samples + pos, cnt, in.method, scratch));
            pos += cnt;
        }
    }
}

}  // namespace imaging
