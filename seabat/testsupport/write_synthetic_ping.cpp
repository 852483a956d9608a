// seabat_synth_ping: writes one synthetic ping for Octave tests and benchmarks.
//   seabat_synth_ping 7111|7150 OUT.f32 [depth] [slopeDeg] [seed] [beams samples]
// Without a depth the geometry's own is used. The file layout is described
// in synthetic_ping.h (writePing); load_synthetic_ping.m reads it.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "seabat/synthetic_ping.h"

namespace {

bool number(const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

int usage()
{
    std::fprintf(stderr, "usage: seabat_synth_ping 7111|7150 OUT.f32 [depth] [slopeDeg] [seed] [beams samples]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace seabat::synth;
    if (argc < 3 || argc > 8 || argc == 7)
        return usage();
    PingConfig config;
    if (std::strcmp(argv[1], "7111") == 0)
        config = config7111();
    else if (std::strcmp(argv[1], "7150") == 0)
        config = config7150();
    else
        return usage();
    double v = 0;
    if (argc > 3) {
        if (!number(argv[3], v) || !(v > 0))
            return usage();
        config.depth = v;
    }
    if (argc > 4) {
        if (!number(argv[4], v) || !(v > -45 && v < 45))
            return usage();
        config.slopeDeg = v;
    }
    if (argc > 5) {
        if (!number(argv[5], v) || !(v >= 0))
            return usage();
        config.seed = static_cast<std::uint64_t>(v);
    }
    if (argc > 7) {
        double beams = 0, samples = 0;
        if (!number(argv[6], beams) || !number(argv[7], samples) || !(beams >= 1 && beams <= 4096) ||
            !(samples >= 1 && samples <= 65536))
            return usage();
        config.beamCount = static_cast<std::uint32_t>(beams);
        config.sampleCount = static_cast<std::uint32_t>(samples);
    }
    const Ping ping = makePing(config);
    if (!writePing(ping, argv[2])) {
        std::fprintf(stderr, "seabat_synth_ping: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
