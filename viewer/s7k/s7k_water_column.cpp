// Data sections of the water-column and snippet records (7041, 7068, 7008,
// 7058). Beam blocks and samples are read through the bounded reader at a
// running position; each row is read whole before it is written.
#include <string>
#include <vector>

#include "daskel/Format.h"
#include "field_table.h"
#include "s7k_decoder_parts.h"
#include "s7k_view.h"

namespace daskel {

using namespace s7k_parts;

namespace {

// Offsets are from the data section's start (kData). The beam count at 14 and the flag at 16 are
// read again below. The last reserved field ends at 38, where the first beam block begins.
const FieldRow k7041Fields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "MultiPing sequence"},
    {14, FieldType::U16, "Total number of beams"},
    {16, FieldType::U16, "Flag"},
    {18, FieldType::F32, "Sample Rate"},
    {22, FieldType::U32, "Reserved[0]"},
    {26, FieldType::U32, "Reserved[1]"},
    {30, FieldType::U32, "Reserved[2]"},
    {34, FieldType::U32, "Reserved[3]"},
};

// The u16 sample header id at 20 ends at 22, where the amplitude and phase rows begin. Number of
// beams sets the row width, and Number of Rows repeats the rows for each sample.
const FieldRow k7068Fields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "Number of beams"},
    {14, FieldType::U16, "Number of Rows"},
    {16, FieldType::U32, "Samples in ping"},
    {20, FieldType::U16, "Sample header id"},
};

// The u32 data sample type at 26 ends at 30, where the 10-byte beam descriptors begin. A zero "Row
// column flag" selects beam order and any other value selects sample order.
const FieldRow k7008Fields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "MultiPing sequence"},
    {14, FieldType::U16, "Total number of beams"},
    {16, FieldType::U16, "Reserved"},
    {18, FieldType::U32, "Samples in ping"},
    {22, FieldType::U8, "Record subset flag"},
    {23, FieldType::U8, "Row column flag"},
    {24, FieldType::U16, "Sample header id"},
    {26, FieldType::U32, "Data sample type"},
};

// The one-byte calibrated flag puts the reserved fields at odd offsets. The eight reserved u32 end
// at 49, where the 14-byte beam descriptors begin.
const FieldRow k7058Fields[] = {
    {8, FieldType::U32, "Ping number"},
    {12, FieldType::U16, "MultiPing sequence"},
    {14, FieldType::U16, "Total number of beams"},
    {16, FieldType::U8, "Calibrated flag"},
    {17, FieldType::U32, "Reserved[0]"},
    {21, FieldType::U32, "Reserved[1]"},
    {25, FieldType::U32, "Reserved[2]"},
    {29, FieldType::U32, "Reserved[3]"},
    {33, FieldType::U32, "Reserved[4]"},
    {37, FieldType::U32, "Reserved[5]"},
    {41, FieldType::U32, "Reserved[6]"},
    {45, FieldType::U32, "Reserved[7]"},
};

// The water-column optional data block of 7008 and 7058, from the block's start.
const FieldRow kWaterColumnOptionalFields[] = {
    {0, FieldType::F32, "Frequency in Hz"},
    {4, FieldType::F64, "Latitude (vessel reference point)"},
    {12, FieldType::F64, "Longitude (vessel reference point)"},
    {20, FieldType::F32, "Heading"},
};

// A beam's sample count or bottom offset: differences of u32 sample numbers kept in 16 bits.
uint16_t Low16(uint32_t v) { return static_cast<uint16_t>(v); }

// The header line of a sample table: its start, then one item per index.
std::string HeaderLine(const char* start, const char* item, uint64_t count) {
    // Each item is formatted with its index, so start "Beam\t", item "%5d\t" and count 2 give
    // "Beam\t    0\t    1\t". Every caller passes a u16 value as the count, so the line has at
    // most 65535 items.
    std::string line = start;
    for (uint64_t i = 0; i < count; ++i) line += Format(item, static_cast<int>(i));
    return line;
}

// One of the six sample displays of 7008.
struct SampleDisplay {
    uint8_t type;       // low byte of "Data sample type"
    const char* title;
    const char* headerStart;
    const char* headerItem;
    // The running position advances by this width after each value is appended.
    uint64_t width;     // bytes a value
    // Reads one value at the given offset and appends it to the row, together with its separator.
    AppendValue append;  // the value at the running position
};

// A u16 amplitude in five columns followed by a tab. It pairs with width 2 in the beam-order
// table.
void AppendU16Tab(std::string& row, const BoundedReader& r, uint64_t at) {
    row += Format("%5d\t", static_cast<int>(r.u16(at)));
}
// An unsigned amplitude followed by a signed phase two bytes later, four bytes in all, in
// brackets. It matches width 4 in its table entry.
void AppendPairBracketed(std::string& row, const BoundedReader& r, uint64_t at) {
    const uint16_t amplitude = r.u16(at);
    const int16_t phase = r.i16(at + 2);
    row += Format("[%5d %5d]\t", static_cast<int>(amplitude), static_cast<int>(phase));
}
// The same amplitude and phase pair as AppendPairBracketed, without brackets and with different
// column widths. It is used for sample order.
void AppendPair(std::string& row, const BoundedReader& r, uint64_t at) {
    const uint16_t amplitude = r.u16(at);
    const int16_t phase = r.i16(at + 2);
    row += Format("%4d %6d\t", static_cast<int>(amplitude), static_cast<int>(phase));
}

// These are the beam-order displays, looked up by the low byte of the sample type. A type that is
// not listed here leads to "Data sample type not supported".
const SampleDisplay kBeamOrderDisplays[] = {
    {1, "8bits Amplitude", "Beam\t", "%5d ", 1, AppendU8Blank},
    {2, "16bits Amplitude", "Beam\t", "%5d\t", 2, AppendU16Tab},
    {34, "16bits Amplitude & 16 bits phase", "Beam  ", "[Am %5dPh]\t", 4, AppendPairBracketed},
};
// These are the sample-order displays. The header text and the cell formats differ from the
// beam-order table for the same types.
const SampleDisplay kSampleOrderDisplays[] = {
    {1, "8bits Amplitude", "Sample\t", "%5d ", 1, AppendU8Blank},
    {2, "16bits Amplitude", "Sample   ", "%5d ", 2, AppendU16Blank},
    {34, "16bits Amplitude && 16Bits Phase", "Smp\t", "[Am %5.5d Ph]\t", 4, AppendPair},
};

// This is a linear search in the table chosen by the order. It returns null when no entry matches,
// and ShowRecord7008 then writes the "not supported" label instead of a table.
const SampleDisplay* FindSampleDisplay(bool beamOrder, uint8_t type) {
    for (const SampleDisplay& d : beamOrder ? kBeamOrderDisplays : kSampleOrderDisplays)
        if (d.type == type) return &d;
    return nullptr;
}

// The optional data block's four fields, read at the running position.
void ShowWaterColumnOptionalFields(CBaseDaskel& out, const BoundedReader& r, uint64_t block) {
    out.AddHeading("Optional data section", true);
    // The four fields take up 24 bytes from the block's start, which is why the per-beam entries
    // below begin at block + 24.
    ShowFieldTable(out, r, block, kWaterColumnOptionalFields);
    LineBreak(out);
}

// Beam b's entry of the optional data block: "%7.2f\t%7.2f\t%5d" of along, across, center sample.
std::string WaterColumnOptionalEntry(const BoundedReader& r, uint64_t block, uint64_t b) {
    // Each beam entry is 12 bytes: along as f32, across as f32 and the center sample as u32. For
    // example, beam 2 starts at block + 48.
    const uint64_t entry = block + 24 + 12 * b;
    const float along = r.f32(entry);
    const float across = r.f32(entry + 4);
    const uint32_t center = r.u32(entry + 8);
    return Format("%7.2f\t%7.2f\t%5d", static_cast<double>(along), static_cast<double>(across), static_cast<int>(center));
}

}  // namespace

void C7kDaskel::ShowRecord7041(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    // The Sonar Id line honours options.showSonarId, so a carried record can leave those eight
    // bytes unread.
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, k7041Fields);
    const uint16_t beams = r.u16(kData + 14);
    // If either of the flag's two low bits is set, each sample is a signed 16-bit value. Otherwise
    // each sample is one unsigned byte.
    const bool wide = (r.u16(kData + 16) & 3) != 0;
    TableHeader(out, "Beam\tNumber of Samples\tData");
    uint64_t at = kData + 38;
    // Each beam block is a u16 beam number, a u32 sample count and then the samples. The blocks
    // lie back to back, so each block's position depends on the counts before it.
    for (unsigned i = 0; i < beams; ++i) {
        const uint16_t beam = r.u16(at);
        const uint32_t count = r.u32(at + 2);
        std::string row = Format("%d\t%d\t", static_cast<int>(beam), static_cast<int>(count));
        const uint64_t samples = at + 6;
        // The count comes straight from the record. A damaged count makes the reads reach the
        // record's end, which throws RecordEnds before this row is written.
        for (uint64_t k = 0; k < count; ++k) {
            if (wide) {
                const int16_t v = r.i16(samples + 2 * k);
                // The precision pads both signs to six characters. For example, -12 gives "-00012"
                // and 12 gives "000012".
                row += Format(v < 0 ? "%.5d " : "%.6d ", static_cast<int>(v));
            } else {
                row += Format("%.6d ", static_cast<int>(r.u8(samples + k)));
            }
        }
        TableRow(out, row);
        // The next block follows this block's samples. With wide samples and a count of 10, it
        // starts 20 bytes after the samples begin.
        at = samples + (wide ? 2 : 1) * static_cast<uint64_t>(count);
    }
}

void C7kDaskel::ShowRecord7068(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, k7068Fields);
    const uint16_t beams = r.u16(kData + 12);
    const uint16_t rowsPerSample = r.u16(kData + 14);
    const int64_t samples = SignedCount(r.u32(kData + 16));
    TableHeader(out, "Beam\tBeginSample\tEndSample");
    LineBreak(out);
    out.AddLabel("Data samples (sample followed by beams)");
    LineBreak(out);
    out.AddLabel("16 bits Amplitude & 16 bit phase");
    LineBreak(out);
    out.AddLabel("\tBeam numbers ->");
    out.AddLabel(HeaderLine("", "[Am%5dPh] \t", beams));
    LineBreak(out);
    // Rows run sample by sample, row by row; with no beams a row reads nothing, so
    // the budget stops them after kRowsReadingNothingNew.
    const uint64_t rowCount = samples > 0 ? static_cast<uint64_t>(samples) * rowsPerSample : 0;
    const uint64_t rowBytes = 4 * static_cast<uint64_t>(beams);
    uint64_t at = kData + 22;
    const RowBudget budget(r, rowCount, at, rowBytes);
    for (uint64_t row = 0; row < budget.rows(); ++row) {
        // The range label restarts for each sample. With 3 rows per sample, rows 0 to 5 are
        // labelled 0, 1, 2, 0, 1, 2.
        std::string text = Format("Range%3d Bf\t", static_cast<int>(row % rowsPerSample));
        // Each beam's cell is a u16 amplitude followed by an i16 phase, four bytes in all. The
        // rows therefore lie back to back from kData + 22.
        for (unsigned b = 0; b < beams; ++b, at += 4) {
            const uint16_t amplitude = r.u16(at);
            const int16_t phase = r.i16(at + 2);
            text += Format("%4d %6d \t", static_cast<int>(amplitude), static_cast<int>(phase));
        }
        TableRow(out, text);
    }
    budget.end(out);
    LineBreak(out);
}

void C7kDaskel::ShowRecord7008(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, k7008Fields);
    const uint16_t beams = r.u16(kData + 14);
    const bool beamOrder = r.u8(kData + 23) == 0;
    // Only the low byte of the u32 sample type selects the display.
    const uint8_t type = static_cast<uint8_t>(r.u32(kData + 26));
    TableHeader(out, "Beam\tBeginSample\tEndSample");
    std::vector<uint16_t> counts;  // grows with the descriptors read, so the record's bytes bound it
    uint64_t at = kData + 30;
    // Each descriptor is 10 bytes: a u16 beam number, a u32 begin sample and a u32 end sample.
    for (unsigned b = 0; b < beams; ++b, at += 10) {
        const uint16_t beam = r.u16(at);
        const uint32_t begin = r.u32(at + 2);
        const uint32_t end = r.u32(at + 6);
        TableRow(out, Format("%d\t%d\t\t%d", static_cast<int>(beam), static_cast<int>(begin), static_cast<int>(end)));
        // The count includes both ends, so begin 100 and end 149 give 50. Because of the u32
        // subtraction, an end before begin wraps to a large count, and reading those samples runs
        // into the record's end.
        counts.push_back(Low16(end - begin + 1));
    }
    LineBreak(out);
    out.AddLabel(beamOrder ? "Data samples (beam followed by samples)" : "Data samples (sample followed by beams)");
    LineBreak(out);
    // Sample order takes its row count from the first beam alone. With no beams, the header and
    // the rows are both empty.
    const uint64_t firstCount = counts.empty() ? 0 : counts[0];
    if (const SampleDisplay* d = FindSampleDisplay(beamOrder, type)) {
        out.AddLabel(d->title);
        LineBreak(out);
        out.AddLabel(beamOrder ? "\tSample numbers ->" : "\tBeam numbers ->");
        LineBreak(out);
        // The header numbers samples in beam order and beams in sample order. In beam order it
        // uses the first beam's count, even when later beams hold more or fewer samples.
        out.AddLabel(HeaderLine(d->headerStart, d->headerItem, beamOrder ? firstCount : beams));
        LineBreak(out);
        // Beam order: a row per beam of its own sample count; sample order: a row per
        // sample of the first beam, a value per beam.
        const uint64_t rows = beamOrder ? beams : firstCount;
        for (uint64_t row = 0; row < rows; ++row) {
            std::string text = Format("%3d\t", static_cast<int>(row));
            // In beam order, rows equals beams equals counts.size(), so counts[row] is always a
            // descriptor that was read.
            const uint64_t values = beamOrder ? counts[row] : beams;
            // The running position advances by the display's width for each value. After the loop
            // it points just past the sample data, which is where the optional block is read.
            for (uint64_t v = 0; v < values; ++v, at += d->width) d->append(text, r, at);
            TableRow(out, text);
        }
    } else {
        out.AddLabel("Data sample type not supported");
    }
    LineBreak(out);
    // The header's optional-data offset is only tested for zero. The block itself is read at the
    // running position, not at that offset.
    if (!options.show7008OptionalData || r.u32(s7k::kOptionalDataOffset) == 0) return;
    ShowWaterColumnOptionalFields(out, r, at);
    out.AddLabel("Beam\tAlong\t\tAcross\t\tCenter sample");
    LineBreak(out);
    for (unsigned b = 0; b < beams; ++b)
        TableRow(out, Format("%3d\t", static_cast<int>(b)) + WaterColumnOptionalEntry(r, at, b));
}

void C7kDaskel::ShowRecord7058(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    out.AddHeading("Data section", true);
    ShowSonarId(out, r, options);
    ShowFieldTable(out, r, kData, k7058Fields);
    const uint16_t beams = r.u16(kData + 14);
    TableHeader(out, "Beam\tBeginSample\tBottemDetectSample\tEndSample");
    struct Beam {
        uint16_t number;
        uint16_t count;
        uint16_t bottom;  // the bottom-detection sample's index within the beam
    };
    std::vector<Beam> list;  // grows with the descriptors read, so the record's bytes bound it
    // Each descriptor is 14 bytes: a u16 beam number followed by u32 begin, bottom and end
    // samples.
    uint64_t at = kData + 49;
    for (unsigned b = 0; b < beams; ++b, at += 14) {
        const uint16_t beam = r.u16(at);
        const uint32_t begin = r.u32(at + 2);
        const uint32_t bottom = r.u32(at + 6);
        const uint32_t end = r.u32(at + 10);
        TableRow(out, Format("%d\t%d\t\t\t%d\t\t\t%d", static_cast<int>(beam), static_cast<int>(begin),
                             static_cast<int>(bottom), static_cast<int>(end)));
        // Both values are relative to begin. For example, begin 100, bottom 130 and end 199 give a
        // count of 100 and a bottom index of 30. A bottom before begin wraps to a large value that
        // no sample index reaches.
        list.push_back({beam, Low16(end - begin + 1), Low16(bottom - begin)});
    }
    LineBreak(out);
    out.AddLabel("Data samples (beam followed by samples)");
    LineBreak(out);
    LineBreak(out);
    out.AddLabel("\tSample numbers ->");
    LineBreak(out);
    // The sample-number header covers only the first beam's count, and there is no header when
    // there are no beams.
    if (!list.empty()) out.AddLabel(HeaderLine("Beam\t", "%.6d ", list[0].count));
    LineBreak(out);
    std::vector<float> bottoms;  // the bracketed values, in beam order
    for (const Beam& beam : list) {
        std::string text = Format("%3d\t", static_cast<int>(beam.number));
        // Samples are 4-byte floats that follow the descriptors back to back. Only the sample at
        // the bottom index is bracketed and collected.
        for (unsigned k = 0; k < beam.count; ++k, at += 4) {
            const float v = r.f32(at);
            if (k == beam.bottom) {
                text += Format("[%6.2f] ", static_cast<double>(v));
                bottoms.push_back(v);
            } else {
                text += Format("%6.2f ", static_cast<double>(v));
            }
        }
        TableRow(out, text);
    }
    // Unlike 7008, show7008OptionalData is not tested here. Only a zero optional-data offset skips
    // the block.
    if (r.u32(s7k::kOptionalDataOffset) == 0) return;
    ShowWaterColumnOptionalFields(out, r, at);
    out.AddLabel("Beam\tAlong\t\tAcross\t\tCenter sample\t\tBack Scatter");
    LineBreak(out);
    // There is one entry per descriptor read, and each entry is labelled with the beam's own
    // number.
    for (size_t b = 0; b < list.size(); ++b) {
        const std::string entry = WaterColumnOptionalEntry(r, at, b);
        // A beam whose bottom lies outside its window collected no value: its row shows none.
        const std::string backscatter =
            b < bottoms.size() ? Format("%7.2f", static_cast<double>(bottoms[b])) : Format("%7s", "--");
        TableRow(out, Format("%3d\t", static_cast<int>(list[b].number)) + entry + "\t\t" + backscatter);
    }
}

}  // namespace daskel
