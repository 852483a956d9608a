// Reading a generated 256 MB EM file and building its list rows, against
// `cat file > /dev/null` on the same file in the same run (page cache warm after the first pass).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "em_fixture.h"
#include "em_format.h"
#include "em_handler.h"
#include "em_view.h"
#include "file_bench.h"

namespace {

using namespace daskel::fixture;

using daskel::bench::g_bytes;
using daskel::bench::g_path;

// A survey's mix: depth and raw range datagrams of 50 to 400 beams, attitude, heading,
// position, height, sound speed and a few others, from about 30 bytes to 6 KB.
void writeBenchFile(const std::string& path, uint64_t target) {
    std::mt19937 rng(17);
    std::vector<std::vector<uint8_t>> pool;
    for (int i = 0; i < 16; ++i) {
        const int beams = 50 + static_cast<int>(rng() % 351);
        pool.push_back(buildEmDatagram(depthDatagram(beams, i), EmOrder::Little));
        pool.push_back(buildEmDatagram(rawRangeAngleDatagram(1 + i % 8, beams, i), EmOrder::Little));
        pool.push_back(buildEmDatagram(attitudeDatagram(100, i), EmOrder::Little));
        pool.push_back(buildEmDatagram(positionDatagram(-91000000 * i, 5 * i), EmOrder::Little));
        pool.push_back(buildEmDatagram(headingDatagram(40, i), EmOrder::Little));
        pool.push_back(buildEmDatagram(heightDatagram(i, 1), EmOrder::Little));
        pool.push_back(buildEmDatagram(otherDatagram("1RCXYN"[i % 6], 20 + i * 30), EmOrder::Little));
    }
    pool.push_back(buildEmDatagram(soundSpeedProfileDatagram(200), EmOrder::Little));
    pool.push_back(buildEmDatagram(surfaceSoundSpeedDatagram(100), EmOrder::Little));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    uint64_t written = 0;
    for (uint32_t n = 0; written < target; ++n) {
        std::vector<uint8_t>& d = pool[rng() % pool.size()];
        const uint32_t ms = n * 37 % 86400000;
        for (int b = 0; b < 4; ++b) d[12 + b] = static_cast<uint8_t>(ms >> (8 * b));
        if (std::fwrite(d.data(), 1, d.size(), f) != d.size()) {
            std::perror(path.c_str());
            std::exit(1);
        }
        written += d.size();
    }
    std::fclose(f);
}

void BM_ReadFile(benchmark::State& state) {
    size_t records = 0;
    for (auto _ : state) {
        auto handler = std::make_unique<daskel::CEM3Handler>(nullptr, nullptr);
        bool swap = false;
        if (!handler->ReadFile(g_path, swap, daskel::bench::g_prompt, daskel::bench::g_progress))
            state.SkipWithError("read failed");
        records = handler->records().size();
        state.PauseTiming();
        handler.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
    state.counters["records"] = static_cast<double>(records);
}

}  // namespace

using daskel::bench::BM_CatToDevNull;
BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Usage: em_bench [--em_bench_file=PATH] [--em_bench_mb=N] [benchmark flags].
int main(int argc, char** argv) {
    daskel::bench::RegisterDocumentBenchmarks(daskel::MakeEmDocument, daskel::MakeEmView);
    return daskel::bench::RunFileBenchmarks(argc, argv, "em_bench", ".all", 256, writeBenchFile);
}
