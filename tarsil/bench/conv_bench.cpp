// The FFT convolutions against their floor, three raw FFTW executions of the
// same length on aligned arrays with plans made beforehand (apart, and in
// turn with each function: x_floor); planning is timed apart. Octave's fftconv on the same shapes is timed by
// bench_fftconv.m (run-bench runs both).
#include <benchmark/benchmark.h>

#include <fftw3.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "tarsil/FFT.h"
#include "tarsil/FFTCache.h"
#include "tarsil/Signal.h"

namespace {

// Transform lengths N = na + nb - 1; 10007 is prime.
const std::vector<long> kLengths = {1000, 4096, 10000, 10007, 32768, 65536, 100000};

std::vector<float> randomFloats(std::size_t n)
{
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(rng);
    return v;
}

// FFTW's planner remembers what it planned before, and an ESTIMATE plan can
// differ with that history: each benchmark starts from a forgetful planner
// and an empty cache, so that all of them plan alike.
void freshPlanner()
{
    Tarsil::fftCache.Clear();
    fftwf_forget_wisdom();
}

void setCounters(benchmark::State& state)
{
    state.SetLabel("N=" + std::to_string(state.range(0)));
}

// The floor: three raw FFTW executions of length n (forward, forward,
// backward) on aligned arrays, plans made beforehand.
class Floor {
public:
    explicit Floor(int n) : a(fftwf_alloc_complex(n)), b(fftwf_alloc_complex(n))
    {
        std::memset(a, 0, sizeof(fftwf_complex) * n);
        std::memset(b, 0, sizeof(fftwf_complex) * n);
        fwd = fftwf_plan_dft_1d(n, a, a, FFTW_FORWARD, FFTW_ESTIMATE);
        bwd = fftwf_plan_dft_1d(n, a, a, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    ~Floor()
    {
        fftwf_destroy_plan(fwd);
        fftwf_destroy_plan(bwd);
        fftwf_free(a);
        fftwf_free(b);
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;
    void run()
    {
        fftwf_execute_dft(fwd, a, a);
        fftwf_execute_dft(fwd, b, b);
        fftwf_execute_dft(bwd, a, a);
        benchmark::DoNotOptimize(a[0][0]);
    }

private:
    fftwf_complex* a;
    fftwf_complex* b;
    fftwf_plan fwd, bwd;
};

template <class F>
double secondsOf(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The function's time against the floor's, measured in turn within the same
// iterations, so that a slower spell of a shared machine weighs on both
// alike: the counter x_floor.
class Paired {
public:
    explicit Paired(int n) : floor(n) { fftwf_forget_wisdom(); }  // the function plans from scratch too
    template <class F>
    void iteration(benchmark::State& state, F&& f)
    {
        const double t = secondsOf(f);
        state.SetIterationTime(t);
        function += t;
        floorTime += secondsOf([this] { floor.run(); });
    }
    void report(benchmark::State& state) const { state.counters["x_floor"] = function / floorTime; }

private:
    Floor floor;
    double function = 0, floorTime = 0;
};

void BM_FftwFloor(benchmark::State& state)
{
    freshPlanner();
    Floor floor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        floor.run();
    setCounters(state);
}

void BM_Conv2Complex(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::size_t na = n / 2, nb = n - na + 1;
    const auto aRe = randomFloats(na), aIm = randomFloats(na + 1), bRe = randomFloats(nb), bIm = randomFloats(nb + 2);
    std::vector<float> outRe, outIm;
    freshPlanner();
    Paired paired(static_cast<int>(n));
    conv2Complex(aRe, aIm, bRe, bIm, outRe, outIm);  // plans made here, outside the timing
    for (auto _ : state) {
        paired.iteration(state, [&] {
            conv2Complex(aRe, aIm, bRe, bIm, outRe, outIm);
            benchmark::DoNotOptimize(outRe.data());
        });
    }
    paired.report(state);
    setCounters(state);
}

void BM_PulseCompression(benchmark::State& state)
{
    // A reference a tenth of the transform, the signal the rest.
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::size_t nr = n / 10, ns = n - nr + 1;
    const auto refRe = randomFloats(nr), refIm = randomFloats(nr + 1), input = randomFloats(8 * ns);
    std::vector<float> signal = input;
    freshPlanner();
    Paired paired(static_cast<int>(n));
    pulseCompression(refRe, refIm, signal, 3.0f);
    // The call overwrites its signal: the copy back is left out of the time.
    for (auto _ : state) {
        signal = input;
        paired.iteration(state, [&] {
            pulseCompression(refRe, refIm, signal, 3.0f);
            benchmark::DoNotOptimize(signal.data());
        });
    }
    paired.report(state);
    setCounters(state);
}

// What a cache miss adds: one FFT object prepared (forward and backward plans).
void BM_Planning(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    freshPlanner();
    for (auto _ : state) {
        Tarsil::FFT f;
        benchmark::DoNotOptimize(f.initialize(n));
    }
    setCounters(state);
}

void lengths(benchmark::internal::Benchmark* b)
{
    for (long n : kLengths)
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
    // On a shared machine other work only ever adds time: with repetitions,
    // the fastest is the steadiest figure to set against the floor.
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace

BENCHMARK(BM_FftwFloor)->Apply(lengths);
BENCHMARK(BM_Conv2Complex)->Apply(lengths)->UseManualTime();
BENCHMARK(BM_PulseCompression)->Apply(lengths)->UseManualTime();
BENCHMARK(BM_Planning)->Apply(lengths);

int main(int argc, char** argv)
{
    // Freed memory stays with the process: FFTW's own per-execution buffers
    // (Bluestein, buffered plans) and the work arrays would otherwise go back
    // to the system and fault in again on every call, on both sides.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
