// Data sections of the settings, geometry and navigation records: fixed parts
// as field tables, counted parts read row by row through the bounded reader.
// Each row is read whole before it is written, so a record cut short shows
// complete rows only, then the view's note.
#include <string>

#include "daskel/Format.h"
#include "field_table.h"
#include "s7k_decoder_parts.h"
#include "s7k_view.h"

namespace daskel {

using namespace s7k_parts;

namespace {

// The data sections' sample angles use a divisor a few ulps away from kRadiansPerDegree.
constexpr double kSampleRadiansPerDegree = 0.01745329238474369;
// One angle code step: 2^-16.
constexpr double kAngleCodeStep = 1.52587890625e-05;

// Offsets count from the data section. Bytes 0 to 7 hold the sonar id, so the fixed fields begin
// at 8; nothing past data offset 156 is shown.
const FieldRow k7000Fields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "Multi ping sequence"},
    {14, FieldType::F32, "Frequency"},
    {18, FieldType::F32, "Sample Rate"},
    {22, FieldType::F32, "Receiver Band Width"},
    {26, FieldType::F32, "Tx Pulse Width"},
    {30, FieldType::U32, "Tx Puls Type Identifier"},
    {34, FieldType::U32, "Tx Pulse Envelop Identifier"},
    {38, FieldType::F32, "Tx Pulse Envelop Parameter"},
    {42, FieldType::U32, "Tx Pulse Reserved"},
    {46, FieldType::F32, "Max Ping Rate"},
    {50, FieldType::F32, "Ping Period"},
    {54, FieldType::F32, "Range Selection"},
    {58, FieldType::F32, "Power Selection"},
    {62, FieldType::F32, "Gain Selection"},
    {66, FieldType::U32, "Control Flgas"},
    {70, FieldType::U32, "Projector Identifier"},
    {74, FieldType::F32, "Proj Beam Stear Vert Ang"},
    {78, FieldType::F32, "Proj Beam Stear Hor Ang"},
    {82, FieldType::F32, "Proj Beam Width Vert Ang"},
    {86, FieldType::F32, "Proj Beam Width Hor Ang"},
    {90, FieldType::F32, "Proj Beam Focal Dist"},
    {94, FieldType::U32, "Proj Beam Weighting Type"},
    {98, FieldType::F32, "Proj Beam Weighting Par"},
    {102, FieldType::U32, "Tx Flags"},
    {106, FieldType::U32, "Hydrophone Identifier"},
    {110, FieldType::U32, "Rx Beam Weighting Type"},
    {114, FieldType::F32, "Rx Beam Weighting Par"},
    {118, FieldType::U32, "Rx Flags"},
    {122, FieldType::F32, "Rx Beam Width"},
    {126, FieldType::F32, "Min Range Filter"},
    {130, FieldType::F32, "Max RAnge Filter"},
    {134, FieldType::F32, "Min Depth Filter"},
    {138, FieldType::F32, "Max Depth Filter"},
    {142, FieldType::F32, "Absorption"},
    {146, FieldType::F32, "Sound Velocity"},
    {150, FieldType::F32, "Spreading"},
    {154, FieldType::U16, "Reserved"},
};

// The table skips data bytes 32 to 39 and 44 to 51. The angle codes read below start at data
// offset 92.
const FieldRow k7019Fields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "Multi ping sequence"},
    {14, FieldType::U8, "Reference Array idx"},
    {15, FieldType::U8, "Pair 1, Array 2"},
    {16, FieldType::U8, "Pair 2, Array 2"},
    {17, FieldType::U8, "Decimation Factor"},
    {18, FieldType::U16, "Number of beams"},
    {20, FieldType::U32, "Number of samples per beam"},
    {24, FieldType::U32, "Number of decimated samples per beam"},
    {28, FieldType::U32, "First Sample"},
    {40, FieldType::U16, "Smoothing win type"},
    {42, FieldType::U16, "Smoothing win len"},
    {52, FieldType::F32, "Magnitude threshold"},
    {56, FieldType::F32, "Min QF"},
    {60, FieldType::F32, "Max QF"},
    {64, FieldType::Degrees, "Min Angle"},
    {68, FieldType::Degrees, "Max Angle"},
    {72, FieldType::Degrees, "Elevation Coverage"},
};

// There is no sonar id here, so offsets start at 0 of the data section. Each text field sits just
// after its 2-byte length field, and the texts are 130 bytes apart.
const FieldRow k7030Fields[] = {
    {0, FieldType::F32, "Frequency"},
    {4, FieldType::U16, "Length firmware info"},
    {6, FieldType::Text, "Firmware info", 128},
    {134, FieldType::U16, "Length software info"},
    {136, FieldType::Text, "Software info", 128},
    {264, FieldType::U16, "Length 7k software info"},
    {266, FieldType::Text, "7k Software info", 128},
    {394, FieldType::U16, "Length protocol info"},
    {396, FieldType::Text, "7k protocol info", 128},
    {524, FieldType::F32, "Transmit X offset"},
    {528, FieldType::F32, "Transmit Y offset"},
    {532, FieldType::F32, "Transmit Z offset"},
    {536, FieldType::F32, "Transmit roll    "},
    {540, FieldType::F32, "Transmit pitch   "},
    {544, FieldType::F32, "Transmit heading "},
    {548, FieldType::F32, "Receive X offset "},
    {552, FieldType::F32, "Receive Y offset "},
    {556, FieldType::F32, "Receive Z offset "},
    {560, FieldType::F32, "Receive roll     "},
    {564, FieldType::F32, "Receive pitch    "},
    {568, FieldType::F32, "Receive heading  "},
    {572, FieldType::F32, "Motion X offset  "},
    {576, FieldType::F32, "Motion Y offset  "},
    {580, FieldType::F32, "Motion Z offset  "},
    {584, FieldType::F32, "Motion roll      "},
    {588, FieldType::F32, "Motion pitch     "},
    {592, FieldType::F32, "Motion heading   "},
    {596, FieldType::U16, "Motion time delay"},
    {598, FieldType::F32, "Position X offset"},
    {602, FieldType::F32, "Position Y offset"},
    {606, FieldType::F32, "Position Z offset"},
    {610, FieldType::U16, "Position time delay"},
    {612, FieldType::F32, "Vertical water line offset"},
};

// The device table read below starts at data offset 316, right past the 128 bytes of notes at 188.
const FieldRow k7200Fields[] = {
    {0, FieldType::Text, "File identifier\t", 16},
    {16, FieldType::U16, "Version number\t\t"},
    {20, FieldType::Text, "Session identifier\t", 16},
    {36, FieldType::U32, "Record data size\t"},
    {40, FieldType::U32, "Number of devices\t"},
    {44, FieldType::Text, "Recording name\t\t", 64},
    {108, FieldType::Text, "Recording program version number", 16},
    {124, FieldType::Text, "User defined name\t", 64},
    {188, FieldType::Text, "Notes\t\t\t\t", 128},
};

const FieldRow k1003Fields[] = {
    {0, FieldType::U32, "Datum Identifier\t\t"},
    {4, FieldType::F32, "Latency\t\t\t\t"},
    {8, FieldType::F64, "Latitude or Northing\t"},
    {16, FieldType::F64, "Longitude or Easting\t"},
    {24, FieldType::F64, "Height relative to Datum or Height\t"},
    {32, FieldType::U8, "Position type flag\t\t"},
    {33, FieldType::U8, "UTM zone\t\t\t\t"},
    {34, FieldType::U8, "Quality Flag\t\t\t"},
    {35, FieldType::U8, "Position Method\t\t"},
};

const FieldRow k1010Fields[] = {
    {0, FieldType::F32, "Frequency\t\t\t"},
    {4, FieldType::U8, "Sound Velocity Source flag"},
    {5, FieldType::U8, "Sound Velocity Algorithm"},
    {6, FieldType::U8, "Conductivity flag\t"},
    {7, FieldType::U8, "Presure flag\t\t"},
    {8, FieldType::U8, "Position flag\t\t"},
    {12, FieldType::Degrees64, "Latitude\t\t\t"},
    {20, FieldType::Degrees64, "Longitude\t\t\t"},
    {28, FieldType::F32, "Sample rate\t\t"},
    {32, FieldType::U32, "Number of samples\t"},
};

const FieldRow k1015Fields[] = {
    {0, FieldType::U8, "Vertical reference\t"},
    {1, FieldType::Degrees64, "Latitude (vessel reference point)"},
    {9, FieldType::Degrees64, "Longitude (vessel reference point)"},
    {17, FieldType::F32, "Horizontal Position accuracy"},
    {21, FieldType::F32, "Vessel Height\t\t"},
    {25, FieldType::F32, "Height accuracy\t"},
    {29, FieldType::F32, "Speed over ground\t"},
    {33, FieldType::F32, "Course over ground\t"},
    {37, FieldType::F32, "Heading"},
};

}  // namespace

// The 7000 has only fixed fields.
void C7kDaskel::ShowRecord7000(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, k7000Fields);
}

void C7kDaskel::ShowRecord7004(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    // The beam count sits right after the 8-byte sonar id.
    const uint32_t beams = r.u32(kData + 8);
    out.AddField("Number of beams", beams, true);
    TableHeader(out, "Beam#\tVertical angle\tHorizontal angle\t-3dB beam width Y\t-3dB Beam width X");
    // Four arrays of N angles one after the other; a row takes one from each.
    const int64_t n = SignedCount(beams);
    const uint64_t base = kData + 12;
    for (int64_t i = 0; i < n; ++i) {
        const uint64_t at = base + 4 * static_cast<uint64_t>(i);
        // The four arrays are 4N bytes apart. With 3 beams, base is 76 and row 1 reads at 80, 92,
        // 104 and 116. Inside the loop `n` is positive, so the stride is exact.
        const uint64_t stride = 4 * static_cast<uint64_t>(n);
        const float vertical = r.f32(at);
        const float horizontal = r.f32(at + stride);
        const float widthY = r.f32(at + 2 * stride);
        const float widthX = r.f32(at + 3 * stride);
        TableRow(out, Format("%d\t%.3f\t\t%.3f\t\t%.3f\t\t\t%.3f", static_cast<int>(i), degrees(vertical),
                             degrees(horizontal), degrees(widthY), degrees(widthX)));
    }
}

void C7kDaskel::ShowRecord7019(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, k7019Fields);
    out.AddText("\r\n");
    // The beam count is a u16 at data offset 18; here it is used only to place the magnitudes.
    const uint64_t beams = r.u16(kData + 18);
    const int64_t decimated = SignedCount(r.u32(kData + 24));
    const double minAngle = r.f32(kData + 64);
    const double coverage = r.f32(kData + 72);
    const uint64_t codes = kData + 92;
    // The magnitudes follow angle codes laid out four bytes per beam and decimated sample.
    const uint64_t magnitudes = codes + 4 * beams * static_cast<uint64_t>(decimated > 0 ? decimated : 0);
    // Rows hold 10 pairs each. Sample k reads the u16 at byte 2k of both the code array and the
    // magnitude array.
    for (int64_t first = 0; first < decimated; first += 10) {
        std::string line = Format("sample %5d: ", static_cast<int>(first));
        const int64_t end = first + 10 < decimated ? first + 10 : decimated;
        for (int64_t k = first; k < end; ++k) {
            const uint64_t at = 2 * static_cast<uint64_t>(k);
            const uint16_t code = r.u16(codes + at);
            const uint16_t magnitude = r.u16(magnitudes + at);
            // The angle is computed in double from the f32 coverage and minimum angle, then
            // narrowed to float. With code 32768, coverage 1 and minimum 0, the result is 0.5
            // radians, about 28.648 degrees.
            const float angle =
                static_cast<float>((code * kAngleCodeStep * coverage + minAngle) / kSampleRadiansPerDegree);
            line += Format("%7.3f:%5d ", static_cast<double>(angle), static_cast<int>(magnitude));
        }
        TableRow(out, line);
    }
}

void C7kDaskel::ShowRecord7030(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions&) {
    out.AddHeading("Data section", true);
    ShowFieldTable(out, r, kData, k7030Fields);
    out.AddText("\r\n");
}

// As with 7030, there is no sonar id, and the table starts at data offset 0.
void C7kDaskel::ShowRecord7200(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions&) {
    out.AddHeading("Data section", true);
    ShowFieldTable(out, r, kData, k7200Fields);
    // The device count is data offset 40, the same field the table shows.
    const int64_t devices = SignedCount(r.u32(kData + 40));
    out.AddText("\r\n");
    out.AddLabel("#\tDevice Id\tDevive enum");
    out.AddText("\r\n");
    for (int64_t i = 0; i < devices; ++i) {
        // Each device is 6 bytes: a u32 id, then a u16 enum. Device 2 reads at 64 + 316 + 12 =
        // 392.
        const uint64_t at = kData + 316 + 6 * static_cast<uint64_t>(i);
        const uint32_t id = r.u32(at);
        const uint16_t system = r.u16(at + 4);
        TableRow(out, Format("%d\t%d\t\t%d", static_cast<int>(i), static_cast<int>(id), static_cast<int>(system)));
    }
}

// The 1003, 1010, 1015 and 1016 records carry no sonar id, so their fields start at data offset 0.
void C7kDaskel::ShowRecord1003(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions&) {
    out.AddHeading("Data section", true);
    ShowFieldTable(out, r, kData, k1003Fields);
    out.AddText("\r\n");
}

void C7kDaskel::ShowRecord1010(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions&) {
    out.AddHeading("Data section", true);
    ShowFieldTable(out, r, kData, k1010Fields);
    TableHeader(out, "Cond./ Sal.\tWater temp.\tPres./Depth\tSound vel.\tAbsorption",
                "\nS/m | ppt.\tCelsius.\tPascal | m..\tm./sec.\t\tdB/Km");
    // The sample count at data offset 32 is shown in the table. Rows of 20 bytes follow from
    // offset 36, so sample 3 reads at 64 + 36 + 60 = 160.
    const int64_t samples = SignedCount(r.u32(kData + 32));
    for (int64_t i = 0; i < samples; ++i) {
        const uint64_t at = kData + 36 + 20 * static_cast<uint64_t>(i);
        const float conductivity = r.f32(at);
        const float temperature = r.f32(at + 4);
        const float pressure = r.f32(at + 8);
        const float velocity = r.f32(at + 12);
        const float absorption = r.f32(at + 16);
        TableRow(out, Format("%.5f\t%.2f\t\t%.2f\t\t%.2f\t%f", static_cast<double>(conductivity),
                             static_cast<double>(temperature), static_cast<double>(pressure),
                             static_cast<double>(velocity), static_cast<double>(absorption)));
    }
}

void C7kDaskel::ShowRecord1015(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions&) {
    out.AddHeading("Data section", true);
    ShowFieldTable(out, r, kData, k1015Fields);
    out.AddText("\r\n");
}

void C7kDaskel::ShowRecord1016(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions&) {
    out.AddHeading("Data section", true);
    // The set count is one byte, so there are at most 255 rows. Sets are 18 bytes each from data
    // offset 1, so set 2 reads at 64 + 1 + 36 = 101.
    const uint8_t sets = r.u8(kData);
    out.AddField("Number of data sets", sets, true);
    TableHeader(out, "Time offset\tRoll\tPitch\tHeave\tHeading");
    for (unsigned i = 0; i < sets; ++i) {
        const uint64_t at = kData + 1 + 18 * static_cast<uint64_t>(i);
        const uint16_t offset = r.u16(at);
        const float roll = r.f32(at + 2);
        const float pitch = r.f32(at + 6);
        const float heave = r.f32(at + 10);
        const float heading = r.f32(at + 14);
        // Heave is printed as stored, while roll, pitch and heading are converted to degrees.
        TableRow(out, Format("%d\t\t%.3f\t%.3f\t%.3f\t%.3f", static_cast<int>(offset), degrees(roll), degrees(pitch),
                             static_cast<double>(heave), degrees(heading)));
    }
    out.AddText("\r\n");
}

}  // namespace daskel
