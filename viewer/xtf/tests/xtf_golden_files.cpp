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
    replaceFile(dir + "/views.xtf", buildXtfFile(viewsFileHeader(), viewsPackets()));
    replaceFile(dir + "/damaged.xtf", buildXtfFile(XtfFileHeader{}, damagedPackets()));
    // No packet at all: the header row alone.
    replaceFile(dir + "/empty.xtf", buildXtfFile(XtfFileHeader{}, {}));
    return 0;
}
