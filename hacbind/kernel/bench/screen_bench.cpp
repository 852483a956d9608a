// One screen (every cell of a transducer's transform map, as pvScreenMatrixRead
// reads it) for 10, 500 and 6000 beams: the sorted beam search against the
// linear one it replaced.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include <hackernel/HacKernel.h>

#include "linear_beam_search.h"

namespace {

// Degrees to radians, for the steering angles and widths below.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
// The same sample count is given to Build and to every index call, so the map and the lookups
// agree on grid depth.
constexpr std::uint32_t kSamples = 500;

// Beams spread evenly over +-65 degrees athwart, each 1.5 spacings wide,
// 0.2 m samples, transducer at 5 m with 1 m of heave.
std::unique_ptr<Transducer> fanOf(int beams)
{
    auto t = std::make_unique<Transducer>();
    t->m_beamsSamplesSpacing = 0.2;
    t->m_transDepthMeter = 5.0;
    // Example with 10 beams: spacing 13 degrees, so beam 0 is steered at -58.5 degrees and is 19.5
    // degrees wide, overlapping its neighbours.
    const double spacing = 130.0 / beams;
    for (int b = 0; b < beams; ++b) {
        auto c = std::make_unique<SoftChannel>();
        // Channel ids start at 1.
        c->m_softChannelId = static_cast<std::uint16_t>(b + 1);
        c->m_mainBeamAthwartSteeringAngleRad = (-65.0 + spacing * (b + 0.5)) * kDeg;
        c->m_beam3dBWidthAthwartRad = 1.5 * spacing * kDeg;
        t->AddSoftChannel(std::move(c));
    }
    return t;
}

// Runs one full screen per iteration with any callable that maps (map, cell) to an index. It
// counts the cells whose index is non-negative.
template <class Index>
void screen(benchmark::State& state, Index index)
{
    const auto transducer = fanOf(static_cast<int>(state.range(0)));
    TransformMap map;
    map.Build(*transducer, kSamples, 1.0);
    const auto size = map.getCartesianSize2();
    // Same row shift as pvScreenMatrixRead with 1 m of heave, truncated by the cast: (5 + 1) /
    // spacing rows.
    const int rowOffset = static_cast<int>((transducer->m_transDepthMeter + 1.0) / map.getYSpacing());
    for (auto _ : state) {
        std::int64_t shown = 0;
        for (int r = 0; r < size.y; ++r)
            for (int c = 0; c < size.x; ++c)
                if (r - rowOffset > 0)
                    shown += index(map, Tarsil::Vector2<int>(c, r - rowOffset)) >= 0;
        // Keeps the count in use so the compiler can't drop the loops.
        benchmark::DoNotOptimize(shown);
    }
    state.counters["cells"] = static_cast<double>(size.x) * size.y;
    // Items are cells, so the rate reads as cells per second across every iteration.
    state.SetItemsProcessed(state.iterations() * size.x * size.y);
}

void BM_Screen_LinearBaseline(benchmark::State& state)
{
    // Routes indexWith through the linear search that tries every beam.
    screen(state, [](const TransformMap& map, Tarsil::Vector2<int> cell) {
        return map.indexWith(cell, kSamples, [&map](double angle) {
            return hacbench::linearBeamAt(map.GetBeamAngles(), map.GetBeamHalfWidths(), angle);
        });
    });
}

void BM_Screen_Sorted(benchmark::State& state)
{
    // Uses the map's own sorted beam search.
    screen(state, [](const TransformMap& map, Tarsil::Vector2<int> cell) { return map.getIndex(cell, kSamples); });
}

}  // namespace

// Each Arg is the beam count that screen reads through state.range(0).
BENCHMARK(BM_Screen_LinearBaseline)->Arg(10)->Arg(500)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen_Sorted)->Arg(10)->Arg(500)->Arg(6000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
