#include "tarsil/Signal.h"

#include "tarsil/FFTCache.h"

#include <fftw3.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Tarsil {

double round(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

namespace {

// One work array of a convolution: n interleaved complex values, FFTW-aligned
// (the alignment the cached plans were made for), freed on leaving the call.
class WorkArray {
public:
    explicit WorkArray(std::size_t n) : data(fftwf_alloc_real(2 * n))
    {
        if (!data)
            throw std::bad_alloc();
    }
    ~WorkArray() { fftwf_free(data); }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    float* const data;
};

// The three work arrays A, B and R of a linear convolution of na and nb
// values, then the cached transform of length na + nb - 1 (which the cache
// keys as an int). The arrays are this call's own; the tails of A and B past
// na and nb are cleared here, the caller writes the rest, and R is wholly
// written by the product.
struct Work {
    Work(std::size_t na, std::size_t nb)
        : n(checkedLength(na, nb)), a(n), b(n), r(n), fft(*fftCache.Get(static_cast<int>(n)))
    {
        std::memset(a.data + 2 * na, 0, 2 * (n - na) * sizeof(float));
        std::memset(b.data + 2 * nb, 0, 2 * (n - nb) * sizeof(float));
    }
    static std::size_t checkedLength(std::size_t na, std::size_t nb)
    {
        if (na + nb - 1 > static_cast<std::size_t>(INT_MAX))
            throw std::length_error("convolution longer than the largest transform length");
        return na + nb - 1;
    }
    std::size_t n;
    WorkArray a, b, r;
    FFT& fft;
};

// The passes over the data are cloned for AVX2 (twice the width of the
// baseline's SSE2): the same operations in the same order, so the result does
// not depend on the clone the processor gets.
#if defined(__x86_64__) && defined(__GNUC__)
#define TARSIL_PASS __attribute__((target_clones("avx2", "default")))
#else
#define TARSIL_PASS
#endif

// n values re[k] + i im[k] (im null: 0) into d, interleaved.
TARSIL_PASS void interleave(const float* re, const float* im, std::size_t n, float* d)
{
    if (!im) {
        for (std::size_t k = 0; k < n; ++k) {
            d[2 * k] = re[k];
            d[2 * k + 1] = 0.0f;
        }
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            d[2 * k] = re[k];
            d[2 * k + 1] = im[k];
        }
    }
}

// n interleaved complex values of r into re and (when not null) im.
TARSIL_PASS void deinterleave(const float* r, std::size_t n, float* re, float* im)
{
    if (!im) {
        for (std::size_t k = 0; k < n; ++k)
            re[k] = r[2 * k];
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            re[k] = r[2 * k];
            im[k] = r[2 * k + 1];
        }
    }
}

// Each of ns samples holds four interleaved complex values (one per channel):
// their sum ((c0 + c1) + c2) + c3 into d.
TARSIL_PASS void sumChannels(const float* s, std::size_t ns, float* d)
{
    // Four samples at a time: a 4 x 4 transpose of complex values puts each
    // channel in a vector of its own, so the sums are three vector additions.
    typedef float v8 __attribute__((vector_size(32)));
    std::size_t k = 0;
    for (; k + 4 <= ns; k += 4, s += 32) {
        v8 r0, r1, r2, r3;
        std::memcpy(&r0, s, sizeof r0);
        std::memcpy(&r1, s + 8, sizeof r1);
        std::memcpy(&r2, s + 16, sizeof r2);
        std::memcpy(&r3, s + 24, sizeof r3);
        // {r0.c0, r1.c0 | r0.c2, r1.c2} and {r0.c1, r1.c1 | r0.c3, r1.c3}; likewise r2, r3.
        const v8 a02 = __builtin_shufflevector(r0, r1, 0, 1, 8, 9, 4, 5, 12, 13);
        const v8 a13 = __builtin_shufflevector(r0, r1, 2, 3, 10, 11, 6, 7, 14, 15);
        const v8 b02 = __builtin_shufflevector(r2, r3, 0, 1, 8, 9, 4, 5, 12, 13);
        const v8 b13 = __builtin_shufflevector(r2, r3, 2, 3, 10, 11, 6, 7, 14, 15);
        const v8 c0 = __builtin_shufflevector(a02, b02, 0, 1, 2, 3, 8, 9, 10, 11);
        const v8 c1 = __builtin_shufflevector(a13, b13, 0, 1, 2, 3, 8, 9, 10, 11);
        const v8 c2 = __builtin_shufflevector(a02, b02, 4, 5, 6, 7, 12, 13, 14, 15);
        const v8 c3 = __builtin_shufflevector(a13, b13, 4, 5, 6, 7, 12, 13, 14, 15);
        const v8 sum = ((c0 + c1) + c2) + c3;
        std::memcpy(d + 2 * k, &sum, sizeof sum);
    }
    for (; k < ns; ++k, s += 8) {
        d[2 * k] = ((s[0] + s[2]) + s[4]) + s[6];
        d[2 * k + 1] = ((s[1] + s[3]) + s[5]) + s[7];
    }
}

TARSIL_PASS void scaleInto(const float* r, std::size_t n, float scale, float* d)
{
    for (std::size_t k = 0; k < n; ++k)
        d[k] = scale * r[k];
}

// r[k] = a[k] * b[k] * scale for n interleaved complex values.
TARSIL_PASS void multiply(const float* a, const float* b, std::size_t n, float scale, float* r)
{
    for (std::size_t k = 0; k < n; ++k) {
        const float are = a[2 * k], aim = a[2 * k + 1];
        const float bre = b[2 * k], bim = b[2 * k + 1];
        r[2 * k] = (are * bre - aim * bim) * scale;
        r[2 * k + 1] = (bim * are + aim * bre) * scale;
    }
}

// The circular convolution of A and B, left in R; A and B are overwritten by
// their transforms. The product pass also applies the 1/n of the backward
// transform.
void convolve(Work& w)
{
    w.fft.computeForward(w.a.data);
    w.fft.computeForward(w.b.data);
    multiply(w.a.data, w.b.data, w.n, static_cast<float>(1.0 / static_cast<double>(w.n)), w.r.data);
    w.fft.computeBackwardUnscaled(w.r.data);
}

}  // namespace

}  // namespace Tarsil

std::vector<float> hanning(int n)
{
    if (n < 0)
        throw std::length_error("hanning: negative window length");
    std::vector<float> w(static_cast<std::size_t>(n), 0.0f);
    const int h = n % 2 == 1 ? (n + 1) / 2 : n / 2;
    for (int i = 0; i < h; ++i) {
        const double angle = (i * 6.283185307179586) / (n - 1);
        w[i] = static_cast<float>((1.0 - std::cos(angle)) * 0.5);
    }
    const int mirror = n % 2 == 1 ? h - 2 : h - 1;
    for (int m = 0; h + m < n; ++m)
        w[h + m] = w[mirror - m];
    return w;
}

void conv2Complex(const std::vector<float>& aRe, const std::vector<float>& aIm, const std::vector<float>& bRe,
                  const std::vector<float>& bIm, std::vector<float>& outRe, std::vector<float>& outIm)
{
    const std::size_t na = aRe.size(), nb = bRe.size();
    const bool complex = !aIm.empty() || !bIm.empty();
    if (na == 0 || nb == 0 || (!aIm.empty() && aIm.size() < na) || (!bIm.empty() && bIm.size() < nb)) {
        outRe.clear();
        if (complex)
            outIm.clear();
        return;
    }
    Tarsil::Work w(na, nb);
    Tarsil::interleave(aRe.data(), aIm.empty() ? nullptr : aIm.data(), na, w.a.data);
    Tarsil::interleave(bRe.data(), bIm.empty() ? nullptr : bIm.data(), nb, w.b.data);
    Tarsil::convolve(w);

    outRe.resize(w.n);
    if (complex)
        outIm.resize(w.n);
    Tarsil::deinterleave(w.r.data, w.n, outRe.data(), complex ? outIm.data() : nullptr);
}

void pulseCompression(const std::vector<float>& refRe, const std::vector<float>& refIm, std::vector<float>& signal,
                      float norm)
{
    const std::size_t nr = refRe.size(), ns = signal.size() / 8;
    if (nr == 0 || refIm.size() < nr || ns == 0) {
        signal.clear();
        return;
    }
    Tarsil::Work w(nr, ns);
    Tarsil::interleave(refRe.data(), refIm.data(), nr, w.a.data);
    Tarsil::sumChannels(signal.data(), ns, w.b.data);
    Tarsil::convolve(w);

    signal.resize(2 * ns);
    // The ns values where the reference overlaps the signal fully at its start.
    Tarsil::scaleInto(w.r.data + 2 * (nr - 1), 2 * ns, static_cast<float>(1.0 / static_cast<double>(norm)), signal.data());
}
