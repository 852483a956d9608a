// Writes a small seed corpus of XTF files into the folder given as argument;
// with --slowest, the slowest inputs found for the fuzzer of inputs up to
// MAX_LEN bytes instead (not seeds: the fuzzer would mutate them again and again).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "s7k_fixture.h"
#include "xtf_fixture.h"

using namespace daskel::fixture;

namespace {

// The file cut to maxLen bytes.
void writeCut(const std::string& path, std::vector<uint8_t> bytes, size_t maxLen) {
    if (bytes.size() > maxLen) bytes.resize(maxLen);
    writeFile(path, bytes);
}

// A packet cut by the file's end is kept at its declared size, its tail zero:
// the last packet of a file can be as large as its kind keeps, whatever the
// bytes given.
XtfPacket declaredLarge(XtfPacket packet, uint32_t size) {
    packet.sizeOverride = size;
    return packet;
}

int writeSlowest(const std::string& dir, size_t maxLen) {
    XtfFileHeader header;
    header.channels[0].channelType = 1;
    header.channels[0].channelName = "PORT";
    // A 7125 bathymetry packet of the largest size kept, carrying a 7006 whose
    // beams fill it: slower than as many attitude packets as fit (the most rows)
    // or a sonar packet of the largest size.
    daskel::fixture::S7kRecord r7006 = record7006(35000, false, false);
    r7006.sizeOverride = 319000;
    const std::vector<uint8_t> record = build7kRecord(r7006);
    writeCut(dir + "/large-7125.xtf",
             buildXtfFile(header, {declaredLarge(carried7125(61, {record.begin(), record.begin() + 200}), 319999)}),
             maxLen);
    // Long lines: as many 7125 snippet packets as fit, each carrying a 7008 of
    // 65,535 samples not held, whose sample numbers make one line of 852 KB.
    const XtfPacket snippet = carried7125(62, build7kRecord(record7008Unheld(65535)));
    std::vector<XtfPacket> snippets;
    while (buildXtfFile(header, snippets).size() + buildXtfPacket(snippet).size() <= maxLen) snippets.push_back(snippet);
    writeFile(dir + "/long-line-7008.xtf", buildXtfFile(header, snippets));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--slowest") return writeSlowest(argv[2], std::strtoul(argv[3], nullptr, 10));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER | --slowest FOLDER MAX_LEN\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    XtfPingHeader ping;
    XtfFileHeader header;
    header.channels[0].channelType = 1;
    header.channels[0].channelName = "PORT";
    const std::vector<uint16_t> ranges = {10, 20, 30};
    const std::vector<std::vector<XtfPacket>> files = {
        {},
        {sonarPacket(ping, {{0, 64, std::vector<uint8_t>(64, 3)}, {1, 64, std::vector<uint8_t>(64, 4)}}),
         positionPacket(5, 1, 2, 3), attitudePacket(6, 1, 2, 3, 4, 5)},
        {pingPacket(2, ping, seaBat13(3, ranges, {0x12, 0x34, 0x56})),
         pingPacket(2, ping, seaBat1819(0x18, 3, ranges, {1, 2, 3}, {4, 5, 6, 7, 8, 9})),
         pingPacket(2, ping, seaBat1819(0x19, 3, ranges, {1, 2}, {4, 5, 6, 7, 8, 9}))},
        {pingPacket(61, ping, build7kRecord(recordWithData(7006, 80, 5, 1))),
         pingPacket(62, ping, build7kRecord(recordWithData(7008, 120, 3, 2)))},
    };
    int n = 0;
    for (const auto& packets : files)
        writeFile(dir + "/seed" + std::to_string(n++) + ".xtf", buildXtfFile(header, packets));
    // Every display, and damaged packets of each kind.
    writeFile(dir + "/views.xtf", buildXtfFile(viewsFileHeader(), viewsPackets()));
    writeFile(dir + "/damaged.xtf", buildXtfFile(header, damagedPackets()));
    return 0;
}
