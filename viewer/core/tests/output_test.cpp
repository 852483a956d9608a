// The output functions of the record view: formats, tab rule, hex dump.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "fixture.h"

namespace daskel::test {
namespace {

// Short names for the formats expected runs carry.
constexpr CharFormat L = CharFormat::Label;
constexpr CharFormat N = CharFormat::Normal;
constexpr CharFormat R = CharFormat::Raw;

// Lengths under 8 take three tabs, 8 to 13 take two, 14 and over take one; an empty label writes
// only the tabs.
TEST_F(ViewFixture, LabelTabRule) {
    const struct { std::size_t length; const char* tabs; } cases[] = {
        {0, "\t\t\t"}, {7, "\t\t\t"}, {8, "\t\t"}, {13, "\t\t"}, {14, "\t"}, {40, "\t"}};
    for (const auto& c : cases) {
        sink.Clear();
        const std::string label(c.length, 'x');
        view.AddLabel(label);
        std::vector<Piece> expected;
        if (!label.empty()) expected.push_back({L, false, label});
        expected.push_back({N, false, c.tabs});
        EXPECT_EQ(sink.runs, expected) << "label of " << c.length;
    }
}

// Length is counted in bytes, and the one-byte degree sign brings it to 7, under 8, so three tabs.
TEST_F(ViewFixture, LabelCountsLatin1Bytes) {
    view.AddLabel("Temp \xB0" "C");  // 7 characters, one of them a degree sign
    EXPECT_EQ(sink.runs.back().text, "\t\t\t");
}

// Each field is a label run, a tab run (three tabs for "Label", five bytes long), and a value run
// that ends in CRLF when the last argument is true.
TEST_F(ViewFixture, EveryFieldFormat) {
    const struct {
        std::function<void(CBaseDaskel&)> call;
        const char* value;
    } cases[] = {
        {[](CBaseDaskel& v) { v.AddField("Label", std::uint8_t{255}, true); }, "255\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", std::int8_t{-5}, true); }, "-5\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", std::uint16_t{65535}, true); }, "65535\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", std::int16_t{-32768}, true); }, "-32768\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", std::int32_t{-1}, true); }, "-1\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", std::uint32_t{4294967295u}, true); }, "4294967295\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", std::uint32_t{7000}, false); }, "7000"},
        {[](CBaseDaskel& v) { v.AddField("Label", 0.1f, true); }, "0.100000\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", 2.5, true); }, "2.500000\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", -1234567.0000004, true); }, "-1234567.000000\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", std::int64_t{-9000000000}, true); }, "-9000000000\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", std::string("text"), true); }, "text\r\n"},
        {[](CBaseDaskel& v) { v.AddField("Label", "", false); }, ""},
    };
    // An empty expected value means no value run at all.
    for (const auto& c : cases) {
        sink.Clear();
        c.call(view);
        std::vector<Piece> expected{{L, false, "Label"}, {N, false, "\t\t\t"}};
        if (*c.value) expected.push_back({N, false, c.value});
        EXPECT_EQ(sink.runs, expected) << c.value;
    }
}

TEST_F(ViewFixture, NumbersIgnoreACommaDecimalLocale) {
    // Saved so the locale can be restored before any expectation runs.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Made by the fixture daskel_make_locale (viewer/make-test-locale, package locales).
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "no de_DE.UTF-8 locale in LOCPATH '" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "")
        << "': made by localedef (package locales)";
    char buf[32];
    // Formatted under the new locale to prove it is in force.
    std::snprintf(buf, sizeof buf, "%.6f", 2.5);
    const std::string localeText = buf;
    view.AddField("Depth", 2.5, false);
    view.AddField("Gain", 0.25f, false);
    // 59.999 rounds up at two decimals to 60.00, with a dot.
    const std::string formatted = Format("%5.2f", 59.999);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(localeText, "2,500000");  // the locale is really in force
    // Each field writes three runs (label, tabs, value), so the values sit at indexes 2 and 5.
    EXPECT_EQ(sink.runs[2].text, "2.500000");
    EXPECT_EQ(sink.runs[5].text, "0.250000");
    EXPECT_EQ(formatted, "60.00");
}

TEST_F(ViewFixture, TitleHeadingAndText) {
    view.AddTitle("Record 7000", true);
    view.AddHeading("Header", false);
    view.AddText("\r\n");
    EXPECT_EQ(sink.runs, (std::vector<Piece>{{CharFormat::Title, false, "Record 7000\r\n"},
                                           {CharFormat::Heading, false, "Header"},
                                           {N, false, "\r\n"}}));
}

// A true second argument adds a trailing space; the third makes the run bold only when it is 1.
TEST_F(ViewFixture, HexWordsBytesRawTextAndRules) {
    view.AddHexWord(0xABCD, true, 1);
    view.AddHexWord(0x00ff, false, 0);
    view.AddHexByte(0x0A, true, 0);
    view.AddHexByte(0xFE, false, 1);
    view.AddRawText("abc", true, 2);  // only 1 means bold
    // A rule of 3 gives three dashes and CRLF; a rule of 0 gives CRLF alone.
    view.AddRule(3);
    view.AddRule(0);
    EXPECT_EQ(sink.runs, (std::vector<Piece>{{R, true, "abcd "},
                                           {R, false, "00ff"},
                                           {R, false, "0a "},
                                           {R, true, "fe"},
                                           {R, false, "abc "},
                                           {R, false, "---\r\n"},
                                           {R, false, "\r\n"}}));
}

const char* const DUMP_HEAD = "\r\nRaw Binary Data\r\n\r\n";

// Twenty bytes make one full line of sixteen and one of four; each line is a six-digit hex offset,
// the bytes padded to a fixed column, and their ASCII.
TEST_F(ViewFixture, HexDumpLines) {
    std::vector<std::uint8_t> bytes(20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x1E + i);
    // 0x1E, 0x1F, 0x7F and everything at 0x80 and above show as '.'.
    bytes[17] = 0x7F;
    bytes[18] = 0x80;
    bytes[19] = 0xE9;  // Latin-1 letters are not printable ASCII
    view.ShowRawBinary(bytes.data(), bytes.size());
    const std::string expected = std::string(DUMP_HEAD) +
        "000000  1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d   " ".. !\"#$%&'()*+,-" "\r\n"
        "000010  2e 7f 80 e9                                       " "...." "\r\n";
    EXPECT_EQ(sink.Text(), expected);
    // The head makes three runs, and each line makes three: hex, ASCII, then a normal CRLF.
    EXPECT_EQ(sink.runs[1].format, CharFormat::Heading);
    EXPECT_EQ(sink.runs[3], (Piece{R, false, "000000  1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d   "}));
    EXPECT_EQ(sink.runs[5], (Piece{N, false, "\r\n"}));
    EXPECT_TRUE(prompt.messages.empty());
}

// Exactly sixteen bytes make a single line, with no empty second one.
TEST_F(ViewFixture, HexDumpOfExactlySixteenBytesIsOneLine) {
    std::vector<std::uint8_t> bytes(16, 'A');
    view.ShowRawBinary(bytes.data(), bytes.size());
    EXPECT_EQ(sink.Text(), std::string(DUMP_HEAD) +
                               "000000  41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41   AAAAAAAAAAAAAAAA\r\n");
}

// Zero bytes give only the head, without a message; a null pointer with a nonzero size gives the
// head and a message.
TEST_F(ViewFixture, HexDumpOfNothing) {
    const std::uint8_t byte = 0;
    view.ShowRawBinary(&byte, 0);
    EXPECT_EQ(sink.Text(), DUMP_HEAD);
    EXPECT_TRUE(prompt.messages.empty());

    sink.Clear();
    view.ShowRawBinary(nullptr, 10);
    EXPECT_EQ(sink.Text(), DUMP_HEAD);
    EXPECT_EQ(prompt.messages, std::vector<std::string>{"No data to display"});
}

// Up to 50000 bytes there is no question; in these cases the seconds named are the size divided by
// 10000, rounded down.
TEST_F(ViewFixture, LargeDumpAsksFirst) {
    std::vector<std::uint8_t> bytes(60000, 0x41);
    const struct { std::size_t size; bool asked; Answer answer; const char* question; } cases[] = {
        {50000, false, Answer::Ok, ""},
        {50001, true, Answer::Ok, "Large file size, will take upto 5 seconds to display"},
        {60000, true, Answer::Ok, "Large file size, will take upto 6 seconds to display"},
        {60000, true, Answer::Cancel, "Large file size, will take upto 6 seconds to display"},
    };
    for (const auto& c : cases) {
        sink.Clear();
        prompt.messages.clear();
        prompt.answers = {c.answer};
        view.ShowRawBinary(bytes.data(), c.size);
        if (c.asked) {
            EXPECT_EQ(prompt.messages, std::vector<std::string>{c.question});
        } else {
            EXPECT_TRUE(prompt.messages.empty());
        }
        const std::string text = sink.Text();
        if (c.answer == Answer::Cancel) {
            EXPECT_EQ(text, DUMP_HEAD);
        } else {
            // One line per sixteen bytes, rounded up: 50001 bytes make 3126 lines.
            const std::size_t lines = (c.size + 15) / 16;
            EXPECT_EQ(sink.runs.size(), 3 + 3 * lines) << c.size;
            // Bytes on the last line: 50001 % 16 = 1, and 60000 % 16 = 0 means a full line of 16.
            const std::size_t last = c.size % 16 ? c.size % 16 : 16;
            // The tail is three spaces, the last line's ASCII, and CRLF: last + 5 characters.
            EXPECT_EQ(text.substr(text.size() - last - 5), "   " + std::string(last, 'A') + "\r\n") << c.size;
        }
    }
}

// A large size with no data asks first and only then says there is nothing to display.
TEST_F(ViewFixture, LargeDumpWithoutDataAsksThenSaysSo) {
    prompt.answers = {Answer::Ok};
    view.ShowRawBinary(nullptr, 70000);
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"Large file size, will take upto 7 seconds to display",
                                                         "No data to display"}));
}

}  // namespace
}  // namespace daskel::test
