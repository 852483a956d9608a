/*
 * Checks the signal routines against independent references. Tarsil::round and hanning are
 * compared with fixed values and with output from octave-cli. FFT is checked by a forward and
 * backward round trip, and conv2Complex and pulseCompression by a direct double-precision
 * convolution computed here. The helpers turn float real and imaginary arrays into complex doubles
 * and measure the largest error relative to the largest reference magnitude. The convolutions take
 * their transforms from the shared fftCache, keyed by transform length. The cache tests clear it,
 * then check which lengths it holds, how many objects it has made, and in what order it drops them
 * once it holds 256.
 */
#include "tarsil/FFT.h"
#include "tarsil/FFTCache.h"
#include "tarsil/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>

using Tarsil::FFT;
using Tarsil::FFTCache;
using Tarsil::fftCache;

namespace {
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

using Cx = std::complex<double>;

// Values are uniform in [-1, 1); each test seeds its own generator, so its data is the same on
// every run.
std::vector<float> randomFloats(std::size_t n, std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(rng);
    return v;
}

// Direct linear convolution in double precision.
std::vector<Cx> directConvolution(const std::vector<Cx>& a, const std::vector<Cx>& b)
{
    // The full linear convolution has na + nb - 1 terms. Both inputs must be non-empty, since two
    // empty inputs would make the size wrap around.
    std::vector<Cx> r(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            r[i + j] += a[i] * b[j];
    return r;
}

std::vector<Cx> complexOf(const std::vector<float>& re, const std::vector<float>& im)
{
    std::vector<Cx> c(re.size());
    // An empty imaginary array means all imaginary parts are zero; otherwise it must be at least
    // as long as re.
    for (std::size_t k = 0; k < re.size(); ++k)
        c[k] = Cx(re[k], im.empty() ? 0.0 : im[k]);
    return c;
}

// Largest error relative to the largest reference magnitude.
double relativeError(const std::vector<Cx>& ref, const std::vector<float>& re, const std::vector<float>* im)
{
    double maxRef = 0, maxErr = 0;
    for (std::size_t k = 0; k < ref.size(); ++k) {
        maxRef = std::max(maxRef, std::abs(ref[k]));
        const Cx got(re[k], im ? (*im)[k] : 0.0);
        // With no imaginary output, only the real part of the reference is compared, and its
        // imaginary part is ignored.
        maxErr = std::max(maxErr, std::abs(got - (im ? ref[k] : Cx(ref[k].real(), 0))));
    }
    // An all-zero reference would divide by zero, and the EXPECT_LT checks would then fail.
    return maxErr / maxRef;
}
}  // namespace

TEST(Signal, Round)
{
    struct Case {
        double v, expected;
    };
    // Halves go away from zero. -0.4 must give negative zero, which only the signbit check can
    // catch, since -0.0 == 0.0.
    const Case cases[] = {
        {2.5, 3}, {-2.5, -3}, {-0.4, -0.0}, {0.49999999999999994, 1}, {1.2, 1}, {-1.7, -2}, {0, 0},
    };
    for (const Case& c : cases) {
        const double r = Tarsil::round(c.v);
        EXPECT_EQ(r, c.expected) << c.v;
        EXPECT_EQ(std::signbit(r), std::signbit(c.expected)) << c.v;
    }
    // A NaN input comes back as NaN.
    EXPECT_TRUE(std::isnan(Tarsil::round(std::nan(""))));
    // The C library's round is untouched: it rounds 0.49999999999999994 down.
    EXPECT_EQ(::round(0.49999999999999994), 0.0);
}

TEST(Signal, Hanning)
{
    struct Case {
        int n;
        std::vector<float> w;
    };
    // The values equal 0.5 × (1 − cos(2πk / (n − 1))) for k from 0 to n − 1. For n = 4 and k = 1
    // that is 0.5 × 1.5 = 0.75.
    const Case cases[] = {
        {0, {}},
        {2, {0, 0}},
        {3, {0, 1, 0}},
        {4, {0, 0.75f, 0.75f, 0}},
        {5, {0, 0.5f, 1, 0.5f, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hanning(c.n), c.w) << c.n;
    const std::vector<float> one = hanning(1);
    ASSERT_EQ(one.size(), 1u);
    // For n = 1 that expression divides zero by zero, which matches the NaN expected here.
    EXPECT_TRUE(std::isnan(one[0]));
    EXPECT_THROW(hanning(-1), std::length_error);
    for (int n : {6, 7, 100, 101}) {
        const std::vector<float> w = hanning(n);
        // Comparing forward iterators with reverse ones checks that w[i] == w[n - 1 - i] exactly.
        EXPECT_TRUE(std::equal(w.begin(), w.end(), w.rbegin())) << "symmetric " << n;
    }
}

TEST(Signal, HanningMatchesOctave)
{
    const int maxN = 64;
    const std::string cmd = "octave-cli --norc --no-history --no-window-system --quiet --eval "
                            "\"for n = 2:" + std::to_string(maxN) + ", printf('%.17g\\n', hanning(n)); end\" 2>/dev/null";
    // octave-cli is required (package octave, see .ci/install-deps): without it the test fails.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr) << "cannot start octave-cli";
    std::vector<double> ref;
    double v;
    // Numbers are read until the first non-number or the end of the output.
    while (std::fscanf(p, "%lf", &v) == 1)
        ref.push_back(v);
    // pclose returns the shell's wait status, which WIFEXITED and WEXITSTATUS decode.
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "octave-cli failed (wait status " << status << "); the test needs it (package octave)";
    ASSERT_FALSE(ref.empty()) << "octave-cli exited 0 and printed no numbers; the test needs it (package octave)";
    // Lengths 2 to 64 give 2 + 3 + ... + 64 = 2079 values, which is (64 + 2) × (64 − 1) / 2.
    ASSERT_EQ(ref.size(), static_cast<std::size_t>((maxN + 2) * (maxN - 1) / 2));
    std::size_t k = 0;
    for (int n = 2; n <= maxN; ++n) {
        const std::vector<float> w = hanning(n);
        // k walks the reference in the order it was printed, one window after another. The
        // tolerance of 6e-8 allows for comparing a float result with a 17-digit double.
        for (int i = 0; i < n; ++i, ++k)
            EXPECT_NEAR(w[i], ref[k], 6e-8) << "n " << n << " i " << i;
    }
}

TEST(FFT, RoundTripAndFailedInitialize)
{
    std::mt19937 rng(7);
    for (int n : {1, 2, 3, 16, 97, 1000}) {
        FFT f;
        ASSERT_TRUE(f.initialize(n));
        // The transform works on n interleaved complex values, which means 2n floats.
        const std::vector<float> x = randomFloats(2 * static_cast<std::size_t>(n), rng);
        // One float in: not the alignment the plans were made for.
        std::vector<float> buf(2 * x.size() + 1);
        float* data = buf.data() + 1;
        std::copy(x.begin(), x.end(), data);
        f.computeForward(data);
        // The round trip must give back the input, so the backward transform carries the 1/n
        // scaling that the forward one lacks.
        f.computeBackward(data);
        for (std::size_t k = 0; k < x.size(); ++k)
            ASSERT_NEAR(data[k], x[k], 1e-5) << "n " << n << " k " << k;
    }
    // A delta transforms to all ones.
    FFT f;
    f.initialize(8);
    std::vector<float> delta(16, 0.0f);
    delta[0] = 1;
    // The forward transform is unscaled, so every bin of a unit delta is 1 + 0i.
    f.computeForward(delta.data());
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(delta[2 * k], 1.0f, 1e-7);
        EXPECT_NEAR(delta[2 * k + 1], 0.0f, 1e-7);
    }
    for (int bad : {0, -5}) {
        FFT g;
        // A length of zero or less fails, and the compute calls then leave the data unchanged.
        EXPECT_FALSE(g.initialize(bad));
        float d[2] = {3, 4};
        g.computeForward(d);
        g.computeBackward(d);
        EXPECT_EQ(d[0], 3.0f);
        EXPECT_EQ(d[1], 4.0f);
    }
}

TEST(Signal, Conv2ComplexAgainstDirectConvolution)
{
    struct Case {
        std::size_t na, nb;
        bool aComplex, bComplex;
    };
    // Transform lengths include primes (29, 10007, 8191) and smooth ones.
    const Case cases[] = {
        {1, 1, false, false},   {2, 2, true, false},     {17, 13, false, true},   {100, 1, true, true},
        {1000, 31, false, false}, {5000, 5000, true, true}, {10007, 1, false, true}, {4096, 4096, true, false},
        {1, 8191, false, false},
    };
    std::mt19937 rng(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.na << " x " << c.nb);
        const auto aRe = randomFloats(c.na, rng), bRe = randomFloats(c.nb, rng);
        const auto aIm = c.aComplex ? randomFloats(c.na, rng) : std::vector<float>();
        const auto bIm = c.bComplex ? randomFloats(c.nb, rng) : std::vector<float>();
        // outIm starts as {42}, which shows whether the call writes to it.
        std::vector<float> outRe, outIm{42};
        // The output and transform length is na + nb − 1; for example, 17 + 13 − 1 = 29.
        conv2Complex(aRe, aIm, bRe, bIm, outRe, outIm);
        const auto ref = directConvolution(complexOf(aRe, aIm), complexOf(bRe, bIm));
        ASSERT_EQ(outRe.size(), ref.size());
        if (c.aComplex || c.bComplex) {
            ASSERT_EQ(outIm.size(), ref.size());
            EXPECT_LT(relativeError(ref, outRe, &outIm), 1e-5);
        } else {
            EXPECT_EQ(outIm, std::vector<float>{42});  // untouched for real input
            EXPECT_LT(relativeError(ref, outRe, nullptr), 1e-5);
        }
    }
}

TEST(Signal, Conv2ComplexSmallCases)
{
    std::vector<float> re, im{7, 7};
    // {1, 2} convolved with {1, 1} is {1, 1 + 2, 2} = {1, 3, 2}.
    conv2Complex({1, 2}, {}, {1, 1}, {}, re, im);
    ASSERT_EQ(re.size(), 3u);
    EXPECT_NEAR(re[0], 1, 1e-6);
    EXPECT_NEAR(re[1], 3, 1e-6);
    EXPECT_NEAR(re[2], 2, 1e-6);
    EXPECT_EQ(im, (std::vector<float>{7, 7}));

    // (1, 2, 3) times 1 + 0.5i gives imaginary parts 0.5, 1 and 1.5.
    conv2Complex({1, 2, 3}, {}, {1}, {0.5f}, re, im);  // only bIm given: both outputs
    ASSERT_EQ(re.size(), 3u);
    ASSERT_EQ(im.size(), 3u);
    EXPECT_NEAR(im[2], 1.5f, 1e-6);

    // Too short inputs give empty outputs.
    struct Bad {
        const char* what;
        std::vector<float> aRe, aIm, bRe, bIm;
        bool complex;
    };
    // Rejected inputs are an empty real array or an imaginary array shorter than its real one.
    // outIm is emptied only when some imaginary array was given, which the complex flag records.
    const Bad bad[] = {
        {"empty a", {}, {}, {1, 2}, {}, false},
        {"empty b", {1}, {}, {}, {}, false},
        {"both empty", {}, {}, {}, {}, false},
        {"aIm shorter", {1, 2, 3}, {1}, {1}, {}, true},
        {"bIm shorter", {1}, {}, {1, 2}, {5}, true},
        {"empty b, complex a", {1}, {1}, {}, {}, true},
    };
    for (const Bad& b : bad) {
        std::vector<float> outRe{9, 9}, outIm{9};
        conv2Complex(b.aRe, b.aIm, b.bRe, b.bIm, outRe, outIm);
        EXPECT_TRUE(outRe.empty()) << b.what;
        EXPECT_EQ(outIm.empty(), b.complex) << b.what;
    }
}

TEST(Signal, PulseCompression)
{
    std::mt19937 rng(3);
    struct Case {
        std::size_t nr, ns;
        float norm;
    };
    const Case cases[] = {{1, 1, 1}, {5, 40, 2}, {64, 1000, 0.5f}, {997, 3001, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nr << " x " << c.ns);
        const auto refRe = randomFloats(c.nr, rng), refIm = randomFloats(c.nr, rng);
        std::vector<float> signal = randomFloats(8 * c.ns + 3, rng);  // a partial sample at the end
        // The signal holds eight floats per sample, four complex channels, which are summed here
        // into one value per sample; the 3 floats left over form no sample.
        std::vector<Cx> sum(c.ns);
        for (std::size_t s = 0; s < c.ns; ++s)
            for (int ch = 0; ch < 4; ++ch)
                sum[s] += Cx(signal[8 * s + 2 * ch], signal[8 * s + 2 * ch + 1]);
        const auto full = directConvolution(complexOf(refRe, refIm), sum);
        // The expected output is the part of the full convolution that starts at index nr − 1 and
        // is ns values long. For 5 × 40, that is indices 4 to 43 of 44.
        const std::vector<Cx> expected(full.begin() + (c.nr - 1), full.begin() + (c.nr - 1 + c.ns));

        pulseCompression(refRe, refIm, signal, c.norm);
        // The result replaces the signal in place as ns interleaved pairs of real and imaginary
        // parts.
        ASSERT_EQ(signal.size(), 2 * c.ns);
        std::vector<float> re(c.ns), im(c.ns);
        std::vector<Cx> scaled(c.ns);
        for (std::size_t j = 0; j < c.ns; ++j) {
            re[j] = signal[2 * j];
            im[j] = signal[2 * j + 1];
            scaled[j] = expected[j] / static_cast<double>(c.norm);
        }
        EXPECT_LT(relativeError(scaled, re, &im), 1e-5);
    }
}

TEST(Signal, PulseCompressionEdges)
{
    // 12 floats: one sample, the last four floats ignored.
    std::vector<float> signal{1, 0, 1, 0, 1, 0, 1, 0, 5, 5, 5, 5};
    pulseCompression({2}, {0}, signal, 4);
    ASSERT_EQ(signal.size(), 2u);
    EXPECT_NEAR(signal[0], 2.0f, 1e-6);  // (1 + 1 + 1 + 1) * 2 / 4
    EXPECT_NEAR(signal[1], 0.0f, 1e-6);

    std::vector<float> zeroNorm{1, 0, 0, 0, 0, 0, 0, 0};
    pulseCompression({1}, {0}, zeroNorm, 0);
    ASSERT_EQ(zeroNorm.size(), 2u);
    // A zero norm divides by zero and gives infinity; the call does not fail.
    EXPECT_TRUE(std::isinf(zeroNorm[0]));

    struct Bad {
        const char* what;
        std::vector<float> refRe, refIm, signal;
    };
    const Bad bad[] = {
        {"empty reference", {}, {}, std::vector<float>(16, 1.0f)},
        {"refIm shorter", {1, 2}, {1}, std::vector<float>(16, 1.0f)},
        {"less than one sample", {1}, {1}, std::vector<float>(7, 1.0f)},
        {"empty signal", {1}, {1}, {}},
    };
    for (const Bad& b : bad) {
        std::vector<float> s = b.signal;
        pulseCompression(b.refRe, b.refIm, s, 1);
        // Each rejected input leaves the signal empty.
        EXPECT_TRUE(s.empty()) << b.what;
    }
    std::vector<float> nanSignal{kNaNf, 0, 0, 0, 0, 0, 0, 0};
    pulseCompression({1}, {0}, nanSignal, 1);
    // A NaN in the input reaches the output.
    EXPECT_TRUE(std::isnan(nanSignal[0]));
}

TEST(Signal, ZeroPaddingAcrossCallsAndLengths)
{
    // Each call's work arrays may be memory the last call freed, still holding
    // its values: other splits of the same length, and shorter and longer
    // lengths in between, must still see zero padding.
    struct Case {
        std::size_t na, nb;
        bool complex;
    };
    // The transform lengths here are 19 (10 + 10, 3 + 17, 17 + 3, 1 + 19, 19 + 1) and 99 (50 +
    // 50).
    const Case cases[] = {
        {10, 10, true}, {3, 17, false}, {17, 3, true}, {50, 50, false}, {1, 19, true}, {19, 1, false}, {10, 10, false},
    };
    std::mt19937 rng(11);
    fftCache.Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.na << " x " << c.nb);
        const auto aRe = randomFloats(c.na, rng), bRe = randomFloats(c.nb, rng);
        const auto aIm = c.complex ? randomFloats(c.na, rng) : std::vector<float>();
        std::vector<float> outRe, outIm;
        conv2Complex(aRe, aIm, bRe, {}, outRe, outIm);
        const auto ref = directConvolution(complexOf(aRe, aIm), complexOf(bRe, {}));
        ASSERT_EQ(outRe.size(), ref.size());
        EXPECT_LT(relativeError(ref, outRe, c.complex ? &outIm : nullptr), 1e-5);
    }
    // pulseCompression too: 5 + 15 - 1 is the length 19 used above.
    const auto refRe = randomFloats(5, rng), refIm = randomFloats(5, rng);
    std::vector<float> signal(8 * 15, 0.0f);
    signal[0] = 1;  // one unit sample: the result is the reference from its last value on
    pulseCompression(refRe, refIm, signal, 1);
    ASSERT_EQ(signal.size(), 30u);
    // With the unit sample at index 0, the full convolution is the reference itself. The slice
    // from index 4 then starts at the reference's last value, and every later value is zero.
    EXPECT_NEAR(signal[0], refRe[4], 1e-6);
    EXPECT_NEAR(signal[1], refIm[4], 1e-6);
    for (std::size_t j = 1; j < 15; ++j)
        EXPECT_NEAR(std::hypot(signal[2 * j], signal[2 * j + 1]), 0.0, 1e-6) << j;
    EXPECT_EQ(fftCache.size(), 2u);  // lengths 19 and 99
    fftCache.Clear();
}

namespace {
int destroyed = 0;
// Counts its own destructions, which shows whether deleting it through an FFT pointer ran this
// destructor.
struct CountingFFT : FFT {
    ~CountingFFT() override { ++destroyed; }
};

// One convolution whose transform has the given length: {1} * ones is ones.
void convolveWithLength(int length)
{
    std::vector<float> re, im;
    // {1} convolved with length ones gives 1 + length − 1 = length values, so the transform length
    // equals the argument.
    conv2Complex({1}, {}, std::vector<float>(static_cast<std::size_t>(length), 1.0f), {}, re, im);
    ASSERT_EQ(re.size(), static_cast<std::size_t>(length));
    for (int k = 0; k < length; ++k)
        ASSERT_NEAR(re[k], 1.0f, 1e-5) << "length " << length << " k " << k;
}
}  // namespace

TEST(FFTCache, OldestCreatedLeavesFirstEvenAfterAHit)
{
    fftCache.Clear();
    // Counts are taken relative to c0, so the test does not depend on the counter's value after
    // Clear.
    const unsigned long c0 = fftCache.created();
    const int first = 300;
    convolveWithLength(first);
    EXPECT_EQ(fftCache.created(), c0 + 1);
    convolveWithLength(first);  // a hit
    EXPECT_EQ(fftCache.created(), c0 + 1);
    // Lengths 301 to 555 fill the cache with 256 different lengths.
    for (int k = 1; k < 256; ++k)
        convolveWithLength(first + k);
    EXPECT_EQ(fftCache.size(), 256u);
    EXPECT_EQ(fftCache.created(), c0 + 256);
    convolveWithLength(first);  // a hit does not make it newer
    EXPECT_EQ(fftCache.created(), c0 + 256);

    // The cache stays at 256 entries and drops length 300, the first one created, even though it
    // was the most recent hit.
    convolveWithLength(first + 256);  // the 257th length
    EXPECT_EQ(fftCache.size(), 256u);
    EXPECT_FALSE(fftCache.contains(first));
    EXPECT_TRUE(fftCache.contains(first + 1));
    convolveWithLength(first);  // made again, pushing out the next oldest
    EXPECT_EQ(fftCache.created(), c0 + 258);
    EXPECT_FALSE(fftCache.contains(first + 1));
    EXPECT_TRUE(fftCache.contains(first + 2));
    fftCache.Clear();
    EXPECT_EQ(fftCache.size(), 0u);
}

TEST(FFTCache, DeletesThroughTheVirtualDestructor)
{
    destroyed = 0;
    {
        FFTCache cache;
        cache.Insert(5, new CountingFFT);
        cache.Insert(5, new CountingFFT);  // replaces: the old object is deleted
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(cache.size(), 1u);
        cache.Insert(6, new CountingFFT);
        // Erase deletes the object and returns true only while the key is present.
        EXPECT_TRUE(cache.Erase(5));
        EXPECT_FALSE(cache.Erase(5));
        EXPECT_EQ(destroyed, 2);
        cache.Insert(7, new CountingFFT);
        cache.Insert(8, new CountingFFT);
        cache.Trim(1);  // oldest first: 6, then 7
        EXPECT_EQ(destroyed, 4);
        EXPECT_TRUE(cache.contains(8));
        EXPECT_EQ(cache.created(), 0u);  // Insert does not create
        cache.Insert(9, new CountingFFT);
    }  // the rest deleted with the cache
    // Six objects are destroyed: the replaced 5, the erased 5, 6 and 7 from the trim, then 8 and 9
    // with the cache.
    EXPECT_EQ(destroyed, 6);
}
