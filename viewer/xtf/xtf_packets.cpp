/*
 * Decodes one stored XTF packet copy into fields and beam arrays for a single display. Each most
 * derived constructor calls Init, which runs CopyPingHeader over the 256-byte ping header and then
 * that class's own Decode. Sonar pings walk their channel headers, and the SeaBat classes read a
 * big-endian sub-packet that starts at offset 256. Every read goes through a BoundedReader over
 * the copy, and a RecordEnds raised past the copy's end is caught and kept in m_headerEnds or
 * m_decodeEnds. A ping date that makes no calendar time is not caught: its XtfTimeError leaves the
 * constructor.
 */
#include "xtf_packets.h"

#include <cmath>

#include "daskel/Format.h"

namespace daskel {

// Every field is range-checked before conversion, so mktime only has to normalise a day past its
// month's end; for example, day 31 of month 4 becomes day 1 of month 5. Setting tm_isdst to -1
// lets the system decide daylight saving for this local time.
int64_t XtfCalendarTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        throw XtfTimeError(XtfTimeError::Code::OutOfRange, "ping time out of range");
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    // mktime reads tm as local time and may rewrite its fields while normalising; only its result
    // is kept.
    const std::time_t t = std::mktime(&tm);
    // Before 1970 is refused as the conversion's own failure (-1) is.
    if (t < 0) throw XtfTimeError(XtfTimeError::Code::Unrepresentable, "ping time cannot be represented");
    return static_cast<int64_t>(t);
}

// The type byte sits at kXtfSeaBatOffset + 4, so the copy must be at least 261 bytes long; a copy
// of 260 bytes or fewer gives -1.
int GetSeaBatPacketType(const uint8_t* packet, uint64_t size) {
    const BoundedReader r(packet, size);
    return r.has(kXtfSeaBatOffset + 4, 1) ? r.u8(kXtfSeaBatOffset + 4) : -1;
}

namespace {

// Appends `count` big-endian u16 values from `offset`; stops (RecordEnds) where the copy ends.
void AppendBE16(const BoundedReader& be, std::vector<uint16_t>& out, uint64_t offset, uint64_t count) {
    // Each value lies two bytes after the last. When one would pass the copy's end, u16 throws,
    // and the values already pushed stay in out for the caller to keep.
    for (uint64_t i = 0; i < count; ++i) out.push_back(be.u16(offset + 2 * i));
}

// Appends the two four-bit values of each of `bytes` bytes from `offset`, low half first.
void AppendNibbles(const BoundedReader& r, std::vector<uint8_t>& out, uint64_t offset, uint64_t bytes) {
    // Each byte adds two entries, so `bytes` bytes add 2 * bytes values; for example, 0xA3 appends
    // 3 and then 10.
    for (uint64_t j = 0; j < bytes; ++j) {
        const uint8_t b = r.u8(offset + j);
        out.push_back(static_cast<uint8_t>(b & 15));
        out.push_back(static_cast<uint8_t>(b >> 4));
    }
}

// Quality bytes for N beams: half of N when even; for odd N the ceiling of
// N / divisor + 1, one byte more than N four-bit values need.
uint64_t QualityBytes(uint64_t beams, double divisor) {
    // Worked values: 4 beams give 2 bytes. With 5 beams, divisor 2.0 gives ceil(3.5) = 4 and 2.1
    // gives ceil(3.38) = 4. With 21 beams the divisor matters: 2.0 gives 12 and 2.1 gives 11.
    if (beams % 2 == 0) return beams / 2;
    return static_cast<uint64_t>(std::ceil(static_cast<double>(beams) / divisor + 1.0));
}

}  // namespace

// A null packet is given size 0, so every read through Reader() reaches the copy's end at once.
CXtfBathyData::CXtfBathyData(const uint8_t* packet, uint64_t size, NoInit)
    : m_pPacket(packet), m_nPacketSize(packet ? size : 0) {}

// Here Init's call to Decode reaches only the base Decode, which reads nothing, so this object
// holds just the ping header. PrepareRecord builds one of these only to test the date.
CXtfBathyData::CXtfBathyData(const uint8_t* packet, uint64_t size) : CXtfBathyData(packet, size, NoInit{}) {
    Init(packet);
}

// Clear empties the three beam arrays; the packet copy is never freed here.
CXtfBathyData::~CXtfBathyData() { Clear(); }

void CXtfBathyData::Clear() {
    m_ranges.clear();
    m_qualities.clear();
    m_intensities.clear();
}

// Returns false to say nothing past the ping header was decoded. Init ignores the result, and the
// overrides return true even when they stop early.
bool CXtfBathyData::Decode(const uint8_t*) { return false; }

// If CopyPingHeader throws XtfTimeError, Init is left before Decode runs, so a bad date stops the
// whole construction.
void CXtfBathyData::Init(const uint8_t* packet) {
    CopyPingHeader(packet);
    Decode(packet);
}

// The packet argument is unused; all reads go through Reader() over m_pPacket. Fields are read in
// ascending offset order, so when RecordEnds stops the reads, every field before the failing
// offset is set and every field after it keeps zero. m_bTimeSet becomes true only after
// XtfCalendarTime accepts the date. Its XtfTimeError is not caught here and passes out to whoever
// constructs the object.
void CXtfBathyData::CopyPingHeader(const uint8_t*) {
    const BoundedReader r = Reader();
    try {
        m_headerType = r.u8(2);
        m_subChannelNumber = r.u8(3);
        m_numChansToFollow = r.u16(4);
        m_numBytesThisRecord = r.u32(10);
        const int year = r.u16(14), month = r.u8(16), day = r.u8(17), hour = r.u8(18), minute = r.u8(19),
                  second = r.u8(20);
        m_pingTime = XtfCalendarTime(year, month, day, hour, minute, second);
        m_bTimeSet = true;
        m_hSeconds = r.u8(21);
        m_currentLine = r.u16(24);
        m_eventNum = r.u16(26);
        m_pingNumber = r.u32(28);
        m_soundVelocity = r.f32(32);
        m_oceanTide = r.f32(36);
        m_conductivityFreq = r.f32(44);
        m_temperatureFreq = r.f32(48);
        m_pressureFreq = r.f32(52);
        m_pressureTemp = r.f32(56);
        m_conductivity = r.f32(60);
        m_waterTemperature = r.f32(64);
        m_pressure = r.f32(68);
        m_compSoundVelocity = r.f32(72);
        m_magX = r.f32(76);
        m_magY = r.f32(80);
        m_magZ = r.f32(84);
        // Six consecutive f32 values at offsets 88, 92, 96, 100, 104 and 108.
        for (int i = 0; i < 6; ++i) m_auxVal[i] = r.f32(88 + 4 * static_cast<uint64_t>(i));
        m_speedLog = r.f32(112);
        m_turbity = r.f32(116);
        m_shipSpeed = r.f32(120);
        m_shipGyro = r.f32(124);
        m_shipLatitude = r.f64(128);
        m_shipLongitude = r.f64(136);
        m_fixHour = r.u8(148);
        m_fixMinute = r.u8(149);
        m_fixSecond = r.u8(150);
        m_sensorSpeed = r.f32(152);
        m_kilometersPipe = r.f32(156);
        m_sensorLatitude = r.f64(160);
        m_sensorLongitude = r.f64(168);
        m_rangeToFish = r.u16(178);
        m_bearingToFish = r.u16(180);
        m_cableOut = r.u16(182);
        m_layBack = r.f32(184);
        m_cableTension = r.f32(188);
        m_sensorDepth = r.f32(192);
        m_sensorAltitude1 = r.f32(196);
        m_sensorAltitude2 = r.f32(200);
        m_sensorPitch = r.f32(204);
        m_sensorRoll = r.f32(208);
        m_sensorHeading = r.f32(212);
        m_heave = r.f32(216);
        m_yaw = r.f32(220);
        m_distOffTrack = r.f32(228);
        m_navFix = r.u32(232);
    } catch (const RecordEnds& e) {
        // The object keeps where reading stopped; the fields not reached keep their zero defaults.
        m_headerEnds = e;
    }
}

CXtfSeaBat::~CXtfSeaBat() = default;

// Init runs here, after the base classes are built, so its Decode call dispatches to this class's
// override.
CXtfSeaBatType13::CXtfSeaBatType13(const uint8_t* packet, uint64_t size) : CXtfSeaBat(packet, size, NoInit{}) {
    Init(packet);
}

// The sync word at the sub-packet start is read little-endian and everything after it big-endian.
// Without a matching sync, the header fields are kept but no beam arrays are built, and the result
// is still true.
bool CXtfSeaBatType13::Decode(const uint8_t*) {
    const BoundedReader r = Reader();
    const BoundedReader be = Reader(ByteOrder::Big);
    const uint64_t s = kXtfSeaBatOffset;
    try {
        m_bSyncValid = r.u32(s) == 0x0000FFFFu;
        m_packetType13 = be.i8(s + 4);
        m_subPacketType13 = be.i8(s + 5);
        m_date = be.u32(s + 10);
        m_latency = be.u16(s + 14);
        m_programmedVelocity = be.u16(s + 16);
        m_sampleRate = be.u16(s + 18);
        m_pingRate = be.u16(s + 21);
        m_range = be.u16(s + 23);
        m_power = be.u16(s + 25);
        m_gain = be.u16(s + 27);
        m_projectionSetting = be.i16(s + 29);
        m_tvgSpread = be.u8(s + 31);
        m_tvgAbsorbtion = be.u8(s + 32);
        m_projBeamWidth = be.u8(s + 33);
        m_numberOfBeams = be.u16(s + 34);
        if (!m_bSyncValid) return true;
        // Beams follow at s + 36: first n big-endian u16 ranges, then QualityBytes(n, 2.0) bytes
        // of four-bit qualities. With n = 3, the ranges fill packet offsets 292 to 297, and 3
        // quality bytes from 298 give 6 quality values.
        const uint64_t n = m_numberOfBeams;
        // The arrays are cleared before appending, so they hold only this decode's values.
        m_ranges.clear();
        AppendBE16(be, m_ranges, s + 36, n);
        m_qualities.clear();
        AppendNibbles(be, m_qualities, s + 36 + 2 * n, QualityBytes(n, 2.0));
    } catch (const RecordEnds& e) {
        m_decodeEnds = e;
    }
    return true;
}

// Both type 0x18 and type 0x19 use these offsets throughout; type19 only chooses the QualityBytes
// divisor. ReadFilterBytes reaches the 0x19 override through virtual dispatch because Init runs
// from the most derived constructor.
void CXtfSeaBatType18Layout::DecodeLayout(bool type19) {
    const BoundedReader be = Reader(ByteOrder::Big);
    const uint64_t s = kXtfSeaBatOffset;
    try {
        m_packetType = be.u8(s + 4);
        m_subPacketType = be.u8(s + 5);
        m_latency = be.u16(s + 6);
        m_dateSeconds = be.u32(s + 8);
        m_dateMilliseconds = be.u32(s + 12);
        m_sonarPingNumber = be.u32(s + 16);
        m_sonarId = be.u32(s + 20);
        m_sonarModel = be.u16(s + 24);
        m_sonarFrequency = be.u16(s + 26);
        m_sonarSoundVelocity = be.u16(s + 28);
        m_sampleRate = be.u16(s + 30);
        m_pingRate = be.u16(s + 32);
        m_range = be.u16(s + 34);
        m_power = be.u16(s + 36);
        m_gain = be.u16(s + 38);
        m_pulseWidth = be.u16(s + 40);
        // The byte counts quarters, so a stored 6 gives 1.5.
        m_tvgSpread = static_cast<float>(be.u8(s + 42)) * 0.25f;
        m_tvgAbsorbtion = be.u8(s + 43);
        m_projectionType = be.u8(s + 44);
        m_projBeamWidth = be.i8(s + 45);
        // Beam spacing is kept as text; for example, numerator 1 and denominator 4 give "1/4".
        const int numerator = be.u16(s + 46);
        const int denominator = be.u16(s + 48);
        m_beamSpacing = Format("%d/%d", numerator, denominator);
        m_sonarPitch = be.i16(s + 50);
        m_rangeGateMin = be.u16(s + 52);
        m_rangeGateMax = be.u16(s + 54);
        m_depthGateMin = be.u16(s + 56);
        m_depthGateMax = be.u16(s + 58);
        ReadFilterBytes(be, s);
        m_sonarTemperature = be.i16(s + 64);
        const uint16_t stored = be.u16(s + 66);
        m_numberOfBeams = stored > 150 ? 0 : stored;  // more than 150 beams are taken as none
        const uint64_t n = m_numberOfBeams;
        // After the count, for n beams: n ranges at s + 68, then q quality bytes, then 2n
        // intensities. With n = 10 and q = 5, the ranges span packet offsets 324 to 343, qualities
        // start at 344, and intensities start at 349 (20 values in 40 bytes). The cap of 150 beams
        // keeps at most 150 ranges, 75 quality bytes and 300 intensities.
        const uint64_t q = QualityBytes(n, type19 ? 2.1 : 2.0);
        m_ranges.clear();
        AppendBE16(be, m_ranges, s + 68, n);
        m_qualities.clear();
        AppendNibbles(be, m_qualities, s + 68 + 2 * n, q);
        m_intensities.clear();
        AppendBE16(be, m_intensities, s + 68 + 2 * n + q, 2 * n);
    } catch (const RecordEnds& e) {
        m_decodeEnds = e;
    }
}

CXtfSeaBatType18::CXtfSeaBatType18(const uint8_t* packet, uint64_t size)
    : CXtfSeaBatType18Layout(packet, size, NoInit{}) {
    // As with type 0x13, Init is called here so that Decode reaches this class.
    Init(packet);
}

bool CXtfSeaBatType18::Decode(const uint8_t*) {
    // Odd beam counts use the divisor 2.0, and the filter bytes are left unread.
    DecodeLayout(false);
    return true;
}

CXtfSeaBatType19::CXtfSeaBatType19(const uint8_t* packet, uint64_t size)
    : CXtfSeaBatType18Layout(packet, size, NoInit{}) {
    Init(packet);
}

bool CXtfSeaBatType19::Decode(const uint8_t*) {
    // Passing true makes odd beam counts use the divisor 2.1.
    DecodeLayout(true);
    return true;
}

// Both bytes are read inside DecodeLayout's try block. A copy that ends before them records
// RecordEnds and leaves the later fields at zero.
void CXtfSeaBatType19::ReadFilterBytes(const BoundedReader& be, uint64_t base) {
    m_filterFlags = be.u8(base + 60);
    m_rollStabilised = be.u8(base + 61);
}

CXtfSonarPing::CXtfSonarPing(const uint8_t* packet, uint64_t size) : CXtfBathyData(packet, size, NoInit{}) {
    Init(packet);
}

// Walks the channel headers from the end of the 256-byte ping header, taking the count again from
// bytes 4 and 5. Each header's u32 at +42 gives its sample count, which moves the walk to the next
// header. Example: two channels with 100 samples in the first have headers at 256 and 420 and
// samples at 320 and 484.
bool CXtfSonarPing::Decode(const uint8_t*) {
    const BoundedReader r = Reader();
    try {
        const uint16_t channels = r.u16(4);
        uint64_t p = kXtfPingHeaderBytes;
        for (uint16_t c = 0; c < channels; ++c) {
            // A header that runs past the copy throws here, before its offsets are pushed, so both
            // vectors list only whole headers.
            r.require(p, kXtfChannelHeaderBytes);
            const uint32_t samples = r.u32(p + 42);
            m_channelHeaders.push_back(p);
            m_channelSamples.push_back(p + kXtfChannelHeaderBytes);
            // One byte per sample, whatever the file header says; 64-bit, so the walk only goes forward.
            p += kXtfChannelHeaderBytes + samples;
        }
    } catch (const RecordEnds& e) {
        // ShowSonarChannels rethrows this stop when fewer channels were walked than it shows.
        m_decodeEnds = e;
    }
    return true;
}

}  // namespace daskel
