// Writes a small seed corpus of XTF files into the folder given as argument.
#include <cstdio>
#include <string>
#include <vector>

#include "s7k_fixture.h"
#include "xtf_fixture.h"

using namespace daskel::fixture;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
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
