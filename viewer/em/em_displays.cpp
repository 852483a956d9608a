// The typed datagram displays: fixed fields as tables, then the entry tables.
#include <cstdlib>

#include "daskel/Format.h"
#include "em_view.h"

namespace daskel {

namespace {

using V = EmValue;

// Each row is a byte offset from the buffer start, a field type and a label. The offset counts the
// length word, so it is the datagram's own offset plus 4.
const FieldRow kDepthFields[] = {
    {20, FieldType::U16, "Heading(re North, 0.01 deg)"},
    {22, FieldType::U16, "Trans Speed of Sound(dm/s)"},
    {24, FieldType::U16, "Tx transducer depth (cms)"},
    {26, FieldType::U8, "Max Number of Beams"},
    {27, FieldType::U8, "Number Valid Beams\t"},
    {28, FieldType::U8, "Z Resolution  (cms)\t"},
    {29, FieldType::U8, "X,Y Resolution(cms)\t"},
    {30, FieldType::U16, "Sampling Rate (Hz)\t"},
};
// Beam entries are 16 bytes long, and the last column is the one-byte field at 15. Column offsets
// count from the start of each entry.
const EmEntryTable kDepthBeams = {
    16, "%-6s", false,
    {{0, V::I16, "Zdata", "%-6i"}, {2, V::I16, "Ydata", "%-6i"}, {4, V::I16, "Xdata", "%-6i"},
     {6, V::I16, "DpAng", "%-6i"}, {8, V::U16, "TtAng", "%-6u"}, {10, V::U16, "TvTim", "%-6u"},
     {12, V::U8, "QFact", "%-6u"}, {13, V::U8, "DtWnd", "%-6u"}, {14, V::I8, "BkSct", "%-6i"},
     {15, V::U8, "BmNum", "%-6u"}},
    "", false};

// The Tx sector count at 20 also caps the sector table shown below the fields.
const FieldRow kRawRangeFields[] = {
    {20, FieldType::U16, "Number Tx sectors\t"},
    {22, FieldType::U16, "Number Valid Beams\t"},
    {24, FieldType::U32, "Sampling Rate (0.01 Hz)"},
    {28, FieldType::I32, "ROV Depth\t"},
    {32, FieldType::U16, "Speed of sound\t"},
    {34, FieldType::U16, "Maximum beams\t"},
    {36, FieldType::U16, "Spare\t"},
    {38, FieldType::U16, "Spare\t"},
};
// Tx sector entries are 20 bytes long and start at offset 40, right after the fixed fields.
const EmEntryTable kTxSectors = {
    20, "%-6s", false,
    {{0, V::I16, "TAngle", "%-6i"}, {2, V::U16, "Focus", "%-6u"}, {4, V::U32, "SigLen", "%-6u"},
     {8, V::U32, "TxToff", "%-6u"}, {12, V::U32, "cenFrq", "%-6u"}, {16, V::U16, "BandW", "%-6u"},
     {18, V::U8, "SigId", "%-6u"}, {19, V::U8, "SecNo", "%-6u"}},
    "", false};
// Rx beam entries are 12 bytes long and are laid out from where the sector table ends.
const EmEntryTable kRxBeams = {
    12, "%-6s", false,
    {{0, V::I16, "BAngle", "%-6i"}, {2, V::U16, "Range", "%-6u"}, {4, V::U8, "SecNo", "%-6u"},
     {5, V::I8, "Refl.", "%-6i"}, {6, V::U8, "Qual", "%-6u"}, {7, V::U8, "Window", "%-6u"},
     {8, V::U16, "BeamNo", "%-6i"}, {10, V::U16, "Spare", "%-6u"}},
    "", true};

// Latitude and longitude, at 20 and 24, are shown separately through positionText, so this table
// begins at 28.
const FieldRow kPositionFields[] = {
    {28, FieldType::U16, "Position Fix Quality (cm's)"},
    {30, FieldType::U16, "Vessel Speed (cm/s)\t"},
    {32, FieldType::U16, "Vessel Course (0.01`)\t"},
    {34, FieldType::U16, "Vessel Heading (0.01`)\t"},
    {36, FieldType::U8, "Position Input Descriptor"},
    {37, FieldType::U8, "No of Data Bytes following"},
};

const FieldRow kHeightFields[] = {
    {20, FieldType::I32, "Position Height (cm's)  "},
    {24, FieldType::U8, "Position Height Source "},
};

// This is the shared count field of the attitude, heading and surface sound speed datagrams, whose
// entries start at 22.
const FieldRow kCountAt20[] = {{20, FieldType::U16, "Number Of Data Enteries"}};
// The profile's count is at 28, and its points begin at 32.
const FieldRow kProfileFields[] = {
    {28, FieldType::U16, "Number Of Data Enteries"},
    {30, FieldType::U16, "Depth resolution (cm's)"},
};

// Attitude samples are 12 bytes long, with six two-byte columns.
const EmEntryTable kAttitudeSamples = {
    12, "%-11s", true,
    {{0, V::U16, "ElaTm(ms)", "%-11u"}, {2, V::U16, "SenSta", "%-11u"}, {4, V::I16, "Roll(.01\xBA)", "%-11i"},
     {6, V::I16, "Ptch(.01\xBA)", "%-11i"}, {8, V::I16, "Heave(cm)", "%-11i"}, {10, V::U16, "Head(.01\xBA)", "%-11u"}},
    "", false};
const EmEntryTable kHeadingSamples = {
    4, "%-11s", true, {{0, V::U16, "ElaTm(ms)", "%-11u"}, {2, V::U16, "Head(.01\xBA)", "%-11u"}}, "", true};
const EmEntryTable kProfilePoints = {
    8, "%-11s", true, {{0, V::U32, "Depth", "%-11lu"}, {4, V::U32, "Speed(dm/s)", "%-11lu"}}, " ", true};
const EmEntryTable kSurfaceSpeedSamples = {
    4, "%-11s", true, {{0, V::U16, "ElaTm(ms)", "%-11lu"}, {2, V::U16, "Speed(dm/s)", "%-11lu"}}, " ", true};

// A position in units of 1/divisor degree as "%d \t( %03.3dº %02.0f'" and its hemisphere.
std::string positionText(int32_t v, int64_t divisor, const char* positive, const char* negative) {
    // In 64 bits, so that the most negative value keeps its magnitude.
    const int64_t a = std::llabs(static_cast<int64_t>(v));
    // The value is split into whole degrees and minutes from the remainder. For v = -91000000 and
    // divisor 20000000, a is 91000000, degrees is 4 and minutes is 11000000 * 60 / 20000000 = 33,
    // giving "91000000 \t( 004º 33' S )".
    const int64_t degrees = a / divisor;
    const float minutes = static_cast<float>(static_cast<double>(a - degrees * divisor) * 60.0 / divisor);
    // "%.3lld" prints what "%03.3d" does: the zero flag yields to the precision.
    std::string text = Format("%lld \t( %.3lld\xBA %02.0f'", static_cast<long long>(a),
                              static_cast<long long>(degrees), static_cast<double>(minutes));
    // The sign appears only in the hemisphere suffix, and zero counts as positive.
    return text + (v >= 0 ? positive : negative);
}

}  // namespace

// Each display runs in this order: fixed fields, EndParameters, heading, table header and entries,
// then CloseTypedDisplay on the same record that OpenTypedDisplay was given.
void CEM3Daskel::ShowDepthDatagram(const CEM3Data& record) {
    const BoundedReader r = OpenTypedDisplay(record);
    ShowFieldTable(*this, r, 0, kDepthFields);
    EndParameters();
    AddHeading(m_bShowRaw ? "Data Packet (with raw data)" : "Data Packet", true);
    ShowTableHeader(kDepthBeams);
    // As many lines as the length holds, whatever the beam count says.
    ShowEntriesToLength(record, r, kDepthBeams, 32, UINT64_MAX);
    CloseTypedDisplay(record);
}

void CEM3Daskel::ShowRawRangeAngleDatagram(const CEM3Data& record) {
    const BoundedReader r = OpenTypedDisplay(record);
    ShowFieldTable(*this, r, 0, kRawRangeFields);
    EndParameters();
    // The count is read before the sector table so that it can cap the number of sector lines.
    const uint16_t sectors = r.u16(20);
    AddHeading(m_bShowRaw ? "Data Packet (with raw data)" : "Data Packet", true);
    AddText("\r\n");
    AddHeading("Tx sectors", true);
    ShowTableHeader(kTxSectors);
    // The sector count caps the Tx table. The returned offset, where the last shown sector ends,
    // becomes the start of the Rx table, which has no count cap.
    const uint64_t beams = ShowEntriesToLength(record, r, kTxSectors, 40, sectors);
    AddText("\r\n");
    AddHeading("Rx beams", true);
    ShowTableHeader(kRxBeams);
    ShowEntriesToLength(record, r, kRxBeams, beams, UINT64_MAX);
    CloseTypedDisplay(record);
}

void CEM3Daskel::ShowPositionDatagram(const CEM3Data& record) {
    const BoundedReader r = OpenTypedDisplay(record);
    // The latitude divisor is twice the longitude's, so ±90 and ±180 degrees both come to 1.8e9,
    // which fits a 32-bit field.
    AddField("Latitude\t", positionText(r.i32(20), 20000000, " N )", " S )"), true);
    AddField("Longitude\t", positionText(r.i32(24), 10000000, " E )", " W )"), true);
    ShowFieldTable(*this, r, 0, kPositionFields);
    EndParameters();
    CloseTypedDisplay(record);
}

void CEM3Daskel::ShowHeightDatagram(const CEM3Data& record) {
    const BoundedReader r = OpenTypedDisplay(record);
    // Height has no entry table, only its two fixed fields.
    ShowFieldTable(*this, r, 0, kHeightFields);
    EndParameters();
    CloseTypedDisplay(record);
}

void CEM3Daskel::ShowAttitudeDatagram(const CEM3Data& record) {
    const BoundedReader r = OpenTypedDisplay(record);
    ShowFieldTable(*this, r, 0, kCountAt20);
    EndParameters();
    AddHeading("Data Packet", true);
    ShowTableHeader(kAttitudeSamples);
    // The count at 20 sets how many 12-byte samples are shown, starting at 22.
    ShowCountedEntries(r, kAttitudeSamples, 22, r.u16(20));
    CloseTypedDisplay(record);
}

void CEM3Daskel::ShowHeadingDatagram(const CEM3Data& record) {
    const BoundedReader r = OpenTypedDisplay(record);
    ShowFieldTable(*this, r, 0, kCountAt20);
    EndParameters();
    AddHeading("Data Packet", true);
    ShowTableHeader(kHeadingSamples);
    // The layout matches attitude, but the samples are 4 bytes long.
    ShowCountedEntries(r, kHeadingSamples, 22, r.u16(20));
    CloseTypedDisplay(record);
}

void CEM3Daskel::ShowSoundSpeedProfileDatagram(const CEM3Data& record) {
    const BoundedReader r = OpenTypedDisplay(record);
    ShowFieldTable(*this, r, 0, kProfileFields);
    EndParameters();
    AddHeading("Data Packet", true);
    ShowTableHeader(kProfilePoints);
    // Points begin at 32, right after the depth resolution at 30.
    ShowCountedEntries(r, kProfilePoints, 32, r.u16(28));
    CloseTypedDisplay(record);
}

void CEM3Daskel::ShowSurfaceSoundSpeedDatagram(const CEM3Data& record) {
    const BoundedReader r = OpenTypedDisplay(record);
    ShowFieldTable(*this, r, 0, kCountAt20);
    EndParameters();
    AddHeading("Data Packet", true);
    ShowTableHeader(kSurfaceSpeedSamples);
    // This uses the same count-then-samples layout as heading.
    ShowCountedEntries(r, kSurfaceSpeedSamples, 22, r.u16(20));
    CloseTypedDisplay(record);
}

}  // namespace daskel
