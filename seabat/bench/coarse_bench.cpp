// Time per ping of the ping reduction with the coarse detection, and of the
// raw row-median normalisation, on synthetic 7111-like (301 x 4096) and
// 7150-like (880 x 8192) pings. run-bench runs it beside Octave's
// median(A, 2) on the same pings.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "seabat/coarse.h"
#include "seabat/synthetic_ping.h"

namespace {

using namespace seabat;

const synth::Ping& pingOf(int model)
{
    static const synth::Ping p7111 = synth::makePing(synth::config7111());
    static const synth::Ping p7150 = synth::makePing(synth::config7150());
    return model == 7111 ? p7111 : p7150;
}

void loadPing(DetectionState& st, const synth::Ping& ping)
{
    std::copy(ping.raw.begin(), ping.raw.end(), st.ping.rawPing);
}

void BM_ReduceAndCoarseDetection(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    const synth::Ping& ping = pingOf(model);
    DetectionState st;
    CallBuffers buffers(st);
    obtainCoarseBuffers(buffers, ping.beamCount, ping.sampleCount);
    loadPing(st, ping);
    for (std::uint32_t b = 0; b < ping.beamCount; ++b)
        st.ping.maxSample[b] = static_cast<float>(ping.sampleCount - 1);
    st.params.sonarModel = model;
    st.params.stripCount = model == 7111 ? 20 : 40;
    FloatMatrix& means = st.reduced.blockMeans;
    for (auto _ : state) {
        // The block sums start from the zeros of a fresh matrix, as in a call.
        std::memset(means.data(), 0, means.elementCount() * sizeof(float));
        benchmark::DoNotOptimize(detectCoarseBottom(st));
    }
    state.SetLabel(std::to_string(ping.beamCount) + " x " + std::to_string(ping.sampleCount));
}

void BM_RawRowMedians(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    const synth::Ping& ping = pingOf(model);
    DetectionState st;
    CallBuffers buffers(st);
    obtainCoarseBuffers(buffers, ping.beamCount, ping.sampleCount);
    for (auto _ : state) {
        state.PauseTiming();
        loadPing(st, ping);
        state.ResumeTiming();
        normaliseRawByRowMedian(st, st.ping.rawPing, static_cast<std::int32_t>(ping.beamCount),
                                static_cast<std::int32_t>(ping.sampleCount));
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(ping.beamCount) + " x " + std::to_string(ping.sampleCount));
}

}  // namespace

BENCHMARK(BM_ReduceAndCoarseDetection)->Arg(7111)->Arg(7150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRowMedians)->Arg(7111)->Arg(7150)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
