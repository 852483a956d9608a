/*
 * Tests for the EM datagram viewer. Each test builds datagrams with the fixture, or takes a sample
 * file, writes them to a temporary file and opens it through Opened. Opened reads the document
 * with Serialize, then builds a CEM3Daskel over it and runs OnInitialUpdate. The tests check the
 * list's columns, rows and sort order, and the text the view sends to its sink for each datagram
 * type, with and without Show Raw. Two helpers cut the display into CRLF lines and pick out one
 * table's entry lines between its dash rules, so checks can target one table.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "daskel/Formats.h"
#include "daskel/Testing.h"
#include "em_fixture.h"
#include "em_format.h"
#include "em_view.h"
#include "s7k_fixture.h"
#include "samples.h"

using namespace daskel;
using namespace daskel::fixture;

namespace {

// Tests that depend on byte order loop over both orders, so each expectation must hold for a
// little-endian file and a big-endian file alike.
const EmOrder kOrders[] = {EmOrder::Little, EmOrder::Big};

// A document read from a file, and a view over it after its first update.
struct Opened {
    // The path includes the process id, so separate test processes do not overwrite each other's
    // file; each Opened in one process rewrites the same path.
    Opened(const std::vector<uint8_t>& bytes, bool raw = false) {
        path = ::testing::TempDir() + "em_view_" + std::to_string(getpid()) + ".all";
        writeFile(path, bytes);
        open(raw);
    }
    // Builds the whole file in the given order and hands its bytes to the byte constructor.
    Opened(const std::vector<EmDatagram>& datagrams, EmOrder order, bool raw = false)
        : Opened(buildEmFile(datagrams, order), raw) {}
    // Opens a file that already exists, with nothing written; the sample test uses it.
    explicit Opened(std::string existing) : path(std::move(existing)) { open(false); }
    // The document reads the file first, then the view is built over it with the same sink, prompt
    // and progress host. The view is built even when Serialize fails, so a test can check an empty
    // document. Show Raw is set before OnInitialUpdate, so the first display already carries the
    // raw parts.
    void open(bool raw) {
        doc = MakeEmDocument();
        doc->SetPathName(path);
        ok = doc->Serialize(path, prompt, progress);
        view = std::make_unique<CEM3Daskel>(*doc, sink, prompt, progress);
        view->m_bShowRaw = raw;
        view->OnInitialUpdate();
    }
    // The text shown for a row.
    std::string show(int row) {
        // The selection is cleared first, as the sweep test also does, so selecting a row counts
        // as a change even when that row is already current.
        view->m_nSelected = -1;
        view->SetCurrentRow(row);
        // Text() holds the current display, not every display so far: the Show Raw test toggles
        // back and gets the plain text exactly again.
        return sink.Text();
    }
    // Column c of each row, in the list's present order, so a check after a sort sees the new
    // order; at() throws if a row has fewer texts.
    std::vector<std::string> column(size_t c) const {
        std::vector<std::string> out;
        for (const ListRow& row : view->Rows()) out.push_back(row.Texts().at(c));
        return out;
    }
    std::string path;
    RecordingSink sink;
    RecordingPrompt prompt;
    RecordingProgressHost progress;
    std::unique_ptr<CDaskelDoc> doc;
    std::unique_ptr<CEM3Daskel> view;
    bool ok = false;
};

// Splits on CRLF only. A final piece without a terminator is kept if non-empty, so "a\r\n\r\nb"
// gives "a", "", "b", and text ending in CRLF adds no trailing empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) out.push_back(text.substr(at, end - at));
    if (at < text.size()) out.push_back(text.substr(at));
    return out;
}

// The entry lines of table `n` (from 0) of a display: those between its second rule and the next empty line.
std::vector<std::string> tableLines(const std::string& text, int n) {
    // Each table has a dash rule above and below its heading, so the entries of table n begin
    // after rule 2n+2. For n = 1, rules 1 and 2 frame table 0's heading, rules 3 and 4 frame table
    // 1's, and collection starts after the fourth.
    const std::vector<std::string> all = lines(text);
    int rules = 0;
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& l : all) {
        // Only a line made wholly of dashes is a rule; the note "-- record ends ..." begins with
        // dashes but holds other characters, so it does not count.
        if (!l.empty() && l.find_first_not_of('-') == std::string::npos) {
            if (++rules == 2 * n + 2) inside = true;
            continue;
        }
        if (inside) {
            // rfind with position 0 is a starts-with test. Collection stops at the empty line that
            // closes a table or at the truncation note, whichever comes first.
            if (l.empty() || l.rfind("-- record ends", 0) == 0) break;
            out.push_back(l);
        }
    }
    return out;
}

// The header block of a datagram built with the fixture's header fields.
std::string headerBlock(uint32_t length, char type) {
    // Only the length and the type change between datagrams; the other header values are the
    // fixture's fixed ones. The type is printed as its decimal code, so 'I' gives 73.
    return "Header\r\nNoBytes In datagram\t\t" + std::to_string(length) + "\r\nSTX\t\t\t\t2\r\nType\t\t\t\t" +
           std::to_string(int(type)) +
           "\r\nSys ModelNo\t\t\t122\r\nDate\t\t\t\t5:3:2014\r\nTime\t\t\t\t12:34:56.79\r\nCounter\t\t\t7\r\n"
           "Serial No\t\t\t117\r\n\r\n";
}

// printf's "%-*s".
std::string pad(const std::string& s, size_t width) { return s + std::string(s.size() < width ? width - s.size() : 0, ' '); }

// The value of the length word: the datagram's bytes after the four-byte word itself. Tests use it
// for both orders, so the size must not depend on the order.
uint32_t lengthOf(const EmDatagram& d) { return static_cast<uint32_t>(buildEmDatagram(d, EmOrder::Little).size() - 4); }

}  // namespace

TEST(CEM3Daskel, ListColumnsRowsAndImages) {
    // The installation text carries its zero byte. 'Q' has no list name of its own and is listed
    // as "?".
    std::vector<EmDatagram> datagrams = {installationDatagram(std::string("SMH=1,") + '\0'), depthDatagram(2),
                                         otherDatagram('R', 10), otherDatagram('i', 4), otherDatagram('Q', 3)};
    // 3605000 ms is 1 h 0 min 5.000 s, listed as "1:0:5.00"; the other datagrams keep the
    // fixture's time, listed as 12:34:56.79.
    datagrams[1].timeMs = 3605000;
    for (EmOrder order : kOrders) {
        Opened o(datagrams, order);
        ASSERT_TRUE(o.ok);
        const std::vector<ListColumn> columns = o.view->Columns();
        ASSERT_EQ(columns.size(), 3u);
        EXPECT_EQ(columns[0].heading, "DataGram");
        EXPECT_EQ(columns[0].width, 110);
        EXPECT_EQ(columns[1].heading, "Time Tag");
        EXPECT_EQ(columns[1].width, 70);
        EXPECT_EQ(columns[2].heading, "Pkt Pos");
        EXPECT_EQ(columns[2].width, 50);
        EXPECT_EQ(o.column(0), (std::vector<std::string>{"StartDatagram", "Depth", "RunTime Parm", "End Datagram", "?"}));
        EXPECT_EQ(o.column(1), (std::vector<std::string>{"12:34:56.79", "1:0:5.00", "12:34:56.79", "12:34:56.79",
                                                         "12:34:56.79"}));
        // Pkt Pos is the datagram's place in the file, counting from 1.
        EXPECT_EQ(o.column(2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        std::vector<int> images;
        for (const ListRow& row : o.view->Rows()) images.push_back(row.Image());
        // Only the installation datagram and the 'i' datagram ("End Datagram") get the header
        // image.
        EXPECT_EQ(images, (std::vector<int>{IMAGE_HEADER, IMAGE_RECORD, IMAGE_RECORD, IMAGE_HEADER, IMAGE_RECORD}));
        // The swap flag is set on the view and on the document for a big-endian file only.
        EXPECT_EQ(o.view->m_bSwap, order == EmOrder::Big);
        EXPECT_EQ(dynamic_cast<CEM3DaskelDoc&>(*o.doc).m_bSwap, order == EmOrder::Big);
        // The first datagram is shown.
        EXPECT_EQ(o.sink.Text().rfind("Installation Parameters\r\n", 0), 0u);
    }
}

TEST(CEM3Daskel, SortsAscendByTypeTimeAsUnsignedAndPosition) {
    std::vector<EmDatagram> datagrams = {heightDatagram(1, 1), attitudeDatagram(1), depthDatagram(1), heightDatagram(2, 2)};
    datagrams[0].timeMs = 5000;
    datagrams[1].timeMs = 0xFFFFFFFFu;  // -1 as a signed time: sorts last as unsigned
    datagrams[2].timeMs = 100;
    datagrams[3].timeMs = 0x80000000u;
    Opened o(datagrams, EmOrder::Big);
    // Times sort as unsigned: 100 (#3), 5000 (#1), 0x80000000 (#4), 0xFFFFFFFF (#2).
    o.view->SortByColumn(1);
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"3", "1", "4", "2"}));
    // Sorting the same column again keeps ascending order rather than reversing it.
    o.view->SortByColumn(1);
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"3", "1", "4", "2"}));
    o.view->SortByColumn(0);  // 'A' 65, 'D' 68, 'h' 104 twice in their present order
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"2", "3", "1", "4"}));
    // Sorting by position restores file order.
    o.view->SortByColumn(2);
    EXPECT_EQ(o.column(2), (std::vector<std::string>{"1", "2", "3", "4"}));
}

// A zero-byte file: Serialize reports failure, no row is listed, nothing is shown, and the
// progress range stays 0 to 0.
TEST(CEM3Daskel, EmptyDocumentListsAndShowsNothing) {
    Opened o(std::vector<uint8_t>{});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.view->Rows().empty());
    EXPECT_EQ(o.sink.Text(), "");
    EXPECT_EQ(o.progress.lastLower, 0);
    EXPECT_EQ(o.progress.lastUpper, 0);
}

TEST(CEM3Daskel, OtherTypesShowLengthAndFirstTwentyBytes) {
    // 'i' and 'R' have list names but no typed display, so they fall to the same unknown-type text
    // as 'X' and '1'.
    for (char type : {'i', 'R', 'X', '1'}) {
        for (EmOrder order : kOrders) {
            const EmDatagram d = otherDatagram(static_cast<uint8_t>(type), 30);
            const std::vector<uint8_t> file = buildEmFile({d}, order);
            Opened o(file);
            const uint32_t length = lengthOf(d);
            // The length word in host order, then the file's bytes.
            std::string bytes;
            for (int i = 0; i < 20; ++i) {
                // The first four shown bytes are the length word, low byte first; the rest come
                // straight from the file.
                const unsigned b = i < 4 ? (length >> (8 * i)) & 0xFF : file[static_cast<size_t>(i)];
                // A line break goes before byte 0 and byte 10, so the 20 bytes show ten to a line,
                // each as "%04x " (0x1e shows as "001e ").
                if (i == 0 || i == 10) bytes += "\r\n";
                char hex[8];
                std::snprintf(hex, sizeof hex, "%04x ", b);
                bytes += hex;
            }
            EXPECT_EQ(o.sink.Text(), "Unknown File Type\r\n\r\n\r\nNoBytes In datagram\t" + std::to_string(length) +
                                         "\r\n1st 20 bytes > \t" + bytes)
                << type;
        }
    }
}

TEST(CEM3Daskel, ShowRawAddsTheWholeBufferSixteenBytesALine) {
    for (EmOrder order : kOrders) {
        const EmDatagram d = heightDatagram(-5, 2);
        // The height datagram is row 1, after an 'R' datagram, so the test checks that toggling
        // keeps the selected row.
        Opened o({otherDatagram('R', 3), d}, order);
        o.view->SetCurrentRow(1);
        const std::string plain = o.sink.Text();
        EXPECT_EQ(plain.find("Raw Data (Complete)"), std::string::npos);
        // Show Raw keeps the current row and adds the dump after the plain display, so the plain
        // text must be an exact prefix.
        o.view->OnShowRaw();
        EXPECT_EQ(o.view->CurrentRow(), 1);
        const std::string raw = o.sink.Text();
        ASSERT_EQ(raw.rfind(plain, 0), 0u);
        const std::vector<std::string> dump = lines(raw.substr(raw.find("Raw Data (Complete)")));
        const uint32_t length = lengthOf(d);
        const size_t bytes = length + 4;
        // One heading line plus one line per 16 bytes, rounded up; a 30-byte buffer gives 1 + 2
        // lines.
        ASSERT_EQ(dump.size(), 1 + (bytes + 15) / 16);
        EXPECT_EQ(dump[0], "Raw Data (Complete)");
        size_t shown = 0;
        for (size_t i = 1; i < dump.size(); ++i) {
            // Each byte is shown as "%02x ", three characters, so a line's length divided by 3
            // counts its bytes.
            EXPECT_EQ(dump[i].size() % 3, 0u);
            shown += dump[i].size() / 3;
        }
        EXPECT_EQ(shown, bytes);
        char first[16];
        // The buffer starts with the length word, low byte first, whatever the file's order.
        std::snprintf(first, sizeof first, "%02x %02x %02x %02x ", length & 0xFF, (length >> 8) & 0xFF,
                      (length >> 16) & 0xFF, length >> 24);
        EXPECT_EQ(dump[1].substr(0, 12), first);
        // Toggling Show Raw off restores exactly the plain display.
        o.view->OnShowRaw();
        EXPECT_EQ(o.sink.Text(), plain);
    }
}

TEST(CEM3Daskel, InstallationFieldsWithTheirLabels) {
    struct Case {
        std::string text;
        std::string data;  // what follows the heading "Data"
    };
    const Case cases[] = {
        {std::string("no comma") + '\0', ""},
        {std::string("WLZ=3.38,  ARO=2,QQQ,last") + '\0',
         "Water Line vertical location (m's)\tWLZ=3.38\r\nActive roll sensor\t\t\tARO=2\r\n??\t\t\tQQQ\r\n"},
    };
    for (EmOrder order : kOrders) {
        for (const Case& c : cases) {
            const EmDatagram d = installationDatagram(c.text);
            Opened o({d}, order);
            EXPECT_EQ(o.sink.Text(), "Installation Parameters\r\n\r\n" + headerBlock(lengthOf(d), 'I') + "Data\r\n" +
                                         c.data + "\r\n");
        }
    }
}

TEST(CEM3Daskel, InstallationRawHeaderAndTextStopAtTheDatagramsEnd) {
    // A text without its zero byte: the raw text ends with the datagram's last byte.
    const std::string text = "SMH=1,COM=x";
    for (EmOrder order : kOrders) {
        const EmDatagram d = installationDatagram(text);
        const std::vector<uint8_t> file = buildEmFile({d}, order);
        // The file is opened with Show Raw on, so the raw header and raw text appear.
        Opened o(file, true);
        const std::string shown = o.sink.Text();
        const size_t raw = shown.find("Raw Header");
        ASSERT_NE(raw, std::string::npos);
        const std::vector<std::string> l = lines(shown.substr(raw));
        ASSERT_GE(l.size(), 7u);
        EXPECT_EQ(l[0], "Raw Header");
        // Each raw header line holds ten "%04x " words, five characters each, for 50 characters;
        // two such lines cover bytes 0 to 19.
        EXPECT_EQ(l[1].size(), 50u);  // ten "%04x " words
        EXPECT_EQ(l[2].size(), 50u);
        EXPECT_EQ(l[3], "0000 0000 ");  // bytes 20 and 21
        EXPECT_EQ(l[4], "");
        EXPECT_EQ(l[5], "Raw Askii Data");
        // With no zero byte, the raw text runs to the datagram's end, so the file's last three
        // bytes follow the text, then a space.
        EXPECT_EQ(l[6], text + std::string(file.end() - 3, file.end()) + " ");
    }
}

TEST(CEM3Daskel, TypedDisplayFrameAndTableRules) {
    for (EmOrder order : kOrders) {
        for (bool raw : {false, true}) {
            // The heading datagram has one sample, so the table has exactly one line.
            const EmDatagram d = headingDatagram(1, 1);  // one sample: time 0, heading 35990 (0x8c96)
            Opened o({d}, order, raw);
            const std::string text = o.sink.Text();
            // The rule is 80 dashes, or 116 with Show Raw to fit the "RAW DATA" column.
            const std::string rule(raw ? 116 : 80, '-');
            // The entry's bytes are shown in file order, so the heading's bytes appear swapped
            // between the two orders.
            const std::string bytes = order == EmOrder::Big ? "00 00 8c 96 " : "00 00 96 8c ";
            const std::string expected = "EM3 Heading Datagram\r\n\r\n" + headerBlock(lengthOf(d), 'H') +
                                         "Header Parameters\r\nNumber Of Data Enteries\t1\r\n\r\n\r\nData Packet\r\n" +
                                         rule + "\r\n[]  " + pad("ElaTm(ms)", 11) + " " + pad("Head(.01\xBA)", 11) +
                                         (raw ? "RAW DATA" : "") + "\r\n" + rule + "\r\n" + pad("1", 4) + pad("0", 11) +
                                         " " + pad("35990", 11) + (raw ? bytes : "") + " \r\n";
            if (raw) {
                ASSERT_EQ(text.rfind(expected, 0), 0u) << text;
                // The complete dump follows the last entry line after one empty line.
                EXPECT_EQ(text.find("\r\n\r\nRaw Data (Complete)\r\n"), expected.size());
            } else {
                EXPECT_EQ(text, expected);
            }
        }
    }
}

TEST(CEM3Daskel, DepthLinesFollowTheLengthNotTheBeamCount) {
    for (EmOrder order : kOrders) {
        for (int beams : {0, 1, 5}) {
            EmDatagram d = depthDatagram(beams);
            // The length grows by 16 bytes per beam over a 32-byte base.
            ASSERT_EQ(lengthOf(d), 32u + 16u * beams);
            // The same datagram with "Number Valid Beams" saying 200.
            EmDatagram claimed = depthDatagram(beams);
            std::vector<uint8_t> bytes = buildEmDatagram(claimed, order);
            // Byte 27 is the beam count, one byte, so the patch reads the same in either order.
            bytes[27] = 200;
            Opened o(bytes);
            const std::string text = o.sink.Text();
            EXPECT_NE(text.find("Number Valid Beams\t\t200\r\n"), std::string::npos);
            // The header shows the claimed 200, but only as many lines as the length holds are
            // listed, and no truncation note appears, since nothing is read past the buffer.
            EXPECT_EQ(tableLines(text, 0).size(), static_cast<size_t>(beams)) << beams;
            EXPECT_EQ(text.find("-- record ends"), std::string::npos);
        }
    }
}

TEST(CEM3Daskel, RawRangeAngleSectorsThenBeams) {
    struct Case {
        int sectors, beams;
    };
    for (EmOrder order : kOrders) {
        for (const Case c : {Case{2, 3}, Case{0, 3}, Case{1, 0}}) {
            const EmDatagram d = rawRangeAngleDatagram(c.sectors, c.beams);
            // The length grows by 20 bytes per transmit sector and 12 per receive beam over a
            // 40-byte base.
            EXPECT_EQ(lengthOf(d), 40u + 20u * c.sectors + 12u * c.beams);
            Opened o({d}, order);
            const std::string text = o.sink.Text();
            // Table 0 is the transmit sectors and table 1 the receive beams, so the beam table
            // comes after every sector.
            const std::vector<std::string> tx = tableLines(text, 0);
            const std::vector<std::string> rx = tableLines(text, 1);
            ASSERT_EQ(tx.size(), static_cast<size_t>(c.sectors));
            ASSERT_EQ(rx.size(), static_cast<size_t>(c.beams));
            // The first receive beam is the fixture's beam 0 wherever the sectors end.
            if (c.beams) {
                // The first beam line is the same for 0 or 2 sectors, so the beams are read from
                // after the last sector's bytes.
                EXPECT_EQ(rx[0], pad("131", 6) + " " + pad("1000", 6) + " " + pad("0", 6) + " " + pad("-1", 6) + " " +
                                     pad("0", 6) + " " + pad("9", 6) + " " + pad("65535", 6) + " " + pad("0", 6) + " ");
            }
            // 4000000001 is above the signed 32-bit range, so the sampling rate is shown unsigned,
            // while the ROV depth is shown signed.
            EXPECT_NE(text.find("Sampling Rate (0.01 Hz)\t4000000001\r\n"), std::string::npos);
            EXPECT_NE(text.find("ROV Depth\t\t\t-123456\r\n"), std::string::npos);
            EXPECT_NE(text.find("Data Packet\r\n\r\nTx sectors\r\n"), std::string::npos);
        }
    }
}

TEST(CEM3Daskel, PositionTexts) {
    struct Case {
        int32_t latitude, longitude;
        const char* latitudeText;
        const char* longitudeText;
    };
    // Latitude counts 1/20000000 degree and longitude 1/10000000: 910000000 / 20000000 is 45.5,
    // shown as 045° 30'. 1799933333 / 10000000 is 179.99333, whose 59.6 minutes round to 60.
    // INT_MIN's magnitude 2147483648 gives 107.374° (22.4') and 214.748° (44.9', shown 45).
    const Case cases[] = {
        // 45 degrees 30 minutes south; longitude 0 is east.
        {-910000000, 0, "910000000 \t( 045\xBA 30' S )", "0 \t( 000\xBA 00' E )"},
        // 59.6 minutes are shown as 60 beside the unchanged degrees.
        {20000000 + 19866667, -1799933333, "39866667 \t( 001\xBA 60' N )", "1799933333 \t( 179\xBA 60' W )"},
        // The most negative value keeps its magnitude.
        {INT_MIN, INT_MIN, "2147483648 \t( 107\xBA 22' S )", "2147483648 \t( 214\xBA 45' W )"},
    };
    for (EmOrder order : kOrders) {
        for (const Case& c : cases) {
            Opened o({positionDatagram(c.latitude, c.longitude)}, order);
            const std::string text = o.sink.Text();
            EXPECT_NE(text.find(std::string("Latitude\t\t\t") + c.latitudeText + "\r\n"), std::string::npos)
                << c.latitude << "\n" << text;
            EXPECT_NE(text.find(std::string("Longitude\t\t\t") + c.longitudeText + "\r\n"), std::string::npos)
                << c.longitude << "\n" << text;
            // Heading, descriptor and byte count are the fixture's values, the same for every
            // case.
            EXPECT_NE(text.find("Vessel Heading (0.01`)\t\t35999\r\nPosition Input Descriptor\t129\r\n"
                                "No of Data Bytes following\t11\r\n\r\n\r\n"),
                      std::string::npos);
        }
    }
}

TEST(CEM3Daskel, SignedEntryFieldsAfterSwapping) {
    for (EmOrder order : kOrders) {
        // Zdata bytes FF FF are -1 in either order.
        std::vector<uint8_t> depth = buildEmDatagram(depthDatagram(1), order);
        // Bytes 32 and 33 are the first beam's first field, shown signed.
        depth[32] = 0xFF;
        depth[33] = 0xFF;
        Opened d(depth);
        EXPECT_EQ(tableLines(d.sink.Text(), 0).at(0).substr(0, 7), pad("-1", 6) + " ");
        // Roll bytes 00 80: -32768 read little-endian, 128 when swapped.
        std::vector<uint8_t> attitude = buildEmDatagram(attitudeDatagram(1), order);
        // The first attitude entry starts at byte 22, and its roll field is 4 bytes into it.
        attitude[22 + 4] = 0x00;
        attitude[22 + 5] = 0x80;
        Opened a(attitude);
        const std::string roll = order == EmOrder::Big ? "128" : "-32768";
        // The line skips the 4-character row number and two 12-character columns, time and status,
        // to reach roll, padded to 11 plus a space.
        EXPECT_EQ(tableLines(a.sink.Text(), 0).at(0).substr(4 + 24, 12), pad(roll, 11) + " ");
    }
}

TEST(CEM3Daskel, CountedTablesWithNoEntries) {
    // A zero count still shows the heading between its two rules; each type has its own column
    // set.
    const std::pair<EmDatagram, const char*> cases[] = {
        {attitudeDatagram(0), "[]  ElaTm(ms)   SenSta      Roll(.01\xBA)  Ptch(.01\xBA)  Heave(cm)   Head(.01\xBA) "},
        {headingDatagram(0), "[]  ElaTm(ms)   Head(.01\xBA) "},
        {soundSpeedProfileDatagram(0), "[]  Depth       Speed(dm/s)"},
        {surfaceSoundSpeedDatagram(0), "[]  ElaTm(ms)   Speed(dm/s)"},
    };
    for (EmOrder order : kOrders) {
        for (const auto& [d, header] : cases) {
            Opened o({d}, order);
            const std::string rule(80, '-');
            const std::string text = o.sink.Text();
            EXPECT_NE(text.find("Data Packet\r\n" + rule + "\r\n" + header + "\r\n" + rule + "\r\n"), std::string::npos)
                << text;
            EXPECT_TRUE(tableLines(text, 0).empty());
            // With no entries, the display ends on the closing rule and adds nothing after it.
            EXPECT_EQ(text.substr(text.size() - 2 - rule.size()), rule + "\r\n");
        }
    }
}

TEST(CEM3Daskel, RawEntryLinesEndWithTheirOwnBytes) {
    struct Case {
        EmDatagram d;
        uint64_t first;      // offset of the first entry
        uint64_t size;       // its bytes
        const char* lead;    // between the values and the bytes
        bool trailingBlank;  // after the last byte, before the line's own blank
    };
    // The hex lead and the trailing blank differ by type, so each case states its own spacing.
    const Case cases[] = {
        {depthDatagram(2), 32, 16, "", false},      {attitudeDatagram(2), 22, 12, "", false},
        {headingDatagram(2), 22, 4, "", true},      {soundSpeedProfileDatagram(2), 32, 8, " ", true},
        {surfaceSoundSpeedDatagram(2), 22, 4, " ", true},
    };
    for (EmOrder order : kOrders) {
        for (const Case& c : cases) {
            const std::vector<uint8_t> bytes = buildEmDatagram(c.d, order);
            Opened o(bytes, true);
            const std::vector<std::string> entries = tableLines(o.sink.Text(), 0);
            ASSERT_EQ(entries.size(), 2u) << c.d.type;
            for (size_t k = 0; k < 2; ++k) {
                std::string hex = c.lead;
                // The expected tail is each of the entry's bytes as two hex digits, with spaces
                // between them and, where trailingBlank says so, after the last one, then the
                // line's own closing blank.
                for (uint64_t i = 0; i < c.size; ++i) {
                    char b[4];
                    std::snprintf(b, sizeof b, "%02x", bytes[c.first + k * c.size + i]);
                    hex += b;
                    if (i + 1 < c.size || c.trailingBlank) hex += ' ';
                }
                hex += ' ';
                const std::string& line = entries[k];
                ASSERT_GE(line.size(), hex.size());
                EXPECT_EQ(line.substr(line.size() - hex.size()), hex) << c.d.type;
            }
        }
    }
}

TEST(CEM3Daskel, CountsBeyondTheBufferEndWithOneNote) {
    struct Case {
        EmDatagram d;
        size_t countOffset;  // of the u16 count
        size_t first;        // offset of the first entry
        size_t size;         // bytes of an entry
    };
    const Case cases[] = {
        {attitudeDatagram(3), 20, 22, 12},
        {headingDatagram(3), 20, 22, 4},
        {soundSpeedProfileDatagram(3), 28, 32, 8},
        {surfaceSoundSpeedDatagram(3), 20, 22, 4},
    };
    for (EmOrder order : kOrders) {
        for (const Case& c : cases) {
            std::vector<uint8_t> bytes = buildEmDatagram(c.d, order);
            // A count of 0xFFFF reads the same in either order, far past the entries the buffer
            // holds.
            bytes[c.countOffset] = 0xFF;
            bytes[c.countOffset + 1] = 0xFF;
            Opened o(bytes);
            const std::string text = o.sink.Text();
            // Every entry wholly inside the buffer (the trailer may make one more), then the note.
            EXPECT_EQ(tableLines(text, 0).size(), (bytes.size() - c.first) / c.size) << c.d.type;
            // The note counts the whole buffer, the length word included.
            const std::string note = "-- record ends after " + std::to_string(bytes.size()) + " bytes --\r\n";
            ASSERT_GE(text.size(), note.size());
            EXPECT_EQ(text.substr(text.size() - note.size()), note) << c.d.type;
        }
    }
}

// An entry table that runs past the buffer: its entries held, the note in place of the
// rest, then what follows the table ('f': the receive beams' heading and header, no beam)
// and, with Show Raw, the dump of every byte held.
TEST(CEM3Daskel, EntryTablesPastTheBufferGoOnAfterTheNote) {
    // The receive beam heading: eight names, each padded to 6, joined by single spaces.
    std::string rxHeader;
    for (const char* name : {"BAngle", "Range", "SecNo", "Refl.", "Qual", "Window", "BeamNo", "Spare"})
        rxHeader += (rxHeader.empty() ? "" : " ") + pad(name, 6);
    // Every case runs with Show Raw, so the rules are 116 wide.
    const std::string rule(116, '-');
    struct Case {
        const char* name;
        EmDatagram d;
        std::optional<uint32_t> length;  // the length word, the buffer cut to it
        std::optional<std::pair<size_t, uint16_t>> count;  // a count patched at this offset
        size_t first, size, shown;  // first entry's offset, entry bytes, entry lines before the note
        std::string after;          // between the note and the raw dump
    };
    // 'D' keeps 56 bytes: beam 0 fills bytes 32 to 47 and beam 1 has only 8. 'A' holds 2 entries
    // but counts 5. 'f' keeps 70 bytes, so sector 0 fills 40 to 59 and sector 1 is cut after 10
    // bytes.
    const Case cases[] = {
        {"'D' one beam plus 8 bytes", depthDatagram(2), 32 + 16 + 8 - 4, std::nullopt, 32, 16, 1, ""},
        {"'A' counting 5 of its 2 entries", attitudeDatagram(2), std::nullopt, std::make_pair(size_t(20), uint16_t(5)),
         22, 12, 2, ""},
        {"'f' 65535 sectors, cut inside the second", rawRangeAngleDatagram(2, 3), 40 + 30 - 4,
         std::make_pair(size_t(20), uint16_t(65535)), 40, 20, 1,
         "\r\nRx beams\r\n" + rule + "\r\n" + rxHeader + "RAW DATA\r\n" + rule + "\r\n"},
    };
    for (EmOrder order : kOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (order == EmOrder::Big ? ", big-endian" : ", little-endian"));
            EmDatagram d = c.d;
            d.lengthOverride = c.length;
            std::vector<uint8_t> bytes = buildEmDatagram(d, order);
            // The buffer is cut to the length word, so nothing past the stated length is present.
            if (c.length) bytes.resize(4 + *c.length);
            if (c.count) {
                const uint16_t v = c.count->second;
                // The count is patched in the file's own order.
                bytes[c.count->first] = static_cast<uint8_t>(order == EmOrder::Big ? v >> 8 : v & 0xFF);
                bytes[c.count->first + 1] = static_cast<uint8_t>(order == EmOrder::Big ? v & 0xFF : v >> 8);
            }
            Opened o(bytes, true);
            // A datagram cut short is still one row.
            ASSERT_EQ(o.view->Rows().size(), 1u);
            const std::string text = o.sink.Text();
            ASSERT_EQ(tableLines(text, 0).size(), c.shown);
            // The lines shown are the entries' own, read from their bytes.
            for (size_t k = 0; k < c.shown; ++k) {
                std::string hex;
                for (size_t i = 0; i < c.size; ++i) {
                    char b[4];
                    std::snprintf(b, sizeof b, "%02x", bytes[c.first + k * c.size + i]);
                    hex += b;
                    if (i + 1 < c.size) hex += ' ';
                }
                // Each shown line must contain its entry's bytes, so values come from the right
                // offsets.
                EXPECT_NE(tableLines(text, 0)[k].find(hex), std::string::npos) << k;
            }
            // The buffer holds the length word in host order, then the datagram as in the file.
            std::vector<uint8_t> held = bytes;
            const uint32_t length = static_cast<uint32_t>(bytes.size() - 4);
            // Copies the length into the first four bytes in host order, as the view's buffer
            // holds it.
            std::memcpy(held.data(), &length, 4);
            std::string dump = "\r\n\r\nRaw Data (Complete)";
            for (size_t i = 0; i < held.size(); ++i) {
                char b[4];
                std::snprintf(b, sizeof b, "%02x ", held[i]);
                // A line break goes before every 16th byte, starting with byte 0.
                dump += (i % 16 == 0 ? "\r\n" : "") + std::string(b);
            }
            const std::string note = "-- record ends after " + std::to_string(bytes.size()) + " bytes --\r\n";
            const std::string end = note + c.after + dump;
            ASSERT_GE(text.size(), end.size());
            EXPECT_EQ(text.substr(text.size() - end.size()), end);
            // The note appears exactly once, however far the count runs past the buffer.
            EXPECT_EQ(text.find("-- record ends"), text.rfind("-- record ends"));
        }
    }
}

TEST(CEM3Daskel, DatagramsShorterThanTheirFieldsEndWithOneNote) {
    // Each type cut inside its common header and, for the typed displays, inside its fixed fields
    // (the installation display reads nothing past the header without Show Raw, the others' display 20 bytes).
    const std::pair<EmDatagram, std::vector<uint32_t>> cases[] = {
        {depthDatagram(1), {1, 10, 17, 19}},
        {rawRangeAngleDatagram(1, 1), {1, 10, 17, 19}},
        {positionDatagram(1, 2), {1, 10, 17, 19}},
        {heightDatagram(1, 2), {1, 10, 17, 19}},
        {attitudeDatagram(1), {1, 10, 17}},
        {headingDatagram(1), {1, 10, 17}},
        {soundSpeedProfileDatagram(1), {1, 10, 17, 19}},
        {surfaceSoundSpeedDatagram(1), {1, 10, 17}},
        {installationDatagram("A=1,"), {1, 10, 15}},
        {otherDatagram('R', 20), {1, 10, 15}},
    };
    for (const auto& [full, lengths] : cases) {
        for (uint32_t length : lengths) {
            EmDatagram d = full;
            d.lengthOverride = length;
            // Big-endian only; each length cuts the buffer to 4 + length bytes.
            std::vector<uint8_t> bytes = buildEmDatagram(d, EmOrder::Big);
            bytes.resize(4 + length);
            Opened o(bytes);
            ASSERT_EQ(o.view->Rows().size(), 1u);
            const std::string text = o.sink.Text();
            // For a cut at 10, the note says 14 bytes.
            const std::string note = "-- record ends after " + std::to_string(length + 4) + " bytes --\r\n";
            ASSERT_GE(text.size(), note.size()) << d.type << " " << length;
            EXPECT_EQ(text.substr(text.size() - note.size()), note) << d.type << " " << length;
            // The note appears once, as the display's last line, and nothing follows it.
            EXPECT_EQ(text.find("-- record ends"), text.size() - note.size());
        }
    }
}

TEST(CEM3Daskel, RegisteredForAllAndEm3WithoutCopy) {
    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    // Both extensions are matched whatever their letter case.
    for (const char* path : {"a.all", "b.ALL", "c.em3", "d.Em3"}) {
        const FormatEntry* entry = registry.ForPath(path);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->fileNewName, "Daskel all") << path;
        EXPECT_FALSE(entry->routesCopy);
        std::unique_ptr<CDaskelDoc> doc = entry->makeDocument();
        // The open pattern is "*all" without a dot, unlike the "*.em3" beside it.
        EXPECT_EQ(doc->OwnOpenPattern(), "*.em3;*all");
        RecordingSink sink;
        RecordingPrompt prompt;
        NullProgressHost progress;
        // The format's view factory builds a CEM3Daskel over the document.
        EXPECT_TRUE(dynamic_cast<CEM3Daskel*>(entry->makeView(*doc, sink, prompt, progress).get()));
    }
}

TEST(CEM3Daskel, SamplesShowEveryDatagramAndABeamLineForEveryBeam) {
    const std::string dir = sonar::testing::samplePath("all/");
    const char* files[] = {"0200_MBES_EM122_20150203_010431_Supporter_GA4430.all",
                           "0243_P007_MBES_EM122_20150207_044356_Supporter_GA4430.all",
                           "nbp1403-filtered-em120.mb56.all"};
    size_t depth = 0, rawRange = 0;
    for (const char* name : files) {
        const std::string path = dir + name;
        // A missing sample fails the test rather than skipping it.
        ASSERT_EQ(access(path.c_str(), R_OK), 0) << "sample missing: " << path;
        Opened o(path);
        EXPECT_TRUE(o.ok);
        // A sample file reads with no prompt raised.
        EXPECT_TRUE(o.prompt.messages.empty());
        for (int raw = 0; raw < 2; ++raw) {
            o.view->m_bShowRaw = raw == 1;
            for (size_t row = 0; row < o.view->Rows().size(); ++row) {
                const std::string text = o.show(static_cast<int>(row));
                // No display of a sample's datagram runs past its buffer, with or without Show
                // Raw.
                EXPECT_EQ(text.find("-- record ends"), std::string::npos) << name << " row " << row;
                // Only depth and raw range datagrams are checked for beam lines, and only without
                // Show Raw.
                const char type = o.column(0)[row] == "Depth" ? 'D' : o.column(0)[row] == "Raw range and beam angle" ? 'f' : 0;
                if (!type || raw) continue;
                // The beam count as the datagram states it, found in the display's own fields.
                const std::string label = "Number Valid Beams\t\t";
                const size_t at = text.find(label);
                ASSERT_NE(at, std::string::npos);
                // stoul reads the leading digits and stops at the CRLF.
                const size_t beams = std::stoul(text.substr(at + label.size()));
                EXPECT_GT(beams, 0u);
                // Depth beams are table 0; raw range beams are table 1, after the transmit
                // sectors.
                EXPECT_EQ(tableLines(text, type == 'D' ? 0 : 1).size(), beams) << name << " row " << row;
                ++(type == 'D' ? depth : rawRange);
            }
        }
    }
    // Across the three samples, the plain pass checked three depth and three raw range datagrams.
    EXPECT_EQ(depth, 3u);
    EXPECT_EQ(rawRange, 3u);
}
