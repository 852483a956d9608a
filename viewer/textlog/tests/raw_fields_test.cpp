/*
 * Pins the text-log tables by value. It checks the codes of both table arrays and their order, the
 * name count of every table, and a sample of titles and names compared byte for byte, trailing
 * blanks included. It also checks codes that must find no table and, for each group layout, the
 * names its labels pick and its first field, group count and blank-line flag. Adding, removing or
 * reordering a table, a name or a layout fails these tests until the expected values change with
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raw_fields.h"

using namespace daskel;

namespace {

// Codes are collected in array order, so the comparison checks order as well as membership.
std::vector<int> codesOf(const RawFieldTable* tables, std::size_t count) {
    std::vector<int> codes;
    for (std::size_t i = 0; i < count; ++i) codes.push_back(tables[i].code);
    return codes;
}

}  // namespace

TEST(RawFieldTables, CodesOfTheHeaderAndDataTables) {
    EXPECT_EQ(codesOf(kRawHeaderTables, kRawHeaderTablesCount),
              (std::vector<int>{303, 372, 402, 410, 493, 889, 900, 911, 1010, 1111, 1401, 1495, 2000}));
    EXPECT_EQ(codesOf(kRawDataTables, kRawDataTablesCount),
              (std::vector<int>{300, 303, 309, 311, 313, 323, 350, 351, 352, 353, 372, 373, 402, 410, 411, 493, 500,
                                511, 514, 516, 517, 889, 900, 999, 1011, 1012, 1020, 1021, 1022, 1025, 1026, 1112,
                                1401, 1405, 1411, 1495, 1500, 1889}));
}

// Counts exclude the title and the closing "", as FieldCount does; data 514 lists Code, Name and
// Time, so its count is 3.
TEST(RawFieldTables, NameCountsOfEveryTable) {
    struct Case {
        bool header;
        int code;
        std::size_t names;
    };
    const Case cases[] = {
        {true, 303, 12},  {true, 372, 11},  {true, 402, 8},   {true, 410, 6},   {true, 493, 9},
        {true, 889, 18},  {true, 900, 9},   {true, 911, 11},  {true, 1010, 39}, {true, 1111, 5},
        {true, 1401, 12}, {true, 1495, 9},  {true, 2000, 8},  {false, 300, 15}, {false, 303, 13},
        {false, 309, 5},  {false, 311, 5},  {false, 313, 5},  {false, 323, 8},  {false, 350, 4},
        {false, 351, 9},  {false, 352, 17}, {false, 353, 4},  {false, 372, 4},  {false, 373, 5},
        {false, 402, 12}, {false, 410, 6},  {false, 411, 6},  {false, 493, 14}, {false, 500, 12},
        {false, 511, 10}, {false, 514, 3},  {false, 516, 7},  {false, 517, 3},  {false, 889, 8},
        {false, 900, 10}, {false, 999, 5},  {false, 1011, 6}, {false, 1012, 10}, {false, 1020, 13},
        {false, 1021, 18}, {false, 1022, 7}, {false, 1025, 7}, {false, 1026, 6}, {false, 1112, 9},
        {false, 1401, 6}, {false, 1405, 6}, {false, 1411, 5}, {false, 1495, 18}, {false, 1500, 12},
        {false, 1889, 17},
    };
    // This ties the case list to the total of both arrays, so a table added without a case here
    // fails.
    EXPECT_EQ(std::size(cases), kRawHeaderTablesCount + kRawDataTablesCount);
    for (const Case& c : cases) {
        const RawFieldTable* table = c.header ? FindRawHeaderTable(c.code) : FindRawDataTable(c.code);
        // ASSERT ends the test at a missing table, so the next line never dereferences null.
        ASSERT_NE(table, nullptr) << c.code;
        EXPECT_EQ(table->FieldCount(), c.names) << (c.header ? "header " : "data ") << c.code;
    }
}

TEST(RawFieldTables, SampleOfTitlesAndNamesByteForByte) {
    struct Case {
        bool header;
        int code;
        int element;
        const char* text;
    };
    const Case cases[] = {
        {true, 303, 0, "303 Position Header"},
        {true, 303, 8, "Fore/Aft Offset   "},
        {true, 410, 3, "RawRecordCode "},
        {true, 410, 6, "Gyro Offset"},
        {true, 889, 10, "Heave Enabled "},
        {true, 889, 18, "Heave C-O"},
        {true, 900, 6, "Velocity Offset  "},
        {true, 911, 0, "_911 Sounder Header"},
        {true, 911, 5, "Fore/Aft Offset  "},
        {true, 1010, 18, "Head 1 Port/Startboard Offset"},
        {true, 1010, 39, "Depth Gate Max Value"},
        {true, 1111, 0, "_1111Environmental Header"},
        {true, 1401, 0, "1401 CP Header"},
        {true, 1495, 6, "Graphics Enabled "},
        {true, 2000, 7, "XTF File PRefix"},
        {false, 300, 0, "300 GPS vehicle Posit-on Record"},
        {false, 300, 5, "CenLon "},
        {false, 303, 0, "GPS Data"},
        {false, 351, 3, "Event"},
        {false, 351, 6, "Time"},
        {false, 410, 4, "Heading "},
        {false, 411, 0, "_411 Echo Sounder Data"},
        {false, 493, 13, "ChkCode "},
        {false, 999, 3, "UtcTime  "},
        {false, 1020, 9, "Samp. Per Channel"},
        {false, 1025, 4, "Nadir Depth - Sounder Depth"},
        {false, 1112, 4, "Velocity Pro."},
        {false, 1495, 4, "Vertcal Distance"},
        {false, 1889, 9, "Along Velocity "},
        {false, 1889, 17, "Down Acceleration"},
    };
    for (const Case& c : cases) {
        const RawFieldTable* table = c.header ? FindRawHeaderTable(c.code) : FindRawDataTable(c.code);
        ASSERT_NE(table, nullptr) << c.code;
        // This guards the index before names[element] is read; an element equal to FieldCount is
        // the last name, and one past it would be the closing "".
        ASSERT_LE(static_cast<std::size_t>(c.element), table->FieldCount());
        EXPECT_EQ(std::string(table->names[c.element]), c.text) << c.code << " element " << c.element;
    }
}

TEST(RawFieldTables, CodesWithoutATableFindNone) {
    // 105 is the header lines' own code and keys no table; 999 has only a data table and 2000 only
    // a header table, so each must miss in the other array; -303 must not match 303.
    for (int code : {0, 105, 999, 1050, 413, -303}) EXPECT_EQ(FindRawHeaderTable(code), nullptr) << code;
    for (int code : {0, 105, 12, 140, 1050, 413, 2000}) EXPECT_EQ(FindRawDataTable(code), nullptr) << code;
}

TEST(RawGroupLayouts, LabelsAreTheTableNamesOfEachGroupPlace) {
    struct Case {
        int code;
        std::vector<std::string> labels;
        int firstField;
        int groups;
        bool blankLine;
    };
    const Case cases[] = {
        {311, {"Time", "Distance"}, 5, 0, false},
        {410, {"Heading ", "Status", "Dtime"}, 7, 14, true},
        {411, {"Depth", "Status", "Dtime"}, 7, 14, true},
        {889, {"Dtime", "Heave", "Roll", "Pitch", "Yaw"}, 9, 6, true},
        {1012, {"Range", "Beam Status"}, 11, 0, true},
        {1020, {"Samp. Per Channel", "Range", "Quality", "Intensity"}, 13, 0, true},
        {1112, {"Time", "Velocity Pro.", "Temperature", "Salinity", "Conductivity", "Density"}, 9, 0, true},
        {1401, {"CP", "FG", "DT"}, 6, 0, true},
        {1405, {"Dtime", "Depth", "Pressure"}, 7, 0, true},
    };
    // Every layout needs a case here, as this count check enforces.
    EXPECT_EQ(std::size(cases), kRawGroupLayoutsCount);
    for (const Case& c : cases) {
        const RawGroupLayout* layout = FindRawGroupLayout(c.code);
        const RawFieldTable* table = FindRawDataTable(c.code);
        ASSERT_NE(layout, nullptr) << c.code;
        ASSERT_NE(table, nullptr) << c.code;
        std::vector<std::string> labels;
        for (int j = 0; j < layout->size; ++j) {
            // Labels must index real names, from 1, since element 0 is the title, up to
            // FieldCount.
            ASSERT_GE(layout->labels[j], 1);
            ASSERT_LE(static_cast<std::size_t>(layout->labels[j]), table->FieldCount());
            labels.push_back(table->names[layout->labels[j]]);
        }
        // Comparing resolved names shows which table field each group place reuses; for example,
        // 311's pair reads "Time", "Distance".
        EXPECT_EQ(labels, c.labels) << c.code;
        EXPECT_EQ(layout->firstField, c.firstField) << c.code;
        EXPECT_EQ(layout->groups, c.groups) << c.code;
        EXPECT_EQ(layout->blankLine, c.blankLine) << c.code;
    }
}
