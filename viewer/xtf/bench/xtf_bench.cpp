// Opening a ~500 MB XTF file (read, list rows, header shown), against
// `cat file > /dev/null` on the same file in the same run (page cache warm after the first pass).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "daskel/Testing.h"
#include "xtf_fixture.h"
#include "xtf_format.h"
#include "xtf_handler.h"

namespace {

std::string g_path;
uint64_t g_bytes = 0;

// Packets as a side-scan survey writes them: 4480-byte sonar pings of two channels of
// 1024 two-byte samples, each followed by an attitude packet, every fourth by a position packet.
void writeBenchFile(const std::string& path, uint64_t target) {
    using namespace daskel::fixture;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    XtfFileHeader header;
    header.sonarChannels = 2;
    for (int c = 0; c < 2; ++c) {
        header.channels[static_cast<size_t>(c)].channelType = static_cast<uint8_t>(c + 1);
        header.channels[static_cast<size_t>(c)].bytesPerSample = 2;
    }
    std::vector<uint8_t> bytes = buildXtfFileHeader(header);
    uint64_t written = 0;
    for (uint32_t n = 0; written < target; ++n) {
        XtfPingHeader ping;
        ping.timeTag = n * 125;
        ping.pingNumber = n;
        ping.second = static_cast<uint8_t>(n % 60);
        const std::vector<uint8_t> samples(2048, static_cast<uint8_t>(n));
        std::vector<XtfPacket> packets = {sonarPacket(ping, {{0, 1024, samples}, {1, 1024, samples}}),
                                          attitudePacket(n * 125 + 1, 1, 2, 3, 4, 5)};
        if (n % 4 == 0) packets.push_back(positionPacket(n * 125 + 2, 1, 2, 3));
        for (const XtfPacket& p : packets) {
            const std::vector<uint8_t> b = buildXtfPacket(p);
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::perror(path.c_str());
            std::exit(1);
        }
        written += bytes.size();
        bytes.clear();
    }
    std::fclose(f);
}

daskel::RecordingPrompt g_prompt;
daskel::NullProgressHost g_progressHost;
daskel::PlainTextSink g_sink;

void BM_CatToDevNull(benchmark::State& state) {
    const std::string command = "cat '" + g_path + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
}

// The reader alone: the file header and a copy of every packet.
void BM_ReadFile(benchmark::State& state) {
    daskel::NullProgress progress;
    size_t packets = 0;
    for (auto _ : state) {
        auto handler = std::make_unique<daskel::CXtfHandler>();
        if (!handler->ReadFile(g_path, g_prompt, progress)) state.SkipWithError("read failed");
        packets = handler->sonarList().size() + handler->attitudeList().size() + handler->positionList().size();
        state.PauseTiming();
        handler.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
    state.counters["packets"] = static_cast<double>(packets);
}

// What opening a document costs: the read, then the view's list rows and the header shown.
// Closing it (freeing packets and rows) is left out of the time.
void BM_OpenAndFillList(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        std::unique_ptr<daskel::CDaskelDoc> doc = daskel::MakeXtfDocument();
        if (!doc->LoadFile(g_path, g_prompt, g_progressHost)) state.SkipWithError("read failed");
        std::unique_ptr<daskel::CBaseDaskel> view = daskel::MakeXtfView(*doc, g_sink, g_prompt, g_progressHost);
        view->OnInitialUpdate();
        rows = view->Rows().size();
        state.PauseTiming();
        view.reset();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
    state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenAndFillList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Usage: xtf_bench [--xtf_bench_mb=N] [benchmark flags].
// The file is generated in $TMPDIR, warmed once by cat, and deleted at the end.
int main(int argc, char** argv) {
    const std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    g_path = dir + "/xtf_bench_" + std::to_string(getpid()) + ".xtf";
    uint64_t megabytes = 500;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--xtf_bench_mb=", 0) == 0) megabytes = std::strtoull(a.c_str() + 15, nullptr, 10);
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
