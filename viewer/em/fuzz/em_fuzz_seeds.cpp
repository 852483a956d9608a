// Writes a small seed corpus of EM files, in both byte orders, into the folder given as argument;
// with --slowest, the slowest inputs found for the fuzzer of inputs up to
// MAX_LEN bytes instead (not seeds: the fuzzer would mutate them again and again).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "em_fixture.h"
#include "s7k_fixture.h"

using namespace daskel::fixture;

namespace {

// Datagrams made by make(n) for the largest n whose file fits in maxLen bytes.
template <class Make>
std::vector<uint8_t> largest(size_t maxLen, Make make) {
    int n = 1;
    while (buildEmFile(make(n * 2), EmOrder::Big).size() <= maxLen) n *= 2;
    for (int step = n / 2; step > 0; step /= 2)
        if (buildEmFile(make(n + step), EmOrder::Big).size() <= maxLen) n += step;
    return buildEmFile(make(n), EmOrder::Big);
}

int writeSlowest(const std::string& dir, size_t maxLen) {
    // The most depth entries, each a row with its raw bytes: slower than the most
    // datagrams (each listed and shown twice) or the most installation fields.
    writeFile(dir + "/depth-beams.all", largest(maxLen, [](int n) { return std::vector<EmDatagram>{depthDatagram(n)}; }));
    // A long line: an installation datagram whose text is one field, shown as
    // a field and again whole as its text. EM displays write no value wider
    // than its bytes, so no costly values.
    writeFile(dir + "/long-line.all", largest(maxLen, [](int n) {
                  return std::vector<EmDatagram>{installationDatagram("WLZ=" + std::string(n, '1') + ",")};
              }));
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
    const std::vector<std::vector<EmDatagram>> files = {
        {installationDatagram(std::string("WLZ=1,SMH=2,COM=x,") + '\0'), depthDatagram(3), otherDatagram('i', 4)},
        {rawRangeAngleDatagram(2, 3), positionDatagram(-910000000, 5), heightDatagram(-7, 1)},
        {attitudeDatagram(3), headingDatagram(3), soundSpeedProfileDatagram(3), surfaceSoundSpeedDatagram(3)},
        {otherDatagram('R', 30), installationDatagram("SID=1,ROP=2")},
    };
    int n = 0;
    for (const auto& datagrams : files) {
        for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
            writeFile(dir + "/seed" + std::to_string(n++) + ".all", buildEmFile(datagrams, order));
        }
    }
    return 0;
}
