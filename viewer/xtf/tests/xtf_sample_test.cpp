// The real side-scan sample: read to its end, every packet numbered and kept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "xtf_handler.h"
#include "xtf_packets.h"
#include "xtf_test_util.h"
#include "samples.h"

using namespace daskel;
using namespace xtftest;

namespace {

const std::string kSample = sonar::testing::samplePath("xtf/scotsman-iver2.xtf");

std::vector<uint8_t> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(XtfSample, ReadsToItsEndWithEverySonarPacketNumberedAndKept) {
    std::ifstream probe(kSample);
    ASSERT_TRUE(probe) << "sample missing: " << kSample;
    ScopedTimeZone tz("UTC0");
    const std::vector<uint8_t> file = readWhole(kSample);

    // The packets as the file frames them: offsets of the sonar packets, in order.
    std::vector<size_t> sonar;
    size_t at = 1024;
    while (at + 14 <= file.size() && u16At(file, at) == 0xFACE) {
        if (file[at + 2] == 0) sonar.push_back(at);
        at += u32At(file, at + 10);
    }
    EXPECT_EQ(at, file.size());  // the framing ends exactly at the end of the file
    EXPECT_EQ(sonar.size(), 461u);

    CXtfHandler h;
    RecordingPrompt prompt;
    NullProgress progress;
    ASSERT_TRUE(h.ReadFile(kSample, prompt, progress));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(std::equal(h.fileHeader().begin(), h.fileHeader().end(), file.begin()));
    const std::vector<uint8_t> name(file.begin() + 100, file.begin() + 164);
    EXPECT_EQ(h.GetFileName(), std::string(reinterpret_cast<const char*>(name.data())));
    EXPECT_EQ(h.RecordCount(), sonar.size());
    ASSERT_EQ(h.sonarList().size(), sonar.size());

    for (size_t i = 0; i < sonar.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "sonar packet " << i);
        const XtfPacketCopy& copy = h.sonarList()[i];
        // Every packet of this file is a sonar packet: the numbers run 1, 2, 3...
        EXPECT_EQ(numberOf(copy), i + 1);
        ASSERT_EQ(copy.size(), u32At(file, sonar[i] + 10));
        std::vector<uint8_t> expected(file.begin() + static_cast<std::ptrdiff_t>(sonar[i]),
                                      file.begin() + static_cast<std::ptrdiff_t>(sonar[i] + copy.size()));
        daskel::fixture::setU32(expected, 6, static_cast<uint32_t>(i + 1));
        ASSERT_EQ(bytesOf(copy), expected);

        const CXtfSonarPing ping(copy.data(), copy.size());
        EXPECT_FALSE(ping.m_headerEnds);
        EXPECT_TRUE(ping.m_bTimeSet);
        EXPECT_EQ(ping.m_pingTime, utcSeconds(u16At(copy, 14), copy[16], copy[17], copy[18], copy[19], copy[20]));
        // The walk steps 64 + S bytes per channel, S the header's sample count.
        std::vector<uint64_t> headers;
        uint64_t p = 256;
        for (uint16_t c = 0; c < u16At(copy, 4) && p + 64 <= copy.size(); ++c) {
            headers.push_back(p);
            p += 64 + u32At(copy, p + 42);
        }
        EXPECT_EQ(headers.size(), 2u);
        EXPECT_EQ(ping.m_channelHeaders, headers);
        EXPECT_FALSE(ping.m_decodeEnds);
    }
}
