// The data-section displays of the settings, geometry and navigation records:
// edge cases, records cut at every length, counts at extreme values, and the
// options another format uses when it carries 7k records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "s7k_fixture.h"
#include "s7k_pane.h"
#include "s7k_view.h"

using namespace daskel;
using namespace daskel::s7k_test;
using daskel::fixture::S7kRecord;

TEST(S7kDecoders, EdgeCases) {
    struct Case {
        const char* name;
        S7kRecord record;
        std::function<void(const std::string& data)> check;
    };
    const std::string firmware128(128, 'F');
    const Case cases[] = {
        {"7004 with 256 beams", fixture::record7004(256),
         [](const std::string& d) {
             // There is one row per beam, and each row begins with its index.
             const std::vector<std::string> rows = rowsAfter(d, "Beam#");
             ASSERT_EQ(rows.size(), 256u);
             EXPECT_EQ(rows[0], "0\t28.648\t\t-14.324\t\t-28.648\t\t\t-42.972 ");
             for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].substr(0, rows[i].find('\t')), std::to_string(i));
         }},
        {"7004 whose beam count is 0x80000000",
         with(fixture::record7004(2), [](std::vector<uint8_t>& b) { fixture::setU32(b, 8, 0x80000000u); }),
         [](const std::string& d) {
             EXPECT_EQ(d,
                       "Sonar Id\t\t7125\r\nNumber of beams\t2147483648\r\n\r\n"
                       "Beam#\tVertical angle\tHorizontal angle\t-3dB beam width Y\t-3dB Beam width X\t\r\n");
         }},
        {"7019 with 25 decimated samples", fixture::record7019(3, 25),
         [](const std::string& d) {
             const std::vector<std::string> all = lines(d);
             std::vector<std::string> samples;
             for (const std::string& l : all)
                 if (l.rfind("sample", 0) == 0) samples.push_back(l);
             ASSERT_EQ(samples.size(), 3u);
             EXPECT_EQ(samples[0].rfind("sample     0:   0.000:    1   0.112:    4 ", 0), 0u) << samples[0];
             EXPECT_EQ(samples[1].rfind("sample    10: ", 0), 0u);
             EXPECT_EQ(samples[2].rfind("sample    20: ", 0), 0u);
             // Ten, ten and five entries of 14 characters, then the trailing blank.
             EXPECT_EQ(samples[0].size(), 14u + 10 * 14 + 1);
             EXPECT_EQ(samples[2].size(), 14u + 5 * 14 + 1);
             EXPECT_NE(samples[2].find(":   73 "), std::string::npos);  // M[24] = 3 * 24 + 1
             // The third sample row is the last line of the display.
             EXPECT_EQ(d.substr(d.size() - samples[2].size() - 2), samples[2] + "\r\n") << "nothing follows";
         }},
        {"7019 with no decimated sample", fixture::record7019(3, 0),
         [](const std::string& d) {
             // With no decimated samples there are no sample lines, and the display ends with an
             // empty line.
             EXPECT_EQ(d.find("\r\nsample "), std::string::npos);
             EXPECT_EQ(d.substr(d.size() - 4), "\r\n\r\n");
         }},
        {"7030 firmware text filling its field", fixture::record7030(firmware128),
         [&](const std::string& d) {
             // A text that fills all 128 bytes of its field is shown whole, and the next field's
             // line follows directly.
             EXPECT_NE(d.find("Firmware info\t\t" + firmware128 + "\r\nLength software info"), std::string::npos);
         }},
        {"7030 text with format characters and Latin-1 bytes", fixture::record7030("%s%n%d \xB0\xE9"),
         [](const std::string& d) { EXPECT_NE(d.find("Firmware info\t\t%s%n%d \xB0\xE9\r\n"), std::string::npos); }},
        {"7200 with 3 devices", fixture::record7200(3),
         [](const std::string& d) {
             // There is one row per device, in order.
             EXPECT_EQ(rowsAfter(d, "#\tDevice Id"),
                       (std::vector<std::string>{"0\t7000\t\t0 ", "1\t7001\t\t1 ", "2\t7002\t\t2 "}));
             EXPECT_NE(d.find("File identifier\t\t0123456789abcdef\r\n"), std::string::npos);
         }},
        {"1003 position", fixture::record1003(),
         [](const std::string& d) {
             EXPECT_NE(d.find("Latitude or Northing\t\t0.785398\r\n"), std::string::npos);
             EXPECT_NE(d.find("Position type flag\t\t\t1\r\nUTM zone\t\t\t\t\t\t31\r\nQuality Flag\t\t\t\t2\r\n"
                              "Position Method\t\t\t0\r\n\r\n"),
                       std::string::npos);
         }},
        {"1010 with 0 samples", fixture::record1010(0),
         [](const std::string& d) {
             EXPECT_NE(d.find("Latitude\t\t\t\t\t44.999991\r\n"), std::string::npos);
             const std::string end = "Cond./ Sal.\tWater temp.\tPres./Depth\tSound vel.\tAbsorption\t"
                                     "\nS/m | ppt.\tCelsius.\tPascal | m..\tm./sec.\t\tdB/Km\t\r\n";
             EXPECT_EQ(d.substr(d.size() - end.size()), end);
         }},
        {"1010 with 2 samples", fixture::record1010(2),
         [](const std::string& d) {
             EXPECT_EQ(rowsAfter(d, "Cond./"), (std::vector<std::string>{"10.00000\t20.00\t\t30.00\t\t40.00\t50.000000 ",
                                                                       "10.12500\t20.12\t\t30.12\t\t40.12\t50.125000 "}));
         }},
        {"1015 navigation", fixture::record1015(),
         [](const std::string& d) {
             EXPECT_NE(d.find("Latitude (vessel reference point)\t44.999991\r\n"
                              "Longitude (vessel reference point)\t-57.295780\r\n"),
                       std::string::npos);
             const std::string end = "Course over ground\t\t4.500000\r\nHeading\t\t\t5.500000\r\n\r\n";
             EXPECT_EQ(d.substr(d.size() - end.size()), end);
         }},
        {"1016 with 255 data sets", fixture::record1016(255),
         [](const std::string& d) {
             const std::vector<std::string> rows = rowsAfter(d, "Time offset");
             ASSERT_EQ(rows.size(), 255u);
             EXPECT_EQ(rows[1], "10\t\t28.648\t-14.324\t1.625\t171.887 ");
             EXPECT_EQ(d.substr(d.size() - 5), " \r\n\r\n");
         }},
    };
    checkDataSections(cases);
}

// Cut at every length from the header's end: the display is the whole
// record's first complete lines, then the note.
TEST(S7kDecoders, EveryTypeCutAtEveryLength) {
    for (const S7kRecord& record : fixture::decodedRecords()) {
        SCOPED_TRACE(record.type);
        const std::vector<uint8_t> whole = bytesOf(record);
        Pane full;
        // The uncut record's display has no note, and every cut is compared with it.
        const std::string expected = full.show(whole);
        ASSERT_EQ(expected.find("-- record ends"), std::string::npos);
        // The checksum's four bytes follow the data section and optional data: cuts there lose no field.
        const size_t dataEnd = 64 + record.data.size() + record.optional.size();
        // Every length from dataEnd up to the whole record gives the same text as the whole
        // record.
        for (size_t length = dataEnd; length <= whole.size(); ++length) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
            Pane p;
            ASSERT_EQ(p.show(cut), expected) << length;
        }
        size_t lastKept = 0;
        // The cuts start at 64, where the data section begins.
        for (size_t length = 64; length < dataEnd; ++length) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
            Pane p;
            const std::string text = p.show(cut);
            // The note names the number of bytes held, which is the cut length.
            const std::string note = "-- record ends after " + std::to_string(length) + " bytes --\r\n";
            ASSERT_GE(text.size(), note.size()) << length;
            ASSERT_EQ(text.substr(text.size() - note.size()), note) << length;
            const std::string kept = text.substr(0, text.size() - note.size());
            // The text before the note is a prefix of the whole display.
            ASSERT_EQ(expected.compare(0, kept.size(), kept), 0) << length;
            ASSERT_TRUE(kept.empty() || kept.size() >= 2) << length;
            // The kept text ends with a line break, so no line is cut in two.
            ASSERT_EQ(kept.substr(kept.size() - 2), "\r\n") << "a line cut in two at " << length;
            // A longer cut never shows less.
            ASSERT_GE(kept.size(), lastKept) << length;
            lastKept = kept.size();
        }
    }
}

// Each count field is overwritten with zero, 0xFFFF, 0x7FFFFFFF and 0xFFFFFFFF in turn. The
// display must stop at the record's end with at most one note.
TEST(S7kDecoders, CountsAtExtremeValues) {
    struct Count {
        S7kRecord record;
        size_t offset;  // in the data section
        int width;      // bytes
        const char* header;  // the line before the rows
        bool contiguous;     // rows lie one after the other, so the rows held are the record's own
    };
    const Count counts[] = {
        {fixture::record7004(3), 8, 4, "Beam#", false},
        {fixture::record7019(2, 12), 24, 4, "Elevation Coverage", false},
        {fixture::record7019(2, 12), 18, 2, "Elevation Coverage", false},
        {fixture::record7200(3), 40, 4, "#\tDevice Id", true},
        {fixture::record1010(2), 32, 4, "Cond./", true},
        {fixture::record1016(2), 0, 1, "Time offset", true},
    };
    const uint32_t values[] = {0, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const Count& c : counts) {
        Pane whole;
        const std::vector<std::string> ownRows = rowsAfter(dataSection(whole.show(bytesOf(c.record))), c.header);
        ASSERT_FALSE(ownRows.empty());
        for (uint32_t v : values) {
            SCOPED_TRACE(std::to_string(c.record.type) + " at " + std::to_string(c.offset) + " = " + std::to_string(v));
            S7kRecord r = c.record;
            if (c.width == 1) r.data[c.offset] = static_cast<uint8_t>(v);
            else if (c.width == 2) fixture::setU16(r.data, c.offset, static_cast<uint16_t>(v));
            else fixture::setU32(r.data, c.offset, v);
            Pane p;
            const std::string text = p.show(bytesOf(r));
            const std::vector<std::string> rows = rowsAfter(dataSection(text), c.header);
            const size_t notes = text.find("-- record ends") == std::string::npos ? 0 : 1;
            // A 4-byte count that is zero or negative as int32 gives no rows and no note;
            // 0xFFFFFFFF reads as -1. A 1-byte count gives no rows only at zero. For 2-byte counts
            // the row checks are skipped.
            const bool noRows = c.width == 4 ? static_cast<int32_t>(v) <= 0 : (c.width == 1 ? (v & 0xFF) == 0 : false);
            if (noRows) {
                EXPECT_TRUE(rows.empty());
                EXPECT_EQ(notes, 0u);
            } else if (c.width != 2) {
                EXPECT_EQ(notes, 1u);
                if (c.contiguous) {
                    EXPECT_EQ(rows, ownRows);  // the rows that lie inside the record, no more
                } else {
                    // When rows are not contiguous, at most a quarter of the record's byte count
                    // can appear as rows.
                    EXPECT_LE(rows.size(), bytesOf(r).size() / 4);
                }
            }
            // There is at most one note: find and rfind agree, and both are npos when there is no
            // note.
            EXPECT_EQ(text.find("-- record ends"), text.rfind("-- record ends"));
        }
    }
}

// Each record is shown twice, once with default options and once with clearPane and showSonarId
// both off. The two displays may differ only in the text kept before them and in the Sonar Id
// line.
TEST(S7kDecoders, CarriedRecordOptions) {
    struct Case {
        S7kRecord record;
        C7kDecoder show;
    };
    const Case cases[] = {{fixture::record7000(), &C7kDaskel::ShowRecord7000},
                          {fixture::record7004(2), &C7kDaskel::ShowRecord7004},
                          {fixture::record7019(2, 3), &C7kDaskel::ShowRecord7019}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.type);
        std::vector<uint8_t> bytes = bytesOf(c.record);
        Pane own, carried;
        // This text remains in the pane only when clearPane is false.
        own.view.AddText("before\r\n");
        carried.view.AddText("before\r\n");
        const C7kData record(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
        C7kDaskel::ShowRecordHeader(own.view, record, S7kDisplayOptions{});
        S7kDisplayOptions options;
        options.clearPane = false;
        options.showSonarId = false;
        C7kDaskel::ShowRecordHeader(carried.view, record, options);
        c.show(own.view, record.reader(), S7kDisplayOptions{});
        c.show(carried.view, record.reader(), options);
        EXPECT_EQ(own.sink.Text().rfind("Record ", 0), 0u) << "the header block empties the pane";
        EXPECT_EQ(carried.sink.Text().rfind("before\r\nRecord ", 0), 0u);
        std::string expected = own.sink.Text();
        const std::string id = "Sonar Id\t\t7125\r\n";
        // The fixture's 7000 record holds a different Sonar Id value from the 7004 and 7019
        // records.
        const size_t at = expected.find(c.record.type == 7000 ? "Sonar Id\t\t4294967298\r\n" : id);
        ASSERT_NE(at, std::string::npos);
        // The whole Sonar Id line, including its line break, is replaced with the "--not shown--"
        // line.
        expected.replace(at, expected.find("\r\n", at) + 2 - at, "Sonar Id\t\t--not shown--\r\n");
        EXPECT_EQ(carried.sink.Text(), "before\r\n" + expected);
    }
}

TEST(S7kDecoders, EveryDecodedTypeIsInTheTable) {
    for (const S7kRecord& r : fixture::decodedRecords()) EXPECT_NE(Find7kDecoder(r.type), nullptr) << r.type;
    // 7001 has no entry, so it is shown by ShowUnknownRecord.
    EXPECT_EQ(Find7kDecoder(7001), nullptr);
}
