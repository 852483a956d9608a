/*
 * Tests CRawDaskel, the list-and-pane view of a raw text log. The Opened fixture writes the bytes
 * to a temporary file, opens them with a document from MakeRawDocument and keeps the view after
 * its first update along with its text sink and prompt. Tests check the registry entry, the four
 * list columns, the titled field display for a selected line, group fields, sorting, line
 * numbering and how much of the pane a new selection rewrites. A last round feeds random bytes
 * through reading, showing and sorting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "daskel/BaseDaskel.h"
#include "daskel/Formats.h"
#include "daskel/Testing.h"
#include "opened_view.h"
#include "raw_fixture.h"
#include "raw_format.h"
#include "raw_line.h"
#include "raw_view.h"

using namespace daskel;
using daskel::fixture::crlfLines;
using daskel::fixture::writeTextFile;
using namespace daskel::fixture;
using fixture::SinkRun;

namespace {

// A text log read from the bytes, and its view after the first update.
struct Opened : fixture::OpenedView<CRawDaskel> {
    // `written` tells whether the fixture managed to write the file before opening it.
    explicit Opened(const std::string& bytes, const std::string& name = "view.raw")
        : OpenedView(MakeRawDocument(), ::testing::TempDir() + "textlog_view_" + name, bytes) {
        EXPECT_TRUE(written);
    }
    // Reads the numbers straight from the handler, so a test sees how the view's fill or a new
    // read renumbered them.
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (const RawLine& line : doc->HandlerAs<CRawHandler>()->lines()) out.push_back(line.number);
        return out;
    }
};

}  // namespace

// The registry finds the entry for an upper-case .RAW path. Its document holds a CRawHandler, and
// its view is a CRawDaskel built on that document, a sink, a prompt and progress.
TEST(CRawDaskel, RegisteredForRawFilesWithoutCopy) {
    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    const FormatEntry* entry = registry.ForPath("/data/Survey.RAW");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fileNewName, "Daskel raw");
    EXPECT_FALSE(entry->routesCopy);
    std::unique_ptr<CDaskelDoc> doc = entry->makeDocument();
    EXPECT_NE(dynamic_cast<CRawDaskelDoc*>(doc.get()), nullptr);
    EXPECT_NE(doc->HandlerAs<CRawHandler>(), nullptr);
    PlainTextSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    std::unique_ptr<CBaseDaskel> view = entry->makeView(*doc, sink, prompt, progress);
    EXPECT_NE(dynamic_cast<CRawDaskel*>(view.get()), nullptr);
}

// The fixed list width is the sum of the column widths: 80 + 70 + 95 + 55 = 300.
TEST(CRawDaskel, FourColumnsAndAFixedListWidth) {
    Opened o("");
    const std::vector<ListColumn> columns = o.view->Columns();
    ASSERT_EQ(columns.size(), 4u);
    const std::pair<const char*, int> expected[] = {{"RecordType", 80}, {"Description", 70}, {"Time Tag", 95}, {"Pkt Pos", 55}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i].heading, expected[i].first);
        EXPECT_EQ(columns[i].width, expected[i].second);
    }
    EXPECT_EQ(o.view->FixedListWidth(), 300);
    // An empty file: read, no rows, an empty pane.
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.view->Rows().empty());
    EXPECT_EQ(o.sink.Text(), "");
    EXPECT_TRUE(o.prompt.messages.empty());
}

TEST(CRawDaskel, RowsByKindOfLine) {
    Opened o(crlfLines({"105,12:00:00,410,GYRO1,1,0.5", "H LOG START", "1050,X,12:00:04,NAME",
                        "351,VEH1,7,60.1,5.2,12:00:05,100", "372,ECHO1,12:00:01.5,35.2", "12"}));
    EXPECT_EQ(o.column(0), (std::vector<std::string>{"410", "H LOG START\r\n", "12:00:04", "351", "372", "12\r\n"}));
    EXPECT_EQ(o.column(1), (std::vector<std::string>{"GYRO1", "??", "NAME\r\n", "VEH1", "ECHO1", "12\r\n"}));
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"12:00:00", "??", "X", "12:00:05", "12:00:01.5", "12\r\n"}));
    EXPECT_EQ(o.column(3), (std::vector<std::string>{"0", "??", "2", "3", "4", "5"}));
    std::vector<int> images;
    for (const ListRow& row : o.view->Rows()) images.push_back(row.Image());
    EXPECT_EQ(images, (std::vector<int>{IMAGE_HEADER, IMAGE_HEADER, IMAGE_HEADER, IMAGE_RECORD, IMAGE_RECORD,
                                        IMAGE_RECORD}));
}

// The title joins the code with the name of its data table. Each named field follows, taken by
// position. The last field keeps the line's break, so Elevation's value brings an extra break
// before the ASCII part.
TEST(CRawDaskel, DataLineShowsItsNamedFieldsThenTheLine) {
    const std::string line = "372,ECHO1,12:00:01.5,35.2\r\n";
    Opened o(line);
    std::vector<SinkRun> expected = {{CharFormat::Title, false, "372 Elevation Data\r\n"}, {CharFormat::Normal, false, "\r\n"}};
    appendRuns(expected, fieldRuns("Code", "372"));
    appendRuns(expected, fieldRuns("Device", "ECHO1"));
    appendRuns(expected, fieldRuns("Time Tag", "12:00:01.5"));
    appendRuns(expected, fieldRuns("Elevation", "35.2\r\n"));
    appendRuns(expected, asciiPartRuns(line));
    EXPECT_EQ(o.sink.runs, expected);
    EXPECT_EQ(o.sink.Text(),
              "372 Elevation Data\r\n\r\nCode\t\t\t372\r\nDevice\t\t\tECHO1\r\nTime Tag\t\t12:00:01.5\r\n"
              "Elevation\t\t35.2\r\n\r\n\r\n\r\nASKII Data\r\n\r\n372,ECHO1,12:00:01.5,35.2\r\n");
}

// A 105 line is titled by the header table of its field 3 (410), not by its own code. Its fields
// are labelled by that table.
TEST(CRawDaskel, HeaderLineShowsTheHeaderTableOfItsField3) {
    const std::string line = "105,12:00:00,410,GYRO1,1,0.5\r\n";
    Opened o(line);
    std::vector<SinkRun> expected = {{CharFormat::Title, false, "410 Gyro Header\r\n"}, {CharFormat::Normal, false, "\r\n"}};
    appendRuns(expected, fieldRuns("Header Code", "105"));
    appendRuns(expected, fieldRuns("Time Tag", "12:00:00"));
    appendRuns(expected, fieldRuns("RawRecordCode ", "410"));
    appendRuns(expected, fieldRuns("DeviceName", "GYRO1"));
    appendRuns(expected, fieldRuns("Primary System Flag", "1"));
    appendRuns(expected, fieldRuns("Gyro Offset", "0.5\r\n"));
    appendRuns(expected, asciiPartRuns(line));
    EXPECT_EQ(o.sink.runs, expected);
}

// For a 105 line, field 3 is read as a leading integer after its blank is stripped, so " 0911abc"
// gives 911. Codes with no table, 1050, H lines and any short or non-numeric code fall to "Unknown
// Type".
TEST(CRawDaskel, DisplayChosenByRecordCode) {
    struct Case {
        std::string line;
        std::string title;
    };
    std::vector<Case> cases = {
        {"105,12:00:00,999,DEV9", "Unknown Type"},
        {"105,12:00:00,1401,CP", "1401 CP Header"},
        {"105,12:00:00, 0911abc,SND", "_911 Sounder Header"},
        {"1050,X,12:00:04,NAME", "Unknown Type"},
        {"H LOG START", "Unknown Type"},
        {"12,x", "Unknown Type"},
        {"140A,x", "Unknown Type"},
        {"LOG", "Unknown Type"},
        {"4110,x", "Unknown Type"},
    };
    // Every data table is reached by its own code.
    for (std::size_t i = 0; i < kRawDataTablesCount; ++i)
        cases.push_back({std::to_string(kRawDataTables[i].code) + ",NAME,TIME", kRawDataTables[i].names[0]});
    for (const Case& c : cases) {
        Opened o(c.line + "\r\n");
        const std::string text = o.sink.Text();
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.title) << c.line;
        EXPECT_EQ(o.sink.runs.front().format, CharFormat::Title) << c.line;
        // Every display ends with the line itself.
        EXPECT_EQ(o.sink.runs.back(), (SinkRun{CharFormat::Raw, false, c.line + "\r\n"})) << c.line;
        // An unknown line shows only its title and the ASCII part.
        if (c.title == "Unknown Type") {
            std::vector<SinkRun> expected = {{CharFormat::Title, false, "Unknown Type\r\n"}};
            appendRuns(expected, asciiPartRuns(c.line + "\r\n"));
            EXPECT_EQ(o.sink.runs, expected) << c.line;
        }
    }
}

TEST(CRawDaskel, MissingFieldsShowTheLastFieldAndBlanksAreStrippedInFront) {
    // Past field 3 this line has no fields, so every later label repeats the last field. Its
    // leading blank is stripped, giving "12:00:06".
    Opened o(crlfLines({"300,ROV1, 12:00:06"}));
    const std::string text = o.sink.Text();
    EXPECT_NE(text.find("Time GPS\t\t12:00:06\r\n\r\nCenLat\t\t\t12:00:06\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("LastTime\t\t12:00:06\r\n\r\n\r\n\r\nASKII Data"), std::string::npos);
}

namespace {

struct GroupCase {
    std::string line;  // without its line break
    std::vector<std::pair<std::string, std::string>> groups;  // label and value of every group field
};

// Values "v4" ... "vN" after the code, name and time.
std::string numbered(const std::string& start, int last) {
    std::string line = start;
    for (int k = 4; k <= last; ++k) line += ",v" + std::to_string(k);
    return line;
}

}  // namespace

// Group labels repeat after the named fields. A group field past the line's end shows the last
// field: all 42 gyro values are "0.1\r\n", and echo's first group is real but its next 13 repeat
// "0.2\r\n". The motion fields 9 to 38 cycle through five labels.
TEST(CRawDaskel, GroupsOfReadingsAfterTheNamedFields) {
    const std::string gyroLast = "0.1\r\n";
    std::vector<std::pair<std::string, std::string>> gyro;
    for (int k = 0; k < 14; ++k) {
        gyro.push_back({"Heading ", gyroLast});
        gyro.push_back({"Status", gyroLast});
        gyro.push_back({"Dtime", gyroLast});
    }
    std::vector<std::pair<std::string, std::string>> echo = {{"Depth", "2"}, {"Status", "0"}, {"Dtime", "0.2\r\n"}};
    for (int k = 1; k < 14; ++k) {
        echo.push_back({"Depth", "0.2\r\n"});
        echo.push_back({"Status", "0.2\r\n"});
        echo.push_back({"Dtime", "0.2\r\n"});
    }
    std::vector<std::pair<std::string, std::string>> motion;
    const char* motionLabels[] = {"Dtime", "Heave", "Roll", "Pitch", "Yaw"};
    // Field 38 is the line's last, so only its value keeps the break.
    for (int f = 9; f <= 38; ++f) motion.push_back({motionLabels[(f - 9) % 5], "v" + std::to_string(f) + (f == 38 ? "\r\n" : "")});

    // Group counts depend on the line's field count. 1020 with 14 fields shows none, while with 15
    // it shows four, Intensity repeating field 15. 1012 shows groups with 14 fields but none with
    // 11, and 311 needs more than six.
    const GroupCase cases[] = {
        {"1405,DEPTH1,12:00:00,0.1,10.5,1.05,0.2,11.0,1.10", {{"Dtime", "0.2"}, {"Depth", "11.0"}, {"Pressure", "1.10\r\n"}}},
        {"1401,CP1,12:00:00,0.1,10.5,1.05,0.2,11.0,1.10", {{"CP", "1.05"}, {"FG", "0.2"}, {"DT", "11.0"}}},
        {"311,ODO1,t1,d1,t2,d2", {}},
        {"311,ODO1,t1,d1,t2,d2,t3,d3,dt", {{"Time", "t2"}, {"Distance", "d2"}, {"Time", "t3"}, {"Distance", "d3"}}},
        {"410,GYRO1,12:00:02,181.5,0,0.1", gyro},
        {"411,ECHO2,12:00:03,35.1,0,0.1,2,0,0.2", echo},
        {numbered("889,MRU1,t", 38), motion},
        {numbered("1112,CTD1,t", 15),
         {{"Time", "v9"}, {"Velocity Pro.", "v10"}, {"Temperature", "v11"}, {"Salinity", "v12"}, {"Conductivity", "v13"},
          {"Density", "v14"}}},
        {numbered("1020,MB1,t", 14), {}},
        {numbered("1020,MB1,t", 15),
         {{"Samp. Per Channel", "v13"}, {"Range", "v14"}, {"Quality", "v15\r\n"}, {"Intensity", "v15\r\n"}}},
        {numbered("1012,HEAD1,t", 14), {{"Range", "v11"}, {"Beam Status", "v12"}}},
        {numbered("1012,HEAD1,t", 11), {}},
        {"1405,DEPTH1", {}},
    };
    for (const GroupCase& c : cases) {
        const std::string line = c.line + "\r\n";
        Opened o(line);
        const int code = GetRecordCode(line);
        const RawFieldTable* table = FindRawDataTable(code);
        ASSERT_NE(table, nullptr) << c.line;
        // The named part is the generic display's.
        std::vector<SinkRun> expected = {{CharFormat::Title, false, std::string(table->names[0]) + "\r\n"},
                                     {CharFormat::Normal, false, "\r\n"}};
        // The named part lists table fields 1 to FieldCount by position, with GetField supplying
        // the last field for missing ones.
        for (std::size_t k = 1; k <= table->FieldCount(); ++k)
            appendRuns(expected, fieldRuns(table->names[k], std::string(GetField(line, static_cast<int>(k)))));
        // A 311 line puts no blank line between its named fields and its groups.
        if (code != 311) expected.push_back({CharFormat::Normal, false, "\r\n"});
        for (const auto& [label, value] : c.groups) appendRuns(expected, fieldRuns(label, value));
        appendRuns(expected, asciiPartRuns(line));
        EXPECT_EQ(o.sink.runs, expected) << c.line;
    }
}

TEST(CRawDaskel, SortByEachColumn) {
    Opened o(crlfLines({"410,ALPHA,12:00:03,1,0,0", "105,12:00:00,410,GYRO1,1,0.5", "351,VEH1,B,1,2,12:00:01,3",
                        "H header", "1050,ZED,A,NAME", "\xE9,x,y"}));
    struct Case {
        int column;
        std::vector<std::size_t> order;
    };
    const Case cases[] = {
        // Field 1 as bytes, unsigned: "105" < "1050" < "351" < "410" < "H header" < "\xE9".
        {0, {1, 4, 2, 0, 3, 5}},
        // Field 4 of a 105 line ("GYRO1"), else field 2: "1050,ZED" sorts by ZED, not by the NAME it shows.
        {1, {0, 1, 3, 2, 4, 5}},
        // Field 3, also for the 351 line that shows its field 6.
        {2, {0, 1, 4, 2, 3, 5}},
        {3, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        o.view->SortByColumn(c.column);
        EXPECT_EQ(o.order(), c.order) << "column " << c.column;
        o.view->SortByColumn(c.column);  // a second click sorts the same way
        EXPECT_EQ(o.order(), c.order) << "column " << c.column << " again";
        o.view->SortByColumn(3);  // "Pkt Pos" restores the file order
        EXPECT_EQ(o.order(), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    }
    // Back in file order, the 351 row still shows its field 6 in the time column, though it was
    // sorted by field 3.
    EXPECT_EQ(o.column(2)[2], "12:00:01");
}

// The view's fill numbers lines from 0, and a direct ReadFile numbers them from 1.
// OpenFromOwnDialog reads again and refills the view, so the numbers return to 0-based. The title
// becomes the path and the pane shows the first new line.
TEST(CRawDaskel, NumbersRunFromOneAfterAReadAndFromZeroAfterAFill) {
    Opened o(crlfLines({"1,a", "2,b", "3,c"}));
    EXPECT_EQ(o.numbers(), (std::vector<int>{0, 1, 2}));
    CRawHandler& handler = *o.doc->HandlerAs<CRawHandler>();
    RecordingPrompt prompt;
    NullProgress progress;
    ASSERT_TRUE(handler.ReadFile(o.path, prompt, progress));
    EXPECT_EQ(o.numbers(), (std::vector<int>{1, 2, 3}));
    // The document's own Open reads again and refills every view.
    ASSERT_TRUE(writeTextFile(o.path, crlfLines({"7,x", "8,y"})));
    EXPECT_TRUE(o.doc->OpenFromOwnDialog(o.path, o.prompt, o.progress));
    EXPECT_EQ(o.numbers(), (std::vector<int>{0, 1}));
    EXPECT_EQ(o.column(0), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(o.view->m_strTitle, o.path);
    EXPECT_EQ(o.sink.runs.back(), (SinkRun{CharFormat::Raw, false, "7,x\r\n"}));
}

TEST(CRawDaskel, ALongLineShowsAsTwoRows) {
    // The 18-character prefix plus 4982 nines make 5000 characters. The first row holds 4095 of
    // them, with 4077 nines as Elevation. The second row holds 905 nines and the break, and with
    // no comma it reads as an unknown line.
    const std::string longLine = "372,LONG,12:00:00," + std::string(5000 - 18, '9');
    Opened o(longLine + "\r\n");
    ASSERT_EQ(o.view->Rows().size(), 2u);
    EXPECT_EQ(o.column(0), (std::vector<std::string>{"372", std::string(905, '9') + "\r\n"}));
    const std::string first = o.show(0);
    EXPECT_NE(first.find("Elevation\t\t" + std::string(4095 - 18, '9') + "\r\n"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 4095), longLine.substr(0, 4095));
    const std::string second = o.show(1);
    EXPECT_EQ(second.rfind("Unknown Type\r\n", 0), 0u);
}

// The 27 bytes dump as 16 on the first line and 11 on the line at offset 000010.
TEST(CRawDaskel, ShowRawDumpsTheLineWithItsBreak) {
    const std::string line = "372,ECHO1,12:00:01.5,35.2\r\n";  // 27 characters: two dump lines
    Opened o(line);
    o.view->OnShowRaw();
    const std::string text = o.sink.Text();
    const std::size_t dump = text.find("Raw Binary Data\r\n");
    ASSERT_NE(dump, std::string::npos);
    // The display comes first, whole.
    EXPECT_EQ(text.substr(0, dump).find("ASKII Data\r\n\r\n" + line), dump - 2 - 14 - line.size());
    EXPECT_NE(text.find("000010  30 31 2e 35 2c 33 35 2e 32 0d 0a", dump), std::string::npos);
}

// A selection that shows nothing new leaves the pane's text and scroll position as they were;
// a line written afresh starts at the top.
TEST(CRawDaskel, ASelectionThatShowsNothingNewKeepsTheScrollPosition) {
    Opened o(crlfLines({"372,ECHO1,12:00:01.5,35.2", "372,ECHO2,12:00:02.5,36.1", "372,ECHO3,12:00:03.5,37.0"}));
    ASSERT_EQ(o.view->Rows().size(), 3u);
    // The reader stores no empty line: the last one is emptied here.
    o.doc->HandlerAs<CRawHandler>()->lines()[2].length = 0;
    const struct {
        const char* name;
        int row;
        bool written;
    } cases[] = {
        {"the row already shown", 0, false},
        {"no row selected", -1, false},
        {"an empty line", 2, false},
        {"another line", 1, true},
    };
    // Row 0 is shown afresh before each case. Only a new non-empty line then clears the pane and
    // scrolls once; the others leave the text as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = o.show(0);
        const int clears = o.sink.clears, scrolls = o.sink.scrolls;
        o.view->SetCurrentRow(c.row);
        EXPECT_EQ(o.sink.scrolls, scrolls + (c.written ? 1 : 0));
        EXPECT_EQ(o.sink.clears > clears, c.written);
        EXPECT_EQ(o.sink.Text() == shown, !c.written);
    }
}

TEST(CRawDaskel, RandomBytesReadListSortAndShowSafely) {
    std::mt19937 random(117);
    for (int round = 0; round < 40; ++round) {
        // Random bytes, or text-like lines with random damage.
        const std::size_t size = 1 + random() % (round < 20 ? 600 : 12000);
        const std::string bytes = fixture::randomInput(random, round, size, "0123456789,,,,\r\n \t105H.-");
        Opened o(bytes, "random.raw");
        EXPECT_TRUE(o.ok);
        // With raw display on, each shown row also writes its byte dump.
        o.view->m_bShowRaw = true;
        for (std::size_t row = 0; row < o.view->Rows().size(); ++row) {
            const std::string text = o.show(static_cast<int>(row));
            EXPECT_FALSE(text.empty());
        }
        // Columns 4 and -1 lie outside the four columns, and sorting by them must not change the
        // row count.
        for (int column : {0, 1, 2, 3, 4, -1}) o.view->SortByColumn(column);
        // The view keeps one row per record the handler holds.
        EXPECT_EQ(o.view->Rows().size(), o.doc->Handler().RecordCount());
    }
}
