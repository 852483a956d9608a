// hac_fuzz_seeds FOLDER: writes the fixture files into FOLDER as the fuzzer's
// seeds. hac_fuzz_seeds --slowest FOLDER MAX_LEN: writes the slowest inputs
// found for the fuzzer of inputs up to MAX_LEN bytes instead (not seeds: the
// fuzzer would mutate them again and again).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HacFixture.h"

using namespace hacfixture;

namespace {

constexpr std::uint32_t kSounder = 7;
constexpr std::uint16_t kFirstChannel = 11;

// A multibeam sounder of `channels` beams, then pings of every beam made by
// `ping` until the next would pass maxLen bytes.
template <class Ping>
Bytes pingsUpTo(std::size_t maxLen, std::uint16_t channels, Ping ping)
{
    Bytes out = signature();
    const Bytes sounder = genericSounder(kSounder, channels, 1500.0);
    out.insert(out.end(), sounder.begin(), sounder.end());
    for (std::uint16_t c = 0; c < channels; ++c) {
        const Bytes channel = genericChannel({static_cast<std::uint16_t>(kFirstChannel + c), kSounder, 0.075, 200000,
                                              -45.0 + c, 1.0, 2.5});
        out.insert(out.end(), channel.begin(), channel.end());
    }
    for (std::uint32_t p = 1;; ++p) {
        Bytes fan;
        for (std::uint16_t c = 0; c < channels; ++c) {
            const Bytes b = ping(Time{1431289341 + p, 0}, static_cast<std::uint16_t>(kFirstChannel + c), p);
            fan.insert(fan.end(), b.begin(), b.end());
        }
        if (out.size() + fan.size() > maxLen)
            break;
        out.insert(out.end(), fan.begin(), fan.end());
    }
    return out;
}

bool writeSlowest(const std::string& dir, std::size_t maxLen)
{
    // Pings of the most samples a ping holds, 65,536, in three entries, on eight
    // beams, past the fuzzer's limit on the fans held: slower than on 1, 2, 4,
    // 16 or 64 beams, or than the most pings.
    const std::vector<std::uint16_t> full = {c16Zeros(32768), c16Zeros(32767), c16Value(100)};
    const Bytes longPings = pingsUpTo(maxLen, 8, [&](Time t, std::uint16_t channel, std::uint32_t p) {
        return pingC16(t, channel, p, 1000, full, static_cast<std::uint32_t>(full.size()));
    });
    return writeFile(dir + "/long-pings.hac", longPings);
}

}  // namespace

int main(int argc, char** argv)
{
    bool ok;
    if (argc == 4 && std::string(argv[1]) == "--slowest") {
        ok = writeSlowest(argv[2], std::strtoul(argv[3], nullptr, 10));
    } else if (argc == 2) {
        ok = writeAll(argv[1]);
    } else {
        std::fprintf(stderr, "usage: %s FOLDER | --slowest FOLDER MAX_LEN\n", argv[0]);
        return 2;
    }
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], argv[argc == 4 ? 2 : 1]);
        return 1;
    }
    return 0;
}
