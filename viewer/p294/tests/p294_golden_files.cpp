// Writes the P2/94 file whose daskel-dump transcripts are kept as golden files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "p294_fixture.h"
#include "raw_fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    return daskel::fixture::writeTextFile(std::string(argv[1]) + "/sample.294", daskel::fixture::sampleP294File()) ? 0 : 1;
}
