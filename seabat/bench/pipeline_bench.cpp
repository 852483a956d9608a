// Time per ping of the whole single-ping detector (preprocessPing then
// detectPingBottom) on synthetic 7111-like (301 x 4096) and 7150-like
// (880 x 8192) pings, against the ping interval of the same geometry: the
// two-way travel time of the deepest sample. The counter x_realtime is that
// interval divided by the time per ping.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "seabat/bottom.h"
#include "seabat/mask.h"
#include "seabat/synthetic_ping.h"

namespace {

using namespace seabat;

const synth::Ping& pingOf(int model)
{
    static const synth::Ping p7111 = synth::makePing(synth::config7111());
    static const synth::Ping p7150 = synth::makePing(synth::config7150());
    return model == 7111 ? p7111 : p7150;
}

void BM_WholeDetector(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    const synth::Ping& ping = pingOf(model);
    const synth::PingConfig& cfg = ping.config;
    const std::uint32_t n = ping.beamCount, m = ping.sampleCount;
    DetectionState st;
    CallBuffers buffers(st);
    synth::prepareDetection(st, buffers, ping);
    FloatMatrix& plane = st.planes.maskedPlane;
    for (auto _ : state) {
        // Everything a fresh call would start from: the raw ping, a missing
        // masked plane, the beam limits and selection (the reduction sums its
        // blocks from 0.0 itself).
        std::copy(ping.raw.begin(), ping.raw.end(), st.ping.rawPing);
        std::fill(plane.data(), plane.data() + plane.elementCount(), invalidFloat());
        for (std::uint32_t b = 0; b < n; ++b) {
            st.ping.beamAngle[b] = ping.beamAngle[b];
            st.ping.minSample[b] = 0.0f;
            st.ping.maxSample[b] = static_cast<float>(m - 1);
            st.bottom.beamStatus[b] = 0;
        }
        selectBeamsByAngle(st);
        benchmark::DoNotOptimize(preprocessPing(st) && detectPingBottom(st));
    }
    const double interval = static_cast<double>(m) / cfg.sampleRate;  // s, two-way travel of the deepest sample
    state.counters["ping_interval_ms"] = interval * 1000.0;
    state.counters["x_realtime"] = benchmark::Counter(interval, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(std::to_string(n) + " x " + std::to_string(m));
}

}  // namespace

BENCHMARK(BM_WholeDetector)->Arg(7111)->Arg(7150)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
