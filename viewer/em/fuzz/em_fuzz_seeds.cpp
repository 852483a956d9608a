// Writes a small seed corpus of EM files, in both byte orders, into the folder given as argument.
#include <cstdio>
#include <string>
#include <vector>

#include "em_fixture.h"
#include "s7k_fixture.h"

using namespace daskel::fixture;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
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
