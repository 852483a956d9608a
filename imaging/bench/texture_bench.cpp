// The texture segmentations on a 1024 x 1024 uint8 image with two classes,
// L = 16, W = 8: each window's co-occurrence matrix (and histogram) recounted
// from the window (the baseline) against the one that follows the window,
// with and without smoothing, and the multi-feature segmentation with two
// co-occurrence features and one histogram feature.
// Run build/imaging/texture_bench (imaging/bench/run-bench runs it too).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "imaging/segmentation.h"
#include "imaging/texture.h"

namespace {

using namespace imaging;

// The image is stored column by column: sample (r, c) sits at r + c * M, as the scene loop indexes
// it.
constexpr std::int64_t M = 1024, N = 1024;
constexpr std::int32_t L = 16, W = 8, nbins = 16;

// Built once and shared by every benchmark; each ReferenceEntry points into refs or hists, so
// those vectors must stay unchanged while the entries are in use.
struct Scene {
    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(M * N);
    std::vector<float> feature = std::vector<float>(M * N);
    std::vector<std::vector<float>> refs;
    std::vector<std::vector<double>> hists;
    std::vector<ReferenceEntry> entries, histEntries;
    std::vector<FeatureImage> features;

    Scene()
    {
        // Class 1: levels drift slowly down the columns; class 2: independent levels.
        std::mt19937 rng(11);
        // Class 2 draws each level independently from 1 to L.
        std::uniform_int_distribution<int> level(1, L);
        // Each row raises the class 1 drift with probability 0.2, so a class 1 column changes
        // level on about one row in five.
        std::bernoulli_distribution step(0.2);
        for (std::int64_t c = 0; c < N; ++c) {
            int drift = 0;
            for (std::int64_t r = 0; r < M; ++r) {
                drift += step(rng) ? 1 : 0;
                const std::size_t i = static_cast<std::size_t>(r + c * M);
                // Columns below N / 2 = 512 hold class 1, the rest class 2; a drift of 17, for
                // example, gives 1 + 17 % 16 = 2, so levels stay in 1..L.
                image[i] = static_cast<std::uint8_t>(c < N / 2 ? 1 + drift % L : level(rng));
                // The feature image halves each level, giving values from 0.5 to 8.
                feature[i] = static_cast<float>(image[i]) * 0.5f;
            }
        }
        // References: codes 1 (dr 1) and 2 (dc 1) of classes 1 and 2, entry (k*D) + c-1.
        for (std::int64_t first : {100, 700})
            for (const auto& d : {std::pair{1, 0}, std::pair{0, 1}}) {
                std::vector<float> G(L * L, 0.0f);
                // Offsetting by first * M starts at column first; refs ends up ordered class 1
                // code 1, class 1 code 2, class 2 code 1, class 2 code 2.
                cooccurrenceMatrix(image.data() + first * M, M, 100, d.first, d.second, L, G.data());
                refs.push_back(G);
            }
        for (const auto& r : refs)
            entries.push_back({r.data(), L, L * L});
        for (std::int64_t first : {150, 750}) {
            std::vector<float> h(nbins);
            // Histograms come from the feature image at columns 150 and 750, one per class, and
            // are widened to double for the reference entries.
            windowHistogram(feature.data(), M, N, M, first, nbins, h.data());
            hists.emplace_back(h.begin(), h.end());
        }
        for (const auto& h : hists)
            histEntries.push_back({h.data(), 1, nbins});
        features.push_back({feature.data(), M});
    }
};

const Scene& scene()
{
    // The function-local static builds the scene on the first call, before any timed loop starts,
    // and reuses it afterwards.
    static const Scene s;
    return s;
}

void run(benchmark::State& state, bool recount, bool smooth)
{
    const Scene& s = scene();
    const std::vector<ReferenceEntry> refs{s.entries[0], s.entries[2]};  // code 1 of each class
    SegmentationInput in;
    in.image = s.image.data();
    in.M = M;
    in.N = N;
    in.params.levels = L;
    in.params.dr = 1;
    // Must match the number of entries in refs, one per class.
    in.params.classCount = 2;
    in.params.t1 = 100.0f;
    in.params.halfWindow = W;
    in.params.smooth = smooth ? 1 : 0;
    in.references = refs.data();
    // true recounts each window from scratch (the baseline); false follows the window as it moves.
    in.recount = recount;
    std::vector<std::uint8_t> label(N);
    std::vector<float> d1(N), margin(N);
    // Each iteration classifies all N columns, writing one label, best distance and margin per
    // column.
    for (auto _ : state) {
        classifyColumns(in, {label.data(), d1.data(), margin.data()}, 0, N);
        // Keeps the compiler from discarding the distances as unused.
        benchmark::DoNotOptimize(d1.data());
    }
    // An iteration-invariant rate multiplies N by the iteration count and divides by the elapsed
    // time, giving columns per second.
    state.counters["columns/s"] = benchmark::Counter(static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate);
}

void runMulti(benchmark::State& state, bool recount)
{
    const Scene& s = scene();
    // Three features, two co-occurrence codes and one histogram code, each with one weight below.
    const std::vector<std::uint8_t> codes{1, 2, 3};
    const std::vector<std::uint8_t> displacements{0, 1, 1, 0};  // (dc, dr) of codes 1 and 2
    const std::vector<float> weights{1.0f, 1.0f, 0.5f};
    MultiFeatureInput in;
    in.image = s.image.data();
    in.M = M;
    in.N = N;
    in.params.levels = L;
    in.params.classCount = 2;
    in.params.t1 = 100.0f;
    in.params.halfWindow = W;
    in.codes = codes.data();
    in.featureCount = 3;
    in.weights = weights.data();
    in.weightCount = 3;
    in.cooccurrenceCodes = 2;
    in.displacements = displacements.data();
    in.displacementRows = 2;
    in.featureImages = s.features.data();
    in.featureImageCount = 1;
    in.nbins = nbins;
    // All four co-occurrence references are passed, two per class.
    in.cooccurrenceRefs = s.entries.data();
    in.referenceRows = 2;
    in.histogramRefs = s.histEntries.data();
    in.recount = recount;
    std::vector<std::uint8_t> label(N);
    std::vector<float> d1(N), margin(N);
    for (auto _ : state) {
        classifyColumnsMultiFeature(in, {label.data(), d1.data(), margin.data()}, 0, N);
        benchmark::DoNotOptimize(d1.data());
    }
    state.counters["columns/s"] = benchmark::Counter(static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SingleFeature_Recount(benchmark::State& state) { run(state, true, false); }
void BM_SingleFeature_Sliding(benchmark::State& state) { run(state, false, false); }
void BM_SingleFeatureSmoothed_Recount(benchmark::State& state) { run(state, true, true); }
void BM_SingleFeatureSmoothed_Sliding(benchmark::State& state) { run(state, false, true); }
void BM_MultiFeature_Recount(benchmark::State& state) { runMulti(state, true); }
void BM_MultiFeature_Sliding(benchmark::State& state) { runMulti(state, false); }

BENCHMARK(BM_SingleFeature_Recount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleFeature_Sliding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleFeatureSmoothed_Recount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleFeatureSmoothed_Sliding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiFeature_Recount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiFeature_Sliding)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
