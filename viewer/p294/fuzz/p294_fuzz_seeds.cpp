// Writes a small seed corpus of P2/94 files into the folder given as argument.
#include <cstdio>
#include <string>
#include <vector>

#include "p294_fixture.h"
#include "raw_fixture.h"

using namespace daskel::fixture;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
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
