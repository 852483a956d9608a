// Opening a P2/94 file of 100,000 lines: reading it and listing it, against
// reading its bytes with one fread (the baseline no reader can beat).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "p294_fixture.h"
#include "p294_handler.h"
#include "p294_view.h"
#include "raw_fixture.h"

using namespace daskel;

namespace {

// kLines sets the size of the file and is also the count that each reader benchmark checks.
constexpr int kLines = 100000;

// A file of event blocks: E1000, E1210, E6202, then a T1410, over and over.
const std::string& benchFile() {
    // The lambda runs once per process, on the first call, so every benchmark reuses one file. It
    // is written under TMPDIR, or under /tmp when TMPDIR is unset.
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string p = std::string(tmp ? tmp : "/tmp") + "/p294_bench.294";
        const std::vector<std::string> block = {
            fixture::placeAt({{1, "E1000"}, {7, "LINE 12"}, {24, "1234"}, {33, "REC-77"}, {50, "20260314"}, {59, "120000"}}),
            fixture::placeAt({{1, "E1210"}, {6, "1"}, {8, "VES1"}, {12, "0"}, {13, "60.1234567"}, {25, "5.1234567"},
                              {37, "123.4"}, {43, "1"}, {56, "KALMAN"}}),
            fixture::placeAt({{1, "E6202"}, {6, "VES1"}, {10, "1"}, {11, "60.1234"}, {23, "5.1234"}, {62, "STN1"}}),
            fixture::placeAt({{1, "T1410"}, {6, "1"}, {7, "45.6"}, {13, "1200000"}})};
        std::vector<std::string> lines;
        // With i % 4 the four lines repeat in order; 100,000 lines make 25,000 whole blocks, so
        // the file ends on a T1410 line.
        for (int i = 0; i < kLines; ++i) lines.push_back(block[i % block.size()]);
        fixture::writeTextFile(p, fixture::crlfLines(lines));
        return p;
    }();
    return path;
}

void BM_FreadWholeFile(benchmark::State& state) {
    const std::string& path = benchFile();
    std::vector<char> buffer;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // The size comes from seeking to the end and calling ftell, and the buffer is sized to it
        // before rewinding.
        std::fseek(f, 0, SEEK_END);
        buffer.resize(static_cast<std::size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        // Passing the fread result to DoNotOptimize keeps the read from being optimised away.
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
}
BENCHMARK(BM_FreadWholeFile)->Unit(benchmark::kMillisecond);

void BM_ReadLines(benchmark::State& state) {
    const std::string& path = benchFile();
    RecordingPrompt prompt;
    NullProgress progress;
    for (auto _ : state) {
        // A new handler in each iteration starts empty, and its destruction falls inside the timed
        // loop.
        CP294Handler handler;
        benchmark::DoNotOptimize(handler.ReadFile(path, prompt, progress));
        // Every line read becomes one record, so the count must equal kLines exactly.
        if (handler.RecordCount() != kLines) state.SkipWithError("wrong line count");
    }
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

void BM_ReadAndList(benchmark::State& state) {
    const std::string& path = benchFile();
    RecordingPrompt prompt;
    NullProgressHost progress;
    NullSink sink;
    for (auto _ : state) {
        // Serialize reads the file, and OnInitialUpdate then fills the list, so each iteration
        // times both the read and the listing.
        CP294DaskelDoc doc(std::make_unique<CP294Handler>());
        doc.Serialize(path, prompt, progress);
        CP294Daskel view(doc, sink, prompt, progress);
        view.OnInitialUpdate();
        // The view makes one row per stored line, whatever the line's first character.
        if (view.Rows().size() != kLines) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_ReadAndList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
