// Reading a ~1 GB 7k file and building its list rows, against `cat file > /dev/null`
// on the same file in the same run (page cache warm after the first pass).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "file_bench.h"
#include "record_store.h"
#include "s7k_fixture.h"
#include "s7k_format.h"
#include "s7k_handler.h"
#include "s7k_view.h"

namespace {

using daskel::bench::g_bytes;
using daskel::bench::g_path;

// Mixed record sizes from 65 bytes to about 16 KB, averaging about 1 KB,
// written in pieces so that the generator itself holds little.
void writeBenchFile(const std::string& path, uint64_t target) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::mt19937 rng(7);
    const uint32_t types[] = {7000, 7004, 7006, 7027, 7008, 7200, 1003, 1015, 1016, 7001};
    uint64_t written = 0;
    uint32_t n = 0;
    while (written < target) {
        daskel::fixture::S7kRecord r;
        r.type = types[rng() % 10];
        const uint32_t pick = rng() % 100;
        const uint32_t dataBytes = pick < 60 ? rng() % 256 + 1 : pick < 97 ? rng() % 2048 + 1 : rng() % 16384 + 1;
        r.data.assign(dataBytes, static_cast<uint8_t>(n));
        r.day = static_cast<uint16_t>(n % 366 + 1);
        r.hours = static_cast<uint8_t>(n % 24);
        r.minutes = static_cast<uint8_t>(n % 60);
        r.seconds = static_cast<float>(n % 6000) / 100.0f;
        const std::vector<uint8_t> bytes = daskel::fixture::build7kRecord(r);
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::perror(path.c_str());
            std::exit(1);
        }
        written += bytes.size();
        ++n;
    }
    std::fclose(f);
}

// Writing every page of fresh memory of the file's size: the floor of any
// reader that keeps the whole file in memory.
void BM_TouchFreshMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto store = std::make_unique<daskel::RecordStore>();
        uint64_t left = g_bytes;
        while (left > 0) {
            const uint64_t n = left < (uint64_t(4) << 20) ? left : (uint64_t(4) << 20);
            uint8_t* p = store->allocate(n, left);
            for (uint64_t i = 0; i < n; i += 4096) p[i] = 1;
            benchmark::DoNotOptimize(p);
            left -= n;
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
}

void BM_ReadFile(benchmark::State& state) {
    size_t records = 0;
    for (auto _ : state) {
        auto handler = std::make_unique<daskel::C7kHandler>();
        if (!handler->ReadFile(g_path, daskel::bench::g_prompt, daskel::bench::g_progress))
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
BENCHMARK(BM_TouchFreshMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Usage: s7k_bench [--s7k_bench_file=PATH] [--s7k_bench_mb=N] [benchmark flags].
int main(int argc, char** argv) {
    daskel::bench::RegisterDocumentBenchmarks(daskel::MakeS7kDocument, daskel::MakeS7kView);
    return daskel::bench::RunFileBenchmarks(argc, argv, "s7k_bench", ".s7k", 1024, writeBenchFile);
}
