#include "seabat/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "seabat/state.h"

namespace seabat {

float maskedStdDev(const float* x, std::int32_t n, const std::uint32_t* mask)
{
    if (n < 2)
        return 0.0f;
    std::int32_t count = n;
    float sum = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        if (mask[i] == 0)
            --count;
        else
            sum += x[i];
    }
    const float mean = sum / static_cast<float>(count);
    float s = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        if (mask[i] != 0) {
            const float d = x[i] - mean;
            s += d * d;
        }
    }
    return static_cast<float>(std::sqrt(static_cast<double>(s) / static_cast<double>(count - 1)));
}

float meanOfValid(const float* x, std::int32_t n)
{
    if (n < 1)
        return 0.0f;
    float sum = 0.0f;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (isValid(x[i])) {
            sum += x[i];
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : invalidFloat();
}

float arrayMean(const float* x, std::int32_t n)
{
    if (n < 1)
        return 0.0f;
    float sum = 0.0f;
    for (std::int32_t i = 0; i < n; ++i)
        sum += x[i];
    return sum / static_cast<float>(n);
}

std::int32_t compareFloatAsc(float a, float b)
{
    if (a == b)
        return 0;
    return b > a ? -1 : 1;
}

namespace {
// Ascending; NaN entries are placed last so the order stays strict-weak.
inline bool nanLastLess(float u, float v)
{
    return u < v || (v != v && u == u);
}
}  // namespace

namespace {

// Ordered keys of floats without NaN: unsigned order = numeric order.
inline std::uint32_t orderKey(float v)
{
    const std::uint32_t b = bitsOf(v);
    return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}

inline float fromOrderKey(std::uint32_t k)
{
    return floatFromBits((k & 0x80000000u) ? (k & 0x7FFFFFFFu) : ~k);
}

// The entry of rank r (0-based, ascending) of n entries without NaN, chosen
// a byte of its key at a time from counts: no entry moves.
std::uint32_t keyOfRank(const float* a, std::int32_t n, std::int32_t r)
{
    std::uint32_t prefix = 0, mask = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        std::int32_t count[256] = {};
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint32_t k = orderKey(a[i]);
            if ((k & mask) == prefix)
                ++count[(k >> shift) & 0xFFu];
        }
        std::uint32_t d = 0;
        while (r >= count[d])
            r -= count[d++];
        prefix |= d << shift;
        mask |= 0xFFu << shift;
    }
    return prefix;
}

// Median of n entries without NaN through keyOfRank; the lower middle of an
// even count is the largest entry below the upper one, or the upper one
// itself when it repeats there.
float medianByKeys(const float* a, std::int32_t n)
{
    const std::int32_t upper = n / 2;
    const std::uint32_t ku = keyOfRank(a, n, upper);
    const float hi = fromOrderKey(ku);
    if (n % 2 == 1)
        return hi;
    std::int32_t below = 0;
    std::uint32_t kl = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t k = orderKey(a[i]);
        if (k < ku) {
            ++below;
            kl = k > kl ? k : kl;
        }
    }
    const float lo = below > upper - 1 ? fromOrderKey(kl) : hi;
    return (lo + hi) / 2.0f;
}

inline void exchange(float& a, float& b)
{
    const float lo = b < a ? b : a;
    b = b < a ? a : b;
    a = lo;
}

// Median of at most 8 entries without NaN (a strip's beams): a sorting
// network of branch-free exchanges over the entries padded with +infinity.
float medianOfFew(const float* x, std::int32_t n)
{
    const float inf = std::numeric_limits<float>::infinity();
    float t0 = x[0], t1 = n > 1 ? x[1] : inf, t2 = n > 2 ? x[2] : inf, t3 = n > 3 ? x[3] : inf;
    float t4 = n > 4 ? x[4] : inf, t5 = n > 5 ? x[5] : inf, t6 = n > 6 ? x[6] : inf, t7 = n > 7 ? x[7] : inf;
    exchange(t0, t1), exchange(t2, t3), exchange(t4, t5), exchange(t6, t7);
    exchange(t0, t2), exchange(t1, t3), exchange(t4, t6), exchange(t5, t7);
    exchange(t1, t2), exchange(t5, t6), exchange(t0, t4), exchange(t3, t7);
    exchange(t1, t5), exchange(t2, t6);
    exchange(t1, t4), exchange(t3, t6);
    exchange(t2, t4), exchange(t3, t5);
    exchange(t3, t4);
    const float t[8] = {t0, t1, t2, t3, t4, t5, t6, t7};
    return n % 2 == 1 ? t[n / 2] : (t[(n - 1) / 2] + t[n / 2]) / 2.0f;
}

}  // namespace

float selectMedian(float* x, float* copy, std::int32_t n)
{
    if (n < 1)
        return 0.0f;
    if (n <= 8) {
        bool nan = false;
        for (std::int32_t i = 0; i < n; ++i)
            nan = nan || x[i] != x[i];
        if (!nan)
            return medianOfFew(x, n);
    }
    // Long rows without NaN (a beam's reduced samples, a reduced row across
    // the beams): counts of key bytes beat partitioning.
    if (n >= 64) {
        bool nan = false;
        for (std::int32_t i = 0; i < n; ++i)
            nan = nan || x[i] != x[i];
        if (!nan)
            return medianByKeys(x, n);
    }
    float* a = x;
    if (copy) {
        std::memcpy(copy, x, static_cast<std::size_t>(n) * sizeof(float));
        a = copy;
    }
    // NaN entries go last once; the rest is selected with a plain comparison.
    float* const end = std::partition(a, a + n, [](float v) { return v == v; });
    const std::int32_t ordered = static_cast<std::int32_t>(end - a);
    const std::int32_t upper = n / 2;
    if (upper < ordered)
        std::nth_element(a, a + upper, end);
    if (n % 2 == 1)
        return a[upper];
    // The lower middle is the largest entry left of the upper one.
    const std::int32_t lower = (n - 1) / 2;
    const float low = lower < ordered ? *std::max_element(a, a + std::min(upper, ordered)) : a[lower];
    return (low + a[upper]) / 2.0f;
}

float arrayMedian(float* x, float* copy, std::int32_t n)
{
    if (n < 1)
        return 0.0f;  // no median; never read outside the array
    float* a = x;
    if (copy) {
        std::memcpy(copy, x, static_cast<std::size_t>(n) * sizeof(float));
        a = copy;
    }
    std::sort(a, a + n, nanLastLess);
    if (n % 2 == 1)
        return a[(n - 1) / 2];
    return (a[(n - 1) / 2] + a[(n + 1) / 2]) / 2.0f;
}

std::uint32_t selectMedianU32(std::uint32_t* x, std::uint32_t* copy, std::int32_t n)
{
    if (n < 1)
        return 0;
    std::uint32_t* a = x;
    if (copy) {
        std::memcpy(copy, x, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
        a = copy;
    }
    const std::int32_t k = n / 2;
    std::int32_t lo = 0, hi = n - 1;
    while (lo < hi) {
        const std::uint32_t pivot = a[k];
        std::int32_t i = lo, j = hi;
        do {
            while (a[i] < pivot)
                ++i;
            while (pivot < a[j])
                --j;
            if (i <= j) {
                std::swap(a[i], a[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j < k)
            lo = i;
        if (k < i)
            hi = j;
    }
    return a[k];
}

void gradientOfValid(const float* x, float* g, std::int32_t n)
{
    if (n < 1)
        return;
    if (n == 1) {
        g[0] = 0.0f;
        return;
    }
    const float invalid = invalidFloat();
    g[0] = (isValid(x[0]) && isValid(x[1])) ? x[1] - x[0] : invalid;
    for (std::int32_t i = 1; i < n - 1; ++i)
        g[i] = (isValid(x[i - 1]) && isValid(x[i + 1])) ? (x[i + 1] - x[i - 1]) / 2.0f : invalid;
    g[n - 1] = (isValid(x[n - 1]) && isValid(x[n - 2])) ? x[n - 1] - x[n - 2] : invalid;
}

std::int32_t truncToInt32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))  // NaN fails both
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int64_t truncToInt64(double v)
{
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

namespace {
inline std::uint32_t low32(std::int64_t v)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu);
}
}  // namespace

std::int32_t floorToInt(float v)
{
    return truncToInt32(std::floor(static_cast<double>(v)));
}

std::int32_t floorPositive(float v)
{
    if (!(v > 0.0f))
        return 0;  // also NaN
    return static_cast<std::int32_t>(low32(truncToInt64(std::floor(static_cast<double>(v)))));
}

std::uint16_t floorPositiveU16(float v)
{
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(floorPositive(v)) & 0xFFFFu);
}

std::int32_t ceilPositive(float v)
{
    if (v <= 0.0f)
        return 0;
    return truncToInt32(std::ceil(static_cast<double>(v)));  // NaN gives the most negative
}

std::uint32_t ceilPositiveU32(float v)
{
    if (!(v > 0.0f))
        return 0;
    return low32(truncToInt64(std::ceil(static_cast<double>(v))));
}

std::int32_t ceilPositiveDouble(double v)
{
    if (!(v > 0.0))
        return 0;
    return static_cast<std::int32_t>(low32(truncToInt64(std::ceil(v))));
}

std::uint16_t ceilPositiveU16(float v)
{
    return static_cast<std::uint16_t>(ceilPositiveU32(v) & 0xFFFFu);
}

namespace {

// x multiplied p times into 1. Once a factor leaves the magnitude unchanged
// (0, infinity, |x| = 1, or a product that rounds back) every later factor
// does too and can only flip the sign; NaN stays as it is. Stopping there
// gives the same bits, and a huge power costs no more than a small one.
template <typename Real>
inline Real powerWeight(float x, std::int32_t p)
{
    const Real f = static_cast<Real>(x);
    Real w = 1;
    for (std::int32_t k = 0; k < p; ++k) {
        const Real next = w * f;
        if (std::isnan(next))
            return next;
        if (std::fabs(next) == std::fabs(w)) {
            const std::int32_t remaining = p - k - 1;
            return (std::signbit(f) && remaining % 2 == 1) ? -next : next;
        }
        w = next;
    }
    return w;
}

// The barycentre steps over explicit positions, in the precision Real.
template <typename Real>
Real barycentreAt(const float* x, const std::uint32_t* pos, std::int32_t n, Real& sigma, Real* w,
                  std::int32_t p)
{
    Real s = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        w[i] = powerWeight<Real>(x[i], p);
        s += w[i];
    }
    if (s == 0) {
        sigma = 0;
        return -1;
    }
    Real b = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        w[i] = w[i] / s;
        b += static_cast<Real>(pos[i]) * w[i];
    }
    Real v = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const Real d = static_cast<Real>(pos[i]) - b;
        v += d * d * w[i];
    }
    sigma = v > 0 ? std::sqrt(v) : Real(-1);
    const Real first = static_cast<Real>(pos[0]);
    const Real last = static_cast<Real>(pos[n - 1]);
    if (first > b)
        b = first;
    if (b > last)
        b = last;
    return b;
}

}  // namespace

float energyBarycentre(const float* x, std::int32_t firstPos, std::int32_t n, float& sigma, float* w,
                       std::int32_t p)
{
    float s = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        w[i] = powerWeight<float>(x[i], p);
        s += w[i];
    }
    if (s == 0.0f) {
        sigma = 0.0f;
        return -1.0f;
    }
    // Positions are formed in 64 bits so that firstPos + i cannot overflow.
    auto position = [firstPos](std::int32_t i) {
        return static_cast<float>(static_cast<std::int64_t>(firstPos) + i);
    };
    float b = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        w[i] = w[i] / s;
        b += position(i) * w[i];
    }
    float v = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        const float d = position(i) - b;
        v += d * d * w[i];
    }
    sigma = v > 0.0f ? std::sqrt(v) : -1.0f;
    const float first = static_cast<float>(firstPos);
    if (first > b)
        b = first;
    const float end = position(n);
    return b > end ? end : b;
}

double energyBarycentreAt(const float* x, const std::uint32_t* pos, std::int32_t n, double& sigma,
                          double* w, std::int32_t p)
{
    return barycentreAt<double>(x, pos, n, sigma, w, p);
}

float energyBarycentreAtFloat(const float* x, const std::uint32_t* pos, std::int32_t n, float& sigma,
                              float* w, std::int32_t p)
{
    return barycentreAt<float>(x, pos, n, sigma, w, p);
}

float cumulativeSum(const float* x, float* out, std::int32_t n, bool normalise)
{
    float total = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        if (isValid(x[i]))
            total += x[i];
        out[i] = total;
    }
    if (!normalise)
        return total;
    if (total != 0.0f) {
        for (std::int32_t i = 0; i < n; ++i)
            out[i] /= total;
        return total;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        if (bitsOf(out[i]) != 0)
            out[i] = std::copysign(std::numeric_limits<float>::infinity(), out[i]);
        else
            out[i] = invalidFloat();
    }
    return total;
}

void interpLinear(const float* xk, const float* yk, std::uint32_t n, const float* xq, float* yq,
                  std::int32_t m)
{
    if (n < 2) {
        // No segment to interpolate on: the answer of a degenerate segment.
        for (std::int32_t k = 0; k < m; ++k)
            yq[k] = 0.0f;
        return;
    }
    std::uint32_t j = 1;
    for (std::int32_t k = 0; k < m; ++k) {
        while (xq[k] > xk[j] && j < n - 1)
            ++j;
        const std::uint32_t i = j - 1;
        const float dx = xk[j] - xk[i];
        if (static_cast<double>(std::fabs(dx)) < 1e-10)
            yq[k] = 0.0f;
        else
            yq[k] = yk[i] + (yk[j] - yk[i]) / dx * (xq[k] - xk[i]);
    }
}

bool fitWeightedLine(const float* x, const float* y, const float* w, std::int32_t n, float& slope,
                     float& intercept, float& crossing, float& rms)
{
    float sw = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const float wx = w[i] * x[i];
        sw += w[i];
        sx += wx;
        sxx += wx * x[i];
        sy += w[i] * y[i];
        sxy += wx * y[i];
    }
    const float d = sw * sxx - sx * sx;
    if (std::fabs(d) <= 0x1p-22f)
        return false;
    const float a = sxx * sy - sx * sxy;
    const float b = sw * sxy - sx * sy;
    intercept = a / d;
    slope = b / d;
    crossing = -a / b;
    float r = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        const float e = y[i] - (slope * x[i] + intercept);
        r += w[i] * (e * e);  // the square first, then the weight
    }
    rms = std::sqrt(r / sw);
    return true;
}

}  // namespace seabat
