// Reading a generated 256 MB EM file and building its list rows, against
// `cat file > /dev/null` on the same file in the same run (page cache warm after the first pass).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "daskel/Testing.h"
#include "em_fixture.h"
#include "em_format.h"
#include "em_handler.h"
#include "em_view.h"

namespace {

using namespace daskel::fixture;

std::string g_path;
uint64_t g_bytes = 0;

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

void BM_ReadFile(benchmark::State& state) {
    size_t records = 0;
    for (auto _ : state) {
        auto handler = std::make_unique<daskel::CEM3Handler>(nullptr, nullptr);
        bool swap = false;
        if (!handler->ReadFile(g_path, swap, g_prompt, g_progress)) state.SkipWithError("read failed");
        records = handler->records().size();
        state.PauseTiming();
        handler.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
    state.counters["records"] = static_cast<double>(records);
}

// What opening a document costs: the read, then the view's list rows.
void BM_ReadFileAndFillList(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        std::unique_ptr<daskel::CDaskelDoc> doc = daskel::MakeEmDocument();
        if (!doc->LoadFile(g_path, g_prompt, g_progressHost)) state.SkipWithError("read failed");
        auto view = std::make_unique<daskel::CEM3Daskel>(*doc, g_sink, g_prompt, g_progressHost);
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

// The list rows alone, datagrams already in memory; reported per million rows.
void BM_FillList(benchmark::State& state) {
    std::unique_ptr<daskel::CDaskelDoc> doc = daskel::MakeEmDocument();
    doc->LoadFile(g_path, g_prompt, g_progressHost);
    daskel::CEM3Daskel view(*doc, g_sink, g_prompt, g_progressHost);
    for (auto _ : state) view.FillList();
    const double rows = static_cast<double>(view.Rows().size());
    state.counters["rows"] = rows;
    state.counters["s_per_million_rows"] =
        benchmark::Counter(rows / 1e6 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadFileAndFillList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Usage: em_bench [--em_bench_file=PATH] [--em_bench_mb=N] [benchmark flags].
// The file is generated, warmed once by cat, and deleted at the end.
int main(int argc, char** argv) {
    std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    g_path = dir + "/em_bench_" + std::to_string(getpid()) + ".all";
    uint64_t megabytes = 256;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--em_bench_file=", 0) == 0) g_path = a.substr(16);
        else if (a.rfind("--em_bench_mb=", 0) == 0) megabytes = std::strtoull(a.c_str() + 14, nullptr, 10);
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
