// The displays of packets whose content after the ping header is not XTF's own:
// SeaBat sub-packets (big-endian) and the Reson 7k records that 7125 packets carry.
#include <algorithm>
#include <limits>

#include "daskel/Format.h"
#include "xtf_view.h"

namespace daskel {

namespace {

constexpr uint64_t kSub = kXtfSeaBatOffset;  // sub-packet offsets are from here
// The carried record's header begins at this offset, and every carried-record read in this file is
// counted from the packet start.
constexpr uint64_t kCarriedRecord = 256;     // a 7125 packet's 7k record starts here
// The size field sits 8 bytes into the carried record (264 - 256), and it is read as a 32-bit
// value.
constexpr uint64_t kCarriedSize = 264;       // the carried record's own size field

// "12TA": the gain in bits 0-5, then T or F for bit 14 and A or M for bit 15.
std::string GainText(uint16_t gain) {
    // Worked example: gain 0xC00C gives 0x0C & 63 = 12, bit 14 set gives T and bit 15 set gives A,
    // so the text is "12TA". Gain 0x0005 gives "5FM".
    return Format("%d", gain & 63) + ((gain & 0x4000) ? "T" : "F") + ((gain & 0x8000) ? "A" : "M");
}

// The power level in bits 0-4, then A or M for bit 15 of the gain word.
std::string PowerText(uint16_t power, uint16_t gain) {
    // The A/M letter comes from the gain word, not from the power word, so power 37 with gain
    // 0x8000 shows 37 & 31 = 5, then A, as "5A".
    return Format("%d", power & 31) + ((gain & 0x8000) ? "A" : "M");
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }

// The data displays of the record types a 7125 packet kind shows.
struct CarriedDisplay {
    uint32_t type;
    C7kDecoder show;
};
// The table used for 7125 bathymetry packets. A record type not listed here gets only its record
// header shown.
const CarriedDisplay kBathyCarried[] = {
    {7000, &C7kDaskel::ShowRecord7000},
    {7004, &C7kDaskel::ShowRecord7004},
    {7006, &C7kDaskel::ShowRecord7006},
};
// The table used for 7125 snippet packets.
const CarriedDisplay kSnippetCarried[] = {
    {7000, &C7kDaskel::ShowRecord7000},
    {7008, &C7kDaskel::ShowRecord7008},
};

}  // namespace

void CXtfDaskel::ShowBathyPacket(const XtfItem& packet) {
    // Sub-packet types 0x13, 0x18 and 0x19 have decoded displays. Any other value falls to the
    // undecoded view, which shows the ping header and the raw type byte.
    switch (GetSeaBatPacketType(packet.data, packet.size)) {
        case 0x13:
            ShowSeaBat13Packet(packet);
            break;
        case 0x18:
            ShowSeaBat18Packet(packet);
            break;
        case 0x19:
            ShowSeaBat19Packet(packet);
            break;
        default:
            ShowUndecodedSeaBat(packet);
            break;
    }
}

void CXtfDaskel::ShowSeaBat13Packet(const XtfItem& packet) {
    // Decodes the packet as a type-13 sub-packet and hands the result to ShowSeaBatType13.
    ShowDecoded<CXtfSeaBatType13>(packet, &CXtfDaskel::ShowSeaBatType13);
}

void CXtfDaskel::ShowSeaBat18Packet(const XtfItem& packet) {
    ShowDecoded<CXtfSeaBatType18>(packet, &CXtfDaskel::ShowSeaBatType18);
}

void CXtfDaskel::ShowSeaBat19Packet(const XtfItem& packet) {
    ShowDecoded<CXtfSeaBatType19>(packet, &CXtfDaskel::ShowSeaBatType19);
}

void CXtfDaskel::ShowSeaBatType13(const CXtfSeaBatType13& d) {
    const BoundedReader r(d.m_pPacket, d.m_nPacketSize);
    AddHeading("Bathymetry Data", true);
    AddText("\r\n");
    // The four bytes just before the packet type at kSub + 4 must be held before the sync flag is
    // acted on.
    r.require(kSub, 4);
    // When the sync check fails, the display stops after the title, with no fields and no beam
    // table.
    if (!d.m_bSyncValid) {
        AddTitle("Invalid Subchannel Header", false);
        return;
    }
    // Fields appear in display order, not byte order. Latency at kSub + 14 is shown before the
    // date at kSub + 10.
    OneField(r, kSub + 4, 1, "Packet Type", d.m_packetType13);
    OneField(r, kSub + 5, 1, "Sub Packet Type", d.m_subPacketType13);
    // TVG spread is stored in quarter units, so a raw 6 is shown as 1.5.
    TwoFields(r, kSub + 14, 2, "Latency    ", d.m_latency, "\t\t", kSub + 31, 1, "TVG Spread", d.m_tvgSpread * 0.25);
    const int date = static_cast<int>(d.m_date);
    TwoFields(r, kSub + 10, 4, "Date (s/ms)", Format("%04d %04d", date, date), "\t", kSub + 32, 1, "TVG Absorbtion",
              d.m_tvgAbsorbtion);
    OneField(r, kSub + 29, 2, "Projection Setting", d.m_projectionSetting);
    // Beam width is stored in tenths of a degree, so a raw 15 is shown as 1.5.
    OneField(r, kSub + 33, 1, "Proj Beam Width(\xBA)", static_cast<float>(d.m_projBeamWidth) / 10.0f);
    OneField(r, kSub + 16, 2, "Programmed Vel(ms)", d.m_programmedVelocity);
    OneField(r, kSub + 18, 2, "Sample Rate", d.m_sampleRate);
    // Ping rate is stored in thousandths of a hertz, so a raw 2500 is shown as 2.5 Hz.
    OneField(r, kSub + 21, 2, "Ping Rate (Hz)\t", static_cast<float>(d.m_pingRate) / 1000.0f);
    OneField(r, kSub + 23, 2, "Range (m's)", d.m_range);
    TwoFields(r, kSub + 27, 2, "Gain", GainText(d.m_gain), "\t\t", kSub + 34, 2, "Number Od Beams", d.m_numberOfBeams);
    // Power takes its A/M letter from bit 15 of the gain word, the same bit that puts A or M at
    // the end of the gain text.
    OneField(r, kSub + 25, 2, "Power", PowerText(d.m_power, d.m_gain));
    AddText("\r\n\r\n");
    if (m_bShowRaw) ShowBeamTable(d);
    // The decoded fields and any beam table are output before a stored decode error is rethrown. A
    // partly decoded packet therefore still shows what was read.
    if (d.m_decodeEnds) throw *d.m_decodeEnds;
}

// Types 18 and 19 share one layout. Type 18 passes no type-19 view, so the filter and roll fields
// are left out.
void CXtfDaskel::ShowSeaBatType18(const CXtfSeaBatType18& data) { ShowSeaBatLayout18(data, nullptr); }

// A type-19 packet is passed twice: once as the shared layout and once as the source of the extra
// filter and roll fields.
void CXtfDaskel::ShowSeaBatType19(const CXtfSeaBatType19& data) { ShowSeaBatLayout18(data, &data); }

// The left column reads bytes kSub + 4 to kSub + 39 and the right column reads kSub + 40 to kSub +
// 67. Bytes kSub + 60 and kSub + 61 are shown only for type 19.
void CXtfDaskel::ShowSeaBatLayout18(const CXtfSeaBatType18Layout& d, const CXtfSeaBatType19* type19) {
    const BoundedReader r(d.m_pPacket, d.m_nPacketSize);
    AddHeading("Bathymetry Data", true);
    AddText("\r\n");
    TwoFields(r, kSub + 4, 1, "Packet Type", static_cast<uint8_t>(d.m_packetType), "\t\t", kSub + 40, 2,
              "Pulse Width(us)", d.m_pulseWidth);
    TwoFields(r, kSub + 6, 2, "Latency    ", d.m_latency, "\t\t", kSub + 42, 1, "TVG Spread", d.m_tvgSpread);
    // Seconds and milliseconds together span the 8 bytes checked at kSub + 8.
    TwoFields(r, kSub + 8, 8, "Date (s/ms)",
              Format("%d %d", static_cast<int>(d.m_dateSeconds), static_cast<int>(d.m_dateMilliseconds)), "\t",
              kSub + 43, 1, "TVG Absorbtion", static_cast<uint16_t>(d.m_tvgAbsorbtion));
    TwoFields(r, kSub + 16, 4, "PingNumber", static_cast<int32_t>(d.m_sonarPingNumber), "\t\t", kSub + 44, 1,
              "Projection Type", static_cast<uint16_t>(d.m_projectionType));
    TwoFields(r, kSub + 20, 4, "Sonar Id", Format("Ox%08x", static_cast<unsigned>(d.m_sonarId)), "\t", kSub + 45, 1,
              "Proj Beam Width", static_cast<float>(d.m_projBeamWidth) / 10.0f);
    TwoFields(r, kSub + 24, 2, "Sonar Model", d.m_sonarModel, "\t\t", kSub + 46, 4, "Beam Spacing", d.m_beamSpacing);
    TwoFields(r, kSub + 26, 2, "Sonar Frequency", d.m_sonarFrequency, "\t\t", kSub + 50, 2, "Sonar Pitch",
              d.m_sonarPitch);
    TwoFields(r, kSub + 28, 2, "Sound Velocity", d.m_sonarSoundVelocity, "\t\t", kSub + 52, 2, "Range Gate - min",
              d.m_rangeGateMin);
    TwoFields(r, kSub + 30, 2, "Sample Rate", d.m_sampleRate, "\t\t", kSub + 54, 2, "Range Gate - max",
              d.m_rangeGateMax);
    TwoFields(r, kSub + 32, 2, "Ping Rate", static_cast<float>(d.m_pingRate) / 1000.0f, type19 ? "\t\t" : "\t",
              kSub + 56, 2, "Depth Gate - min", d.m_depthGateMin);
    TwoFields(r, kSub + 34, 2, "Range", d.m_range, "\t\t", kSub + 58, 2, "Depth Gate - max", d.m_depthGateMax);
    // The right column skips kSub + 60 to kSub + 63, the bytes type 19 uses for its filter and
    // roll flags.
    TwoFields(r, kSub + 36, 2, "Power", d.m_power, "\t\t", kSub + 64, 2, "Sonar Temperature", d.m_sonarTemperature);
    TwoFields(r, kSub + 38, 2, "Gain", GainText(d.m_gain), "\t\t", kSub + 66, 2, "Number Od Beams", d.m_numberOfBeams);
    if (type19) {
        // Both filters come from the one byte at kSub + 60: bit 0 is the range filter and bit 1 is
        // the depth filter. Flags 2 show Range Off and Depth On.
        TwoFields(r, kSub + 60, 1, "Range Filter", OnOff(type19->m_filterFlags & 1), "\t\t", kSub + 60, 1,
                  "Depth Filter", OnOff(type19->m_filterFlags & 2));
        // The roll flag is shown with AddField, which takes no offset, so its byte is checked here
        // on its own.
        r.require(kSub + 61, 1);
        AddField("Roll Stabilisation", OnOff(type19->m_rollStabilised & 1), false);
        AddText("\t\t");
    }
    AddText("\r\n\r\n");
    if (m_bShowRaw) ShowBeamTable(d);
    if (d.m_decodeEnds) throw *d.m_decodeEnds;
}

void CXtfDaskel::ShowUndecodedSeaBat(const XtfItem& packet) {
    // The bathy data wrapper is built only so the ping header can be shown.
    const CXtfBathyData data(packet.data, packet.size);
    ShowPingHeader(data);
    const BoundedReader r(packet.data, packet.size);
    AddTitle("This Selection is an undecoded SeaBat or unknown device", true);
    AddText("\r\n");
    // This is the same byte that the decoded displays show as Packet Type.
    AddField("Type : ", r.u8(kSub + 4), true);
    AddText("\r\n\r\n");
    // The raw dump length comes from the 32-bit value at offset 10, capped at the bytes held. A
    // value of 5000 in a 1200-byte packet dumps 1200 bytes.
    if (m_bShowRaw) ShowRawBinary(packet.data, std::min<uint64_t>(r.u32(10), packet.size));
}

S7kDisplayOptions CXtfDaskel::CarriedRecordOptions() {
    S7kDisplayOptions options;
    options.clearPane = false;  // the record follows the ping header's text
    options.showSonarId = false;
    options.show7006Tail = false;           // 7006 ends after its beam rows
    options.show7008OptionalData = false;  // 7008's optional data is never shown
    return options;
}

C7kData CXtfDaskel::CarriedRecord(const XtfItem& packet) {
    const BoundedReader r(packet.data, packet.size);
    // A packet of 256 bytes or fewer holds no carried record, which makes held 0.
    const uint64_t held = packet.size > kCarriedRecord ? packet.size - kCarriedRecord : 0;
    // A size field past the copy's end, or missing, leaves the record at the bytes held.
    const uint64_t declared = r.has(kCarriedSize, 4) ? r.u32(kCarriedSize) : held;
    // Worked example: a 1000-byte packet holds 744 bytes. A size field of 700 gives a length of
    // 700, and a size field of 900 gives 744.
    const uint64_t length = std::min(declared, held);
    // With nothing held, the record gets a null pointer and a zero length instead of a pointer
    // past the packet.
    return C7kData(held ? packet.data + kCarriedRecord : nullptr, 0, static_cast<uint32_t>(length));
}

void CXtfDaskel::ShowCarriedRecord(const XtfItem& packet, bool snippet) {
    const C7kData record = CarriedRecord(packet);
    const BoundedReader r(packet.data, packet.size);
    S7kDisplayOptions options = CarriedRecordOptions();
    // A record cut by the packet's end has no checksum to agree with.
    options.checksumHeld = r.has(kCarriedSize, 4) && r.u32(kCarriedSize) <= record.m_nLength;
    C7kDaskel::ShowRecordHeader(*this, record, options);
    const uint32_t type = record.GetRecordType();
    // Written as a generic lambda so it can take either table, even though the two arrays differ
    // in length.
    auto dispatch = [&](const auto& table) {
        for (const CarriedDisplay& d : table)
            if (d.type == type) d.show(*this, record.reader(), options);
    };
    if (snippet)
        dispatch(kSnippetCarried);
    else
        dispatch(kBathyCarried);
}

void CXtfDaskel::Show7125BathyPacket(const XtfItem& packet) {
    const CXtfBathyData data(packet.data, packet.size);
    ShowPingHeader(data);
    // The ping header's text comes first, and the carried record is shown after it because
    // CarriedRecordOptions keeps the pane from being cleared.
    ShowCarriedRecord(packet, false);
}

void CXtfDaskel::Show7125SnippetPacket(const XtfItem& packet) {
    const CXtfBathyData data(packet.data, packet.size);
    ShowPingHeader(data);
    // Same as the bathymetry packet, except the carried record is matched against the snippet
    // table.
    ShowCarriedRecord(packet, true);
}

}  // namespace daskel
