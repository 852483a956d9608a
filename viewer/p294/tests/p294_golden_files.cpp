// Writes the P2/94 file whose daskel-dump transcripts are kept as golden files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "p294_fixture.h"
#include "s7k_fixture.h"

// Takes exactly one argument, the output folder; any other count prints the usage and exits with
// 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Parent folders are created as well.
    std::filesystem::create_directories(argv[1]);
    const std::string text = daskel::fixture::sampleP294File();
    // A failed write arrives as a runtime_error, whose message is printed before exiting with 1.
    try {
        daskel::fixture::replaceFile(std::string(argv[1]) + "/sample.294", std::vector<uint8_t>(text.begin(), text.end()));
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
