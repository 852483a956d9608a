// Writes a small seed corpus of 7k files into the folder given as argument.
#include <cstdio>
#include <string>
#include <vector>

#include "s7k_fixture.h"

using daskel::fixture::S7kRecord;

namespace {

S7kRecord record(uint32_t type, size_t dataBytes, size_t optionalBytes = 0) {
    S7kRecord r = daskel::fixture::recordWithData(type, dataBytes, 13, static_cast<uint8_t>(type));
    for (size_t i = 0; i < optionalBytes; ++i) r.optional.push_back(static_cast<uint8_t>(i));
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::vector<S7kRecord>> files = {
        {record(7200, 300), record(7000, 156), record(7004, 12 + 16 * 8)},
        {record(7001, 1)},
        {record(7006, 200, 40), record(7027, 120, 16), record(7008, 300, 64)},
        {record(1003, 37), record(1015, 40), record(1016, 1 + 12 * 4)},
        {record(7030, 600), record(7019, 92 + 40), record(7057, 200), record(7058, 200, 20)},
        {record(7041, 100), record(7068, 120), record(1010, 60), record(7007, 150)},
    };
    // Well-formed records of every decoded type, counts agreeing with sizes, so that
    // mutations start inside each display rather than at its first field.
    files.push_back(daskel::fixture::decodedRecords());
    files.push_back({daskel::fixture::record7027(3, 0, true), daskel::fixture::record7008({{1, 4}, {2, 4}}, 1, 34, true),
                     daskel::fixture::record7041(1, {5}), daskel::fixture::record7057(3, 8)});
    files[1][0].flags = 0;
    int n = 0;
    for (const auto& records : files) {
        daskel::fixture::writeFile(dir + "/seed" + std::to_string(n++) + ".s7k", daskel::fixture::build7kFile(records));
    }
    return 0;
}
