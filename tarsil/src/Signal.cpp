#include "tarsil/Signal.h"

#include "tarsil/FFTCache.h"

#include <fftw3.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace Tarsil {

double round(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

namespace {

struct FftwFree {
    void operator()(float* p) const { fftwf_free(p); }
};

// n complex values as interleaved floats, aligned for FFTW's vector code.
// Only the tail from `used` on is zeroed: the caller writes the rest.
std::unique_ptr<float, FftwFree> complexArray(std::size_t n, std::size_t used)
{
    float* p = reinterpret_cast<float*>(fftwf_alloc_complex(n));
    if (!p)
        throw std::bad_alloc();
    std::memset(p + 2 * used, 0, 2 * (n - used) * sizeof(float));
    return std::unique_ptr<float, FftwFree>(p);
}

// The two work arrays of a linear convolution of na and nb values, of
// length na + nb - 1 (which the cache keys as an int); freed on the way out.
struct WorkArrays {
    WorkArrays(std::size_t na, std::size_t nb) : n(checkedLength(na, nb)), a(complexArray(n, na)), b(complexArray(n, nb))
    {
    }
    static std::size_t checkedLength(std::size_t na, std::size_t nb)
    {
        if (na + nb - 1 > static_cast<std::size_t>(INT_MAX))
            throw std::length_error("convolution longer than the largest transform length");
        return na + nb - 1;
    }
    std::size_t n;
    std::unique_ptr<float, FftwFree> a, b;
};

// The first n values of re + i im (im empty: 0) into d, interleaved.
void interleave(const std::vector<float>& re, const std::vector<float>& im, std::size_t n, float* d)
{
    if (im.empty()) {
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

// The circular convolution of a and b, both n interleaved complex values,
// left in a; b is overwritten. The product pass also applies the 1/n of the
// backward transform.
void convolve(float* a, float* b, std::size_t n)
{
    FFT& fft = *fftCache.Get(static_cast<int>(n));
    fft.computeForward(a);
    fft.computeForward(b);
    const float scale = static_cast<float>(1.0 / static_cast<double>(n));
    for (std::size_t k = 0; k < n; ++k) {
        const float are = a[2 * k], aim = a[2 * k + 1];
        const float bre = b[2 * k], bim = b[2 * k + 1];
        a[2 * k] = (are * bre - aim * bim) * scale;
        a[2 * k + 1] = (bim * are + aim * bre) * scale;
    }
    fft.computeBackwardUnscaled(a);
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
    Tarsil::WorkArrays w(na, nb);
    Tarsil::interleave(aRe, aIm, na, w.a.get());
    Tarsil::interleave(bRe, bIm, nb, w.b.get());
    Tarsil::convolve(w.a.get(), w.b.get(), w.n);

    const std::size_t un = w.n;
    const float* r = w.a.get();
    outRe.resize(un);
    if (complex) {
        outIm.resize(un);
        for (std::size_t k = 0; k < un; ++k) {
            outRe[k] = r[2 * k];
            outIm[k] = r[2 * k + 1];
        }
    } else {
        for (std::size_t k = 0; k < un; ++k)
            outRe[k] = r[2 * k];
    }
}

void pulseCompression(const std::vector<float>& refRe, const std::vector<float>& refIm, std::vector<float>& signal,
                      float norm)
{
    const std::size_t nr = refRe.size(), ns = signal.size() / 8;
    if (nr == 0 || refIm.size() < nr || ns == 0) {
        signal.clear();
        return;
    }
    Tarsil::WorkArrays w(nr, ns);
    Tarsil::interleave(refRe, refIm, nr, w.a.get());
    // Each sample holds four complex values (one per channel): their sum is convolved.
    const float* s = signal.data();
    float* b = w.b.get();
    for (std::size_t k = 0; k < ns; ++k, s += 8) {
        b[2 * k] = ((s[0] + s[2]) + s[4]) + s[6];
        b[2 * k + 1] = ((s[1] + s[3]) + s[5]) + s[7];
    }
    Tarsil::convolve(w.a.get(), b, w.n);

    const float scale = static_cast<float>(1.0 / static_cast<double>(norm));
    signal.resize(2 * ns);
    const float* r = w.a.get() + 2 * (nr - 1);
    for (std::size_t j = 0; j < 2 * ns; ++j)
        signal[j] = scale * r[j];
}
