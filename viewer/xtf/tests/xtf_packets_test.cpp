/*
 * Tests for the packet decoders. CXtfBathyData copies the ping header fields from fixed offsets
 * and makes a ping time from them in local time. CXtfSeaBatType13, 18 and 19 decode the SeaBat
 * sub-packet that follows 256 bytes of ping header, and CXtfSonarPing walks the sonar channels.
 * Each test builds a packet with the fixture, constructs a decoder over a pointer and a byte
 * count, and checks the decoded fields. Reads that do not fit inside the count must be skipped and
 * recorded in m_headerEnds or m_decodeEnds. ScopedTimeZone fixes the zone that the ping time
 * depends on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "xtf_fixture.h"
#include "xtf_packets.h"
#include "xtf_test_util.h"

using namespace daskel;
using daskel::fixture::XtfPingHeader;
using daskel::fixture::XtfSonarChannel;
using namespace xtftest;

namespace {

std::vector<uint8_t> bytesOf(const fixture::XtfPacket& p) { return fixture::buildXtfPacket(p); }

// A bathymetry packet: ping header, then the SeaBat sub-packet.
std::vector<uint8_t> bathyPacket(const std::vector<uint8_t>& subPacket, const XtfPingHeader& ping = {}) {
    return bytesOf(fixture::pingPacket(2, ping, subPacket));
}

std::vector<uint16_t> countingUp(size_t n, uint16_t first) {
    std::vector<uint16_t> out;
    // The values step by 3. For example, n = 3 from 7 gives 7, 10, 13, so any value read from the
    // wrong place shows.
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint16_t>(first + 3 * i));
    return out;
}

std::vector<uint8_t> bytesCountingUp(size_t n, uint8_t first) {
    std::vector<uint8_t> out;
    // The values step by 17, wrapping modulo 256: 0x21, 0x32, 0x43, and so on.
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(first + 17 * i));
    return out;
}

// The four-bit values of quality bytes, low half first.
std::vector<uint8_t> nibbles(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    for (uint8_t b : bytes) {
        // Each quality byte holds two four-bit values, low half first. 0x21 gives 1 then 2, so
        // m_qualities holds twice as many entries as bytes read.
        out.push_back(b & 15);
        out.push_back(b >> 4);
    }
    return out;
}

}  // namespace

TEST(CXtfBathyData, CopiesTheKeptPingHeaderFields) {
    ScopedTimeZone tz("UTC0");
    XtfPingHeader ping;
    // A kind-61 ping packet with five channels to follow and a 40-byte zero body, enough for the
    // whole ping header to fit.
    const std::vector<uint8_t> packet = bytesOf(fixture::pingPacket(61, ping, std::vector<uint8_t>(40, 0), 5));
    const CXtfBathyData d(packet.data(), packet.size());
    // The decoder points at the caller's bytes, so the buffer must outlive it.
    EXPECT_EQ(d.m_pPacket, packet.data());
    EXPECT_EQ(d.m_headerType, 61);
    EXPECT_EQ(d.m_numChansToFollow, 5);
    EXPECT_EQ(d.m_numBytesThisRecord, packet.size());
    EXPECT_TRUE(d.m_bTimeSet);
    EXPECT_EQ(d.m_pingTime, utcSeconds(ping.year, ping.month, ping.day, ping.hour, ping.minute, ping.second));
    EXPECT_EQ(d.m_hSeconds, ping.hundredths);
    EXPECT_EQ(d.m_currentLine, ping.currentLine);
    EXPECT_EQ(d.m_eventNum, ping.eventNum);
    EXPECT_EQ(d.m_pingNumber, ping.pingNumber);
    // Each float is paired with its offset in the packet, and pingFloat reads the fixture's value
    // at that offset. m_auxVal[0] at 88 and m_auxVal[5] at 108 are 4 bytes apart.
    const std::pair<float, uint64_t> floats[] = {
        {d.m_soundVelocity, 32},     {d.m_oceanTide, 36},         {d.m_conductivityFreq, 44},
        {d.m_temperatureFreq, 48},   {d.m_pressureFreq, 52},      {d.m_pressureTemp, 56},
        {d.m_conductivity, 60},      {d.m_waterTemperature, 64},  {d.m_pressure, 68},
        {d.m_compSoundVelocity, 72}, {d.m_magX, 76},              {d.m_magY, 80},
        {d.m_magZ, 84},              {d.m_auxVal[0], 88},         {d.m_auxVal[5], 108},
        {d.m_speedLog, 112},         {d.m_turbity, 116},          {d.m_shipSpeed, 120},
        {d.m_shipGyro, 124},         {d.m_sensorSpeed, 152},      {d.m_kilometersPipe, 156},
        {d.m_layBack, 184},          {d.m_cableTension, 188},     {d.m_sensorDepth, 192},
        {d.m_sensorAltitude1, 196},  {d.m_sensorAltitude2, 200},  {d.m_sensorPitch, 204},
        {d.m_sensorRoll, 208},       {d.m_sensorHeading, 212},    {d.m_heave, 216},
        {d.m_yaw, 220},              {d.m_distOffTrack, 228},
    };
    for (const auto& [value, offset] : floats) EXPECT_EQ(value, fixture::pingFloat(ping, offset)) << offset;
    EXPECT_EQ(d.m_shipLatitude, ping.shipLatitude);
    EXPECT_EQ(d.m_shipLongitude, ping.shipLongitude);
    EXPECT_EQ(d.m_sensorLatitude, ping.sensorLatitude);
    EXPECT_EQ(d.m_sensorLongitude, ping.sensorLongitude);
    EXPECT_EQ(d.m_fixHour, ping.fixHour);
    EXPECT_EQ(d.m_fixMinute, ping.fixMinute);
    EXPECT_EQ(d.m_fixSecond, ping.fixSecond);
    EXPECT_EQ(d.m_rangeToFish, ping.rangeToFish);
    EXPECT_EQ(d.m_bearingToFish, ping.bearingToFish);
    EXPECT_EQ(d.m_cableOut, ping.cableOut);
    EXPECT_EQ(d.m_navFix, ping.navFix);
    EXPECT_FALSE(d.m_headerEnds);
    EXPECT_FALSE(d.m_decodeEnds);
}

// The ping time treats the stored fields as local time in the zone set for each case. Fields
// outside the calendar's ranges fail with OutOfRange. A time that falls before 1970 UTC fails with
// Unrepresentable, and each code has its own hresult.
TEST(CXtfBathyData, PingTimeIsLocalAndRefusesWhatTheCalendarCannotHold) {
    using Code = XtfTimeError::Code;
    const struct {
        const char* tz;
        int year, month, day, hour, minute, second;
        std::optional<Code> failure;
        int64_t utc;  // expected seconds when it succeeds
    } cases[] = {
        {"UTC0", 2026, 3, 7, 14, 5, 9, std::nullopt, utcSeconds(2026, 3, 7, 14, 5, 9)},
        {"UTC0", 2026, 2, 30, 0, 0, 0, std::nullopt, utcSeconds(2026, 3, 2, 0, 0, 0)},  // rolls into March
        {"UTC0", 2024, 2, 30, 0, 0, 0, std::nullopt, utcSeconds(2024, 3, 1, 0, 0, 0)},
        {"UTC0", 2026, 4, 31, 23, 59, 59, std::nullopt, utcSeconds(2026, 5, 1, 23, 59, 59)},
        {"UTC0", 1970, 1, 1, 0, 0, 0, std::nullopt, 0},
        {"UTC0", 65535, 12, 31, 23, 59, 59, std::nullopt, utcSeconds(65535, 12, 31, 23, 59, 59)},
        // Daylight saving left to the system: summer is an hour further from UTC than winter.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 7, 1, 12, 0, 0, std::nullopt, utcSeconds(2026, 7, 1, 10, 0, 0)},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 1, 1, 12, 0, 0, std::nullopt, utcSeconds(2026, 1, 1, 11, 0, 0)},
        {"UTC0", 1899, 12, 31, 0, 0, 0, Code::OutOfRange, 0},
        {"UTC0", 2026, 0, 1, 0, 0, 0, Code::OutOfRange, 0},
        {"UTC0", 2026, 13, 1, 0, 0, 0, Code::OutOfRange, 0},
        {"UTC0", 2026, 1, 0, 0, 0, 0, Code::OutOfRange, 0},
        {"UTC0", 2026, 1, 32, 0, 0, 0, Code::OutOfRange, 0},
        {"UTC0", 2026, 1, 1, 24, 0, 0, Code::OutOfRange, 0},
        {"UTC0", 2026, 1, 1, 0, 60, 0, Code::OutOfRange, 0},
        {"UTC0", 2026, 1, 1, 0, 0, 60, Code::OutOfRange, 0},
        {"UTC0", 1969, 12, 31, 23, 59, 59, Code::Unrepresentable, 0},  // also the conversion's own -1
        {"UTC0", 1900, 1, 1, 0, 0, 0, Code::Unrepresentable, 0},
        // Local midnight of 1 January 1970 east of Greenwich lies before 1970 in UTC.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1970, 1, 1, 0, 30, 0, Code::Unrepresentable, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tz << " " << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                          << ":" << c.minute << ":" << c.second);
        ScopedTimeZone tz(c.tz);
        XtfPingHeader ping;
        ping.year = static_cast<uint16_t>(c.year);
        ping.month = static_cast<uint8_t>(c.month);
        ping.day = static_cast<uint8_t>(c.day);
        ping.hour = static_cast<uint8_t>(c.hour);
        ping.minute = static_cast<uint8_t>(c.minute);
        ping.second = static_cast<uint8_t>(c.second);
        const std::vector<uint8_t> packet = bytesOf(fixture::pingPacket(0, ping, {}));
        // Every decoder class shares the ping header code, so each one must give the same time or
        // the same error.
        for (const auto& [name, make] : allClasses()) {
            SCOPED_TRACE(name);
            if (c.failure) {
                try {
                    make(packet.data(), packet.size());
                    ADD_FAILURE() << "constructed";
                } catch (const XtfTimeError& e) {
                    EXPECT_EQ(e.code(), *c.failure);
                    EXPECT_EQ(e.hresult(), *c.failure == Code::OutOfRange ? 0x80004005u : 0x80070057u);
                }
            } else {
                const auto d = make(packet.data(), packet.size());
                EXPECT_TRUE(d->m_bTimeSet);
                EXPECT_EQ(d->m_pingTime, c.utc);
            }
        }
    }
}

TEST(CXtfBathyData, DecodeResultsAndSeaBatType) {
    ScopedTimeZone tz("UTC0");
    std::vector<uint8_t> packet = bathyPacket(fixture::seaBat1819(0x18, 0, {}, {}, {}));
    CXtfBathyData base(packet.data(), packet.size());
    // The base class has no sub-packet to decode and returns false. Every subclass returns true on
    // the same bytes.
    EXPECT_FALSE(base.Decode(packet.data()));
    CXtfSeaBatType13 t13(packet.data(), packet.size());
    CXtfSeaBatType18 t18(packet.data(), packet.size());
    CXtfSeaBatType19 t19(packet.data(), packet.size());
    CXtfSonarPing sonar(packet.data(), packet.size());
    for (CXtfBathyData* d : std::initializer_list<CXtfBathyData*>{&t13, &t18, &t19, &sonar})
        EXPECT_TRUE(d->Decode(packet.data()));

    const struct {
        size_t size;
        uint8_t typeByte;
        int expected;
    } types[] = {{packet.size(), 0x18, 0x18}, {packet.size(), 0x13, 0x13}, {packet.size(), 0xFF, 0xFF},
                 {261, 0x19, 0x19},           {260, 0x19, -1},          {0, 0x19, -1}};
    for (const auto& t : types) {
        packet[260] = t.typeByte;
        EXPECT_EQ(GetSeaBatPacketType(packet.data(), t.size), t.expected) << t.size;
    }
}

TEST(CXtfSeaBatType13, HeaderFieldsRangesAndQualities) {
    ScopedTimeZone tz("UTC0");
    const struct {
        const char* name;
        uint16_t beams;
        // For even N this is N / 2; for odd N it is N / 2 + 2. So N = 3 reads 3 bytes and N = 101
        // reads 52.
        size_t qualityBytes;  // bytes the decoder reads
        bool sync;
    } cases[] = {
        {"N = 4 reads 2 quality bytes", 4, 2, true},
        {"N = 3 reads 3 quality bytes, one more than needed", 3, 3, true},
        {"N = 1 reads 2", 1, 2, true},
        {"N = 0 reads none", 0, 0, true},
        {"N = 101 reads 52", 101, 52, true},
        {"wrong sync: header fields only", 4, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> ranges = countingUp(c.beams, 7);
        if (!ranges.empty()) ranges[0] = 0x0180;  // bytes 01 80
        const std::vector<uint8_t> qualities = bytesCountingUp(c.sync ? c.qualityBytes : 2, 0x21);
        // Bytes after the qualities show that no more are read.
        std::vector<uint8_t> sub = fixture::seaBat13(c.beams, ranges, qualities, c.sync);
        // Bytes past the expected qualities: an over-read would put 0xE entries into m_qualities.
        sub.insert(sub.end(), {0xEE, 0xEE, 0xEE});
        const std::vector<uint8_t> packet = bathyPacket(sub);
        const CXtfSeaBatType13 d(packet.data(), packet.size());
        EXPECT_EQ(d.m_bSyncValid, c.sync);
        EXPECT_EQ(d.m_packetType13, 0x13);
        EXPECT_EQ(d.m_subPacketType13, -2);
        EXPECT_EQ(d.m_date, 0x01020304u);
        EXPECT_EQ(d.m_latency, 15);
        EXPECT_EQ(d.m_programmedVelocity, 1500);
        EXPECT_EQ(d.m_sampleRate, 0x8001);
        EXPECT_EQ(d.m_pingRate, 12500);
        EXPECT_EQ(d.m_range, 200);
        EXPECT_EQ(d.m_power, 0x001F);
        EXPECT_EQ(d.m_gain, 0xC02A);
        EXPECT_EQ(d.m_projectionSetting, -2);
        EXPECT_EQ(d.m_tvgSpread, 9);
        EXPECT_EQ(d.m_tvgAbsorbtion, 21);
        EXPECT_EQ(d.m_projBeamWidth, 200);
        EXPECT_EQ(d.m_numberOfBeams, c.beams);
        EXPECT_EQ(d.m_packetType, 0u);  // filled by the 0x18 and 0x19 decoders only
        // With a bad sync only the header fields are decoded, and the arrays stay empty.
        if (!c.sync) {
            EXPECT_TRUE(d.m_ranges.empty());
            EXPECT_TRUE(d.m_qualities.empty());
        } else {
            EXPECT_EQ(d.m_ranges, ranges);
            if (!ranges.empty()) { EXPECT_EQ(d.m_ranges[0], 384); }
            EXPECT_EQ(d.m_qualities, nibbles(qualities));
        }
        EXPECT_TRUE(d.m_intensities.empty());
        EXPECT_FALSE(d.m_decodeEnds);
    }
}

TEST(CXtfSeaBatType18And19, HeaderFieldsAndCountedArrays) {
    ScopedTimeZone tz("UTC0");
    const struct {
        const char* name;
        uint8_t type;
        uint16_t storedBeams;
        size_t beams;         // beams decoded
        // The count the decoder reads differs by type and count, as the table shows. For N = 101
        // it is 52 for 0x18 but 50 for 0x19.
        size_t qualityBytes;  // bytes the decoder reads
    } cases[] = {
        {"0x18, N = 2, Q = 1: intensities from offset 73", 0x18, 2, 2, 1},
        {"0x19, N = 2, Q = 1", 0x19, 2, 2, 1},
        {"0x18, N = 101, Q = 52", 0x18, 101, 101, 52},
        {"0x19, N = 101, Q = 50", 0x19, 101, 101, 50},
        {"0x18, N = 100, Q = 50", 0x18, 100, 100, 50},
        {"0x19, N = 100, Q = 50", 0x19, 100, 100, 50},
        {"0x19, N = 1, Q = 2", 0x19, 1, 1, 2},
        {"0x18, N = 150", 0x18, 150, 150, 75},
        {"0x18, stored 151: none", 0x18, 151, 0, 0},
        {"0x19, stored 65535: none", 0x19, 65535, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ranges, qualities and intensities as many as the stored count could mean, so a
        // decoder that read more or less would see other values.
        const size_t stored = c.storedBeams > 150 ? 4 : c.storedBeams;
        std::vector<uint16_t> ranges = countingUp(stored, 100);
        if (!ranges.empty()) ranges[0] = 0xFFFF;
        const std::vector<uint8_t> qualities = bytesCountingUp(c.qualityBytes, 0x5A);
        const std::vector<uint16_t> intensities = countingUp(2 * stored + 3, 0x4000);
        const std::vector<uint8_t> packet =
            bathyPacket(fixture::seaBat1819(c.type, c.storedBeams, ranges, qualities, intensities));
        std::unique_ptr<CXtfSeaBatType18Layout> d;
        if (c.type == 0x18) d = std::make_unique<CXtfSeaBatType18>(packet.data(), packet.size());
        else d = std::make_unique<CXtfSeaBatType19>(packet.data(), packet.size());
        EXPECT_EQ(d->m_packetType, c.type);
        EXPECT_EQ(d->m_subPacketType, 0x81u);
        EXPECT_EQ(d->m_latency, 0x1234);
        EXPECT_EQ(d->m_dateSeconds, 1700000000u);
        EXPECT_EQ(d->m_dateMilliseconds, 999u);
        EXPECT_EQ(d->m_sonarPingNumber, 0x80000001u);
        EXPECT_EQ(d->m_sonarId, 8101u);
        EXPECT_EQ(d->m_sonarModel, 8125);
        EXPECT_EQ(d->m_sonarFrequency, 455);
        EXPECT_EQ(d->m_sonarSoundVelocity, 1490);
        EXPECT_EQ(d->m_sampleRate, 0x9C40);
        EXPECT_EQ(d->m_pingRate, 40000);
        EXPECT_EQ(d->m_range, 120);
        EXPECT_EQ(d->m_power, 220);
        EXPECT_EQ(d->m_gain, 0x4021);
        EXPECT_EQ(d->m_pulseWidth, 300);
        EXPECT_EQ(d->m_tvgSpread, 2.5f);
        EXPECT_EQ(d->m_tvgAbsorbtion, 30);
        EXPECT_EQ(d->m_projectionType, 2);
        EXPECT_EQ(d->m_projBeamWidth, -10);
        EXPECT_EQ(d->m_beamSpacing, "65535/7");
        EXPECT_EQ(d->m_sonarPitch, -100);
        EXPECT_EQ(d->m_rangeGateMin, 1);
        EXPECT_EQ(d->m_rangeGateMax, 2);
        EXPECT_EQ(d->m_depthGateMin, 3);
        EXPECT_EQ(d->m_depthGateMax, 4);
        EXPECT_EQ(d->m_sonarTemperature, -10);
        EXPECT_EQ(d->m_numberOfBeams, c.beams);
        if (auto* t19 = dynamic_cast<CXtfSeaBatType19*>(d.get())) {
            EXPECT_EQ(t19->m_filterFlags, 3);
            EXPECT_EQ(t19->m_rollStabilised, 1);
        }
        EXPECT_FALSE(d->m_decodeEnds);
        ASSERT_EQ(d->m_ranges.size(), c.beams);
        if (c.beams) {
            EXPECT_EQ(d->m_ranges[0], 65535);
            EXPECT_EQ(d->m_ranges, std::vector<uint16_t>(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(c.beams)));
        }
        EXPECT_EQ(d->m_qualities, c.beams ? nibbles(qualities) : std::vector<uint8_t>{});
        // Intensities: 2N big-endian values right after the Q quality bytes.
        const size_t at = 256 + 68 + 2 * c.beams + c.qualityBytes;
        std::vector<uint16_t> expected;
        for (size_t i = 0; i < 2 * c.beams; ++i)
            expected.push_back(static_cast<uint16_t>(packet[at + 2 * i] << 8 | packet[at + 2 * i + 1]));
        EXPECT_EQ(d->m_intensities, expected);
        if (c.storedBeams == 2) { EXPECT_EQ(at - 256, 73u); }
    }
}

TEST(CXtfSonarPing, ChannelWalkStepsOneBytePerSample) {
    ScopedTimeZone tz("UTC0");
    const struct {
        const char* name;
        std::vector<XtfSonarChannel> channels;
        // The offset of each channel header. The next one is at the previous header + 64 + S,
        // where S is the sample count in bytes: 256 + 64 + 100 = 420.
        std::vector<uint64_t> headers;
    } cases[] = {
        {"no channel", {}, {}},
        {"two channels of 100 samples", {{0, 100, std::vector<uint8_t>(100, 1)}, {1, 100, std::vector<uint8_t>(100, 2)}},
         {256, 420}},
        // Two bytes per sample in the file: the walk still steps S bytes, into the first channel's samples.
        {"two bytes per sample", {{0, 50, std::vector<uint8_t>(100, 1)}, {1, 50, std::vector<uint8_t>(100, 2)}},
         {256, 370}},
        {"three channels, the middle one empty",
         {{0, 10, std::vector<uint8_t>(10, 1)}, {1, 0, {}}, {2, 300, std::vector<uint8_t>(300, 3)}},
         {256, 330, 394}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> packet = bytesOf(fixture::sonarPacket(XtfPingHeader{}, c.channels));
        const CXtfSonarPing d(packet.data(), packet.size());
        EXPECT_EQ(d.m_channelHeaders, c.headers);
        std::vector<uint64_t> samples;
        // A channel's samples begin just after its 64-byte header.
        for (uint64_t h : c.headers) samples.push_back(h + 64);
        EXPECT_EQ(d.m_channelSamples, samples);
        EXPECT_FALSE(d.m_decodeEnds);
    }
}

TEST(PacketClasses, ReadsStayInsideTheCopyAndSayWhereTheyStopped) {
    ScopedTimeZone tz("UTC0");
    XtfPingHeader ping;
    std::vector<uint8_t> sonar = bytesOf(fixture::sonarPacket(ping, {{0, 100, std::vector<uint8_t>(100, 1)}}));
    // Bytes 4 and 5 hold the channel count. The packet ends after the first channel, at 420, where
    // the second header would start.
    fixture::setU16(sonar, 4, 3);  // three channels claimed, one present
    std::vector<uint8_t> farSamples = bytesOf(fixture::sonarPacket(ping, {{0, 0xFFFFFFFF, {}}, {1, 0, {}}}));
    const std::vector<uint8_t> seaBat150 =
        bathyPacket(fixture::seaBat1819(0x18, 150, countingUp(20, 1), {}, {}));
    const std::vector<uint8_t> seaBat13Odd = bathyPacket(fixture::seaBat13(3, countingUp(3, 1), {0x12, 0x34}));

    const struct {
        const char* name;
        std::function<std::unique_ptr<CXtfBathyData>()> make;
        size_t channels, ranges, qualities, intensities;
        uint64_t stoppedAt;  // offset of the read that did not fit
    } cases[] = {
        {"three channels claimed, one held",
         [&] { return std::make_unique<CXtfSonarPing>(sonar.data(), sonar.size()); }, 1, 0, 0, 0, 420},
        {"a sample count of 2^32 - 1 walks forward past the copy",
         [&] { return std::make_unique<CXtfSonarPing>(farSamples.data(), farSamples.size()); }, 1, 0, 0, 0,
         256 + 64 + 0xFFFFFFFFull},
        {"150 beams claimed, 20 ranges held",
         [&] { return std::make_unique<CXtfSeaBatType18>(seaBat150.data(), seaBat150.size()); }, 0, 20, 0, 0,
         256 + 68 + 40},
        {"N = 3 needs a third quality byte that is not there",
         [&] { return std::make_unique<CXtfSeaBatType13>(seaBat13Odd.data(), seaBat13Odd.size()); }, 0, 3, 4, 0,
         256 + 36 + 6 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = c.make();
        const auto* s = dynamic_cast<const CXtfSonarPing*>(d.get());
        EXPECT_EQ(s ? s->m_channelHeaders.size() : 0u, c.channels);
        EXPECT_EQ(d->m_ranges.size(), c.ranges);
        EXPECT_EQ(d->m_qualities.size(), c.qualities);
        EXPECT_EQ(d->m_intensities.size(), c.intensities);
        ASSERT_TRUE(d->m_decodeEnds);
        EXPECT_EQ(d->m_decodeEnds->offset, c.stoppedAt);
        // held records the byte count the decoder was given. The ping header fits in every case,
        // so m_headerEnds stays empty.
        EXPECT_EQ(d->m_decodeEnds->held, d->m_nPacketSize);
        EXPECT_FALSE(d->m_headerEnds);
    }
}

TEST(PacketClasses, APingHeaderCutShortKeepsTheFieldsBeforeTheCut) {
    ScopedTimeZone tz("UTC0");
    const XtfPingHeader ping;
    const std::vector<uint8_t> whole = bytesOf(fixture::pingPacket(0, ping, {}, 9));
    const struct {
        size_t size;
        std::optional<uint64_t> stoppedAt;
        bool timeSet;
    } cases[] = {{0, 2, false},     {5, 4, false},     {6, 10, false},   {14, 14, false},
                 {20, 20, false},   {21, 21, true},    {31, 28, true},   {32, 32, true},
                 {100, 100, true},  {235, 232, true},  {236, std::nullopt, true}};
    for (const auto& c : cases) {
        for (const auto& [name, make] : allClasses()) {
            SCOPED_TRACE(::testing::Message() << name << " size " << c.size);
            const auto d = make(whole.data(), c.size);
            ASSERT_EQ(d->m_headerEnds.has_value(), c.stoppedAt.has_value());
            if (c.stoppedAt) { EXPECT_EQ(d->m_headerEnds->offset, *c.stoppedAt); }
            // The ping time is made only once 21 bytes are held, as the calendar fields end by
            // then.
            EXPECT_EQ(d->m_bTimeSet, c.timeSet);
            // A field is copied exactly when it lies wholly inside the bytes held.
            EXPECT_EQ(d->m_numChansToFollow, c.size >= 6 ? 9 : 0);
            EXPECT_EQ(d->m_pingNumber, c.size >= 32 ? ping.pingNumber : 0u);
            EXPECT_EQ(d->m_navFix, c.size >= 236 ? ping.navFix : 0u);
            EXPECT_TRUE(d->m_ranges.empty());
        }
    }
}
