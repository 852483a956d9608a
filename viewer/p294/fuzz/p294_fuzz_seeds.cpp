// Writes a small seed corpus of P2/94 files into the folder given as argument;
// with --slowest, the slowest inputs found for the fuzzer of inputs up to
// MAX_LEN bytes instead (not seeds: the fuzzer would mutate them again and again).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "p294_fixture.h"
#include "raw_fixture.h"

using namespace daskel::fixture;

namespace {

int writeSlowest(const std::string& dir, size_t maxLen) {
    // The most lines that are records: "E", each listed and shown with its hex dump
    // (slower than as many empty lines).
    if (!writeTextFile(dir + "/E-lines.294", repeatedLine("E\n", maxLen))) return 1;
    // Long lines: records of the longest a line can be (4,095 bytes with its end).
    if (!writeTextFile(dir + "/long-lines.294", repeatedLine("E" + std::string(4093, '1') + "\n", maxLen))) return 1;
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
    const std::vector<std::string> files = {
        sampleP294File(),
        crlfLines({placeAt({{1, "E1400"}, {6, "1"}, {7, "45.6"}, {21, "2"}, {66, "5"}, {67, "99.9"}}), "H011"}),
        placeAt({{1, "T1700"}, {6, "1"}, {7, "1.5"}, {49, "1200000"}}) + "\n" + std::string(1200, 'E') + "\n",
    };
    int n = 0;
    for (const std::string& bytes : files)
        if (!writeTextFile(dir + "/seed" + std::to_string(n++) + ".294", bytes)) return 1;
    return 0;
}
