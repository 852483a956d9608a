// The XTF view: its rows and sort keys, the file header, position, attitude,
// ping header and sonar channel displays. The SeaBat and 7125 displays are in
// xtf_bathy_view.cpp.
#include "xtf_view.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "daskel/Document.h"
#include "daskel/Format.h"
#include "field_table.h"

namespace daskel {

namespace {

constexpr uint8_t kFileHeaderFormat = 123;  // the file header's first byte; a packet begins with 206
// The first channel block starts at this file-header offset. Six blocks of kChannelBlockBytes
// follow, and the last one ends at byte 1023 of the 1024-byte header.
constexpr uint64_t kChannelBlocks = 256;
constexpr uint64_t kChannelBlockBytes = 128;
// Each row shows and sorts by a u32 time tag: ping packets at offset 224, attitude packets at 46,
// position packets at 18.
constexpr uint64_t kTimeTagPing = 224;
constexpr uint64_t kTimeTagAttitude = 46;
constexpr uint64_t kTimeTagPosition = 18;
// Bytes 6 to 9 hold the number ReadPackets wrote into each kept packet. Every packet that had body
// bytes advanced that number, kept or not, so the kept packets can show gaps.
constexpr uint64_t kPacketNumber = 6;

// Ties a row text and a display kind to the handler accessor of its list, which is called through
// a member-function pointer.
struct XtfListKind {
    const char* text;
    int kind;
    const XtfPacketList& (CXtfHandler::*list)() const;
};

// The lists in row order, each with its row text.
const XtfListKind kListKinds[] = {
    {"Position Packet", XTF_KIND_POSITION, &CXtfHandler::positionList},
    {"Attitude Packet", XTF_KIND_ATTITUDE, &CXtfHandler::attitudeList},
    {"Bathy Packet", XTF_KIND_BATHY, &CXtfHandler::bathyList},
    {"7125 Bathy Packet", XTF_KIND_7125_BATHY, &CXtfHandler::bathy7125List},
    {"Sonar Packet", XTF_KIND_SONAR, &CXtfHandler::sonarList},
    {"7125 Snipped Packet", XTF_KIND_7125_SNIPPET, &CXtfHandler::snippet7125List},
};
// GetPacketKind maps this row text back to XTF_KIND_HEADER.
constexpr const char* kHeaderRowText = "Heading Record";

// Offsets into the file header, listed in display order rather than offset order; a Text entry's
// last value is its length in bytes.
const FieldRow kFileHeaderFields[] = {
    {0, FieldType::U8, "File Format"},
    {100, FieldType::Text, "File Name", 64},
    {1, FieldType::U8, "System Type"},
    {2, FieldType::Text, "Recorder", 8},
    {10, FieldType::Text, "Recorder Version", 8},
    {18, FieldType::Text, "Sonar Name", 16},
    {34, FieldType::U16, "Sonar Type"},
    {36, FieldType::Text, "Notes", 64},
    {164, FieldType::U16, "Nav Units"},
    {166, FieldType::U16, "Sonar Channels"},
    {168, FieldType::U16, "Bathy Channels"},
    {204, FieldType::I32, "Nav Latency"},
    {216, FieldType::F32, "Nav Offset Y"},
    {220, FieldType::F32, "Nav Offset X"},
    {224, FieldType::F32, "Nav Offset Z"},
    {228, FieldType::F32, "Nav Offset Yaw "},
    {232, FieldType::F32, "MRU Offset Y"},
    {236, FieldType::F32, "MRU Offset X"},
    {240, FieldType::F32, "MRU Offset Z"},
    {244, FieldType::F32, "MRU Offset YAW"},
    {248, FieldType::F32, "MRU Offset Pitch"},
    {252, FieldType::F32, "MRU Offset Roll"},
};

// These offsets are relative to one channel block's base in the file header.
const FieldRow kChannelInfoFields[] = {
    {0, FieldType::U8, "Channel Type"},        {1, FieldType::U8, "Sub Channel Number"},
    {2, FieldType::U16, "Correction Flags"},   {4, FieldType::U16, "UniPolar"},
    {6, FieldType::U16, "Bytes Per Sample"},   {8, FieldType::U32, "Samples Per Channel"},
    {12, FieldType::Text, "Channel Name", 16}, {28, FieldType::F32, "Voltage Scale"},
    {32, FieldType::F32, "Frequency"},         {36, FieldType::F32, "Beam Angle"},
    {40, FieldType::F32, "Tilt Angle"},        {44, FieldType::F32, "Beam Width"},
    {48, FieldType::F32, "Offset X"},          {52, FieldType::F32, "Offset Y"},
    {56, FieldType::F32, "Offset Z  "},        {60, FieldType::F32, "OffsetYaw"},
    {64, FieldType::F32, "OffsetPitch"},       {68, FieldType::F32, "OffsetRoll"},
};

// The packet header lines of position and attitude packets.
const FieldRow kPacketHeaderFields[] = {
    {3, FieldType::U8, "Sub Channel Number    "},
    {4, FieldType::U16, "Num Channels To follow"},
    {10, FieldType::U32, "Num Bytes This record  "},
};

// Offsets from the packet start, read over the same copy as the packet-header lines.
const FieldRow kPositionFields[] = {
    {22, FieldType::F64, "X position"}, {30, FieldType::F64, "Y position"}, {38, FieldType::F64, "Z position"},
    {46, FieldType::U8, "Height used"}, {47, FieldType::U8, "Units type"},
};

const FieldRow kAttitudeFields[] = {
    {30, FieldType::F32, "Pitch"}, {34, FieldType::F32, "Roll"},     {38, FieldType::F32, "Heave"},
    {42, FieldType::F32, "Yaw"},   {50, FieldType::F32, "Heading "},
};

// The offset of the time tag that a row of this packet type shows.
uint64_t TimeTagOffset(uint8_t headerType) {
    // Every other type, including sonar, bathy and the 7125 kinds, uses the ping header's time tag
    // at 224.
    if (headerType == XTF_HEADER_ATTITUDE) return kTimeTagAttitude;
    if (headerType == XTF_HEADER_POSITION) return kTimeTagPosition;
    return kTimeTagPing;
}

// A sort key: -1 for the file header, else the field as an unsigned 32-bit value;
// a field the copy does not hold sorts as 0.
enum class XtfKey { PacketType, TimeTag, PacketNumber };
// Keys are int64_t, so a stored 0xFFFFFFFF stays 4294967295, above every smaller tag, and the
// header's -1 stays below them all. Because a header is told apart only by its first byte, it
// sorts first under all three keys.
int64_t SortKey(XtfKey key, const XtfItem& item) {
    const BoundedReader r(item.data, item.size);
    if (!r.has(0, 1)) return 0;
    if (r.u8(0) == kFileHeaderFormat) return -1;
    if (!r.has(2, 1)) return 0;
    const uint8_t type = r.u8(2);
    uint64_t at = 0;
    switch (key) {
        case XtfKey::PacketType:
            return type;
        case XtfKey::PacketNumber:
            at = kPacketNumber;
            break;
        case XtfKey::TimeTag:
            at = TimeTagOffset(type);
            break;
    }
    return r.has(at, 4) ? static_cast<int64_t>(r.u32(at)) : 0;
}

int Compare(XtfKey key, const XtfItem& a, const XtfItem& b) {
    // If either item has no data, the pair compares equal without being read.
    if (!a.data || !b.data) return 0;
    const int64_t ka = SortKey(key, a), kb = SortKey(key, b);
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// "%d" of a u32 field, or empty when the copy does not hold it.
std::string SignedText(const BoundedReader& r, uint64_t at) {
    // The field is read signed, so bytes FF FF FF FF show as -1, while SortKey ranks the same
    // field as 4294967295.
    return r.has(at, 4) ? Format("%d", static_cast<int>(r.i32(at))) : std::string();
}

// A double narrowed for display; out-of-range values become infinities, NaN stays NaN.
float Narrow(double v) {
    // The checks come before the cast because converting a double beyond float's range is
    // undefined. For example, 1e39 shows as inf and -1e39 as -inf, while 1e-50 simply becomes 0.
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// "%d %b %Y  %H:%M:%S" of a local calendar time, with English month names whatever the locale.
std::string PingDateText(int64_t time) {
    // Fixed English names give the same text under any locale, which %b in strftime would not.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    // A time that localtime_r cannot convert gives empty text.
    if (!localtime_r(&t, &tm)) return std::string();
    // tm_mon % 12 keeps the index inside kMonths.
    return Format("%02d %s %04d  %02d:%02d:%02d", tm.tm_mday, kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
}

// The message box text of a ping time that makes no calendar time, by its failure code.
std::string TimeErrorText(const XtfTimeError& e) {
    // Each failure code maps to one fixed text, matching the code that XtfTimeError::hresult
    // reports for it.
    return e.code() == XtfTimeError::Code::OutOfRange ? "Unspecified error" : "The parameter is incorrect.";
}

}  // namespace

// CBaseDaskel writes through m_lineSink, the line-tracking wrapper that LineTrackingSinkHolder
// holds around `sink`; this is what lets AddNote know whether output is mid-line.
CXtfDaskel::CXtfDaskel(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress)
    : LineTrackingSinkHolder(sink), CBaseDaskel(document, m_lineSink, prompt, progress) {}

// Every caller checks for null and then treats the file as holding nothing.
const CXtfHandler* CXtfDaskel::Handler() const { return GetDocument().HandlerAs<CXtfHandler>(); }

// Three columns, 110, 70 and 50 wide, which FillList fills in this order.
std::vector<ListColumn> CXtfDaskel::Columns() const { return {{"PacketType", 110}, {"Time Tag", 70}, {"Pkt Pos", 50}}; }

// Any text that is neither the header row nor in kListKinds gives XTF_KIND_NONE.
int CXtfDaskel::GetPacketKind(const std::string& text) {
    if (text == kHeaderRowText) return XTF_KIND_HEADER;
    for (const XtfListKind& k : kListKinds)
        if (text == k.text) return k.kind;
    return XTF_KIND_NONE;
}

int CXtfDaskel::ComparePacketType(const XtfItem& a, const XtfItem& b) { return Compare(XtfKey::PacketType, a, b); }
int CXtfDaskel::CompareTimeTag(const XtfItem& a, const XtfItem& b) { return Compare(XtfKey::TimeTag, a, b); }
int CXtfDaskel::ComparePacketNumber(const XtfItem& a, const XtfItem& b) { return Compare(XtfKey::PacketNumber, a, b); }

// Record 0 is the file header; records above 0 count through the lists in kListKinds order. With 2
// position and 3 attitude packets, record 3 gives i = 2, passes the position list (i becomes 0)
// and lands on attitude packet 0. A record past the last packet, or a missing handler, gives an
// empty item with kind NONE, which is set first so every return leaves it defined.
XtfItem CXtfDaskel::Item(std::size_t record, int* kind) const {
    if (kind) *kind = XTF_KIND_NONE;
    const CXtfHandler* h = Handler();
    if (!h) return {};
    if (record == 0) {
        if (kind) *kind = XTF_KIND_HEADER;
        return {h->fileHeader().data(), h->fileHeader().size()};
    }
    std::size_t i = record - 1;
    for (const XtfListKind& k : kListKinds) {
        const XtfPacketList& list = (h->*k.list)();
        if (i < list.size()) {
            if (kind) *kind = GetPacketKind(k.text);
            return {list[i].data(), list[i].size()};
        }
        i -= list.size();
    }
    return {};
}

// Builds count = 1 + every list's size rows, header first, and no rows at all without a handler.
// source and next form a cursor that moves one packet per call, so row i matches packet i only
// when FillRows builds each row once, in index order.
bool CXtfDaskel::FillList() {
    const CXtfHandler* h = Handler();
    struct Source {
        const char* text;
        const XtfPacketList* list;
    };
    std::vector<Source> sources;
    std::size_t count = 1;
    if (h) {
        for (const XtfListKind& k : kListKinds) {
            sources.push_back({k.text, &(h->*k.list)()});
            count += sources.back().list->size();
        }
    }
    std::size_t source = 0, next = 0;
    FillRows(h ? count : 0, [&](std::size_t i, ListRowBuilder& row) {
        row.Record(i);
        if (i == 0) {
            const XtfItem header{h->fileHeader().data(), h->fileHeader().size()};
            row.Image(IMAGE_HEADER);
            // The header's keys are all -1, so it stays first under any of the three sorts when
            // they run ascending.
            row.Cell(kHeaderRowText, SortKey(XtfKey::PacketType, header));
            row.Cell("0", SortKey(XtfKey::TimeTag, header));
            row.Cell("", SortKey(XtfKey::PacketNumber, header));
            return;
        }
        while (next >= sources[source].list->size()) ++source, next = 0;
        const XtfPacketCopy& copy = (*sources[source].list)[next++];
        const XtfItem item{copy.data(), copy.size()};
        const BoundedReader r(item.data, item.size);
        // A copy too short to hold its type byte falls back to type 0, whose time tag is the ping
        // one at 224.
        const uint8_t type = r.has(2, 1) ? r.u8(2) : 0;
        row.Image(IMAGE_RECORD);
        row.Cell(sources[source].text, SortKey(XtfKey::PacketType, item));
        row.Cell(SignedText(r, TimeTagOffset(type)), SortKey(XtfKey::TimeTag, item));
        row.Cell(SignedText(r, kPacketNumber), SortKey(XtfKey::PacketNumber, item));
    });
    return true;
}

void CXtfDaskel::AddNote(const RecordEnds& ends) {
    // Starts a new line first only when output is mid-line, so the note neither joins a partial
    // line nor leaves a blank one.
    AddText((m_lineSink.AtLineStart() ? "" : "\r\n") + recordEndsNote(ends) + "\r\n");
}

// Header, position and attitude records have no ping date and pass at once. For a ping kind,
// building a CXtfBathyData runs only CopyPingHeader and the base Decode. A short copy passes
// because RecordEnds is kept inside, but a bad date throws XtfTimeError, shows its message and
// refuses the record.
bool CXtfDaskel::PrepareRecord(std::size_t record) {
    int kind = XTF_KIND_NONE;
    const XtfItem item = Item(record, &kind);
    if (!item.data || kind == XTF_KIND_NONE) return false;
    if (kind == XTF_KIND_HEADER || kind == XTF_KIND_POSITION || kind == XTF_KIND_ATTITUDE) return true;
    // Every ping packet's object copies the ping header first: its date decides here.
    try {
        const CXtfBathyData ping(item.data, item.size);
    } catch (const XtfTimeError& e) {
        GetPrompt().Message(TimeErrorText(e), MessageIcon::Exclamation);
        return false;
    }
    return true;
}

// A RecordEnds escaping any display ends it at that point, and the note is appended after the
// lines already written.
void CXtfDaskel::ShowRecord(std::size_t record) {
    int kind = XTF_KIND_NONE;
    const XtfItem item = Item(record, &kind);
    if (!item.data) return;
    try {
        switch (kind) {
            case XTF_KIND_HEADER:
                ShowFileHeader(item);
                break;
            case XTF_KIND_POSITION:
                ShowPositionPacket(item);
                break;
            case XTF_KIND_ATTITUDE:
                ShowAttitudePacket(item);
                break;
            case XTF_KIND_BATHY:
                ShowBathyPacket(item);
                break;
            case XTF_KIND_7125_BATHY:
                Show7125BathyPacket(item);
                break;
            case XTF_KIND_7125_SNIPPET:
                Show7125SnippetPacket(item);
                break;
            case XTF_KIND_SONAR:
                ShowSonarPacket(item);
                break;
            default:
                break;
        }
    } catch (const RecordEnds& ends) {
        AddNote(ends);
    } catch (const XtfTimeError& e) {
        // Not reached after PrepareRecord; kept so that no display can end the program.
        GetPrompt().Message(TimeErrorText(e), MessageIcon::Exclamation);
    }
}

// The handler's header is always 1024 bytes, so every fixed offset read here, up to the sixth
// channel block (bytes 896 to 1023), lies inside it.
void CXtfDaskel::ShowFileHeader(const XtfItem& header) {
    const BoundedReader r(header.data, header.size);
    ClearText();
    AddTitle("Header Record", true);
    AddText("\r\n");
    ShowFieldTable(*this, r, 0, kFileHeaderFields);
    for (uint64_t i = 0; i < 6; ++i) {
        const uint64_t base = kChannelBlocks + i * kChannelBlockBytes;
        // Block i starts at 256 + 128 * i (block 2 at 512) and is skipped when its first byte,
        // Channel Type, is zero.
        if (r.u8(base) == 0) continue;
        AddHeading(Format("\rChannel %d", static_cast<int>(i)), true);
        ShowFieldTable(*this, r, base, kChannelInfoFields);
    }
}

void CXtfDaskel::ShowPositionPacket(const XtfItem& packet) { ShowNavigationPacket(packet, true); }

void CXtfDaskel::ShowAttitudePacket(const XtfItem& packet) { ShowNavigationPacket(packet, false); }

// Position and attitude packets share the title line and the packet-header lines; only the title
// text and the body table differ.
void CXtfDaskel::ShowNavigationPacket(const XtfItem& packet, bool position) {
    const BoundedReader r(packet.data, packet.size);
    ClearText();
    AddTitle(position ? "Position Record" : "Attitude Record", true);
    AddText("\r\n");
    ShowFieldTable(*this, r, 0, kPacketHeaderFields);
    AddText("\r\n");
    if (position)
        ShowFieldTable(*this, r, 0, kPositionFields);
    else
        ShowFieldTable(*this, r, 0, kAttitudeFields);
    AddText("\r\n\r\n");
    // The raw dump covers the declared size in bytes 10 to 13, cut to the copy's length. The
    // handler keeps copies at exactly their declared size, so the two normally agree.
    if (m_bShowRaw) ShowRawBinary(packet.data, std::min<uint64_t>(r.u32(10), packet.size));
}

void CXtfDaskel::ShowSonarPacket(const XtfItem& packet) {
    ShowDecoded<CXtfSonarPing>(packet, &CXtfDaskel::ShowSonarChannels);
}

void CXtfDaskel::ShowPingHeader(const CXtfBathyData& p) {
    // The fields come from the packet object; the reader says which the copy holds.
    const BoundedReader r(p.m_pPacket, p.m_nPacketSize);
    ClearText();
    const char* title = p.m_headerType == XTF_HEADER_BATHY        ? "Bathymetry Record"
                        : p.m_headerType == XTF_HEADER_7125_BATHY ? "7125 Bathymetry Record"
                                                                  : "SideScan Record";
    AddTitle(title, true);
    AddText("\r\n");
    // Each require checks the bytes of the field about to be shown. A copy that ends inside the
    // header throws RecordEnds at the first missing field, so the lines above it stay and the zero
    // the object kept for that field is never shown.
    r.require(3, 1);
    AddField("Sub Channel Number    ", p.m_subChannelNumber, true);
    r.require(4, 2);
    AddField("Num Channels To follow", p.m_numChansToFollow, true);
    r.require(10, 4);
    AddField("Num Byte This record  ", p.m_numBytesThisRecord, true);
    AddText("\r\n");
    // Bytes 14 to 21 hold year (two bytes), month, day, hour, minute, second and hundredths.
    r.require(14, 8);
    // %2.2d pads the hundredths to two digits, so 7 shows as .07.
    AddField("Bathy Date", Format("%s.%2.2d", PingDateText(p.m_pingTime).c_str(), static_cast<int>(p.m_hSeconds)),
             true);
    AddText("\r\n");

    // Each field passes its offset and width in the copy along with the value it shows.
    TwoFields(r, 24, 2, "CurrentLine", p.m_currentLine, "\t\t", 32, 4, "Sound Velocity", p.m_soundVelocity);
    TwoFields(r, 26, 2, "EventNum", p.m_eventNum, "\t\t", 36, 4, "Ocean Tide", p.m_oceanTide);
    OneField(r, 28, 4, "Ping Number", p.m_pingNumber);
    AddText("\r\n");
    TwoFields(r, 44, 4, "Conductivity Freq", p.m_conductivityFreq, "\t", 60, 4, "Conductivity", p.m_conductivity);
    TwoFields(r, 48, 4, "Temperature Freq", p.m_temperatureFreq, "\t", 64, 4, "Water Temperature",
              p.m_waterTemperature);
    TwoFields(r, 52, 4, "Pressure Freq", p.m_pressureFreq, "\t", 68, 4, "Pressure", p.m_pressure);
    TwoFields(r, 56, 4, "Pressure Temp", p.m_pressureTemp, "\t", 72, 4, "Comp Sound Velocity", p.m_compSoundVelocity);
    AddText("\r\n");
    TwoFields(r, 76, 4, "Mag X", p.m_magX, "\t", 88, 4, "AuxVal1 ", p.m_auxVal[0]);
    TwoFields(r, 80, 4, "Mag Y", p.m_magY, "\t", 92, 4, "AuxVal2 ", p.m_auxVal[1]);
    TwoFields(r, 84, 4, "Mag Z", p.m_magZ, "\t", 96, 4, "AuxVal3 ", p.m_auxVal[2]);
    AddField("     ", "     ", false);
    AddText("\t\t");
    OneField(r, 100, 4, "AuxVal4 ", p.m_auxVal[3]);
    TwoFields(r, 112, 4, "Speed Log ", p.m_speedLog, "\t", 104, 4, "AuxVal5 ", p.m_auxVal[4]);
    TwoFields(r, 116, 4, "Turbity", p.m_turbity, "\t", 108, 4, "AuxVal6 ", p.m_auxVal[5]);
    AddText("\r\n");
    // The coordinates are f64 in the packet, shown in single precision.
    TwoFields(r, 120, 4, "Ship Speed", p.m_shipSpeed, "\t", 128, 8, "Latitude/Northing", Narrow(p.m_shipLatitude));
    TwoFields(r, 124, 4, "Ship Gyro", p.m_shipGyro, "\t", 136, 8, "Longitude/Easting", Narrow(p.m_shipLongitude));
    AddText("\r\n");
    // Bytes 148 to 150 hold the fix hour, minute and second, each padded to two digits.
    OneField(r, 148, 3, "Nav Time",
             Format("%2.2d:%2.2d:%2.2d", static_cast<int>(p.m_fixHour), static_cast<int>(p.m_fixMinute),
                    static_cast<int>(p.m_fixSecond)));
    TwoFields(r, 232, 4, "Nav Fix ", p.m_navFix, "\t", 160, 8, "Latitude/Northing", Narrow(p.m_sensorLatitude));
    TwoFields(r, 152, 4, "Sensor Speed", p.m_sensorSpeed, "\t", 168, 8, "Longitude/Easting",
              Narrow(p.m_sensorLongitude));
    OneField(r, 156, 4, "Kilometers Pipe", p.m_kilometersPipe);
    AddText("\r\n");
    TwoFields(r, 178, 2, "Range To Fish", p.m_rangeToFish, "\t\t", 184, 4, "Lay Back", p.m_layBack);
    TwoFields(r, 180, 2, "Bearing To Fish", p.m_bearingToFish, "\t\t", 188, 4, "Cable Tension", p.m_cableTension);
    OneField(r, 182, 2, "Cable Out", p.m_cableOut);
    AddText("\r\n");
    TwoFields(r, 192, 4, "Sensor Depth", p.m_sensorDepth, "\t", 204, 4, "Sensor Pitch", p.m_sensorPitch);
    TwoFields(r, 196, 4, "Sensor Altitude1", p.m_sensorAltitude1, "\t", 208, 4, "Sensor Roll", p.m_sensorRoll);
    TwoFields(r, 200, 4, "Sensor Altitude2", p.m_sensorAltitude2, "\t", 212, 4, "Sensor Heading", p.m_sensorHeading);
    AddText("\r\n");
    TwoFields(r, 216, 4, "Heave", p.m_heave, "\t", 228, 4, "Dist Off Track\t", p.m_distOffTrack);
    r.require(220, 4);
    AddField("Yaw", p.m_yaw, false);
    AddText("\t");
    AddText("\r\n\r\n");
}

// Shows up to the declared channel count, using the header and sample offsets found by the walk in
// CXtfSonarPing::Decode.
void CXtfDaskel::ShowSonarChannels(const CXtfSonarPing& ping) {
    const BoundedReader r(ping.m_pPacket, ping.m_nPacketSize);
    for (uint64_t c = 0; c < ping.m_numChansToFollow; ++c) {
        // The walk stops where a channel header no longer lies inside the copy.
        if (c >= ping.m_channelHeaders.size()) {
            // Fewer headers were walked than declared. If the walk recorded where the copy ended,
            // rethrowing it lets ShowRecord append the note after the channels shown; otherwise
            // the loop simply ends.
            if (ping.m_decodeEnds) throw *ping.m_decodeEnds;
            break;
        }
        const uint64_t h = ping.m_channelHeaders[c];
        AddText("\r\n");
        AddHeading(Format("Channel %d", static_cast<int>(c)), true);
        // The walk counts a channel only when its whole header is held.
        const uint16_t number = r.u16(h);
        TwoFields(r, h, 2, "Channel Number ", number, "\t\t", h + 20, 4, "Seconds Pre Ping", r.f32(h + 20));
        TwoFields(r, h + 2, 2, "Sample Method ", r.u16(h + 2), "\t\t", h + 24, 4, "Processing Flags", r.u32(h + 24));
        TwoFields(r, h + 4, 4, "Slant Range", r.f32(h + 4), "\t", h + 28, 2, "Initial Gain Code", r.u16(h + 28));
        TwoFields(r, h + 8, 4, "Ground Range", r.f32(h + 8), "\t", h + 30, 2, "Gain Code", r.u16(h + 30));
        TwoFields(r, h + 12, 4, "Time Delay", r.f32(h + 12), "\t", h + 32, 2, "BandWidth", r.u16(h + 32));
        AddField("Time Duration", r.f32(h + 16), false);
        AddText("\t");
        AddText("\r\n");
        if (!m_bShowRaw) continue;
        // Samples are dumped only when the stored channel number equals the channel's position; a
        // channel 1 that stores 3 gets only the title line.
        if (number != c) {
            AddTitle("Channel No's not consecutive", false);
            continue;
        }
        // The count is read signed, so 0 or below dumps nothing.
        const int32_t samples = r.i32(h + 42);
        const uint64_t first = ping.m_channelSamples[c];
        // Samples print 24 bytes per line, so 50 samples make lines of 24, 24 and 2. A line's
        // require throws RecordEnds when the samples run past the copy, after the earlier lines
        // are shown.
        for (uint64_t at = 0; samples > 0 && at < static_cast<uint64_t>(samples); at += 24) {
            const uint64_t n = std::min<uint64_t>(24, static_cast<uint64_t>(samples) - at);
            r.require(first + at, n);
            std::string bytes;
            for (uint64_t i = 0; i < n; ++i) bytes += Format("%02x ", static_cast<unsigned>(r.u8(first + at + i)));
            AddRawText(bytes, false, 0);
            AddText("\r\n");
        }
    }
}

// Ranges and intensities print 16 hex words per line and qualities 24 hex bytes per line. An empty
// array skips its heading, but the blank lines between sections are always written.
void CXtfDaskel::ShowBeamTable(const CXtfBathyData& data) {
    if (!data.m_ranges.empty()) {
        AddHeading("Range", true);
        for (std::size_t i = 0; i < data.m_ranges.size(); ++i) {
            if (i % 16 == 0) AddText("\r\n");
            AddHexWord(data.m_ranges[i], true, 0);
        }
    }
    AddText("\r\n\r\n\r\n");
    if (!data.m_qualities.empty()) {
        AddHeading("Quality", true);
        for (std::size_t i = 0; i < data.m_qualities.size(); ++i) {
            if (i % 24 == 0) AddText("\r\n");
            AddHexByte(data.m_qualities[i], true, 0);
        }
    }
    AddText("\r\n\r\n\r\n");
    if (!data.m_intensities.empty()) {
        AddHeading("Intensity", true);
        for (std::size_t i = 0; i < data.m_intensities.size(); ++i) {
            if (i % 16 == 0) AddText("\r\n");
            AddHexWord(data.m_intensities[i], true, 0);
        }
    }
}

}  // namespace daskel
