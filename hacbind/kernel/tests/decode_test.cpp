// Fields of the real EK60 recording as the kernel decodes them, against the
// same fields taken from the file's bytes at the tuple tables' offsets,
// widths, signedness and scales.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "KernelTestSupport.h"
#include "samples.h"

using namespace kerneltest;

namespace {

// Angles stored in 1e-4 or 0.01 degree units are multiplied by this to compare with the kernel's
// radian members, as in the steering, 3 dB width and target angle cases below.
constexpr double kDeg = M_PI / 180.0;

// The two 16-bit widths read 2 bytes and the two 32-bit widths read 4; the signed ones are
// sign-extended by raw.
enum class Width { U16, I16, U32, I32 };

// Reads the little-endian integer of width w that starts at b[off] and returns it as a double.
// Example: bytes FE FF read as I16 give v = 0xFFFE, which returns -2. Read as U16, the same bytes
// return 65534. The bytes are not range-checked, so off + 2 or off + 4 must lie inside b.
double raw(const std::vector<std::uint8_t>& b, std::size_t off, Width w)
{
    std::uint32_t v = 0;
    const int n = (w == Width::U16 || w == Width::I16) ? 2 : 4;
    // Going from the highest byte down puts the byte at off into the low 8 bits, which is the
    // little-endian order.
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[off + i];
    switch (w) {
    case Width::U16: return v;
    // The value is narrowed to 16 bits before it is reinterpreted as signed, so 0xFFFE becomes -2
    // and not 65534.
    case Width::I16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    case Width::U32: return v;
    case Width::I32: return static_cast<std::int32_t>(v);
    }
    // All four enumerators return inside the switch; this line only gives the function a return on
    // every path.
    return 0;
}

// Holds the whole file and, for each tuple type, the start offsets of its tuples. The test reads
// its expected values from these bytes.
struct Tuples {
    std::vector<std::uint8_t> bytes;
    std::map<std::uint16_t, std::vector<std::size_t>> offsets;  // by type, in file order
};

// Each tuple begins with a 4-byte length and a 2-byte type, and the next tuple starts length + 10
// bytes further on. Example: length 20 at offset 4 puts the next tuple at 34. The first tuple is
// taken at offset 0 when the 16-bit type read at byte 4 equals 65535; otherwise it is taken at
// offset 4.
Tuples walk(const std::string& path)
{
    Tuples t;
    std::ifstream in(path, std::ios::binary);
    t.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::size_t off = raw(t.bytes, 4, Width::U16) == 65535 ? 0 : 4;
    // Stops once fewer than the 6 bytes of length and type remain, so a trailing fragment is not
    // recorded as a tuple.
    while (off + 6 <= t.bytes.size()) {
        t.offsets[static_cast<std::uint16_t>(raw(t.bytes, off + 4, Width::U16))].push_back(off);
        off += static_cast<std::size_t>(raw(t.bytes, off, Width::U32)) + 10;
    }
    return t;
}

// One expected field: its byte offset from the start of its tuple, its width and scale, and a
// callback that reads the same field from the decoded kernel objects.
struct FieldCase {
    const char* name;
    std::size_t offset;
    Width width;
    double scale;  // kernel value = raw * scale
    // The callbacks capture by reference and run only after readAll, so they see the objects as
    // the whole file left them.
    std::function<double()> kernel;
};

TEST(RealSampleDecoding, FieldsFollowTheTupleTables)
{
    const std::string sample = sonar::testing::samplePath("hac/D20150510-T202221.hac");
    ASSERT_TRUE(std::filesystem::exists(sample)) << "sample missing: " << sample;
    // The log captured from here on is checked for warnings and errors at the end of the test.
    recordLog();
    setChunk(1000);
    const Tuples t = walk(sample);
    // std::map::count is only 0 or 1, so these check whether each tuple type appears at all, not
    // how many tuples of it there are.
    ASSERT_EQ(t.offsets.count(2100), 1u);
    ASSERT_EQ(t.offsets.count(4000), 1u);
    ASSERT_EQ(t.offsets.count(10090), 1u);
    ASSERT_EQ(t.offsets.count(10140), 0u) << "no attitude tuple in this file";
    open(sample);
    readAll();
    Sounder* s = sounders().GetSounder(0);
    ASSERT_NE(s, nullptr);
    SoftChannel* ch = s->GetTransducer(0)->getSoftChannelPolarX(0);
    Transducer* tr = s->GetTransducer(0);
    const SingleTargetParameter* stp = ch->GetSingleTargetParameter();
    ASSERT_NE(stp, nullptr);

    // A fan takes the last position read before its first ping tuple: the
    // first fan that begins after a position tuple.
    const std::size_t firstPos = t.offsets.at(20).front();
    std::size_t fanStart = 0;
    // Ping numbers are unsigned, so -1 never equals one. Ping tuples sharing a number belong to
    // one fan. Example: ping numbers 5, 5, 6 with the position tuple between the two 5s: the
    // second 5 continues a fan begun before the position and is skipped, so the fan of ping 6 is
    // chosen.
    double previousNumber = -1;
    for (std::size_t p : t.offsets.at(10030)) {
        const double number = raw(t.bytes, p + 16, Width::U32);
        if (p > firstPos && number != previousNumber) {
            fanStart = p;
            break;
        }
        previousNumber = number;
    }
    ASSERT_NE(fanStart, 0u);
    // Offsets are listed in file order, so the last assignment leaves the position tuple nearest
    // before fanStart.
    std::size_t pos = 0;
    for (std::size_t p : t.offsets.at(20))
        if (p < fanStart)
            pos = p;
    const std::uint32_t posPing = static_cast<std::uint32_t>(raw(t.bytes, fanStart + 16, Width::U32));
    PingFan* fan0 = nullptr;
    // Linear search for the fan whose ping number matches; the loop stops at the first match.
    for (std::uint64_t i = 0; i < fans().GetNbFan() && !fan0; ++i)
        if (fanAt(i)->m_pingHacId == posPing)
            fan0 = fanAt(i);
    ASSERT_NE(fan0, nullptr);
    ASSERT_NE(fan0->GetNavigationPosition(), nullptr);
    const NavPosition& np = *fan0->GetNavigationPosition();

    // First target tuple: its group in the fan of its ping number.
    const std::size_t tt = t.offsets.at(10090).front();
    // The same ping number field, at offset 16 of the tuple, links the target tuple to its fan.
    const std::uint32_t targetPing = static_cast<std::uint32_t>(raw(t.bytes, tt + 16, Width::U32));
    PingFan* tf = nullptr;
    for (std::uint64_t i = 0; i < fans().GetNbFan() && !tf; ++i)
        if (fanAt(i)->m_pingHacId == targetPing)
            tf = fanAt(i);
    ASSERT_NE(tf, nullptr);
    // Single-target groups are looked up by the fan's time and the sounder id, not by the fan
    // pointer.
    PingFanSingleTarget* st = fans().GetPingFanSingleTarget(tf->m_ObjectTime, s->m_SounderId);
    ASSERT_NE(st, nullptr);
    ASSERT_GE(st->GetNumberOfTarget(), 1u);
    SingleTargetDataObject* g = st->GetTarget(0);
    ASSERT_GE(g->GetSingleTargetDataCount(), 1u);
    SingleTargetData* target = g->GetSingleTargetData(0, tf);

    // Only the first channel and first 4000 tuples are checked, against the kernel objects of
    // sounder 0's first channel.
    const std::size_t c0 = t.offsets.at(2100).front();
    const std::size_t p0 = t.offsets.at(4000).front();
    // Each case pairs a tuple start with a field; the offsets count from the start of the tuple,
    // including its length and type. Example: a "2100 depth" raw value of 25000 at scale 1e-4
    // gives 2.5.
    const std::vector<std::pair<std::size_t, FieldCase>> cases = {
        {c0, {"2100 channel id", 6, Width::U16, 1, [&] { return double(ch->m_softChannelId); }}},
        {c0, {"2100 sample interval", 120, Width::U32, 1e-6, [&] { return tr->m_timeSampleInterval; }}},
        {c0, {"2100 frequency", 128, Width::U32, 1, [&] { return ch->m_acousticFrequency; }}},
        {c0, {"2100 depth", 132, Width::U32, 1e-4, [&] { return tr->m_transDepthMeter; }}},
        {c0, {"2100 along steering", 156, Width::I32, 1e-4 * kDeg, [&] { return ch->m_mainBeamAlongSteeringAngleRad; }}},
        {c0, {"2100 absorption", 164, Width::U32, 1e-7, [&] { return ch->m_absorptionCoef; }}},
        {c0, {"2100 pulse", 168, Width::U32, 1e-6, [&] { return tr->m_pulseDuration; }}},
        {c0, {"2100 along sensitivity", 180, Width::U32, 1e-4, [&] { return ch->m_beamAlongAngleSensitivity; }}},
        {c0, {"2100 athwart 3 dB width", 192, Width::U32, 1e-4 * kDeg, [&] { return ch->m_beam3dBWidthAthwartRad; }}},
        {c0, {"2100 two-way angle", 196, Width::I32, 1e-4, [&] { return ch->m_beamEquTwoWayAngle; }}},
        {c0, {"2100 gain", 200, Width::U32, 1e-4, [&] { return ch->m_beamGain; }}},
        {c0, {"2100 sA correction", 204, Width::I32, 1e-4, [&] { return ch->m_beamSACorrection; }}},
        {p0, {"4000 parent channel", 12, Width::U16, 1, [&] { return double(ch->m_softChannelId); }}},
        {p0, {"4000 sub-channel", 14, Width::U16, 1, [&] { return double(stp->m_splitBeamParameterChannelId); }}},
        {p0, {"4000 minimum value", 16, Width::I16, 0.01, [&] { return stp->m_minimumValue; }}},
        {p0, {"4000 maximum echo length", 20, Width::U16, 0.01, [&] { return stp->m_maximumEchoLenght; }}},
        {p0, {"4000 maximum phase compensation", 24, Width::U16, 0.01, [&] { return stp->m_maximumPhaseCompensation; }}},
        {pos, {"20 GPS time", 12, Width::U32, 1, [&] { return double(np.m_gpsTime); }}},
        {pos, {"20 latitude", 20, Width::I32, 1e-6, [&] { return np.m_lattitudeDeg; }}},
        {pos, {"20 longitude", 24, Width::I32, 1e-6, [&] { return np.m_longitudeDeg; }}},
        {tt, {"10090 parent sub-channel", 12, Width::U16, 1, [&] { return double(g->m_parentSTId); }}},
        {tt, {"10090 search end", 24, Width::U32, 1e-4, [&] { return g->m_selectEndRange; }}},
        {tt, {"10090 bottom", 28, Width::I32, 1e-4, [&] { return g->m_detectedBottom; }}},
        {tt, {"10090 range", 36, Width::I32, 1e-4, [&] { return target->m_targetRange; }}},
        {tt, {"10090 compensated TS", 40, Width::I16, 0.01, [&] { return target->m_compensatedTS; }}},
        {tt, {"10090 uncompensated TS", 42, Width::I16, 0.01, [&] { return target->m_unCompensatedTS; }}},
        {tt, {"10090 along angle", 44, Width::I16, 0.01 * kDeg, [&] { return target->m_AlongShipAngleRad; }}},
        {tt, {"10090 athwart angle", 46, Width::I16, 0.01 * kDeg, [&] { return target->m_AthwartShipAngleRad; }}},
    };
    for (const auto& [tuple, c] : cases) {
        const double want = raw(t.bytes, tuple + c.offset, c.width) * c.scale;
        // The tolerance is relative, with a floor of 1e-9. Example: for want 38000 it is 3.8e-5,
        // and for want 0.0005 it stays 1e-9.
        EXPECT_NEAR(c.kernel(), want, 1e-9 * std::max(1.0, std::fabs(want))) << c.name;
    }
    EXPECT_TRUE(log().warnings.empty());
    EXPECT_TRUE(log().errors.empty());
    // The comma operator clears all three callbacks in one statement. With no text callback, text
    // goes to standard output, as the log test shows.
    HLog::setCBText(nullptr), HLog::setCBWarning(nullptr), HLog::setCBError(nullptr);
}

}  // namespace
