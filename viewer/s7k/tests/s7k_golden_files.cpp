// Writes the 7k files whose daskel-dump transcripts are kept as golden files.
#include <cstdio>
#include <string>
#include <vector>

#include "s7k_fixture.h"

using namespace daskel::fixture;

namespace {

S7kRecord record(uint32_t type, size_t dataBytes) { return recordWithData(type, dataBytes, 11, 3); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];

    // Every header field distinct, a checksum right and wrong, short and long data sections.
    std::vector<S7kRecord> mixed;
    S7kRecord header = record(7200, 24);
    header.year = 2024;
    header.day = 366;
    header.seconds = 59.999f;
    header.hours = 23;
    header.minutes = 59;
    header.offsetToData = 60;
    header.deviceId = 7150;
    header.reserved40 = 40;
    header.systemEnum = 2;
    header.recordCounter = 4294967295u;
    header.reserved50 = 50;
    header.reserved52 = 52;
    header.totalFragments = 3;
    header.fragmentNumber = 1;
    header.dataFormatVersion = 65535;
    mixed.push_back(header);
    S7kRecord noSum = record(7001, 2);  // size 70: six bytes shown
    noSum.flags = 0;
    noSum.day = 1;
    noSum.seconds = 0.0f;
    noSum.hours = 0;
    noSum.minutes = 0;
    mixed.push_back(noSum);
    S7kRecord withOptional = record(7503, 30);
    withOptional.optional = {1, 2, 3, 4, 5, 6, 7, 8};
    withOptional.optionalDataId = 7503;
    mixed.push_back(withOptional);
    S7kRecord wrongSum = record(1003, 37);
    wrongSum.checksumOverride = 12345;
    mixed.push_back(wrongSum);
    mixed.push_back(record(0x80000001u, 4));  // a type beyond the int range, shown through "%d"

    // Two good records, then a header that fails its test.
    std::vector<S7kRecord> damaged = {record(7000, 156), record(7004, 8)};
    S7kRecord bad = record(7006, 8);
    bad.minutes = 60;
    damaged.push_back(bad);

    // A data section cut short by the end of the file.
    std::vector<uint8_t> cut = build7kFile({record(7000, 10), record(7008, 400)});
    cut.resize(cut.size() - 100);

    try {
        replaceFile(dir + "/mixed.s7k", build7kFile(mixed));
        replaceFile(dir + "/damaged.s7k", build7kFile(damaged));
        replaceFile(dir + "/cut.s7k", cut);
        // One small well-formed record of each decoded type.
        replaceFile(dir + "/decoded.s7k", build7kFile(decodedRecords()));
        // The other layouts of the sonar data records: every sample width, both orders.
        const std::vector<WaterColumnBeam> beams = {{5, 3}, {6, 4}};
        replaceFile(dir + "/layouts.s7k",
                  build7kFile({record7006(2, false, false), record7027(2, 18, false), record7027(1, 22, false),
                               record7007(21, 2), record7007(2, 4), record7057(2, 8), record7057(1, 3),
                               record7041(2, {2, 3}), record7068(1, 2, 2), record7008(beams, 0, 2, false),
                               record7008(beams, 0, 34, true), record7008(beams, 1, 1, false),
                               record7008(beams, 1, 2, true), record7008(beams, 1, 34, false),
                               record7008(beams, 0, 0x11, true), record7058({{7, 3, 1}, {9, 2, 5}}, false)}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
