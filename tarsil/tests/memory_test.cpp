// Resident memory around a large convolution: its work arrays go back to the
// system when it returns; only the cached FFT object of its length stays.
// Built without the sanitizers only, which hold freed memory in quarantine.
#include "tarsil/FFT.h"
#include "tarsil/FFTCache.h"
#include "tarsil/Signal.h"

#include <gtest/gtest.h>

#include <fftw3.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace {

long residentBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long size = 0, pages = -1;
    if (std::fscanf(f, "%ld %ld", &size, &pages) != 2)
        pages = -1;
    std::fclose(f);
    return pages < 0 ? -1 : pages * sysconf(_SC_PAGESIZE);
}

}  // namespace

TEST(ConvolutionMemory, WorkArraysGoBackWhenTheCallReturns)
{
    // {1} * b is b: a transform of 8,000,000 points, 64 MB per work array.
    const std::size_t n = 8000000;
    const std::vector<float> bRe(n, 1.0f);
    std::vector<float> outRe(n, 0.0f), outIm;

    // The FFT object of this length, made and run once beforehand: its plans,
    // and the FFTW code they run, are resident before the measure.
    Tarsil::FFT& fft = *Tarsil::fftCache.Get(static_cast<int>(n));
    float* scratch = fftwf_alloc_real(2 * n);
    ASSERT_NE(scratch, nullptr);
    std::fill(scratch, scratch + 2 * n, 0.0f);
    fft.computeForward(scratch);
    fft.computeBackwardUnscaled(scratch);
    fftwf_free(scratch);

    const long before = residentBytes();
    ASSERT_GT(before, 0) << "no /proc/self/statm";
    conv2Complex({1.0f}, {}, bRe, {}, outRe, outIm);
    const long after = residentBytes();

    ASSERT_EQ(outRe.size(), n);
    EXPECT_NEAR(outRe[0], 1.0f, 1e-4);
    EXPECT_NEAR(outRe[n - 1], 1.0f, 1e-4);
    EXPECT_TRUE(Tarsil::fftCache.contains(static_cast<int>(n)));
    EXPECT_EQ(Tarsil::fftCache.created(), 1u);  // the call used the object made above
    EXPECT_LT(after - before, 4L << 20) << "resident before " << before << " after " << after;
}
