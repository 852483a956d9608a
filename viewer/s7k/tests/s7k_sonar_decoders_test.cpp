// The data-section displays of the bathymetry, detection, side scan, water
// column and snippet records: edge cases, counts the record's bytes do not
// bound, the options of carried records, and a full-size water-column record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "daskel/Format.h"
#include "s7k_fixture.h"
#include "s7k_pane.h"
#include "s7k_view.h"

using namespace daskel;
using namespace daskel::s7k_test;
using daskel::fixture::S7kRecord;

namespace {

// Substring test. An empty piece is always found, because std::string::find of an empty string
// returns the start position.
bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The size check has to come first: with a shorter text, text.size() - end.size() would wrap
// around as a size_t, and compare would throw std::out_of_range.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Lines that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    // Splitting through lines() means a piece that holds a lone "\n" (like the two-line table
    // headers below) stays one line. Only "\r\n" ends a line.
    std::vector<std::string> out;
    // rfind(prefix, 0) only tries position 0, so it acts as a starts-with test and does not search
    // the rest of each line.
    for (const std::string& l : lines(text))
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// How often `item` occurs in `row`.
size_t countValues(const std::string& row, const std::string& item) {
    // Counts matches that do not overlap. For example, "]\t" in "[1 2]\t[3 4]\t" gives 2.
    size_t n = 0;
    // Each search starts again after the whole previous match, so one character is never counted
    // in two matches.
    for (size_t at = row.find(item); at != std::string::npos; at = row.find(item, at + item.size())) ++n;
    return n;
}

// Grows a record after its fixture-built data, leaving every header field as the fixture wrote it.
// The decoder then sees extra bytes that no count covers.
S7kRecord padded(S7kRecord r, size_t bytes) {
    // The filler byte 0xEE is inserted `bytes` times at the end of the data.
    r.data.insert(r.data.end(), bytes, 0xEE);
    return r;
}

// Each header holds the column names and their units, joined by a lone "\n". lines() therefore
// treats the pair as one line, and rowsAfter can match it by its column-name prefix.
const std::string kOptionalBeams7006 = "Beam#\tDepth\tAlong\tAcross\tIncidence\tAzimuth\t\n\tm\tm\tm\tdeg\tdeg\t\r\n";
const std::string kBeamTable7006 = "Beam#\tRange\t\tQuality\t\tIntensity\t\n\t2wtt sec\t \t\tdB re uPa\t\r\n";
const std::string kFilterTable = "Beam#\tMin fil\t\tMax Fil\t\n\t sec\t\t sec\t\t\r\n";

}  // namespace

// Each case pairs a fixture record with a check on its data section. checkDataSections also
// requires that none of them ends with the "-- record ends" note.
TEST(S7kSonarDecoders, EdgeCases) {
    struct Case {
        const char* name;
        S7kRecord record;
        std::function<void(const std::string& data)> check;
    };
    // Returns a change that overwrites the 32-bit end-sample field of descriptor `beam`.
    // Descriptors are 10 bytes from data offset 30, with the end at +6, so beam 0 writes offset
    // 36.
    const auto endDescriptor = [](size_t beam, uint32_t end) {
        return [=](std::vector<uint8_t>& d) { fixture::setU32(d, 30 + 10 * beam + 6, end); };
    };
    const Case cases[] = {
        {"7006 with three beams, filters and optional data", fixture::record7006(3, true, true),
         [](const std::string& d) {
             // rfind(..., 0) == 0 demands that the data section begins with exactly these
             // fixed-part lines and the beam table header. Nothing may come before them.
             EXPECT_EQ(d.rfind("Sonar Id\t\t7125\r\nPing number\t\t42\r\nMulti ping sequence\t1\r\n"
                               "Number of beams\t3\r\nLayer compensation flag\t1\r\nSound velocity flag\t0\r\n"
                               "Sound velocity at sonar\t1500.500000\r\n\r\n" + kBeamTable7006, 0), 0u);
             // Each beam row ends with a blank. rowsAfter skips the header line (column names plus
             // units) and stops at the blank line before the filter table.
             EXPECT_EQ(rowsAfter(d, "Beam#\tRange"),
                       (std::vector<std::string>{"0\t0.125000\t1\t\t-10.500000 ", "1\t0.140625\t2\t\t-9.500000 ",
                                                 "2\t0.156250\t3\t\t-8.500000 "}));
             // The filter table is matched by its own header prefix. Its rows run until the blank
             // line that precedes the optional data.
             EXPECT_EQ(rowsAfter(d, "Beam#\tMin fil"),
                       (std::vector<std::string>{"0\t0.000000\t1.000000 ", "1\t0.062500\t1.062500 ",
                                                 "2\t0.125000\t1.125000 "}));
             // The optional data block follows one blank line after the filter rows. Its fields
             // sit at fixed tab alignments.
             EXPECT_TRUE(contains(d, "\r\n\r\n--Optional Data--\t\r\nFrequency\t\t400000.000000\r\n"
                                     "Latitude\t\t28.647890\r\nLongitude\t\t-14.323945\r\nHeading\t\t\t57.295780\r\n"
                                     "Height source\t\t2\r\nTide\t\t\t0.750000\r\nTx Roll\t\t\t7.161972\r\n"
                                     "Tx Pitch\t\t-7.161972\r\nTx Heave\t\t0.250000\r\nTx depth\t\t3.500000\r\n\r\n" +
                                         kOptionalBeams7006));
             // The optional per-beam rows are the last table, with one row per beam and two
             // decimals a value.
             EXPECT_EQ(rowsAfter(d, "Beam#\tDepth"),
                       (std::vector<std::string>{"0\t10.00\t0.00\t-2.00\t14.32\t-28.65 ",
                                                 "1\t11.00\t0.50\t-1.00\t14.32\t-28.65 ",
                                                 "2\t12.00\t1.00\t0.00\t14.32\t-28.65 "}));
             // Nothing is written after the last optional beam row except its line break.
             EXPECT_TRUE(endsWith(d, "2\t12.00\t1.00\t0.00\t14.32\t-28.65 \r\n"));
         }},
        {"7006 with no beams and the optional data right after the fixed part", fixture::record7006(0, false, true),
         [](const std::string& d) {
             // With no beams, the empty beam table header is followed at once by the blank line
             // and the optional data heading. No filter table appears.
             EXPECT_TRUE(contains(d, "Sound velocity at sonar\t1500.500000\r\n\r\n" + kBeamTable7006 +
                                         "\r\n--Optional Data--\t\r\n"));
             // The display ends on the optional beam header, because there are no beams to list
             // under it.
             EXPECT_TRUE(endsWith(d, "Tx depth\t\t3.500000\r\n\r\n" + kOptionalBeams7006));
         }},
        {"7006 with no beams and the optional data above offset 88", padded(fixture::record7006(0, false, true), 8),
         [](const std::string& d) {
             // Unlike the unpadded record at 179, eight filler bytes make the empty filter table
             // header appear before the optional data block.
             EXPECT_TRUE(contains(d, kBeamTable7006 + "\r\n" + kFilterTable + "\r\n--Optional Data--\t\r\n"));
         }},
        {"7006 without optional data, bytes after the intensities", fixture::record7006(3, true, false),
         [](const std::string& d) {
             // With no optional-data flag, the trailing bytes are not shown as a filter table or
             // as optional data.
             EXPECT_FALSE(contains(d, "Min fil"));
             EXPECT_FALSE(contains(d, "Optional"));
             // The display ends at the last intensity row.
             EXPECT_TRUE(endsWith(d, "2\t0.156250\t3\t\t-8.500000 \r\n"));
         }},
        {"7006 whose optional data start right after the intensities", fixture::record7006(3, false, true),
         [](const std::string& d) {
             // The optional data begin where the filter table would be, so no filter header is
             // written.
             EXPECT_FALSE(contains(d, "Min fil"));
             // The optional data heading follows the last intensity row after one blank line.
             EXPECT_TRUE(contains(d, "2\t0.156250\t3\t\t-8.500000 \r\n\r\n--Optional Data--\t\r\n"));
         }},
        {"7027 with entries of 26 bytes", fixture::record7027(2, 26, true),
         [](const std::string& d) {
             // The fixed part of the detection record comes first, with its fields in order, then
             // the column header with units.
             EXPECT_EQ(d.rfind("Sonar Id\t\t7125\r\nPing number\t\t42\r\nMulti ping sequence\t1\r\n"
                               "Number of beams\t2\r\nData Field Size\t26\r\nDetection Algorithm\t1\r\n"
                               "Flags\t\t\t2147483649\r\nSample Rate\t\t34500.000000\r\nTx Angle\t\t-14.323945\r\n\r\n"
                               "Beam#\tRange\t\tAngle\t\tFlags\tQuality\tUncert\tStrength\t\n\tsample\t\tDegrees\t\t\t\r\n",
                               0),
                       0u);
             // With 26-byte entries every field is held, so the last two columns show the
             // fixture's uncertainty and strength.
             EXPECT_EQ(rowsAfter(d, "Beam#\tRange"),
                       (std::vector<std::string>{"100\t10.50\t28.648\t0000\t0003\t0.250\t42.500 ",
                                                 "101\t11.50\t28.648\t0001\t0003\t0.250\t42.500 "}));
             // The optional data follow the entry table after one blank line.
             EXPECT_TRUE(contains(d, "\r\n\r\n--Optional Data--\t\r\nFrequency\t\t400000.000000\r\n"));
             // The optional per-beam table lists one row per beam.
             EXPECT_EQ(rowsAfter(d, "Beam#\tDepth").size(), 2u);
         }},
        {"7027 with entries of 22 bytes", fixture::record7027(2, 22, false),
         [](const std::string& d) {
             // A 22-byte entry has no room for the strength field, and it shows as 0.000.
             EXPECT_EQ(rowsAfter(d, "Beam#\tRange"),
                       (std::vector<std::string>{"100\t10.50\t28.648\t0000\t0003\t0.250\t0.000 ",
                                                 "101\t11.50\t28.648\t0001\t0003\t0.250\t0.000 "}));
             // Built without optional data, the record shows no optional block.
             EXPECT_FALSE(contains(d, "Optional"));
         }},
        {"7027 with entries of 18 bytes", fixture::record7027(3, 18, false),
         [](const std::string& d) {
             // An 18-byte entry also drops the uncertainty field, so both of the last columns read
             // 0.000.
             EXPECT_EQ(rowsAfter(d, "Beam#\tRange"),
                       (std::vector<std::string>{"100\t10.50\t28.648\t0000\t0003\t0.000\t0.000 ",
                                                 "101\t11.50\t28.648\t0001\t0003\t0.000\t0.000 ",
                                                 "102\t12.50\t28.648\t0002\t0003\t0.000\t0.000 "}));
         }},
        {"7007 with 4 bytes a sample", fixture::record7007(5, 4),
         [](const std::string& d) {
             // Four-byte samples give only the two side headings, with no sample rows under
             // either.
             EXPECT_TRUE(endsWith(d, "Data types\t\t3\r\n\r\nPort sample data\t\r\nStarboard sample data\t\r\n"));
         }},
        {"7007 with 45 one-byte samples a side", fixture::record7007(45, 1),
         [](const std::string& d) {
             // Each side shows 20 samples a row. 45 samples need rows starting at 0, 20 and 40, so
             // there are 3 rows a side and 6 in all.
             const std::vector<std::string> rows = linesStarting(d, "sample ");
             ASSERT_EQ(rows.size(), 6u);
             // Each row opens with its first sample index in a five-wide field, followed by a
             // colon.
             EXPECT_EQ(rows[0].rfind("sample     0:     1     2     3 ", 0), 0u);
             EXPECT_EQ(rows[1].rfind("sample    20:    21 ", 0), 0u);
             // The last port row holds the five values 41 to 45 and ends with two blanks.
             EXPECT_EQ(rows[2], "sample    40:    41    42    43    44    45  ");
             // The starboard side reads on: its samples are 1000 + k, kept to eight bits.
             EXPECT_EQ(rows[3].rfind("sample     0:   232   233 ", 0), 0u);
             // Starboard samples 40 to 44 are 1040 to 1044. Kept to eight bits, 1040 - 4 × 256
             // gives 16, so they read 16 to 20.
             EXPECT_EQ(rows[5], "sample    40:    16    17    18    19    20  ");
         }},
        {"7007 with two-byte samples", fixture::record7007(2, 2),
         [](const std::string& d) {
             // Two-byte samples keep the full values, so starboard shows 1000 and 1001 rather than
             // their low bytes.
             EXPECT_TRUE(endsWith(d, "Port sample data\t\r\nsample     0:     1     2  \r\n"
                                     "Starboard sample data\t\r\nsample     0:  1000  1001  \r\n"));
         }},
        {"7057 with eight-byte samples", fixture::record7057(2, 8),
         [](const std::string& d) {
             // The error flag line follows the data types in this record's fixed part.
             EXPECT_TRUE(contains(d, "Data types\t\t3\r\nError flag\t\t9\r\n\r\n"));
             // Eight-byte samples print as numbers with two decimals. Beam numbers then follow as
             // two further blocks, one per side.
             EXPECT_TRUE(endsWith(d, "Port sample data\t\r\nsample     0:    0.25    1.25  \r\n"
                                     "Starboard sample data\t\r\nsample     0:   -0.50   -1.50  \r\n"
                                     "Port beam no.\t\t\r\nsample     0:   200   201  \r\n"
                                     "Starboard beam no.\t\r\nsample     0:   300   301  \r\n"));
         }},
        {"7057 with four-byte samples", fixture::record7057(1, 4),
         [](const std::string& d) {
             // Four-byte samples use the same layout as eight-byte ones, one value a row here.
             EXPECT_TRUE(contains(d, "sample     0:    0.25  \r\nStarboard sample data\t\r\nsample     0:   -0.50  \r\n"
                                     "Port beam no.\t\t\r\nsample     0:   200  \r\n"));
         }},
        {"7057 with 3 bytes a sample: the beam numbers start at data offset 65", fixture::record7057(2, 3),
         [](const std::string& d) {
             // The first bytes there hold the float 0.25 (0x3E800000).
             EXPECT_TRUE(endsWith(d, "Port sample data\t\r\nStarboard sample data\t\r\nPort beam no.\t\t\r\n"
                                     "sample     0:     0 16000  \r\nStarboard beam no.\t\r\nsample     0:     0 16288  \r\n"));
         }},
        {"7041 with one-byte samples", fixture::record7041(0, {3, 0}),
         [](const std::string& d) {
             // The per-beam table header follows the fixed part after a blank line.
             EXPECT_TRUE(contains(d, "Reserved[3]\t\t4294967283\r\n\r\nBeam\tNumber of Samples\tData\t\r\n"));
             // One-byte samples print as six-digit zero-padded values. A beam with zero samples
             // gives a row of just its number, count and a blank.
             EXPECT_EQ(rowsAfter(d, "Beam\tNumber"),
                       (std::vector<std::string>{"10\t3\t000000 000001 000002  ", "11\t0\t "}));
         }},
        {"7041 with signed two-byte samples", fixture::record7041(2, {1, 4, 2}),
         [](const std::string& d) {
             // Signed two-byte samples keep their sign inside the six-character field, as in
             // -00002.
             EXPECT_EQ(rowsAfter(d, "Beam\tNumber"),
                       (std::vector<std::string>{"10\t1\t-00002  ", "11\t4\t-00004 -00002 000000 000002  ",
                                                 "12\t2\t-00006 -00003  "}));
         }},
        {"7068 with no samples", fixture::record7068(2, 3, 0),
         [](const std::string& d) {
             // With no samples, the descriptor table is empty. The beam column header still names
             // each of the two beams as an amplitude and phase pair.
             EXPECT_TRUE(endsWith(d, "Sample header id\t3\r\n\r\nBeam\tBeginSample\tEndSample\t\r\n\r\n"
                                     "Data samples (sample followed by beams)\t\r\n16 bits Amplitude & 16 bit phase\t\r\n"
                                     "\tBeam numbers ->\t[Am    0Ph] \t[Am    1Ph] \t\t\r\n\r\n"));
         }},
        {"7068 with no rows", fixture::record7068(1, 0, 5),
         [](const std::string& d) { EXPECT_TRUE(endsWith(d, "\tBeam numbers ->\t[Am    0Ph] \t\t\t\r\n\r\n")); }},
        {"7068 with two beams, one row, one sample", fixture::record7068(2, 1, 1),
         [](const std::string& d) {
             // Each row label is "Range" with the row index, followed by one amplitude and phase
             // pair per beam.
             EXPECT_TRUE(endsWith(d, "[Am    1Ph] \t\t\r\nRange  0 Bf\t   0      0 \t   1     -1 \t \r\n\r\n"));
         }},
        {"7068 rows of each sample numbered by row", fixture::record7068(1, 2, 2),
         [](const std::string& d) {
             // Row labels count from 0 within each sample, while the values keep rising across
             // samples. Sample 1 therefore shows "Range 0" again with values 2 and 3.
             EXPECT_EQ(linesStarting(d, "Range"),
                       (std::vector<std::string>{"Range  0 Bf\t   0      0 \t ", "Range  1 Bf\t   1     -1 \t ",
                                                 "Range  0 Bf\t   2     -2 \t ", "Range  1 Bf\t   3     -3 \t "}));
         }},
        {"7008 with an unsupported sample type and optional data", fixture::record7008({{5, 3}, {6, 5}}, 0, 0x11, true),
         [](const std::string& d) {
             // EndSample is begin + count - 1, so beam 20 (5, 3) shows 7 and beam 21 (6, 5) shows
             // 10. Type 0x11 gets the not-supported line, and the optional data follow directly.
             EXPECT_TRUE(contains(d, "Beam\tBeginSample\tEndSample\t\r\n20\t5\t\t7 \r\n21\t6\t\t10 \r\n\r\n"
                                     "Data samples (beam followed by samples)\t\r\nData sample type not supported\t\r\n"
                                     "Optional data section\r\nFrequency in Hz\t12000.000000\r\n"
                                     "Latitude (vessel reference point)\t0.500000\r\n"
                                     "Longitude (vessel reference point)\t-0.250000\r\nHeading\t\t\t1.500000\r\n\r\n"
                                     "Beam\tAlong\t\tAcross\t\tCenter sample\t\r\n"));
             // Optional beam rows print a three-wide index, along and across with two decimals,
             // then the center sample.
             EXPECT_EQ(rowsAfter(d, "Beam\tAlong"),
                       (std::vector<std::string>{"  0\t   0.50\t  -0.25\t  100 ", "  1\t   1.50\t  -1.25\t  101 "}));
         }},
        {"7008 in beam order, 8-bit samples, beams of 3 and 5", fixture::record7008({{5, 3}, {6, 5}}, 0, 1, false),
         [](const std::string& d) {
             // In beam order, each beam row lists its own sample count. The sample values run on
             // across beams: 0 to 2, then 3 to 7.
             EXPECT_TRUE(endsWith(d, "Data samples (beam followed by samples)\t\r\n8bits Amplitude\t\r\n"
                                     "\tSample numbers ->\t\r\nBeam\t    0     1     2 \t\r\n"
                                     "  0\t    0     1     2  \r\n  1\t    3     4     5     6     7  \r\n\r\n"));
         }},
        {"7008 in beam order, 16-bit samples", fixture::record7008({{5, 2}, {6, 1}}, 0, 2, false),
         [](const std::string& d) {
             // 16-bit values are three times their file position, as in the full-size test, and
             // each is tab-separated.
             EXPECT_TRUE(endsWith(d, "16bits Amplitude\t\r\n\tSample numbers ->\t\r\nBeam\t    0\t    1\t\t\r\n"
                                     "  0\t    0\t    3\t \r\n  1\t    6\t \r\n\r\n"));
         }},
        {"7008 in beam order, amplitude and phase", fixture::record7008({{5, 2}}, 0, 34, false),
         [](const std::string& d) {
             // An amplitude and phase pair prints in brackets. Position 1 gives amplitude 3 and
             // phase -1.
             EXPECT_TRUE(endsWith(d, "16bits Amplitude & 16 bits phase\t\r\n\tSample numbers ->\t\r\n"
                                     "Beam  [Am     0Ph]\t[Am     1Ph]\t\t\r\n  0\t[    0     0]\t[    3    -1]\t \r\n\r\n"));
         }},
        {"7008 in sample order, 8-bit samples, beams of 3 and 5, optional data",
         fixture::record7008({{5, 3}, {6, 5}}, 1, 1, true),
         [](const std::string& d) {
             // Three rows of two values; the optional data follow after 3 x 2 values.
             EXPECT_TRUE(contains(d, "Data samples (sample followed by beams)\t\r\n8bits Amplitude\t\r\n"
                                     "\tBeam numbers ->\t\r\nSample\t    0     1 \t\r\n"
                                     "  0\t    0     1  \r\n  1\t    2     3  \r\n  2\t    4     5  \r\n\r\n"
                                     "Optional data section\r\nFrequency in Hz\t12000.000000\r\n"));
         }},
        {"7008 in sample order, 16-bit samples", fixture::record7008({{5, 2}, {6, 2}}, 1, 2, false),
         [](const std::string& d) {
             // In sample order, each row lists one value per beam. Values 0, 3, 6, 9 run beam by
             // beam within each sample.
             EXPECT_TRUE(endsWith(d, "16bits Amplitude\t\r\n\tBeam numbers ->\t\r\nSample       0     1 \t\r\n"
                                     "  0\t    0     3  \r\n  1\t    6     9  \r\n\r\n"));
         }},
        {"7008 in sample order, amplitude and phase", fixture::record7008({{5, 1}, {6, 1}}, 7, 0x122, false),
         [](const std::string& d) {
             // The type field prints in decimal: 0x122 shows as 290. The order value 7 gives the
             // sample-order layout, with "Smp" and beam headers.
             EXPECT_TRUE(contains(d, "Data sample type\t290\r\n"));
             EXPECT_TRUE(endsWith(d, "16bits Amplitude && 16Bits Phase\t\r\n\tBeam numbers ->\t\r\n"
                                     "Smp\t[Am 00000 Ph]\t[Am 00001 Ph]\t\t\r\n  0\t   0      0\t   3     -1\t \r\n\r\n"));
         }},
        {"7008 with no beams in sample order", fixture::record7008({}, 1, 2, true),
         [](const std::string& d) {
             // With no beams, the header lists no columns and no sample rows follow before the
             // optional data.
             EXPECT_TRUE(contains(d, "16bits Amplitude\t\r\n\tBeam numbers ->\t\r\nSample   \t\t\r\n\r\n"
                                     "Optional data section\r\n"));
             // The optional beam table has no rows, so the display ends on its header.
             EXPECT_TRUE(endsWith(d, "Beam\tAlong\t\tAcross\t\tCenter sample\t\r\n"));
         }},
        {"7008 whose sample count wraps at 16 bits",
         with(fixture::record7008({{0, 2}, {6, 1}}, 0, 1, false), endDescriptor(0, 65536)),
         [](const std::string& d) {
             // The descriptor shows the 32-bit end value 65536 as written.
             EXPECT_TRUE(contains(d, "20\t0\t\t65536 \r\n"));
             // The sample count is end - begin + 1 = 65537, which wraps to 1 at 16 bits. Beam 0
             // therefore shows a single value.
             EXPECT_TRUE(endsWith(d, "Beam\t    0 \t\t\r\n  0\t    0  \r\n  1\t    1  \r\n\r\n"));
         }},
        {"7058 with the bottom at the first and second samples, optional data",
         fixture::record7058({{7, 3, 1}, {9, 2, 0}}, true),
         [](const std::string& d) {
             // This record's fixed part adds a calibrated flag and reserved fields.
             EXPECT_TRUE(contains(d, "Calibrated flag\t1\r\nReserved[0]\t\t0\r\n"));
             // Beam 30 (begin 7, count 3, bottom at index 1) shows bottom 8 and end 9. Beam 31 (9,
             // 2, 0) shows 9 and 10. The bottom sample's value is bracketed in its row.
             EXPECT_TRUE(contains(d, "Beam\tBeginSample\tBottemDetectSample\tEndSample\t\r\n30\t7\t\t\t8\t\t\t9 \r\n"
                                     "31\t9\t\t\t9\t\t\t10 \r\n\r\nData samples (beam followed by samples)\t\r\n\r\n"
                                     "\tSample numbers ->\t\r\nBeam\t000000 000001 000002 \t\r\n"
                                     " 30\t  0.00 [  0.25]   0.50  \r\n 31\t[  1.00]   1.25  \r\n"
                                     "Optional data section\r\n"));
             // The last optional column repeats each beam's bracketed bottom value: 0.25 for beam
             // 30 and 1.00 for beam 31.
             EXPECT_EQ(rowsAfter(d, "Beam\tAlong"), (std::vector<std::string>{" 30\t   0.50\t  -0.25\t  100\t\t   0.25 ",
                                                                             " 31\t   1.50\t  -1.25\t  101\t\t   1.00 "}));
         }},
        {"7058 with a bottom outside its window", fixture::record7058({{7, 2, 5}, {9, 2, 1}}, true),
         [](const std::string& d) {
             // Index 5 lies past beam 30's two samples, so no value is bracketed there. Beam 31's
             // index 1 brackets 1.25.
             EXPECT_TRUE(contains(d, " 30\t  0.00   0.25  \r\n 31\t  1.00 [  1.25]  \r\n"));
             // One value collected: it goes to the first row.
             EXPECT_EQ(rowsAfter(d, "Beam\tAlong"), (std::vector<std::string>{" 30\t   0.50\t  -0.25\t  100\t\t   1.25 ",
                                                                             " 31\t   1.50\t  -1.25\t  101\t\t     -- "}));
         }},
        {"7058 with no beams", fixture::record7058({}, false),
         [](const std::string& d) {
             // With no beams, the display ends after the sample-number header and a blank line.
             EXPECT_TRUE(endsWith(d, "Data samples (beam followed by samples)\t\r\n\r\n\tSample numbers ->\t\r\n\r\n"));
         }},
    };
    // Every case is shown in a fresh Pane, with its name in the trace of any failure.
    checkDataSections(cases);
}

// Counts that the record's bytes do not bound. A 7027 entry size of 0 reads the same 16
// bytes every row, and a 7068 without beams reads nothing: once those 16 bytes are held,
// at most 65536 rows, then a note of the rows shown, and the display goes on. Sizes 1 to
// 15 keep their overlapping rows while an entry's 16 bytes are held; a 7068 with beams
// shows the pairs held; both then end with the record's note.
TEST(S7kSonarDecoders, CountsTheBytesDoNotBound) {
    // Says which closing note a case expects: none, the record-ends note, or the rows-shown note.
    enum class Note { None, RecordEnds, RowsShown };
    struct Case {
        const char* name;
        S7kRecord record;
        uint32_t count;    // 7027: N; 7068: K
        uint32_t entrySize;
        uint16_t rows;     // 7068: R
        size_t expected;
        Note note;
    };
    const S7kRecord r7027 = fixture::record7027(2, 26, false);  // 219 bytes, entries from record offset 163
    const S7kRecord r7027Short = fixture::record7027(1, 15, false);  // 182 bytes: one entry's 16 bytes held
    const S7kRecord r7027Bare = fixture::record7027(0, 0, false);    // 167 bytes: no entry held
    const S7kRecord r7068 = fixture::record7068(0, 1, 1);
    // The expected row counts below are derived from these sizes, so a different fixture layout
    // fails here first.
    ASSERT_EQ(bytesOf(r7027).size(), 219u);
    ASSERT_EQ(bytesOf(r7027Short).size(), 182u);
    ASSERT_EQ(bytesOf(r7027Bare).size(), 167u);
    // For E > 0, rows = (219 - 163 - 16) / E + 1. E = 16 gives 40 / 16 + 1 = 3, E = 1 gives 41,
    // and E = 15 gives 3.
    const Case cases[] = {
        {"7027, E = 0, N = 3", r7027, 3, 0, 0, 3, Note::None},
        {"7027 of 182 bytes, E = 0, N = 3", r7027Short, 3, 0, 0, 3, Note::None},
        {"7027, E = 0, N = 65536", r7027, 65536, 0, 0, 65536, Note::None},
        {"7027, E = 0, N = 65537", r7027, 65537, 0, 0, 65536, Note::RowsShown},
        {"7027 of 182 bytes, E = 0, N = 2^31 - 1", r7027Short, 0x7FFFFFFF, 0, 0, 65536, Note::RowsShown},
        {"7027 of 167 bytes, E = 0, N = 3", r7027Bare, 3, 0, 0, 0, Note::RecordEnds},
        {"7027, E = 0, N negative", r7027, 0xFFFFFFFF, 0, 0, 0, Note::None},
        {"7027, E = 1, N = 2^31 - 1", r7027, 0x7FFFFFFF, 1, 0, (219 - 163 - 16) / 1 + 1, Note::RecordEnds},
        {"7027, E = 15, N = 2^31 - 1", r7027, 0x7FFFFFFF, 15, 0, (219 - 163 - 16) / 15 + 1, Note::RecordEnds},
        {"7027, E = 16, N = 2^31 - 1", r7027, 0x7FFFFFFF, 16, 0, (219 - 163 - 16) / 16 + 1, Note::RecordEnds},
        {"7068 without beams, R = 2, K = 32768", r7068, 32768, 0, 2, 65536, Note::None},
        {"7068 without beams, R = 1, K = 65537", r7068, 65537, 0, 1, 65536, Note::RowsShown},
        {"7068 without beams, R = 0xFFFF, K = 2^31 - 1", r7068, 0x7FFFFFFF, 0, 0xFFFF, 65536, Note::RowsShown},
        {"7068 without beams, K negative", r7068, 0xFFFFFFFF, 0, 0xFFFF, 0, Note::None},
        // Three pairs, and the checksum's four bytes read as a fourth.
        {"7068 with one beam, R = 0xFFFF, K = 2^31 - 1", fixture::record7068(1, 1, 3), 0x7FFFFFFF, 0, 0xFFFF, 4,
         Note::RecordEnds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S7kRecord r = c.record;
        const bool is7027 = r.type == 7027;
        if (is7027) {
            // In the detection record, the entry count N sits at data offset 14 and the entry size
            // at offset 18.
            fixture::setU32(r.data, 14, c.count);
            fixture::setU32(r.data, 18, c.entrySize);
        } else {
            // In this record, the row count R is a 16-bit field at offset 14, and K is 32-bit at
            // offset 16.
            fixture::setU16(r.data, 14, c.rows);
            fixture::setU32(r.data, 16, c.count);
        }
        const std::vector<uint8_t> bytes = bytesOf(r);
        Pane p;
        const std::string text = p.show(bytes);
        const std::string section = dataSection(text);
        // rowsAfter stops at the first empty line or note, so only the entry table is counted for
        // 7027. For 7068, every "Range" line counts.
        const std::vector<std::string> rows = is7027 ? rowsAfter(section, "Beam#") : linesStarting(section, "Range");
        EXPECT_EQ(rows.size(), c.expected);
        // Rows that read the same entry show the same text.
        if (is7027 && c.entrySize == 0 && !rows.empty()) {
            // With an entry size of 0, every row reads the same 16 bytes, so all rows must equal
            // the first.
            EXPECT_EQ(static_cast<size_t>(std::count(rows.begin(), rows.end(), rows.front())), rows.size());
        }
        // The rows the record claims: N, or K x R in 64 bits.
        const uint64_t claimed = is7027 ? c.count : uint64_t{c.count} * c.rows;
        const std::string rowsShown =
            "-- " + std::to_string(c.expected) + " of " + std::to_string(claimed) + " rows shown --\r\n";
        // The record-ends note names the full record length as shown, checksum-free header
        // included.
        const std::string recordEnds = "-- record ends after " + std::to_string(bytes.size()) + " bytes --\r\n";
        // The record-ends note appears exactly in the cases that expect it, and in no others.
        EXPECT_EQ(endsWith(text, recordEnds), c.note == Note::RecordEnds);
        // After the rows-shown note the 7027 has no optional data; the 7068 ends with its line break.
        EXPECT_EQ(endsWith(text, rowsShown + (is7027 ? "" : "\r\n")), c.note == Note::RowsShown);
        // Equal first and last positions mean at most one record-ends note. Both are npos when
        // there is none.
        EXPECT_EQ(text.find("-- record ends"), text.rfind("-- record ends"));
        // Likewise, at most one rows-shown note.
        EXPECT_EQ(text.find(" rows shown --"), text.rfind(" rows shown --"));
    }
}

// A 7027 table stopped after 65536 rows is followed by its optional data block, which
// runs past the record at its third beam entry.
TEST(S7kSonarDecoders, OptionalDataFollowTheRowsShownNote) {
    // Built with optional data, so there is a block after the entry table to check.
    S7kRecord r = fixture::record7027(2, 26, true);
    // A count of 65537 with an entry size of 0 goes past the 65536-row limit.
    fixture::setU32(r.data, 14, 65537);
    fixture::setU32(r.data, 18, 0);
    const std::vector<uint8_t> bytes = bytesOf(r);
    Pane p;
    const std::string text = p.show(bytes);
    // The rows-shown note is followed by a blank line and then the optional data heading. The
    // display goes on past the limit.
    EXPECT_TRUE(contains(text, "\r\n-- 65536 of 65537 rows shown --\r\n\r\n--Optional Data--\t\r\nFrequency\t"));
    // Both optional beam rows still appear.
    EXPECT_EQ(rowsAfter(dataSection(text), "Beam#\tDepth").size(), 2u);
    // The optional per-beam rows run past the record's end, and the display closes with the
    // record-ends note.
    EXPECT_TRUE(endsWith(text, "-- record ends after " + std::to_string(bytes.size()) + " bytes --\r\n"));
}

// Beam, sample and entry counts at extreme values in every new type: the display ends
// (with at most one note) and writes no more than the record's bytes can account for.
TEST(S7kSonarDecoders, CountsAtExtremeValues) {
    // Names one count field to overwrite: its record, its data-section offset, and its width in
    // bytes.
    struct Count {
        S7kRecord record;
        size_t offset;  // in the data section
        int width;
    };
    const Count counts[] = {
        {fixture::record7006(3, true, true), 14, 4},
        {fixture::record7027(2, 26, true), 14, 4},
        {fixture::record7027(2, 26, true), 18, 4},
        {fixture::record7007(3, 2), 22, 4},
        {fixture::record7007(3, 2), 62, 1},
        {fixture::record7057(3, 8), 22, 4},
        {fixture::record7041(2, {3, 4}), 14, 2},
        {fixture::record7041(2, {3, 4}), 40, 4},
        {fixture::record7068(2, 2, 2), 12, 2},
        {fixture::record7068(2, 2, 2), 14, 2},
        {fixture::record7068(2, 2, 2), 16, 4},
        {fixture::record7008({{5, 3}, {6, 5}}, 0, 34, true), 14, 2},
        {fixture::record7008({{5, 3}, {6, 5}}, 1, 2, true), 14, 2},
        {fixture::record7008({{5, 3}, {6, 5}}, 1, 2, true), 36, 4},
        {fixture::record7058({{7, 3, 1}, {9, 2, 0}}, true), 14, 2},
        {fixture::record7058({{7, 3, 1}, {9, 2, 0}}, true), 55, 4},
    };
    // The values are zero, the largest 16-bit value, the largest positive signed 32-bit value, and
    // all ones (which reads -1 when signed).
    const uint32_t values[] = {0, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const Count& c : counts) {
        for (uint32_t v : values) {
            SCOPED_TRACE(std::to_string(c.record.type) + " at " + std::to_string(c.offset) + " = " + std::to_string(v));
            S7kRecord r = c.record;
            // A one-byte field takes only the low byte, so 0xFFFF and 0x7FFFFFFF both become 0xFF.
            if (c.width == 1) r.data[c.offset] = static_cast<uint8_t>(v);
            else if (c.width == 2) fixture::setU16(r.data, c.offset, static_cast<uint16_t>(v));
            else fixture::setU32(r.data, c.offset, v);
            const std::vector<uint8_t> bytes = bytesOf(r);
            Pane p;
            const std::string text = p.show(bytes);
            // At most one record-ends note, whatever the count.
            EXPECT_EQ(text.find("-- record ends"), text.rfind("-- record ends"));
            // No value text is longer than 16 characters; header lines of 65535 items at most.
            EXPECT_LE(text.size(), 16 * bytes.size() + 16 * 65536 + 4096);
        }
    }
}

// Carried records: 7006 ends with one line break after its beam rows, 7008 never
// shows its optional data; everything before is the record's own display.
TEST(S7kSonarDecoders, CarriedRecordOptions) {
    // Each case holds the record, the decoder to call directly, the text where the carried display
    // stops, and what it ends with instead.
    struct Case {
        S7kRecord record;
        C7kDecoder show;
        const char* ownEnd;  // where the own display goes on past the carried one
        const char* carriedTail;
    };
    const Case cases[] = {
        {fixture::record7006(2, true, true), &C7kDaskel::ShowRecord7006, "\r\nBeam#\tMin fil", "\r\n"},
        {fixture::record7006(2, false, true), &C7kDaskel::ShowRecord7006, "\r\n--Optional Data--", "\r\n"},
        {fixture::record7008({{5, 3}, {6, 5}}, 0, 2, true), &C7kDaskel::ShowRecord7008, "Optional data section", ""},
        {fixture::record7008({{5, 3}, {6, 5}}, 1, 0x11, true), &C7kDaskel::ShowRecord7008, "Optional data section", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.type);
        const std::vector<uint8_t> bytes = bytesOf(c.record);
        // The decoders are called directly on a reader over the whole record, bypassing
        // Show7kRecord, so the options can be passed.
        const BoundedReader reader(bytes.data(), bytes.size());
        // There is one pane each for the default options, all carried options off, and only the
        // other type's option off.
        Pane own, carried, unchanged;
        S7kDisplayOptions options;
        options.showSonarId = false;
        options.show7006Tail = false;
        options.show7008OptionalData = false;
        // Default options show the sonar id, the 7006 tail and the 7008 optional data.
        c.show(own.view, reader, S7kDisplayOptions{});
        c.show(carried.view, reader, options);
        // Each option changes only the display it names.
        S7kDisplayOptions other;
        (c.record.type == 7006 ? other.show7008OptionalData : other.show7006Tail) = false;
        c.show(unchanged.view, reader, other);
        // Clearing an option that names another type must leave this display unchanged.
        EXPECT_EQ(unchanged.sink.Text(), own.sink.Text());

        std::string expected = dataSection(own.sink.Text());
        // The cut marks where the filter table, the optional data, or the 7008 optional section
        // would begin.
        const size_t cut = expected.find(c.ownEnd);
        ASSERT_NE(cut, std::string::npos);
        // The carried display is the own display up to the cut, plus its tail: one line break for
        // 7006 and nothing for 7008.
        expected = expected.substr(0, cut) + c.carriedTail;
        const std::string id = "Sonar Id\t\t7125\r\n";
        // The data section must open with the sonar id line, so that it can be replaced in place.
        ASSERT_EQ(expected.find(id), 0u);
        // The carried display writes the not-shown marker where the own display has the id.
        expected.replace(0, id.size(), "Sonar Id\t\t--not shown--\r\n");
        EXPECT_EQ(dataSection(carried.sink.Text()), expected);
    }
}

// A 512-beam, 2000-sample water-column record shows every value, in either order.
TEST(S7kSonarDecoders, FullSizeWaterColumnRecord) {
    // 512 beams, each with begin sample 100 and 2000 samples.
    const std::vector<fixture::WaterColumnBeam> beams(512, fixture::WaterColumnBeam{100, 2000});
    const int last = 512 * 2000 - 1;  // value j in file order: amplitude 3j (16 bits), phase -j
    // Amplitude keeps 3j to unsigned 16 bits: for last = 1023999, 3071997 - 46 × 65536 = 57341.
    const auto amplitude = [](int j) { return static_cast<int>(static_cast<uint16_t>(3 * j)); };
    // Phase keeps -j as signed 16 bits: -1023999 + 16 × 65536 = 24577.
    const auto phase = [](int j) { return static_cast<int>(static_cast<int16_t>(-j)); };
    struct Case {
        uint8_t order;
        uint32_t type;
        const char* header;  // the line before the data rows
        size_t rows, values;
        std::string firstRow, lastValue;
    };
    // Beam order with amplitude and phase gives 512 rows of 2000 pairs. Sample order with 16-bit
    // amplitudes gives 2000 rows of 512 values.
    const Case cases[] = {
        {0, 34, "Beam  [Am", 512, 2000, Format("  0\t[%5d %5d]\t[%5d %5d]\t", 0, 0, amplitude(1), phase(1)),
         Format("[%5d %5d]\t", amplitude(last), phase(last))},
        {1, 2, "Sample   ", 2000, 512, Format("  0\t%5d %5d ", 0, amplitude(1)), Format("%5d ", amplitude(last))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Pane p;
        const std::string text = p.show(bytesOf(fixture::record7008(beams, c.order, c.type, false)));
        // The record holds every value, so no record-ends note is written.
        EXPECT_FALSE(contains(text, "-- record ends"));
        // The header prefix picks the line right before the data rows in each layout.
        const std::vector<std::string> rows = rowsAfter(text, c.header);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0].rfind(c.firstRow, 0), 0u);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Each row starts with its index in a three-wide field and a tab. From row 1000 on,
            // the field widens to four digits.
            ASSERT_EQ(rows[i].rfind(Format("%3d\t", static_cast<int>(i)), 0), 0u) << i;
            if (c.type == 34) {
                // Each bracketed pair ends with "]\t", so the count of that string is the number
                // of pairs in the row.
                ASSERT_EQ(countValues(rows[i], "]\t"), c.values) << i;
            } else {
                // Each 16-bit value takes six characters ("%5d "), and one trailing blank closes
                // the row. For 512 values, that is 3073 characters after the index.
                ASSERT_EQ(rows[i].size(), Format("%3d\t", static_cast<int>(i)).size() + 6 * c.values + 1) << i;  // then the trailing blank
            }
        }
        // The last row ends with the last value in file order, then a blank.
        EXPECT_TRUE(endsWith(rows.back(), c.lastValue + " "));
        // The display ends with the last row and one blank line. Nothing follows the table.
        EXPECT_TRUE(endsWith(text, rows.back() + "\r\n\r\n"));
    }
}

TEST(S7kSonarDecoders, EveryTypeIsInTheTable) {
    // Each of the eight types must have a decoder registered in the lookup.
    for (uint32_t type : {7006u, 7027u, 7007u, 7057u, 7041u, 7068u, 7008u, 7058u})
        EXPECT_NE(Find7kDecoder(type), nullptr) << type;
}
