// Packet classes: decode one stored XTF packet copy on demand, for one display.
// Every read goes through a bounded reader over the copy; a decoder that
// reaches the copy's end keeps what it read and says where it stopped.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bounded_reader.h"

namespace daskel {

constexpr uint64_t kXtfPingHeaderBytes = 256;
constexpr uint64_t kXtfChannelHeaderBytes = 64;
constexpr uint64_t kXtfSeaBatOffset = 256;  // the SeaBat sub-packet, after the ping header

// A ping header whose date and time make no calendar time. The codes are those
// of the failed operation: OutOfRange when a field lies outside its range,
// Unrepresentable when the calendar conversion refuses the time.
class XtfTimeError : public std::runtime_error {
public:
    enum class Code { OutOfRange, Unrepresentable };
    XtfTimeError(Code code, const std::string& what) : std::runtime_error(what), m_code(code) {}
    Code code() const { return m_code; }
    // The result code of the failed operation (E_FAIL or E_INVALIDARG).
    uint32_t hresult() const { return m_code == Code::OutOfRange ? 0x80004005u : 0x80070057u; }

private:
    Code m_code;
};

// The calendar time of a local date and time, daylight saving left to the
// system; throws XtfTimeError when a field is out of range or the time lies
// before 1970 or cannot be represented. A day past its month's end rolls over.
int64_t XtfCalendarTime(int year, int month, int day, int hour, int minute, int second);

// The SeaBat sub-packet type (the byte at packet offset 260), or -1 when the
// packet does not hold that byte.
int GetSeaBatPacketType(const uint8_t* packet, uint64_t size);

class CXtfGenericHeader {
public:
    virtual ~CXtfGenericHeader() = default;
};

// One decoded packet: the ping header's kept fields. Built on a display's
// stack over a packet copy that outlives it; never changes the copy.
class CXtfBathyData : public CXtfGenericHeader {
public:
    CXtfBathyData(const uint8_t* packet, uint64_t size);
    ~CXtfBathyData() override;
    // Decodes what follows the ping header; the base decodes nothing.
    virtual bool Decode(const uint8_t* packet);
    void Clear();

    const uint8_t* m_pPacket;
    uint64_t m_nPacketSize;

    // Packet header.
    uint8_t m_headerType = 0;
    uint8_t m_subChannelNumber = 0;
    uint16_t m_numChansToFollow = 0;
    uint32_t m_numBytesThisRecord = 0;
    // Ping time (seconds since 1970) and its hundredths; valid when m_bTimeSet.
    int64_t m_pingTime = 0;
    bool m_bTimeSet = false;
    uint8_t m_hSeconds = 0;
    uint16_t m_currentLine = 0;
    uint16_t m_eventNum = 0;
    uint32_t m_pingNumber = 0;
    float m_soundVelocity = 0;
    float m_oceanTide = 0;
    float m_conductivityFreq = 0;
    float m_temperatureFreq = 0;
    float m_pressureFreq = 0;
    float m_pressureTemp = 0;
    float m_conductivity = 0;
    float m_waterTemperature = 0;
    float m_pressure = 0;
    float m_compSoundVelocity = 0;
    float m_magX = 0;
    float m_magY = 0;
    float m_magZ = 0;
    float m_auxVal[6] = {};
    float m_speedLog = 0;
    float m_turbity = 0;
    float m_shipSpeed = 0;
    float m_shipGyro = 0;
    double m_shipLatitude = 0;
    double m_shipLongitude = 0;
    uint8_t m_fixHour = 0;
    uint8_t m_fixMinute = 0;
    uint8_t m_fixSecond = 0;
    float m_sensorSpeed = 0;
    float m_kilometersPipe = 0;
    double m_sensorLatitude = 0;
    double m_sensorLongitude = 0;
    uint16_t m_rangeToFish = 0;
    uint16_t m_bearingToFish = 0;
    uint16_t m_cableOut = 0;
    float m_layBack = 0;
    float m_cableTension = 0;
    float m_sensorDepth = 0;
    float m_sensorAltitude1 = 0;
    float m_sensorAltitude2 = 0;
    float m_sensorPitch = 0;
    float m_sensorRoll = 0;
    float m_sensorHeading = 0;
    float m_heave = 0;
    float m_yaw = 0;
    float m_distOffTrack = 0;
    uint32_t m_navFix = 0;

    // Sub-packet bytes 4 and 5, filled by the 0x18 and 0x19 decoders.
    uint32_t m_packetType = 0;
    uint32_t m_subPacketType = 0;

    std::vector<uint16_t> m_ranges;
    std::vector<uint8_t> m_qualities;
    std::vector<uint16_t> m_intensities;

    // Where the ping header, then the decoder, reached past the copy's end;
    // the fields after that point keep their zero values.
    std::optional<RecordEnds> m_headerEnds;
    std::optional<RecordEnds> m_decodeEnds;

protected:
    // For derived classes: sets the packet, leaves Init to the most derived constructor.
    struct NoInit {};
    CXtfBathyData(const uint8_t* packet, uint64_t size, NoInit);
    // Copies the ping header, then decodes; called last by the most derived constructor.
    void Init(const uint8_t* packet);
    void CopyPingHeader(const uint8_t* packet);
    // A little-endian or big-endian reader over the whole copy.
    BoundedReader Reader(ByteOrder order = ByteOrder::Little) const {
        return BoundedReader(m_pPacket, m_nPacketSize, order);
    }
};

// Common base of the SeaBat sub-packet classes.
class CXtfSeaBat : public CXtfBathyData {
public:
    ~CXtfSeaBat() override;

protected:
    using CXtfBathyData::CXtfBathyData;
};

class CXtfSeaBatType13 : public CXtfSeaBat {
public:
    CXtfSeaBatType13(const uint8_t* packet, uint64_t size);
    bool Decode(const uint8_t* packet) override;

    bool m_bSyncValid = false;
    int8_t m_packetType13 = 0;
    int8_t m_subPacketType13 = 0;
    uint32_t m_date = 0;
    uint16_t m_latency = 0;
    uint16_t m_programmedVelocity = 0;
    uint16_t m_sampleRate = 0;
    uint16_t m_pingRate = 0;  // thousandths of a hertz
    uint16_t m_range = 0;
    uint16_t m_power = 0;
    uint16_t m_gain = 0;
    int16_t m_projectionSetting = 0;
    uint8_t m_tvgSpread = 0;  // quarters
    uint8_t m_tvgAbsorbtion = 0;
    uint8_t m_projBeamWidth = 0;  // tenths of a degree
    uint16_t m_numberOfBeams = 0;
};

// The one layout of sub-packet types 0x18 and 0x19.
class CXtfSeaBatType18Layout : public CXtfSeaBat {
public:
    uint16_t m_latency = 0;
    uint32_t m_dateSeconds = 0;
    uint32_t m_dateMilliseconds = 0;
    uint32_t m_sonarPingNumber = 0;
    uint32_t m_sonarId = 0;
    uint16_t m_sonarModel = 0;
    uint16_t m_sonarFrequency = 0;
    uint16_t m_sonarSoundVelocity = 0;
    uint16_t m_sampleRate = 0;
    uint16_t m_pingRate = 0;  // thousandths of a hertz
    uint16_t m_range = 0;
    uint16_t m_power = 0;
    uint16_t m_gain = 0;
    uint16_t m_pulseWidth = 0;
    float m_tvgSpread = 0;
    uint8_t m_tvgAbsorbtion = 0;
    uint8_t m_projectionType = 0;
    int8_t m_projBeamWidth = 0;  // tenths of a degree
    std::string m_beamSpacing;   // "numerator/denominator"
    int16_t m_sonarPitch = 0;
    uint16_t m_rangeGateMin = 0;
    uint16_t m_rangeGateMax = 0;
    uint16_t m_depthGateMin = 0;
    uint16_t m_depthGateMax = 0;
    int16_t m_sonarTemperature = 0;
    uint16_t m_numberOfBeams = 0;  // 0 when the stored count is above 150

protected:
    using CXtfSeaBat::CXtfSeaBat;
    // Decodes the layout; type 0x19 counts its quality bytes its own way.
    void DecodeLayout(bool type19);
    // Bytes 60 and 61 of the sub-packet at `base`: read by type 0x19 only.
    virtual void ReadFilterBytes(const BoundedReader&, uint64_t) {}
};

class CXtfSeaBatType18 : public CXtfSeaBatType18Layout {
public:
    CXtfSeaBatType18(const uint8_t* packet, uint64_t size);
    bool Decode(const uint8_t* packet) override;
};

class CXtfSeaBatType19 : public CXtfSeaBatType18Layout {
public:
    CXtfSeaBatType19(const uint8_t* packet, uint64_t size);
    bool Decode(const uint8_t* packet) override;

    uint8_t m_filterFlags = 0;     // bit 0 range filter, bit 1 depth filter
    uint8_t m_rollStabilised = 0;  // bit 0

protected:
    void ReadFilterBytes(const BoundedReader& r, uint64_t base) override;
};

// A sonar packet's channels: the offsets in the copy of each channel header and
// of its first sample, in channel order. The walk steps one byte per sample.
class CXtfSonarPing : public CXtfBathyData {
public:
    CXtfSonarPing(const uint8_t* packet, uint64_t size);
    bool Decode(const uint8_t* packet) override;

    std::vector<uint64_t> m_channelHeaders;
    std::vector<uint64_t> m_channelSamples;
};

}  // namespace daskel
