// Writes the EM files whose daskel-dump transcripts are kept as golden files:
// every decoded display in either byte order, and a file of other types and damage.
#include <cstdio>
#include <string>
#include <vector>

#include "em_fixture.h"
#include "s7k_fixture.h"

using namespace daskel::fixture;

namespace {

std::vector<EmDatagram> everyDisplay() {
    std::vector<EmDatagram> d = {
        installationDatagram(std::string("WLZ=3.384,SMH=117, S1Z=9.060,P2Y=-0.5,ARO=COM2,XYZ=1,COM=last") + '\0'),
        depthDatagram(3, 2),
        rawRangeAngleDatagram(2, 3, 3),
        positionDatagram(-910000000, 1799933333),
        heightDatagram(-2750, 4),
        attitudeDatagram(2, 5),
        headingDatagram(2, 6),
        soundSpeedProfileDatagram(2, 7),
        surfaceSoundSpeedDatagram(2, 8),
    };
    for (size_t i = 0; i < d.size(); ++i) {
        d[i].timeMs = static_cast<uint32_t>(3600000 * i + 61001 * i);
        d[i].counter = static_cast<uint16_t>(1000 + i);
    }
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];  // with its folders le and be

    // Two types shown by their first bytes, a good datagram, a bad start byte (dropped with OK),
    // one shorter than its header, a count past the end, and a last datagram cut by the end of the file.
    std::vector<EmDatagram> damaged = {otherDatagram('R', 24), otherDatagram('i', 6), heightDatagram(10, 1)};
    EmDatagram bad = heightDatagram(20, 2);
    bad.stx = 0x55;
    damaged.push_back(bad);
    EmDatagram shortOne = attitudeDatagram(1);
    shortOne.lengthOverride = 9;
    std::vector<uint8_t> cut = buildEmFile(damaged, EmOrder::Little);
    std::vector<uint8_t> shortBytes = buildEmDatagram(shortOne, EmOrder::Little);
    shortBytes.resize(4 + 9);
    cut.insert(cut.end(), shortBytes.begin(), shortBytes.end());
    std::vector<uint8_t> many = buildEmDatagram(headingDatagram(2), EmOrder::Little);
    many[20] = 0x30;
    cut.insert(cut.end(), many.begin(), many.end());
    const std::vector<uint8_t> last = buildEmDatagram(depthDatagram(4), EmOrder::Little);
    cut.insert(cut.end(), last.begin(), last.end() - 40);

    try {
        // One name in two folders: the transcripts name the file.
        replaceFile(dir + "/le/displays.all", buildEmFile(everyDisplay(), EmOrder::Little));
        replaceFile(dir + "/be/displays.all", buildEmFile(everyDisplay(), EmOrder::Big));
        replaceFile(dir + "/damaged.all", cut);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
