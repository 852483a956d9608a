// Writes a small seed corpus of 7k files into the folder given as argument;
// with --slowest, the slowest inputs found for the fuzzer of inputs up to
// MAX_LEN bytes instead (not seeds: the fuzzer would mutate them again and again).
#include <cstdio>
#include <cstdlib>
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

// A 7027 of `entries` entries of size 0: every row reads the same 16 bytes
// held after the fixed fields, and the display stops at the rows' cap.
S7kRecord sizeZero7027(uint32_t entries) {
    S7kRecord r = daskel::fixture::record7027(1, 16, false);
    for (int i = 0; i < 4; ++i) {
        r.data[14 + i] = static_cast<uint8_t>(entries >> (8 * i));  // Number of Receiver Beams
        r.data[18 + i] = 0;                                        // Data Field Size
    }
    return r;
}

// sizeZero7027 whose entry holds the widest detection point and angle there
// are (-FLT_MAX, at entry offsets 2 and 6): every row writes them in full, the
// costliest values a row can show.
S7kRecord hugeFloat7027(uint32_t entries) {
    S7kRecord r = sizeZero7027(entries);
    for (size_t at : {99 + 2, 99 + 6}) daskel::fixture::setU32(r.data, at, 0xFF7FFFFFu);
    return r;
}

// `records`, then as many copies of `more` as fit in maxLen bytes.
std::vector<S7kRecord> fillWith(std::vector<S7kRecord> records, const S7kRecord& more, size_t maxLen) {
    const size_t size = daskel::fixture::build7kRecord(more).size();
    while (daskel::fixture::build7kFile(records).size() + size <= maxLen) records.push_back(more);
    return records;
}

void write(const std::string& path, const std::vector<S7kRecord>& records) {
    daskel::fixture::writeFile(path, daskel::fixture::build7kFile(records));
}

int writeSlowest(const std::string& dir, size_t maxLen) {
    const S7kRecord fullCap = sizeZero7027(65536);
    const S7kRecord hugeFloat = hugeFloat7027(65536);
    // As many 7027 at the rows' cap as fit: the most work a character (2.7
    // million characters a display).
    write(dir + "/full-cap-7027.s7k", fillWith({}, fullCap, maxLen));
    // Costly values: 7027 at the rows' cap of the widest floats, the costliest
    // display there is (7.8 million characters).
    write(dir + "/huge-float-7027.s7k", fillWith({}, hugeFloat, maxLen));
    // A 7027 of 16,384 rows and one at the rows' cap, whose three displays (the
    // first one's by both reads) end a little below the fuzzer's character
    // bound (4.0 of 4.2 million), then huge-float-7027: the costliest display
    // crosses the bound.
    write(dir + "/below-bound-7027.s7k", fillWith({sizeZero7027(16384), fullCap}, hugeFloat, maxLen));
    // Long lines: records of 90 and 108 bytes whose displays write one line of
    // 852 KB each, the beam numbers of a 7068 of 65,535 beams and the sample
    // numbers of a 7008 of 65,535 samples (not held).
    write(dir + "/long-line-7068.s7k", fillWith({}, daskel::fixture::record7068(65535, 1, 0), maxLen));
    write(dir + "/long-line-7008.s7k", fillWith({}, daskel::fixture::record7008Unheld(65535), maxLen));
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
