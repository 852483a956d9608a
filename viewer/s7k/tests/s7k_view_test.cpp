/*
 * Checks the 7k record list and its display. Fixture records are written to a temporary file, read
 * through a document, and shown in a view whose output goes to a recording sink. Opened bundles
 * these steps: the Serialize result, the view after OnInitialUpdate, and the sink, prompt and
 * progress host the view writes to. Most display tests open an empty file to get a view that has
 * shown nothing, then call Show7kRecord on hand-built bytes, so the sink holds only that record's
 * text. Other tests cover columns, sorting, selection, reloading, reader messages and format
 * registration.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "daskel/Formats.h"
#include "daskel/Testing.h"
#include "s7k_fixture.h"
#include "s7k_format.h"
#include "s7k_list.h"
#include "s7k_view.h"
#include "samples.h"

using namespace daskel;
using daskel::fixture::S7kRecord;

namespace {

// Data bytes count up from 0xA0, so a shown byte tells its place in the data section; cast to
// uint8_t they wrap after 96 bytes.
S7kRecord withData(uint32_t type, size_t dataBytes) {
    S7kRecord r;
    r.type = type;
    for (size_t i = 0; i < dataBytes; ++i) r.data.push_back(static_cast<uint8_t>(0xA0 + i));
    return r;
}

// A document read from the records, and a view over it after its first update.
struct Opened {
    // Writes the records as one 7k file under the test temp folder, named after name, then reads
    // it.
    explicit Opened(const std::vector<S7kRecord>& records, const std::string& name = "view.s7k") {
        path = ::testing::TempDir() + "s7k_view_" + name;
        fixture::writeFile(path, fixture::build7kFile(records));
        open();
    }
    // Reads a file already on disk, such as a sample, without writing anything.
    explicit Opened(std::string existing) : path(std::move(existing)) { open(); }
    // The view is built whatever Serialize returned, so tests can inspect a view over a failed
    // read; OnInitialUpdate lists the rows and shows the first one.
    void open() {
        doc = MakeS7kDocument();
        doc->SetPathName(path);
        ok = doc->Serialize(path, prompt, progress);
        view = std::make_unique<C7kDaskel>(*doc, sink, prompt, progress);
        view->OnInitialUpdate();
    }
    // Returns the texts of column c in the rows' current order, so any sort shows here; at throws
    // if a row has fewer columns.
    std::vector<std::string> column(size_t c) const {
        std::vector<std::string> out;
        for (const ListRow& row : view->Rows()) out.push_back(row.Texts().at(c));
        return out;
    }
    std::string path;
    RecordingSink sink;
    RecordingPrompt prompt;
    RecordingProgressHost progress;
    // Declared after the sink, prompt and progress host and before view, so the view built from
    // them is destroyed before any of them.
    std::unique_ptr<CDaskelDoc> doc;
    std::unique_ptr<C7kDaskel> view;
    bool ok = false;
};

// The header block of the fixture's default header fields, with the checksum line given.
std::string headerBlock(uint32_t type, uint32_t size, uint16_t flags, const char* checksum) {
    // Builds the expected header block for the fixture's default field values. The checksum line
    // is added only when checksum is non-null, and the block always ends with a blank line.
    std::string s = "Record " + std::to_string(type) + "\r\n\r\nHeader\r\n";
    s += "Record type\t\t" + std::to_string(type) + "\r\n";
    s += "Time\t\t\t2026 100 10:30:12.500\r\n";
    s += "Protocol version\t5\r\n";
    s += "Offset start SYNC to start data\t56\r\n";
    s += "Sync pattern\t\t65535\r\n";
    s += "Record size\t\t" + std::to_string(size) + "\r\n";
    s += "Optional data offset\t0\r\n";
    s += "Optional data identifier\t0\r\n";
    s += "Data Format version\t1\r\n";
    s += "Device id\t\t7125\r\n";
    s += "Reserved\t\t0\r\n";
    s += "System enum\t\t0\r\n";
    s += "Record counter\t0\r\n";
    s += "Flags\t\t\t" + std::to_string(flags) + "\r\n";
    s += "Reserved\t\t0\r\nReserved\t\t0\r\n";
    s += "Total fragments\t0\r\n";
    s += "Fragments no.\t\t0\r\n";
    if (checksum) s += std::string("Checksum\t\t") + checksum + "\r\n";
    return s + "\r\n";
}

}  // namespace

TEST(C7kDaskel, ColumnsAndRows) {
    // Only this record gets its own time; the other two keep the fixture's default time.
    S7kRecord header = withData(7200, 8);
    header.year = 2025;
    header.day = 7;
    header.hours = 3;
    header.minutes = 4;
    header.seconds = 5.125f;
    Opened o({header, withData(7000, 4), withData(1003, 4)});
    ASSERT_TRUE(o.ok);
    const std::vector<ListColumn> columns = o.view->Columns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].heading, "Record");
    EXPECT_EQ(columns[0].width, 110);
    EXPECT_EQ(columns[1].heading, "Time Tag");
    EXPECT_EQ(columns[1].width, 70);
    EXPECT_EQ(columns[2].heading, "Pkt Pos");
    EXPECT_EQ(columns[2].width, 50);
    EXPECT_EQ(o.column(0), (std::vector<std::string>{"7200", "7000", "1003"}));
    // 5.125 seconds shows with two places as 5.12.
    EXPECT_EQ(o.column(1), (std::vector<std::string>{"2025 7  3: 4: 5.12", "2026 100 10:30:12.50", "2026 100 10:30:12.50"}));
    // Pkt Pos is the record's 1-based position in the file.
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"1", "2", "3"}));
    // The 7200 record gets the header image, the others the record image.
    EXPECT_EQ(o.view->Rows()[0].Image(), IMAGE_HEADER);
    EXPECT_EQ(o.view->Rows()[1].Image(), IMAGE_RECORD);
    // The first update shows the first record.
    EXPECT_EQ(o.sink.Text().rfind("Record 7200\r\n", 0), 0u);
}

TEST(C7kDaskel, HeaderBlockLabelsTabsAndChecksumVerdict) {
    struct Case {
        const char* name;
        uint16_t flags;
        bool damage;
        const char* verdict;
    };
    for (const Case c : {Case{"no checksum", 0, false, nullptr}, Case{"right sum", 1, false, "OK"},
                         Case{"one data byte changed", 1, true, "Wrong"}, Case{"other flags", 6, false, nullptr}}) {
        // Two data bytes give a 70-byte record: 64 header bytes, the data, then a four-byte
        // checksum.
        S7kRecord rec = withData(7001, 2);
        // In these cases only flags 1 shows a checksum line; 0 and 6 both leave bit 0 clear and
        // show none.
        rec.flags = c.flags;
        std::vector<uint8_t> bytes = fixture::build7kRecord(rec);
        // Byte 65 is the second data byte, so the stored checksum no longer matches.
        if (c.damage) bytes[65] ^= 1;
        const C7kData record(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
        // A view over an empty read has written nothing, so the sink holds only Show7kRecord's
        // output.
        Opened o(std::vector<S7kRecord>{});
        o.view->Show7kRecord(record);
        // The six data bytes: two of data, then the four checksum bytes.
        std::string tail;
        for (size_t i = 64; i < bytes.size(); ++i) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%04x ", bytes[i]);
            tail += buf;
        }
        EXPECT_EQ(o.sink.Text(), headerBlock(7001, 70, c.flags, c.verdict) +
                                      "Data section\r\n\r\n\r\n1st 20 bytes > \t\r\n" + tail)
            << c.name;
    }
}

TEST(C7kDaskel, OutputFormatsOfTheHeaderBlock) {
    Opened o({withData(7001, 1)});
    const auto& runs = o.sink.runs;
    ASSERT_GE(runs.size(), 4u);
    // Each run is one write with its format. The block opens with the title, a blank line, the
    // heading, then the first label.
    EXPECT_EQ(runs[0], (RecordingSink::Run{CharFormat::Title, false, "Record 7001\r\n"}));
    EXPECT_EQ(runs[1], (RecordingSink::Run{CharFormat::Normal, false, "\r\n"}));
    EXPECT_EQ(runs[2], (RecordingSink::Run{CharFormat::Heading, false, "Header\r\n"}));
    EXPECT_EQ(runs[3], (RecordingSink::Run{CharFormat::Label, false, "Record type"}));
    // The first data byte, 0xA0, is written in the raw format.
    const RecordingSink::Run firstByte{CharFormat::Raw, false, "00a0 "};
    EXPECT_NE(std::find(runs.begin(), runs.end(), firstByte), runs.end());
}

TEST(C7kDaskel, UnknownRecordShowsUpToTwentyDataBytesTenToALine) {
    struct Case {
        size_t dataBytes;
        const char* shown;
    };
    // The data section's bytes from offset 64 (the last four are the checksum).
    const Case cases[] = {
        {24, "\r\n00a0 00a1 00a2 00a3 00a4 00a5 00a6 00a7 00a8 00a9 \r\n00aa 00ab 00ac 00ad 00ae 00af 00b0 00b1 00b2 00b3 "},
        {1, nullptr},  // size 69: five bytes
    };
    // With 24 data bytes, 28 bytes follow the header but only 20 show, ten to a line. With one
    // data byte, all five bytes show: that byte and the checksum.
    for (const Case& c : cases) {
        S7kRecord rec = withData(7001, c.dataBytes);
        rec.flags = 0;
        const std::vector<uint8_t> bytes = fixture::build7kRecord(rec);
        const C7kData record(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
        Opened o(std::vector<S7kRecord>{});
        o.view->Show7kRecord(record);
        const std::string text = o.sink.Text();
        const std::string marker = "Data section\r\n\r\n\r\n1st 20 bytes > \t";
        const size_t at = text.find(marker);
        ASSERT_NE(at, std::string::npos);
        const std::string shown = text.substr(at + marker.size());
        if (c.shown) {
            EXPECT_EQ(shown, c.shown);
        } else {
            std::string expected = "\r\n";
            for (size_t i = 64; i < bytes.size(); ++i) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%04x ", bytes[i]);
                expected += buf;
            }
            EXPECT_EQ(shown, expected);
            // Five bytes, each followed by one space.
            EXPECT_EQ(std::count(shown.begin(), shown.end(), ' '), 5);
        }
    }
}

TEST(C7kDaskel, RecordsOf65To67BytesWithChecksumFlagShowWithoutNote) {
    // Sizes 65 to 67 leave one to three bytes after the header, fewer than a checksum needs.
    for (uint32_t size : {65u, 66u, 67u}) {
        S7kRecord rec;
        rec.sizeOverride = size;
        rec.flags = 1;
        std::vector<uint8_t> bytes = fixture::build7kRecord(rec);
        // Cuts the built bytes to the overridden size, so the record holds exactly size bytes.
        bytes.resize(size);
        const C7kData record(bytes.data(), 1, size);
        Opened o(std::vector<S7kRecord>{});
        o.view->Show7kRecord(record);
        const std::string text = o.sink.Text();
        EXPECT_NE(text.find("Checksum\t\t"), std::string::npos) << size;
        // These sizes are not reported as a record that ends early.
        EXPECT_EQ(text.find("-- record ends"), std::string::npos) << size;
    }
}

TEST(C7kDaskel, ARecordShorterThanItsHeaderEndsWithOneNote) {
    // A 7k record carried in another format may hold fewer bytes than a header.
    const std::vector<uint8_t> bytes = fixture::build7kRecord(withData(7001, 4));
    struct Case {
        uint32_t held;
        const char* lastLine;
    };
    // held is the byte count given to C7kData, below the 72 bytes built. At 40, Device id is the
    // last field shown; 2 and 0 end inside the first field.
    for (const Case c : {Case{40, "Device id\t\t7125\r\n"}, Case{2, nullptr}, Case{0, nullptr}}) {
        const C7kData record(bytes.data(), 1, c.held);
        Opened o(std::vector<S7kRecord>{});
        o.view->Show7kRecord(record);
        const std::string text = o.sink.Text();
        const std::string note = "-- record ends after " + std::to_string(c.held) + " bytes --\r\n";
        ASSERT_GE(text.size(), note.size()) << c.held;
        EXPECT_EQ(text.substr(text.size() - note.size()), note) << c.held;
        // The note is the last text and appears only once.
        EXPECT_EQ(text.find("-- record ends"), text.size() - note.size()) << c.held;
        if (c.lastLine) {
            const std::string before = text.substr(0, text.size() - note.size());
            EXPECT_EQ(before.substr(before.size() - std::string(c.lastLine).size()), c.lastLine);
        }
    }
}

TEST(C7kDaskel, TitleCarriesTheTypeNotThePosition) {
    Opened o({withData(7000, 4), withData(1015, 4)});
    // Row 1 is at position 2, yet the title names its type, 1015.
    o.view->SetCurrentRow(1);
    EXPECT_EQ(o.sink.Text().rfind("Record 1015\r\n", 0), 0u);
}

TEST(C7kDaskel, SortsAreAscendingStableAndTheSelectionFollowsItsRecord) {
    Opened o({withData(7200, 4), withData(7000, 4), withData(1003, 4), withData(7000, 6), withData(1003, 6)});
    // Row 3 is position 4; each sort must keep that record selected.
    o.view->SetCurrentRow(3);  // the second 7000
    const int clearsBefore = o.sink.clears;
    o.view->SortByColumn(0);
    EXPECT_EQ(o.column(0), (std::vector<std::string>{"1003", "1003", "7000", "7000", "7200"}));
    // Ties on type keep file order: 3 before 5, and 2 before 4.
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"3", "5", "2", "4", "1"}));
    EXPECT_EQ(o.view->CurrentRow(), 3);
    // A repeated click keeps the ascending order instead of reversing it.
    o.view->SortByColumn(0);  // a second click sorts the same way again
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"3", "5", "2", "4", "1"}));
    // Every record has the fixture's default time.
    o.view->SortByColumn(1);  // every pair equal: nothing moves
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"3", "5", "2", "4", "1"}));
    o.view->SortByColumn(2);
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // After the sort by position, row 3 holds position 4 again.
    EXPECT_EQ(o.view->CurrentRow(), 3);
    // The shown record stayed the shown record: no display was written by the sorts.
    EXPECT_EQ(o.sink.clears, clearsBefore);
    o.view->SetCurrentRow(3);
    EXPECT_EQ(o.sink.clears, clearsBefore);
    // An index past the last column leaves the order as it is.
    o.view->SortByColumn(7);  // no such column
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST(C7kDaskel, SortKeysOrderAsTheThreeCallbacks) {
    std::mt19937 rng(11);
    std::vector<std::vector<uint8_t>> store;
    std::vector<C7kData> records;
    // Types at and above 0x80000000 make any difference between signed and unsigned type order
    // show up.
    const uint32_t types[] = {7000, 1003, 0x80000000u, 7200, 0xFFFFFFFFu, 1};
    for (int i = 0; i < 60; ++i) {
        S7kRecord r = withData(types[rng() % 6], 1);
        store.push_back(fixture::build7kRecord(r));
    }
    // Positions run from -10 to 989, so negative positions are mixed in.
    for (size_t i = 0; i < store.size(); ++i)
        records.emplace_back(store[i].data(), static_cast<int>(rng() % 1000) - 10, static_cast<uint32_t>(store[i].size()));
    // Unsigned order of positions: -1 sorts after every positive position.
    IndexedRecord minus{nullptr, -1}, one{nullptr, 1};
    EXPECT_EQ(CompareRecordIndex(&minus, &one), 1);
    EXPECT_EQ(CompareRecordIndex(&one, &minus), -1);
    EXPECT_EQ(CompareRecordIndex(&one, &one), 0);
    // A null record compares equal to any record, on either side.
    EXPECT_EQ(CompareRecordIndex(nullptr, &one), 0);
    EXPECT_EQ(CompareRecordType(&records[0], nullptr), 0);
    EXPECT_EQ(CompareNothing(&records[0], &records[1]), 0);

    using Compare = int (*)(const C7kData*, const C7kData*);
    // Callbacks are in column order: type, time and position. CompareNothing stands in for time,
    // and the lambda adapts CompareRecordIndex to the C7kData signature.
    const Compare callbacks[] = {CompareRecordType, CompareNothing,
                                 [](const C7kData* a, const C7kData* b) { return CompareRecordIndex(a, b); }};
    for (int column = 0; column < 3; ++column) {
        std::vector<size_t> byCallback(records.size());
        std::iota(byCallback.begin(), byCallback.end(), 0);
        // A stable sort with the callback as less-than gives the order the list must match, ties
        // included.
        std::stable_sort(byCallback.begin(), byCallback.end(),
                         [&](size_t a, size_t b) { return callbacks[column](&records[a], &records[b]) < 0; });
        // The list's own rows of these records, sorted by the column's keys.
        ListRows rows;
        // Sizes the rows for kS7kColumnCount columns and every record before any row is added.
        rows.Reset(kS7kColumnCount, records.size());
        std::string scratch;
        for (size_t i = 0; i < records.size(); ++i)
            rows.Add([&](ListRowBuilder& row) { Make7kRow(records[i], i, row, scratch); });
        rows.SortByColumn(static_cast<size_t>(column));
        std::vector<size_t> byKey;
        for (const ListRow& row : rows) byKey.push_back(row.Record());
        EXPECT_EQ(byCallback, byKey) << column;
    }
}

TEST(C7kDaskel, SelectionShowRawAndReload) {
    Opened o({withData(7000, 4), withData(7004, 4)}, "first.s7k");
    const int clears = o.sink.clears;
    o.view->SetCurrentRow(1);
    EXPECT_EQ(o.sink.clears, clears + 2);  // the base empties the pane, then the header block does
    o.view->SetCurrentRow(1);  // the row already shown: nothing written
    EXPECT_EQ(o.sink.clears, clears + 2);
    // Turning raw display on redraws the selected record, clearing twice again.
    o.view->OnShowRaw();
    EXPECT_TRUE(o.view->m_bShowRaw);
    EXPECT_EQ(o.sink.clears, clears + 4);
    EXPECT_EQ(o.sink.Text().rfind("Record 7004\r\n", 0), 0u);
    // The 7k displays do not add a hex dump.
    EXPECT_EQ(o.sink.Text().find("Raw Binary Data"), std::string::npos);

    const std::string second = ::testing::TempDir() + "s7k_view_second.s7k";
    fixture::writeFile(second, fixture::build7kFile({withData(1016, 4), withData(1015, 4), withData(1003, 4)}));
    // Opening another file through the document replaces the rows and shows its first record.
    EXPECT_TRUE(o.doc->OpenFromOwnDialog(second, o.prompt, o.progress));
    EXPECT_EQ(o.column(0), (std::vector<std::string>{"1016", "1015", "1003"}));
    // The view title takes the new full path, while the document title keeps the first file's
    // name.
    EXPECT_EQ(o.view->m_strTitle, second);
    EXPECT_EQ(o.doc->GetTitle(), "s7k_view_first.s7k");
    EXPECT_EQ(o.sink.Text().rfind("Record 1016\r\n", 0), 0u);
}

// Every selection ends with the pane's caret and scroll position at its top, also one that shows nothing new.
TEST(C7kDaskel, EverySelectionEndsAtTheTopOfThePane) {
    Opened o({withData(7000, 4), withData(7004, 4)});
    const struct {
        const char* name;
        int row;
        bool written;
    } cases[] = {
        {"the row already shown", 0, false},
        {"no row selected", -1, false},
        {"another record", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with row 0 shown, so the first case selects the row already shown.
        o.view->SelectRow(0);
        const std::string shown = o.sink.Text();
        const int clears = o.sink.clears, scrolls = o.sink.scrolls;
        o.view->SetCurrentRow(c.row);
        // Every case scrolls exactly once, whether or not anything was written.
        EXPECT_EQ(o.sink.scrolls, scrolls + 1);
        EXPECT_EQ(o.sink.clears > clears, c.written);
        EXPECT_EQ(o.sink.Text() == shown, !c.written);
    }
}

TEST(C7kDaskel, DocumentWithoutRecords) {
    Opened o(std::vector<S7kRecord>{});
    // A file without records reads as a failure, yet no message is given and nothing is shown.
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.view->Rows().empty());
    EXPECT_TRUE(o.sink.Text().empty());
    EXPECT_TRUE(o.prompt.messages.empty());
}

TEST(C7kDaskel, ReaderMessagesReachThePromptAndEarlierRecordsAreListed) {
    S7kRecord bad = withData(7000, 4);
    // Day 0 makes the second record's header invalid.
    bad.day = 0;
    Opened o({withData(7200, 4), bad});
    EXPECT_EQ(o.prompt.messages, std::vector<std::string>{"Invalid 7k record header"});
    // The reader's one message reaches the prompt, and the record before the bad one stays listed.
    EXPECT_EQ(o.column(0), std::vector<std::string>{"7200"});
}

TEST(C7kDaskel, RegisteredForS7kPaths) {
    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    // The match ignores the extension's case and any folder in the path.
    for (const char* path : {"a.s7k", "/x/B.S7K"}) {
        const FormatEntry* entry = registry.ForPath(path);
        ASSERT_NE(entry, nullptr);
        std::unique_ptr<CDaskelDoc> doc = entry->makeDocument();
        EXPECT_NE(doc->HandlerAs<C7kHandler>(), nullptr) << path;
        EXPECT_EQ(doc->OwnOpenFilter(), "7k Files");
        EXPECT_TRUE(entry->routesCopy);  // the one record view that routes Copy
        RecordingSink sink;
        RecordingPrompt prompt;
        NullProgressHost progress;
        std::unique_ptr<CBaseDaskel> view = entry->makeView(*doc, sink, prompt, progress);
        EXPECT_NE(dynamic_cast<C7kDaskel*>(view.get()), nullptr) << path;
    }
}

TEST(C7kDaskel, ConverterWrittenSampleListsNothing) {
    // In this converter-written sample the first header is rejected, so nothing is listed or
    // shown.
    const std::string path = sonar::testing::samplePath("s7k/TN136HS.309.snipped.mb88.s7k");
    // Stops with the path when the sample is absent, before the read gives a less clear failure.
    ASSERT_EQ(access(path.c_str(), R_OK), 0) << "sample missing: " << path;
    Opened o(path);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.prompt.messages, std::vector<std::string>{"Invalid 7k record header"});
    EXPECT_TRUE(o.view->Rows().empty());
    EXPECT_EQ(o.sink.Text(), "");
}
