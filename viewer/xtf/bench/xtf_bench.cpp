// Opening a ~500 MB XTF file (read, then the list rows) and the list rows alone,
// against `cat file > /dev/null` on the same file in the same run (page cache warm
// after the first pass).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "file_bench.h"
#include "xtf_fixture.h"
#include "xtf_format.h"

namespace {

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

}  // namespace

using daskel::bench::BM_CatToDevNull;
BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Usage: xtf_bench [--xtf_bench_file=PATH] [--xtf_bench_mb=N] [benchmark flags].
int main(int argc, char** argv) {
    daskel::bench::RegisterDocumentBenchmarks(daskel::MakeXtfDocument, daskel::MakeXtfView);
    return daskel::bench::RunFileBenchmarks(argc, argv, "xtf_bench", ".xtf", 500, writeBenchFile);
}
