// Writes a small seed corpus of text logs into the folder given as argument;
// with --slowest, the slowest inputs found for the fuzzer of inputs up to
// MAX_LEN bytes instead (not seeds: the fuzzer would mutate them again and again).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "raw_fixture.h"

using namespace daskel::fixture;

namespace {

int writeSlowest(const std::string& dir, size_t maxLen) {
    // The most lines: empty ones, each listed and shown with its hex dump (slower
    // than as many lines of one field, or of the records 105, 410, 889, 1020 or 1405).
    if (!writeTextFile(dir + "/empty-lines.raw", repeatedLine("\n", maxLen))) return 1;
    // Long lines: odometer lines of the longest a line can be (4,095 bytes with
    // its end), all commas, whose display writes a pair of fields for every two
    // of them, each found from the line's start.
    if (!writeTextFile(dir + "/long-lines.raw", repeatedLine("311" + std::string(4091, ',') + "\n", maxLen))) return 1;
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
    // LF-only and CR-ended lines, a line that begins with a NUL, then a line longer than the buffer.
    static const char kMixed[] = "372,ECHO1,12:00:01.5,35.2\n\0skipped\n105,,999\r";
    const std::vector<std::string> files = {
        crlfLines({"105,12:00:00,410,GYRO1,1,0.5", "410,GYRO1,12:00:01,181.5,0,0.1", "H header text"}),
        crlfLines({"1405,DEPTH1,12:00:00,0.1,10.5,1.05,0.2,11.0,1.10", "1401,CP1,t,0.1,10.5,1.05,0.2,11.0,1.10"}),
        crlfLines({"311,ODO1,t1,d1,t2,d2,t3,d3,dt", "889,MRU,t,1,2,3,4,5,6,7,8,9,10", "1020,MB,t,1,2,3,4,5,6,7,8,9,10,11,12"}),
        crlfLines({"1112,CTD,t,1,2,3,4,5,6,7,8,9,10,11,12", "1012,DHSS,t,1,2,3,4,5,6,7,8,9", "351,V,e,1,2,12:00:03,4,5,6"}),
        std::string(kMixed, sizeof kMixed - 1) + std::string(5000, 'x') + "\n",
    };
    int n = 0;
    for (const std::string& bytes : files)
        if (!writeTextFile(dir + "/seed" + std::to_string(n++) + ".raw", bytes)) return 1;
    return 0;
}
