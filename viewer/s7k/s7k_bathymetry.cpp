// Data sections of the bathymetry, raw detection and side scan records (7006,
// 7027, 7007, 7057). Fixed parts are field tables; arrays and entries are read
// row by row through the bounded reader, each row whole before it is written.
#include <string>

#include "daskel/Format.h"
#include "field_table.h"
#include "s7k_decoder_parts.h"
#include "s7k_view.h"

namespace daskel {

using namespace s7k_parts;

namespace {

// Offsets count from the data section's start. Bytes 0 to 7 are the sonar id shown by ShowSonarId,
// so the fixed fields begin at 8.
const FieldRow k7006Fields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "Multi ping sequence"},
    {14, FieldType::U32, "Number of beams"},
    {18, FieldType::U8, "Layer compensation flag"},
    {19, FieldType::U8, "Sound velocity flag"},
    {20, FieldType::F32, "Sound velocity at sonar"},
};

// Unlike 7006, the 7027 carries its entry size at data offset 18. That size is the row stride of
// the entry array, which starts at data offset 99.
const FieldRow k7027Fields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "Multi ping sequence"},
    {14, FieldType::U32, "Number of beams"},
    {18, FieldType::U32, "Data Field Size"},
    {22, FieldType::U8, "Detection Algorithm"},
    {23, FieldType::U32, "Flags"},
    {27, FieldType::F32, "Sample Rate"},
    {31, FieldType::Degrees, "Tx Angle"},
};

// The optional data block of 7006 and 7027, from the block's start.
const FieldRow kBathymetryOptionalFields[] = {
    {0, FieldType::F32, "Frequency"},
    {4, FieldType::Degrees64, "Latitude"},
    {12, FieldType::Degrees64, "Longitude"},
    {20, FieldType::Degrees, "Heading"},
    {24, FieldType::U8, "Height source"},
    {25, FieldType::F32, "Tide"},
    {29, FieldType::Degrees, "Tx Roll"},
    {33, FieldType::Degrees, "Tx Pitch"},
    {37, FieldType::F32, "Tx Heave"},
    {41, FieldType::F32, "Tx depth"},
};

// Shared by 7007 and 7057 (data offsets 0 to 63; the sonar id is shown apart).
const FieldRow kSideScanFields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "MultiPing sequence"},
    {14, FieldType::F32, "Beam Position"},
    {18, FieldType::U32, "Control flags"},
    {22, FieldType::U32, "Samples per site"},
    {26, FieldType::F32, "Port -3dB beam With Y"},
    {30, FieldType::F32, "Port -3dB beam With Z"},
    {34, FieldType::F32, "Starboard -3dB beam With Y"},
    {38, FieldType::F32, "Starboard -3dB beam With Z"},
    {42, FieldType::F32, "Port beam stearing angle Y"},
    {46, FieldType::F32, "Port beam stearing angle Z"},
    {50, FieldType::F32, "Starboard beam stearing angle Y"},
    {54, FieldType::F32, "Starboard beam stearing angle Z"},
    {58, FieldType::U16, "Number of beams per site"},
    {60, FieldType::U16, "Current beam no"},
    {62, FieldType::U8, "Number of bytes per sample"},
    {63, FieldType::U8, "Data types"},
};

// The header's optional data offset counts from the record's first byte, so the block is read with
// record offsets; callers treat zero as no block.
uint64_t OptionalDataOffset(const BoundedReader& r) { return r.u32(s7k::kOptionalDataOffset); }

// Shared by 7006 and 7027: read at the header's optional data offset.
void ShowBathymetryOptionalData(CBaseDaskel& out, const BoundedReader& r, uint64_t block, int64_t beams) {
    LineBreak(out);
    out.AddLabel("--Optional Data--");
    LineBreak(out);
    ShowFieldTable(out, r, block, kBathymetryOptionalFields);
    TableHeader(out, "Beam#\tDepth\tAlong\tAcross\tIncidence\tAzimuth", "\n\tm\tm\tm\tdeg\tdeg");
    // Beam rows start 45 bytes into the block and take 20 bytes each. With the block at 400, beam
    // 2 reads at 400 + 45 + 40 = 485. A count of zero or less gives no rows.
    for (int64_t i = 0; i < beams; ++i) {
        const uint64_t at = block + 45 + 20 * static_cast<uint64_t>(i);
        const float depth = r.f32(at);
        const float along = r.f32(at + 4);
        const float across = r.f32(at + 8);
        const float incidence = r.f32(at + 12);
        const float azimuth = r.f32(at + 16);
        TableRow(out, Format("%d\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", static_cast<int>(i), static_cast<double>(depth),
                             static_cast<double>(along), static_cast<double>(across), degrees(incidence),
                             degrees(azimuth)));
    }
}

// Values in rows of 20 behind "sample %5d: ", read on from `at`, which ends past the last value read.
void SampleDump(CBaseDaskel& out, const BoundedReader& r, int64_t count, uint64_t& at, uint64_t width,
                AppendValue append) {
    // Each row holds up to 20 values and is labelled by its first sample's index: 45 samples give
    // rows labelled 0, 20 and 40, the last with 5 values. `at` is advanced only after a row's
    // reads, and callers chain it across calls so that consecutive arrays follow on.
    for (int64_t first = 0; first < count; first += 20) {
        std::string row = Format("sample %5d: ", static_cast<int>(first));
        const int64_t end = first + 20 < count ? first + 20 : count;
        uint64_t next = at;
        for (int64_t k = first; k < end; ++k, next += width) append(row, r, next);
        at = next;
        TableRow(out, row);
    }
}

// The port, then the starboard side, each under its label.
template <typename Dump>
void PortAndStarboard(CBaseDaskel& out, Dump dump) {
    // The same dump runs twice. Because the dumps advance a shared offset, the starboard samples
    // are read right after the port ones.
    LineBreak(out);
    out.AddLabel("Port sample data");
    LineBreak(out);
    dump();
    out.AddLabel("Starboard sample data");
    LineBreak(out);
    dump();
}

void AppendF32(std::string& row, const BoundedReader& r, uint64_t at) {
    row += Format("%7.2f ", static_cast<double>(r.f32(at)));
}
void AppendF64(std::string& row, const BoundedReader& r, uint64_t at) { row += Format("%7.2lf ", r.f64(at)); }

// 7007 and 7057 share the heading, the sonar id and this fixed table; only what follows differs.
void ShowSideScanFields(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, kSideScanFields);
}

}  // namespace

void C7kDaskel::ShowRecord7006(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, k7006Fields);
    // `beams` stays unsigned for the array offsets, while `n`, signed, bounds the loops. A count
    // with its top bit set therefore shows no rows but still places the arrays far out.
    const uint32_t beams = r.u32(kData + 14);
    const int64_t n = SignedCount(beams);
    TableHeader(out, "Beam#\tRange\t\tQuality\t\tIntensity", "\n\t2wtt sec\t \t\tdB re uPa");
    // Three arrays of N entries one after the other: range f32, quality u8, intensity f32.
    const uint64_t ranges = kData + 24;
    // With 10 beams, the ranges start at 88, the qualities at 88 + 40 = 128 and the intensities at
    // 88 + 50 = 138.
    const uint64_t qualities = ranges + 4 * static_cast<uint64_t>(beams);
    const uint64_t intensities = ranges + 5 * static_cast<uint64_t>(beams);
    for (int64_t i = 0; i < n; ++i) {
        const uint64_t k = static_cast<uint64_t>(i);
        const float range = r.f32(ranges + 4 * k);
        const uint8_t quality = r.u8(qualities + k);
        const float intensity = r.f32(intensities + 4 * k);
        TableRow(out, Format("%d\t%.6f\t%d\t\t%4f", static_cast<int>(i), static_cast<double>(range),
                             static_cast<int>(quality), static_cast<double>(intensity)));
    }
    // Without show7006Tail, the display ends after the beam table, skipping the filter table and
    // the optional data.
    if (!options.show7006Tail) {
        LineBreak(out);
        return;
    }
    const uint64_t block = OptionalDataOffset(r);
    // The filter table is there when bytes lie between the intensities and the optional data.
    const uint64_t filters = ranges + 9 * static_cast<uint64_t>(beams);
    if (filters < block) {
        TableHeader(out, "Beam#\tMin fil\t\tMax Fil", "\n\t sec\t\t sec");
        // The N minima are followed by the N maxima, each an f32.
        const uint64_t maxima = filters + 4 * static_cast<uint64_t>(beams);
        for (int64_t i = 0; i < n; ++i) {
            const uint64_t k = static_cast<uint64_t>(i);
            const float minimum = r.f32(filters + 4 * k);
            const float maximum = r.f32(maxima + 4 * k);
            TableRow(out, Format("%d\t%.6f\t%.6f", static_cast<int>(i), static_cast<double>(minimum),
                                 static_cast<double>(maximum)));
        }
    }
    if (block != 0) ShowBathymetryOptionalData(out, r, block, n);
}

void C7kDaskel::ShowRecord7027(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, k7027Fields);
    const int64_t n = SignedCount(r.u32(kData + 14));
    const uint32_t entrySize = r.u32(kData + 18);
    TableHeader(out, "Beam#\tRange\t\tAngle\t\tFlags\tQuality\tUncert\tStrength", "\n\tsample\t\tDegrees\t\t");
    // Offsets 0 to 15 of an entry are read whatever its size. Sizes 1 to 15 give
    // overlapping entries, each starting on new bytes; size 0 reads the same 16 bytes
    // every row, so its rows read nothing new once the first is held.
    const uint64_t entries = kData + 99;
    // A negative count is passed as no rows. Entry size 0 caps the rows at kRowsReadingNothingNew;
    // any other size limits them to the entries the record holds.
    const RowBudget budget(r, n > 0 ? static_cast<uint64_t>(n) : 0, entries, entrySize);
    for (uint64_t i = 0; i < budget.rows(); ++i) {
        const uint64_t at = entries + i * entrySize;
        const uint16_t beam = r.u16(at);
        const float point = r.f32(at + 2);
        const float angle = r.f32(at + 6);
        const uint16_t flags = r.u16(at + 10);
        const uint16_t quality = r.u16(at + 14);
        // Uncertainty (entry bytes 18 to 21) and strength (22 to 25) are read only when the entry
        // is large enough to hold them; smaller entries show 0 for both.
        const float uncertainty = entrySize >= 22 ? r.f32(at + 18) : 0.0f;
        const float strength = entrySize >= 26 ? r.f32(at + 22) : 0.0f;
        TableRow(out, Format("%d\t%.2f\t%.3f\t%4.4x\t%4.4x\t%.3f\t%.3f", static_cast<int>(beam),
                             static_cast<double>(point), degrees(angle), static_cast<unsigned>(flags),
                             static_cast<unsigned>(quality), static_cast<double>(uncertainty),
                             static_cast<double>(strength)));
    }
    // end() runs after the loop. A record too short for its count throws RecordEnds here. Under
    // the size-0 cap, 100,000 entries show 65536 rows plus a note, and the optional data still
    // follows.
    budget.end(out);
    const uint64_t block = OptionalDataOffset(r);
    // The optional block's beam rows use the signed count `n`, not the budgeted row count.
    if (block != 0) ShowBathymetryOptionalData(out, r, block, n);
}

void C7kDaskel::ShowRecord7007(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    ShowSideScanFields(out, r, options);
    // Samples per site, at data offset 22, is the count for each side.
    const int64_t samples = SignedCount(r.u32(kData + 22));
    const uint8_t width = r.u8(kData + 62);
    // The samples start right after the 64 fixed bytes of the data section.
    uint64_t at = kData + 64;
    // Another sample width leaves the labels without rows.
    PortAndStarboard(out, [&] {
        // Widths 1 and 2 read u8 and u16 samples. Because the two sides share `at`, the starboard
        // samples begin count × width bytes after the port ones.
        if (width == 1) SampleDump(out, r, samples, at, 1, AppendU8Blank);
        else if (width == 2) SampleDump(out, r, samples, at, 2, AppendU16Blank);
    });
}

void C7kDaskel::ShowRecord7057(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    ShowSideScanFields(out, r, options);
    // The 7057 has an extra error flag byte at data offset 64, which moves its samples to offset
    // 65.
    out.AddField("Error flag", r.u8(kData + 64), true);
    const int64_t samples = SignedCount(r.u32(kData + 22));
    const uint8_t width = r.u8(kData + 62);
    uint64_t at = kData + 65;
    // Another sample width prints and consumes nothing.
    PortAndStarboard(out, [&] {
        // Widths 4 and 8 read f32 and f64 samples.
        if (width == 4) SampleDump(out, r, samples, at, 4, AppendF32);
        else if (width == 8) SampleDump(out, r, samples, at, 8, AppendF64);
    });
    // The beam numbers, a u16 each, follow on from `at`, port then starboard. With 10 samples of
    // width 4, port samples start at 129, starboard samples at 169, port beams at 209 and
    // starboard beams at 229. With any other width, `at` has not moved and the beam numbers are
    // read from 129.
    out.AddLabel("Port beam no.");
    LineBreak(out);
    SampleDump(out, r, samples, at, 2, AppendU16Blank);
    out.AddLabel("Starboard beam no.");
    LineBreak(out);
    SampleDump(out, r, samples, at, 2, AppendU16Blank);
}

}  // namespace daskel
