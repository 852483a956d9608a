// Damaged files: every cut length and every damaged size field reads to a
// clear stop, keeps only copies of their declared size within the limits, and
// every packet class decodes every copy and every prefix of each packet
// without reading outside it (run under the sanitizers too).
#include <gtest/gtest.h>

#include <cstdio>

#include "xtf_fixture.h"
#include "xtf_handler.h"
#include "xtf_packets.h"
#include "xtf_test_util.h"

using namespace daskel;
using daskel::fixture::XtfPacket;
using daskel::fixture::XtfPingHeader;
using namespace xtftest;

namespace {

std::vector<XtfPacket> mixedPackets() {
    XtfPingHeader ping;
    std::vector<uint16_t> ranges = {1, 2, 3, 4, 5};
    std::vector<uint8_t> record = fixture::build7kRecord(fixture::recordWithData(7000, 60, 3, 1));
    return {
        fixture::positionPacket(10, 1.5, 2.5, 3.5),
        fixture::attitudePacket(11, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f),
        fixture::pingPacket(2, ping, fixture::seaBat13(5, ranges, {0x11, 0x22, 0x33, 0x44})),
        fixture::pingPacket(2, ping, fixture::seaBat1819(0x18, 5, ranges, {1, 2, 3, 4}, std::vector<uint16_t>(10, 9))),
        fixture::pingPacket(2, ping, fixture::seaBat1819(0x19, 5, ranges, {1, 2, 3, 4}, std::vector<uint16_t>(10, 9))),
        fixture::sonarPacket(ping, {{0, 40, std::vector<uint8_t>(40, 7)}, {1, 40, std::vector<uint8_t>(40, 8)}}),
        fixture::pingPacket(61, ping, record),
        fixture::pingPacket(62, ping, record),
        [] {
            XtfPacket other;
            other.headerType = 42;
            other.body.assign(30, 5);
            return other;
        }(),
    };
}

// Reads the bytes as a file and checks what every read must hold.
void readAndCheck(const std::vector<uint8_t>& file, const std::string& what) {
    SCOPED_TRACE(what);
    std::FILE* f = file.empty() ? std::tmpfile() : fmemopen(const_cast<uint8_t*>(file.data()), file.size(), "rb");
    ASSERT_NE(f, nullptr);
    CXtfHandler h;
    NullProgress progress;
    h.ReadPackets(f, progress);
    std::fclose(f);
    uint32_t last = 0;
    size_t total = 0;
    for (const XtfPacketList* list : {&h.positionList(), &h.attitudeList(), &h.bathyList(), &h.bathy7125List(),
                                      &h.snippet7125List(), &h.sonarList()}) {
        uint32_t previous = 0;
        for (const XtfPacketCopy& copy : *list) {
            ASSERT_GE(copy.size(), 15u);  // a header and at least one body byte
            EXPECT_EQ(copy.size(), static_cast<size_t>(XtfPacketSize(copy.data())));
            EXPECT_LT(static_cast<int32_t>(copy.size()), XtfKeptSizeLimit(copy[2]));
            // Numbers grow in file order.
            EXPECT_GT(numberOf(copy), previous);
            previous = numberOf(copy);
            last = std::max(last, previous);
            total += copy.size();
            for (const auto& entry : allClasses()) {
                try {
                    entry.second(copy.data(), copy.size());
                } catch (const XtfTimeError&) {
                }
            }
        }
    }
    // Every numbered packet took at least 15 bytes of the file; only the last one
    // may hold zero bytes the file did not supply, and no more than a kept packet can.
    EXPECT_LE(last, file.size() / 15 + 1);
    EXPECT_LE(total, file.size() + static_cast<size_t>(kXtfPacket7125Limit));
}

}  // namespace

TEST(XtfSweep, EveryCutLengthOfAMixedFile) {
    ScopedTimeZone tz("UTC0");
    const std::vector<uint8_t> file = fixture::buildXtfFile(fixture::XtfFileHeader{}, mixedPackets());
    for (size_t n = 0; n <= file.size(); ++n)
        readAndCheck(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)),
                     "cut at " + std::to_string(n));
}

TEST(XtfSweep, EveryPacketSizeFieldDamaged) {
    ScopedTimeZone tz("UTC0");
    const std::vector<XtfPacket> packets = mixedPackets();
    const uint32_t sizes[] = {0,     1,     13,    14,    15,     255,    256,        31999,      32000,
                              63000, 63001, 319999, 320000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF2, 0xFFFFFFFF};
    for (size_t i = 0; i < packets.size(); ++i) {
        for (uint32_t size : sizes) {
            std::vector<XtfPacket> damaged = packets;
            damaged[i].sizeOverride = size;
            readAndCheck(fixture::buildXtfFile(fixture::XtfFileHeader{}, damaged),
                         "packet " + std::to_string(i) + " size " + std::to_string(size));
        }
    }
}

TEST(XtfSweep, EveryPrefixOfEveryPacketDecodesInsideItsBytes) {
    ScopedTimeZone tz("UTC0");
    for (const XtfPacket& packet : mixedPackets()) {
        const std::vector<uint8_t> bytes = fixture::buildXtfPacket(packet);
        for (size_t n = 0; n <= bytes.size(); ++n) {
            // A copy of exactly n bytes, so that a read past them reaches the sanitizer's red zone.
            const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            // Packets without a ping header (position, attitude, others) may make no time.
            try {
                const CXtfBathyData base(prefix.data(), n);
                const CXtfSeaBatType13 t13(prefix.data(), n);
                const CXtfSeaBatType18 t18(prefix.data(), n);
                const CXtfSeaBatType19 t19(prefix.data(), n);
                const CXtfSonarPing sonar(prefix.data(), n);
                // Whatever was decoded lies inside the n bytes.
                EXPECT_LE(256 + 68 + 2 * t18.m_ranges.size(), std::max<size_t>(n, 324)) << n;
                EXPECT_LE(256 + 36 + 2 * t13.m_ranges.size(), std::max<size_t>(n, 292)) << n;
                for (uint64_t h : sonar.m_channelHeaders) EXPECT_LE(h + 64, n) << n;
            } catch (const XtfTimeError&) {
                const uint8_t kind = packet.headerType;
                EXPECT_FALSE(kind == 0 || kind == 2 || kind == 61 || kind == 62) << n;
            }
            EXPECT_EQ(GetSeaBatPacketType(prefix.data(), n), n > 260 ? prefix[260] : -1) << n;
        }
    }
}
