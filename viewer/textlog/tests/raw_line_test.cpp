/*
 * Table tests of the free functions on raw lines: GetRecordCode, GetField, CountCommas,
 * GetTimeField and ParseLeadingInt. Each case pairs an input with the expected result, and a
 * failure prints the input in quotes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "raw_line.h"
#include "text_lines.h"

using namespace daskel;

// The code is the leading integer of at most the first four characters, read as atoi would. So
// "140A" gives 140, "12345" gives 1234, "-123" keeps its sign within the four, and text with no
// leading digits gives 0.
TEST(RawLine, RecordCodeFromTheFirstThreeOrFourCharacters) {
    struct Case {
        std::string line;
        int code;
    };
    const Case cases[] = {
        {"1405,DEPTH1,12:00:00\r\n", 1405},
        {"140A,x\r\n", 140},
        {"12,x\r\n", 12},
        {"H header\r\n", 0},
        {"", 0},
        {"1", 1},
        {"12", 12},
        {"105", 105},
        {"1050,x", 1050},
        {"105,12:00:00,410", 105},
        {" 12,x", 12},        // leading blank accepted
        {"-123", -123},       // a sign too, and the fourth digit read
        {"+12,", 12},
        {"12345,x", 1234},    // never more than four characters
        {"123\xB9,x", 123},   // a byte above 0x7F is no digit
        {"\xB9\xB2\xB3\xB4", 0},
        {"\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetRecordCode(c.line), c.code) << '"' << c.line << '"';
}

// Fields count from 1 between commas. Any n below 1 gives field 1, and any n past the end gives
// the last field. Leading blanks are stripped but trailing ones kept, and the last field keeps the
// line break.
TEST(RawLine, FieldsByCommaPosition) {
    const std::string line = "410, GYRO1,\t12:00:00 ,,181.5\r\n";
    struct Case {
        int n;
        std::string field;
    };
    const Case cases[] = {
        {-5, "410"},
        {0, "410"},
        {1, "410"},
        {2, "GYRO1"},          // leading blank stripped
        {3, "12:00:00 "},      // trailing blank kept
        {4, ""},               // between two adjacent commas
        {5, "181.5\r\n"},      // the last field keeps the line break
        {6, "181.5\r\n"},      // beyond the last: the last
        {INT_MAX, "181.5\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetField(line, c.n), c.field) << c.n;
    EXPECT_EQ(GetField("no commas\r\n", 3), "no commas\r\n");
    // A field of blanks and breaks only strips to empty.
    EXPECT_EQ(GetField(" \t\r\n", 1), "");
    EXPECT_EQ(GetField("", 2), "");
    // Only the six blanks of the "C" locale are stripped.
    EXPECT_EQ(GetField("\xA0x,\v\fy", 1), "\xA0x");
    EXPECT_EQ(GetField("\xA0x,\v\fy", 2), "y");
}

TEST(RawLine, CountCommas) {
    EXPECT_EQ(CountCommas(",,"), 2);
    EXPECT_EQ(CountCommas("a,,b"), 2);
    EXPECT_EQ(CountCommas("no commas\r\n"), 0);
    EXPECT_EQ(CountCommas(""), 0);
    EXPECT_EQ(CountCommas("1405,DEPTH1,12:00:00,0.1,10.5,1.05,0.2,11.0,1.10\r\n"), 8);
}

// Only a line whose code is 351 takes its time from field 6; others, even 3510, take field 3. A
// 351 line with too few fields gets its last field, break included.
TEST(RawLine, TimeFieldIsField6OnlyForCode351) {
    EXPECT_EQ(GetTimeField("351,VEH1,7,60.1,5.2,12:00:05,100\r\n", "351"), "12:00:05");
    EXPECT_EQ(GetTimeField("352,EVT,12:00:06,1,2,3\r\n", "352"), "12:00:06");
    EXPECT_EQ(GetTimeField("3510,X,a,b,c,d\r\n", "3510"), "a");
    EXPECT_EQ(GetTimeField("351,short\r\n", "351"), "short\r\n");
}

// Parses like atoi but clamps on overflow: twenty 9s give INT_MAX, their negative INT_MIN. A sign
// not directly followed by a digit gives 0.
TEST(RawLine, LeadingIntegerAsAtoiReadsIt) {
    struct Case {
        std::string text;
        int value;
    };
    const Case cases[] = {
        {"410", 410},          {"410abc", 410},       {"  -7", -7},  {"", 0},        {"x1", 0},
        {"+", 0},              {"- 1", 0},            {"0999", 999}, {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},            {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
}
