// Reading a ~1 GB 7k file and building its list rows, against `cat file > /dev/null`
// on the same file in the same run (page cache warm after the first pass).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "daskel/Testing.h"
#include "record_store.h"
#include "s7k_fixture.h"
#include "s7k_format.h"
#include "s7k_handler.h"
#include "s7k_view.h"

namespace {

std::string g_path;
uint64_t g_bytes = 0;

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

class SilentPrompt : public daskel::Prompt {
public:
    void Message(const std::string&, daskel::MessageIcon) override {}
    daskel::Answer OkCancel(const std::string&) override { return daskel::Answer::Ok; }
};

SilentPrompt g_prompt;
daskel::NullProgress g_progress;
daskel::NullProgressHost g_progressHost;
daskel::NullSink g_sink;

void BM_CatToDevNull(benchmark::State& state) {
    const std::string command = "cat '" + g_path + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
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
        if (!handler->ReadFile(g_path, g_prompt, g_progress)) state.SkipWithError("read failed");
        records = handler->records().size();
        state.PauseTiming();
        handler.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
    state.counters["records"] = static_cast<double>(records);
}

// What opening a document costs: the read, then the view's list rows.
// Closing it (freeing records and rows) is left out of the time.
void BM_ReadFileAndFillList(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        std::unique_ptr<daskel::CDaskelDoc> doc = daskel::MakeS7kDocument();
        if (!doc->LoadFile(g_path, g_prompt, g_progressHost)) state.SkipWithError("read failed");
        auto view = std::make_unique<daskel::C7kDaskel>(*doc, g_sink, g_prompt, g_progressHost);
        view->FillList();
        rows = view->Rows().size();
        state.PauseTiming();
        view.reset();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
    state.counters["rows"] = static_cast<double>(rows);
}

// The list rows alone, records already in memory; reported per million rows.
void BM_FillList(benchmark::State& state) {
    std::unique_ptr<daskel::CDaskelDoc> doc = daskel::MakeS7kDocument();
    doc->LoadFile(g_path, g_prompt, g_progressHost);
    daskel::C7kDaskel view(*doc, g_sink, g_prompt, g_progressHost);
    for (auto _ : state) view.FillList();
    const double rows = static_cast<double>(view.Rows().size());
    state.counters["rows"] = rows;
    state.counters["s_per_million_rows"] =
        benchmark::Counter(rows / 1e6 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TouchFreshMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadFileAndFillList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Usage: s7k_bench [--s7k_bench_file=PATH] [--s7k_bench_mb=N] [benchmark flags].
// The file is generated, warmed once by cat, and deleted at the end.
int main(int argc, char** argv) {
    std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    g_path = dir + "/s7k_bench_" + std::to_string(getpid()) + ".s7k";
    uint64_t megabytes = 1024;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--s7k_bench_file=", 0) == 0) g_path = a.substr(17);
        else if (a.rfind("--s7k_bench_mb=", 0) == 0) megabytes = std::strtoull(a.c_str() + 15, nullptr, 10);
        else argv[kept++] = argv[i];
    }
    argc = kept;
    writeBenchFile(g_path, megabytes << 20);
    struct stat st;
    stat(g_path.c_str(), &st);
    g_bytes = static_cast<uint64_t>(st.st_size);
    std::system(("cat '" + g_path + "' > /dev/null").c_str());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(g_path.c_str());
    return 0;
}
