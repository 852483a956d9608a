/*
 * Checks the P2/94 descriptor tables and the line accessors against fixed expectations. Each entry
 * of kP294Patterns is matched in order with a case giving its code and its row counts, and a
 * sample of rows is compared label, start and length. Lines built from strings are then checked
 * for fields taken by 1-based column, for their five-character code and its number, and for the
 * descriptor found for a code, both through the line and through FindP294Descriptor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "p294_data.h"
#include "p294_fixture.h"

using namespace daskel;
using daskel::fixture::placeAt;

namespace {

CP294Data lineOf(const std::string& text) { return CP294Data(text.c_str(), static_cast<uint32_t>(text.size()), 0); }

// Tables are compared by pointer, so a lookup's result can be checked against the table of an
// expected pattern; null when no pattern has exactly this code.
const P294Field* tableOf(const std::string& pattern) {
    for (std::size_t i = 0; i < kP294PatternsCount; ++i)
        if (pattern == kP294Patterns[i].code) return kP294Patterns[i].table;
    return nullptr;
}

}  // namespace

TEST(P294Descriptors, PatternsInMapOrderWithTheirRowCounts) {
    struct Case {
        const char* pattern;
        int rows;       // after the title, before the end row
        int textRows;   // rows of length 0
    };
    const Case cases[] = {
        {"H011x", 5, 0},  {"H0120", 10, 0}, {"H0140", 3, 0},  {"H0150", 8, 0},  {"H0200", 7, 0},
        {"H5000", 12, 0}, {"H021x", 10, 0}, {"H0160", 5, 0},  {"H16x0", 12, 3}, {"H16x1", 12, 0},
        {"H17x0", 19, 5}, {"H51x0", 6, 0},  {"H7000", 3, 0},  {"H7010", 4, 0},  {"H7020", 10, 6},
        {"H7021", 3, 0},  {"H14xx", 11, 2}, {"E1000", 5, 0},  {"E12x0", 12, 1}, {"E16x0", 6, 0},
        {"E7010", 4, 0},  {"E620x", 9, 0},  {"E17x0", 7, 0},  {"E14x0", 14, 4}, {"T16x0", 7, 0},
        {"T7010", 5, 0},  {"T1410", 19, 4}, {"T17x0", 8, 0},
    };
    // One case per pattern: a pattern added or removed stops the test here instead of letting the
    // loop read past the cases.
    ASSERT_EQ(kP294PatternsCount, std::size(cases));
    for (std::size_t i = 0; i < kP294PatternsCount; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(std::string(kP294Patterns[i].code), c.pattern) << i;
        const P294Field* table = kP294Patterns[i].table;
        // Row 0 of every table is the title, with start and length both 0.
        EXPECT_EQ(table[0].start, 0) << c.pattern;
        EXPECT_EQ(table[0].length, 0) << c.pattern;
        int rows = 0, textRows = 0;
        // Rows are counted from after the title up to the end row, whose label is empty.
        for (const P294Field* row = table + 1; row->label[0] != '\0'; ++row) {
            ++rows;
            // A row of length 0 is a text row with start 0; every other row starts at column 1 or
            // later.
            if (row->length == 0) {
                ++textRows;
                EXPECT_EQ(row->start, 0) << c.pattern << " " << row->label;
            } else {
                EXPECT_GE(row->start, 1) << c.pattern << " " << row->label;
            }
        }
        EXPECT_EQ(rows, c.rows) << c.pattern;
        EXPECT_EQ(textRows, c.textRows) << c.pattern;
    }
}

// Row numbers count the title as row 0. Labels keep their tabs, trailing blanks, spellings and
// Latin-1 bytes as stored; each literal is split after its \x escape so that the escape ends
// there.
TEST(P294Descriptors, SampleOfRowsByteForByte) {
    struct Case {
        const char* pattern;
        int row;
        const char* label;
        int start;
        int length;
    };
    const Case cases[] = {
        {"H011x", 0, "Datum and Speroid Definitions", 0, 0},
        {"H011x", 5, "Inverse flattening (1/f)", 70, 11},
        {"H0120", 4, "XShift (\xA7" "x)", 13, 10},
        {"H0120", 9, "Z Rotation (\xD8" "x) ", 64, 8},
        {"H0140", 1, "Projection Type code record", 7, 13},
        {"H0200", 1, "No of survey vessels\t", 7, 1},
        {"H021x", 1, "Vessel name/description", 4, 35},
        {"H0160", 1, "Latitude of Grid Origion", 7, 12},
        {"H0160", 2, "Longitude of Grid Origion", 20, 12},
        {"H0160", 3, "Grid Northing at grid org N", 33, 12},
        {"H0160", 4, "Grid Easting at grid org E", 45, 12},
        {"H0160", 5, "Scale factor at logitude of org", 58, 12},
        {"H16x0", 7, "-  ( 0=no,1=ships axis,2=raw gyro)", 0, 0},
        {"H16x1", 6, "Correction to Horiz align (\xB0" ")", 37, 5},
        {"H17x0", 9, "- ( 3='\xB0" "',4=grads,9=other)", 0, 0},
        {"H17x0", 12, "Angular Conversion factor to '\xB0" "' ", 15, 8},
        {"H17x0", 17, "(C-O roll  observation\t)", 44, 7},
        {"H7020", 4, "\t- ( 0=No quality info stored)", 0, 0},
        {"H7020", 9, "\t", 0, 0},
        {"H7020", 10, "C-O correction\t\t", 16, 74},
        {"E1000", 0, "Line Name", 0, 0},
        {"E12x0", 8, "CourseMadeGood/Head (\xBA" ")", 37, 6},
        {"E620x", 0, "GPS (type 6201)  or DGPS data (type 6202) ", 0, 0},
        {"E14x0", 3, " ", 0, 0},
        {"T1410", 19, "Observation Time (HHMMSSs)", 73, 7},
        {"T17x0", 2, "Pich Angle\t", 7, 10},
    };
    for (const Case& c : cases) {
        const P294Field* table = tableOf(c.pattern);
        ASSERT_NE(table, nullptr) << c.pattern;
        EXPECT_EQ(std::string(table[c.row].label), c.label) << c.pattern << " row " << c.row;
        EXPECT_EQ(table[c.row].start, c.start) << c.pattern << " row " << c.row;
        EXPECT_EQ(table[c.row].length, c.length) << c.pattern << " row " << c.row;
    }
}

// GetField takes a 1-based start column: the field begins at index start - 1 and is cut at the
// line's end, so 59,8 on the 62-character line gives its last four characters, 12 and the line
// break.
TEST(CP294Data, FieldsByColumn) {
    // An E1000 record of 60 characters, then its line break.
    const std::string e1000 = placeAt({{1, "E1000"}, {7, "LINE 12"}, {24, "1234"}, {33, "REC-77"}, {50, "20260314"},
                                       {59, "12"}}) + "\r\n";
    // 60 characters then CR LF; the clipping cases depend on this length.
    ASSERT_EQ(e1000.size(), 62u);
    // The time at columns 59 and 60 replaced by blanks: GetField returns the blanks as they are.
    const std::string blankTime = e1000.substr(0, 58) + "  \r\n";
    // A field running past the end gives its rest only while that rest is under 1000 characters:
    // from column 201 of these 1200 the rest is 1000 and the field is empty, from 202 it is 999.
    const std::string long1200(1200, 'L');
    struct Case {
        std::string line;
        int start, length;
        std::string field;
    };
    const Case cases[] = {
        {e1000, 24, 8, "1234    "},
        {e1000, 33, 16, "REC-77          "},
        {e1000, 50, 8, "20260314"},
        {e1000, 59, 8, "12\r\n"},            // runs past the end: the rest with the line break
        {e1000, 68, 3, ""},                  // starts beyond the end
        {e1000, 63, 1, ""},                  // starts just after the last character: the empty rest
        {e1000, 1, 61, e1000.substr(0, 61)}, // stops one short of the last character
        {e1000, 1, 62, e1000},               // reaches the last character
        {blankTime, 59, 8, "  \r\n"},
        {e1000, 5, 0, ""},
        {long1200, 201, 2000, ""},                            // a rest of 1000 characters
        {long1200, 202, 2000, std::string(999, 'L')},         // a rest of 999
        {long1200, 1, 1199, std::string(1199, 'L')},          // a field of its own length, however long
        {"", 1, 5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lineOf(c.line).GetField(c.start, c.length), c.field) << c.start << "," << c.length;
}

// GetCode is the first five characters, or the whole line with its break when shorter.
// GetCodeNumber reads the characters after the first as a signed decimal: a leading blank is
// skipped, reading stops at the first non-digit and no digits give 0, so H 12x gives 12 and Habcd
// gives 0.
TEST(CP294Data, CodeAndCodeNumber) {
    struct Case {
        std::string line;
        std::string code;
        int number;
    };
    const Case cases[] = {
        {"E1000 LINE\r\n", "E1000", 1000},
        {"H0120 x\r\n", "H0120", 120},
        {"T1410\r\n", "T1410", 1410},
        {"Habcd\r\n", "Habcd", 0},
        {"H 12x\r\n", "H 12x", 12},
        {"E-100\r\n", "E-100", -100},
        {"T\r\n", "T\r\n", 0},
        {"H011\n", "H011\n", 11},
    };
    for (const Case& c : cases) {
        const CP294Data line = lineOf(c.line);
        EXPECT_EQ(line.GetCode(), c.code) << c.line;
        EXPECT_EQ(line.GetCodeNumber(), c.number) << c.line;
    }
}

// A pattern's x matches any character, a line feed too, while other characters must match exactly,
// case included: E1210 finds E12x0 but E1201 finds nothing, H011 with a line feed finds H011x, and
// h0110 finds nothing.
TEST(CP294Data, DescriptorLookupOrder) {
    struct Case {
        std::string code;
        const char* pattern;  // null: none
    };
    const Case cases[] = {
        {"T1410", "T1410"}, {"H0115", "H011x"}, {"E1210", "E12x0"}, {"H1401", "H14xx"}, {"E6202", "E620x"},
        {"E1201", nullptr}, {"E6301", nullptr}, {"H0110", "H011x"}, {"H1611", "H16x1"}, {"H5100", "H51x0"},
        {"E1400", "E14x0"}, {"H0160", "H0160"}, {"H011\n", "H011x"}, {"T\r\n", nullptr}, {"H", nullptr},
        {"h0110", nullptr},
    };
    for (const Case& c : cases) {
        // Each code is padded with further columns to make a line, so the line's own code equals
        // the case's code only when that code is five characters long.
        const P294Field* found = lineOf(c.code + "   more columns\r\n").FindDescriptor();
        const P294Field* direct = FindP294Descriptor(c.code);
        EXPECT_EQ(direct, c.pattern ? tableOf(c.pattern) : nullptr) << c.code;
        if (c.code.size() == 5) {
            EXPECT_EQ(found, direct) << c.code;
        }
    }
}
