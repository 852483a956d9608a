/*
 * Tests CP294Daskel on documents read from small files: its registration for .294 paths, the
 * list's columns, rows and images, lines shown by their descriptors with fields cut at the line's
 * end, unknown codes, which lines the pane shows, the order of the first update, sorting, the raw
 * dump and random input. Each Opened writes its bytes to a temporary file and opens it, so every
 * check sees the pane after the first update.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "daskel/BaseDaskel.h"
#include "daskel/Formats.h"
#include "daskel/Testing.h"
#include "p294_fixture.h"
#include "p294_format.h"
#include "p294_view.h"
#include "opened_view.h"
#include "raw_fixture.h"

using namespace daskel;
using daskel::fixture::crlfLines;
using daskel::fixture::placeAt;
using daskel::fixture::writeTextFile;
using fixture::SinkRun;
using namespace daskel::fixture;

namespace {

// A P2/94 file read from the bytes, and its view after the first update.
struct Opened : fixture::OpenedView<CP294Daskel> {
    // The name keeps the temporary files of different tests apart; written reports whether the
    // bytes were written.
    explicit Opened(const std::string& bytes, const std::string& name = "view.294")
        : OpenedView(MakeP294Document(), ::testing::TempDir() + "p294_view_" + name, bytes) {
        EXPECT_TRUE(written);
    }
    void select(int row) { view->SetCurrentRow(row); }
};

// The runs of one field: the label with its own tab, the label tabs, the value.
std::vector<SinkRun> field(const std::string& label, const std::string& value) { return fieldRuns(label + "\t", value); }

// A descriptor display opens with its title run and then a blank normal line.
std::vector<SinkRun> titled(const std::string& title) {
    return {{CharFormat::Title, false, title + "\r\n"}, {CharFormat::Normal, false, "\r\n"}};
}

// 60 characters then CR LF, 62 in all.
const std::string kE1000 =
    placeAt({{1, "E1000"}, {7, "LINE 12"}, {24, "1234"}, {33, "REC-77"}, {50, "20260314"}, {59, "12"}}) + "\r\n";

}  // namespace

TEST(CP294Daskel, RegisteredFor294FilesWithoutCopy) {
    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    const FormatEntry* entry = registry.ForPath("/data/line.294");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fileNewName, "Daskel 294");
    EXPECT_FALSE(entry->routesCopy);
    std::unique_ptr<CDaskelDoc> doc = entry->makeDocument();
    EXPECT_NE(dynamic_cast<CP294DaskelDoc*>(doc.get()), nullptr);
    PlainTextSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    EXPECT_NE(dynamic_cast<CP294Daskel*>(entry->makeView(*doc, sink, prompt, progress).get()), nullptr);
}

TEST(CP294Daskel, TwoColumnsAFixedListAndAnEmptyFile) {
    Opened o("");
    const std::vector<ListColumn> columns = o.view->Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].heading, "DataGram");
    EXPECT_EQ(columns[0].width, 110);
    EXPECT_EQ(columns[1].heading, "Pkt Pos");
    EXPECT_EQ(columns[1].width, 50);
    EXPECT_EQ(o.view->FixedListWidth(), 180);
    // An empty file still reads successfully, giving no rows and an empty pane.
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.view->Rows().empty());
    EXPECT_EQ(o.sink.Text(), "");
}

TEST(CP294Daskel, RowsShowTheCodeAndThePosition) {
    Opened o(crlfLines({"H0110 WGS84", "E1000", "P1000 other", " H011", "T"}));
    // The DataGram text is the first five characters whatever they are, with the line break when
    // the line is shorter; the position is the line's index.
    EXPECT_EQ(o.column(0), (std::vector<std::string>{"H0110", "E1000", "P1000", " H011", "T\r\n"}));
    EXPECT_EQ(o.column(1), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    std::vector<int> images;
    for (const ListRow& row : o.view->Rows()) images.push_back(row.Image());
    // Only the line starting with H gets the header image; the one with a leading blank does not.
    EXPECT_EQ(images, (std::vector<int>{IMAGE_HEADER, IMAGE_RECORD, IMAGE_RECORD, IMAGE_RECORD, IMAGE_RECORD}));
}

TEST(CP294Daskel, HeaderLineByItsDescriptor) {
    const std::string line = placeAt({{1, "H0110"}, {7, "WGS84"}, {25, "INTERNATIONAL 1924"}}) + "\r\n";
    Opened o(line);
    std::vector<SinkRun> expected = titled("Datum and Speroid Definitions");
    // The datum name runs from column 7 for 18 characters, past the five letters of WGS84, so the
    // blanks up to the speroid name are kept.
    appendRuns(expected, field("Datum Name", "WGS84             "));
    // Columns 25 to 43 end one short of the line's last character: the carriage return is in, the line feed not.
    appendRuns(expected, field("Speroid name", "INTERNATIONAL 1924\r"));
    // Both start beyond the line's end.
    appendRuns(expected, field("Semi Major Axis (a)", ""));
    appendRuns(expected, field("Conv Factor to meters", ""));
    appendRuns(expected, field("Inverse flattening (1/f)", ""));
    appendRuns(expected, asciiPartRuns(line));
    EXPECT_EQ(o.sink.runs, expected);
}

TEST(CP294Daskel, EventLineClippedAtItsEnd) {
    // The second pass blanks the time; GetField keeps those blanks, but the display leaves the
    // value empty.
    for (const bool blankTime : {false, true}) {
        const std::string line = blankTime ? kE1000.substr(0, 58) + "  \r\n" : kE1000;
        Opened o(line);
        std::vector<SinkRun> expected = titled("Line Name");
        appendRuns(expected, field("Shot/Event Number", "1234    "));
        appendRuns(expected, field("Seismic record Id", "REC-77          "));
        appendRuns(expected, field("Year, Month, Day", "20260314"));
        // The time runs past the end and keeps the line break, unless it is all blanks.
        appendRuns(expected, field("Time", blankTime ? "" : "12\r\n"));
        appendRuns(expected, field("Gun Array Fired", ""));
        appendRuns(expected, asciiPartRuns(line));
        EXPECT_EQ(o.sink.runs, expected) << blankTime;
    }
    // The label tab rule counts the label's own tab: "Time" + tab is 5 characters.
    Opened o(kE1000);
    EXPECT_NE(o.sink.Text().find("\r\nTime\t\t\t\t12\r\n\r\n"), std::string::npos);
}

TEST(CP294Daskel, TextRowsAndLatin1Labels) {
    const std::string line = placeAt({{1, "H1700"}, {7, "1"}, {13, "0"}, {15, "1.0"}}) + "\r\n";
    Opened o(line);
    const std::string text = o.sink.Text();
    // H1700 is shown by H17x0. A text row gets its label and tabs but no value, and the degree
    // sign's Latin-1 byte reaches the pane unchanged.
    EXPECT_NE(text.find("Heave Measurement units \t\t0\r\n- (0=mts,1=ft,9=other)\t\t\r\n"), std::string::npos);
    EXPECT_NE(text.find("Angular Conversion factor to '\xB0' \t\t1.0\r\n\r\n"), std::string::npos);
}

TEST(CP294Daskel, UnknownCodesShowTheLineOnly) {
    // Several of these begin with E or H or T and so are shown: with no descriptor they give only
    // the Unknown Type title and the line, and no prompt message.
    for (const std::string line : {"E1201 NO PATTERN\r\n", "E6301\r\n", "T\r\n", "H\r\n", "Habcd\r\n"}) {
        Opened o(line);
        std::vector<SinkRun> expected = {{CharFormat::Title, false, "Unknown Type\r\n"}};
        appendRuns(expected, asciiPartRuns(line));
        EXPECT_EQ(o.sink.runs, expected) << line;
        EXPECT_TRUE(o.prompt.messages.empty()) << line;
    }
}

TEST(CP294Daskel, OnlyEventHeaderAndInterEventLinesAreShown) {
    Opened o(crlfLines({"E1000", "P1000 other", " H0110", "T1410", "h0110"}));
    const std::string shown = o.sink.Text();
    // rfind from position 0 tests that the text begins with the title.
    ASSERT_EQ(shown.rfind("Line Name\r\n", 0), 0u);
    // Rows 1, 2 and 4 begin with P, a blank and a lower-case h: the selection moves to them while
    // the pane keeps the Line Name display.
    for (int row : {1, 2, 4}) {
        o.select(row);
        EXPECT_EQ(o.sink.Text(), shown) << row;  // the pane keeps what it showed
        EXPECT_EQ(o.view->m_nSelected, row);
    }
    o.select(3);
    EXPECT_EQ(o.sink.Text().rfind("Inter Event Echo Sounder Data\r\n", 0), 0u);
}

TEST(CP294Daskel, FirstUpdateShowsRow1ThenRow0) {
    // Row 0 cannot be shown, so row 1's display stays in the pane.
    Opened o(crlfLines({"P0000", "E1000"}));
    EXPECT_EQ(o.sink.Text().rfind("Line Name\r\n", 0), 0u);
    // Row 0 ends as the current row, though its line is not shown.
    EXPECT_EQ(o.view->CurrentRow(), 0);
    Opened single(crlfLines({"P0000"}));
    // With one row there is no row 1, and row 0 is not shown, so the pane stays empty.
    EXPECT_EQ(single.sink.Text(), "");
}

TEST(CP294Daskel, SortByCodeNumberThenByPosition) {
    Opened o(crlfLines({"E1000", "H0120", "T1410", "Habcd", "E-100"}));
    // 1000, 120, 1410, 0 and -100 as unsigned 32-bit values.
    const std::vector<std::size_t> byNumber = {3, 1, 0, 2, 4};
    o.view->SortByColumn(0);
    EXPECT_EQ(o.order(), byNumber);
    // A second sort on the same column keeps the ascending order rather than reversing it.
    o.view->SortByColumn(0);
    EXPECT_EQ(o.order(), byNumber);
    // Column 1 sorts by position, which brings back file order.
    o.view->SortByColumn(1);
    EXPECT_EQ(o.order(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    CP294Data a("E1000", 5, 0), b("H0120", 5, 1);
    EXPECT_EQ(CompareCodeNumber(&a, &b), 1);
    EXPECT_EQ(CompareCodeNumber(&b, &a), -1);
    EXPECT_EQ(CompareCodeNumber(&a, &a), 0);
    // A null on either side compares as equal.
    EXPECT_EQ(CompareCodeNumber(&a, nullptr), 0);
    // CompareRecordIndex orders by position: b at 1 comes after a at 0.
    EXPECT_EQ(CompareRecordIndex(&b, &a), 1);
}

TEST(CP294Daskel, ShowRawDumpsTheLineWithItsBreak) {
    Opened o(kE1000);
    o.view->OnShowRaw();
    const std::string text = o.sink.Text();
    const std::size_t dump = text.find("Raw Binary Data\r\n");
    ASSERT_NE(dump, std::string::npos);
    // The dump comes after the ASCII part of the display.
    EXPECT_LT(text.find("ASKII Data\r\n"), dump);
    // 62 characters: the fourth dump line holds the last 14, from column 49 to the line break.
    EXPECT_NE(text.find("000030  20 32 30 32 36 30 33 31 34 20 31 32 0d 0a ", dump), std::string::npos);
}

TEST(CP294Daskel, RandomBytesReadListSortAndShowSafely) {
    std::mt19937 random(294);
    // The fixed seed 294 draws the same inputs on every run; the first 20 rounds stay at 600 bytes
    // or fewer, the rest go up to 12000.
    for (int round = 0; round < 40; ++round) {
        // Random bytes, or text-like lines with random damage.
        const std::size_t size = 1 + random() % (round < 20 ? 600 : 12000);
        const std::string bytes = fixture::randomInput(random, round, size, "EHTx0123456789 \r\n-.");
        Opened o(bytes, "random.294");
        EXPECT_TRUE(o.ok);
        o.view->m_bShowRaw = true;
        // Every row is shown with Show Raw on, then the list is sorted by each column and by 2 and
        // -1, which no list column has.
        for (std::size_t row = 0; row < o.view->Rows().size(); ++row) o.show(static_cast<int>(row));
        for (int column : {0, 1, 2, -1}) o.view->SortByColumn(column);
        // However the bytes fall, the list keeps one row for each record the handler read.
        EXPECT_EQ(o.view->Rows().size(), o.doc->Handler().RecordCount());
    }
}
