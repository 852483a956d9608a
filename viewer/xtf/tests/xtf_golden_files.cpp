// Writes the XTF files whose daskel-dump transcripts are kept as golden files.
#include <cstdio>
#include <string>

#include "s7k_fixture.h"
#include "xtf_fixture.h"

using namespace daskel::fixture;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    writeFile(dir + "/views.xtf", buildXtfFile(viewsFileHeader(), viewsPackets()));
    writeFile(dir + "/damaged.xtf", buildXtfFile(XtfFileHeader{}, damagedPackets()));
    // No packet at all: the header row alone.
    writeFile(dir + "/empty.xtf", buildXtfFile(XtfFileHeader{}, {}));
    return 0;
}
