/*
 * Kernels over column-major buffers that share no state and write only outputs the caller sizes.
 * rowSpanMasks slides a per-row count of non-zero pixels across the columns to mark where a ±h
 * window holds any or only non-zeros. levelQuantize maps numbers of any element class onto levels
 * through a linear scale and a clamp. nanFillMean replaces interior NaNs with their window's mean.
 * binCount gives the bin count nb that binAverage then fills with per-bin means of 1-based
 * samples.
 */
#include "imaging/grid.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "imaging/conventions.h"

namespace imaging {

// maxOut gets 1 where any pixel of columns c-h..c+h of the row, clipped to the image, is non-zero,
// and minOut gets 1 where all are. Example with h = 1 and N = 5: column 4 looks at columns 3 and 4
// only and can still score 1 in minOut, but column 0 never does.
void rowSpanMasks(const float* image, std::int64_t M, std::int64_t N, std::int64_t h, float* maxOut,
                  float* minOut)
{
    if (M <= 0 || N <= 0)
        return;
    // Non-zero count of every row over the in-row part of its window, slid
    // one column at a time: columns are contiguous, so each step adds the
    // column entering the window and removes the one leaving it in the same
    // pass that writes the outputs.
    std::vector<std::int32_t> ones(static_cast<std::size_t>(M), 0);
    // Stands in for the entering or leaving column where there is none, so
    // that the inner loop has no branch and vectorises.
    const std::vector<float> none(static_cast<std::size_t>(M), 0.0f);
    const std::int64_t firstRight = h < N ? h : N - 1;  // last column of column 0's window
    // Columns before firstRight are counted here, and firstRight itself enters at c = 0. After
    // that, column c+h enters and c-h-1 leaves: with h = 1, c = 2 adds column 3 and drops column
    // 0. Indices past N-1 or below 0 read the zero column.
    for (std::int64_t c = 0; c < firstRight; ++c) {
        const float* column = image + c * M;
        for (std::int64_t r = 0; r < M; ++r)
            ones[static_cast<std::size_t>(r)] += column[r] != 0.0f;
    }
    for (std::int64_t c = 0; c < N; ++c) {
        const std::int64_t entering = c == 0 ? firstRight : c + h;
        const std::int64_t leaving = c - h - 1;
        const float* in = entering < N ? image + entering * M : none.data();
        const float* out = leaving >= 0 ? image + leaving * M : none.data();
        const std::int64_t lo = c - h > 0 ? c - h : 0;
        const std::int64_t hi = c + h < N - 1 ? c + h : N - 1;
        const std::int32_t full = static_cast<std::int32_t>(hi - lo + 1);
        // A window reaching left of the row, or wider than it, holds a 0.
        const std::int32_t needed = c < h || h >= N ? -1 : full;
        float* mx = maxOut + c * M;
        float* mn = minOut + c * M;
        std::int32_t* count = ones.data();
        for (std::int64_t r = 0; r < M; ++r) {
            const std::int32_t n = count[r] + static_cast<std::int32_t>(in[r] != 0.0f) -
                                   static_cast<std::int32_t>(out[r] != 0.0f);
            count[r] = n;
            mx[r] = static_cast<float>(n > 0);
            // A needed of -1 is a count no row reaches, so minOut is 0 there.
            mn[r] = static_cast<float>(n == needed);
        }
    }
}

namespace {

// Each element becomes q = floor(v·scale + offset), then y = q·(b1 - b0)/(n - 1) + b0, raised to
// at least 1 and capped at n + b0; NaN gives 0 and skips the clamp. Example with scale 1, offset
// 0, n = 256, b0 = 1 and b1 = 256: v = 10 gives q = 10 and y = 10·255/255 + 1 = 11.
template <typename E>
void quantizeAs(const E* data, std::int64_t count, double scale, double offset, const QuantizeParams& p,
                float* out)
{
    // n - 1 as an unsigned 32-bit value in the divisor, n + b0 as the ceiling.
    const double divisor = static_cast<double>(static_cast<std::uint32_t>(static_cast<std::int64_t>(p.n) - 1));
    const double range = p.b1 - p.b0;
    const double base = static_cast<double>(toSingle(p.b0));
    const double ceiling = static_cast<double>(p.n) + p.b0;
    for (std::int64_t i = 0; i < count; ++i) {
        double q = 0.0;
        if constexpr (std::is_floating_point_v<E>) {
            if (std::isnan(data[i])) {
                out[i] = 0.0f;
                continue;
            }
        }
        // For void (ElementClass::Other) there is no element to read, so q stays 0 for every
        // element. The constexpr keeps data[i] from being compiled for void.
        if constexpr (!std::is_same_v<E, void>)
            q = std::floor(static_cast<double>(data[i]) * scale + offset);
        float y = toSingle(static_cast<double>(toSingle(q)) * range / divisor + base);
        if (y < 1.0f)
            y = 1.0f;
        out[i] = static_cast<double>(y) > ceiling ? toSingle(ceiling) : y;
    }
}

}  // namespace

void levelQuantize(const void* data, ElementClass cls, std::int64_t count, const QuantizeParams& p, float* out)
{
    // offset puts x0 at level 0. Example with n = 256, a1 - a0 = 510 and x0 = 0: scale is 0.5, so
    // 100 lands on level 50.
    const double scale = (static_cast<double>(p.n) - 1.0) / (p.a1 - p.a0);
    const double offset = -scale * p.x0;
    switch (cls) {
    case ElementClass::Double: return quantizeAs(static_cast<const double*>(data), count, scale, offset, p, out);
    case ElementClass::Single: return quantizeAs(static_cast<const float*>(data), count, scale, offset, p, out);
    case ElementClass::Int8: return quantizeAs(static_cast<const std::int8_t*>(data), count, scale, offset, p, out);
    case ElementClass::Uint8: return quantizeAs(static_cast<const std::uint8_t*>(data), count, scale, offset, p, out);
    case ElementClass::Int16: return quantizeAs(static_cast<const std::int16_t*>(data), count, scale, offset, p, out);
    case ElementClass::Uint16:
        return quantizeAs(static_cast<const std::uint16_t*>(data), count, scale, offset, p, out);
    case ElementClass::Int32: return quantizeAs(static_cast<const std::int32_t*>(data), count, scale, offset, p, out);
    case ElementClass::Uint32:
        return quantizeAs(static_cast<const std::uint32_t*>(data), count, scale, offset, p, out);
    case ElementClass::Int64: return quantizeAs(static_cast<const std::int64_t*>(data), count, scale, offset, p, out);
    case ElementClass::Uint64:
        return quantizeAs(static_cast<const std::uint64_t*>(data), count, scale, offset, p, out);
    case ElementClass::Other: return quantizeAs(static_cast<const void*>(nullptr), count, scale, offset, p, out);
    }
}

void nanFillMean(const double* image, std::int64_t M, std::int64_t N, std::int64_t hr, std::int64_t hc,
                 double* out)
{
    if (M <= 0 || N <= 0)
        return;
    // The copy keeps every pixel the loops below do not replace, including NaNs within hr rows or
    // hc columns of an edge, whose window would leave the image.
    for (std::int64_t i = 0; i < M * N; ++i)
        out[i] = image[i];
    for (std::int64_t c = hc; c < N - hc; ++c) {
        for (std::int64_t r = hr; r < M - hr; ++r) {
            // Windows read image, not out, so a filled value never feeds a later fill.
            if (!std::isnan(image[r + c * M]))
                continue;
            // Rows outer, columns inner: the order of the sum.
            double sum = 0.0;
            std::int64_t count = 0;
            for (std::int64_t rr = r - hr; rr <= r + hr; ++rr) {
                for (std::int64_t cc = c - hc; cc <= c + hc; ++cc) {
                    const double v = image[rr + cc * M];
                    if (!std::isnan(v)) {
                        sum += v;
                        ++count;
                    }
                }
            }
            // An all-NaN window leaves the NaN. With hr = hc = 1 and the numbers 1, 2 and 6 among
            // the nine, the result is 3.
            if (count >= 1)
                out[r + c * M] = sum / static_cast<double>(count);
        }
    }
}

namespace {

// A position from the axis arithmetic as an int32 bin number: false when it
// is not finite or outside the int32 range (such a sample has no bin).
bool toBin(double v, std::int64_t& bin)
{
    // The negated test makes NaN fail too; the cast truncates toward zero, so -0.5 becomes 0.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return false;
    bin = static_cast<std::int64_t>(v);
    return true;
}

double offsetOf(float xmin, const AxisValue& step)
{
    if (step.isDouble)
        return static_cast<double>(xmin) / step.value - 1.0;
    return static_cast<double>(xmin / static_cast<float>(step.value) - 1.0f);
}

}  // namespace

std::int64_t binCount(const BinAxis& axis)
{
    // The span is taken in float. Example: x2min 0, x2max 10 and s2 3 give ceil(3.33) + 1 = 5
    // bins. A result that is not finite, past int32 or below 1 gives 0.
    const float d = axis.x2max - axis.x2min;
    double nb;
    if (axis.s2.isDouble)
        nb = std::ceil(static_cast<double>(d) / axis.s2.value) + 1.0;
    else
        nb = static_cast<double>(std::ceil(d / static_cast<float>(axis.s2.value)) + 1.0f);
    std::int64_t bins = 0;
    if (!toBin(nb, bins) || bins < 1)
        return 0;
    return bins;
}

template <typename T, typename I>
void binAverage(const T* values, std::int64_t valueCount, const I* indices, std::int64_t sampleCount,
                const BinAxis& axis, std::int64_t nb, T* means, float* counts)
{
    double ratio;
    if (axis.s1.isDouble || axis.s2.isDouble)
        ratio = axis.s1.value / axis.s2.value;
    else
        ratio = static_cast<double>(static_cast<float>(axis.s1.value) / static_cast<float>(axis.s2.value));
    const double o1 = offsetOf(axis.x1min, axis.s1);
    const double o2 = offsetOf(axis.x2min, axis.s2);

    for (std::int64_t b = 0; b < nb; ++b) {
        means[b] = 0;
        counts[b] = 0.0f;
    }
    for (std::int64_t i = 0; i < sampleCount; ++i) {
        std::int64_t k = 0;
        // indices hold 1-based positions into values, truncated; positions outside 1..valueCount
        // and non-finite ones are dropped, as are NaN values.
        if (!toBin(static_cast<double>(indices[i]), k) || k < 1 || k > valueCount)
            continue;
        const T v = values[k - 1];
        if (std::isnan(v))
            continue;
        // Example with x1min 0, s1 1, x2min 0, s2 2 and k = 4: o1 = o2 = -1 and ratio is 0.5, so
        // pos = 3·0.5 + 1 = 2.5, b = 3, and the sample adds to means[2].
        const double pos = (static_cast<double>(k) + o1) * ratio - o2;
        std::int64_t b = 0;
        if (!toBin(std::floor(pos) + 1.0, b) || b < 1 || b > nb)
            continue;
        means[b - 1] += v;
        counts[b - 1] += 1.0f;
    }
    for (std::int64_t b = 0; b < nb; ++b) {
        if (counts[b] != 0.0f)
            means[b] = means[b] / static_cast<T>(counts[b]);
        else
            means[b] = std::numeric_limits<T>::quiet_NaN();
    }
}

template void binAverage<double, double>(const double*, std::int64_t, const double*, std::int64_t, const BinAxis&,
                                         std::int64_t, double*, float*);
template void binAverage<double, float>(const double*, std::int64_t, const float*, std::int64_t, const BinAxis&,
                                        std::int64_t, double*, float*);
template void binAverage<float, double>(const float*, std::int64_t, const double*, std::int64_t, const BinAxis&,
                                        std::int64_t, float*, float*);
template void binAverage<float, float>(const float*, std::int64_t, const float*, std::int64_t, const BinAxis&,
                                       std::int64_t, float*, float*);

}  // namespace imaging
