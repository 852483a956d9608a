// The XTF view: rows and their orders, the displays' edge cases, the real
// side-scan sample, and 7k records carried in 7125 packets cut or oversized.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "daskel/Format.h"
#include "s7k_fixture.h"
#include "xtf_fixture.h"
#include "xtf_format.h"
#include "xtf_test_util.h"
#include "xtf_view.h"
#include "samples.h"

using namespace daskel;
using namespace daskel::fixture;
using namespace xtftest;

namespace {

// A document read from bytes and its view over a recording sink.
struct Opened {
    // Declared before doc and view, so they are destroyed after them: members die in reverse
    // order, so the view goes first, then the document, while the sink, prompt and progress the
    // view was handed still exist.
    RecordingSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    std::unique_ptr<CDaskelDoc> doc;
    std::unique_ptr<CBaseDaskel> view;

    // The document is made, named and read from the path before the view is built over it.
    // m_bShowRaw is set before OnInitialUpdate, the call after which the sink already holds the
    // header record's display, so that first display already follows the flag.
    explicit Opened(const std::string& path, bool raw = false) {
        doc = MakeXtfDocument();
        doc->SetPathName(path);
        doc->Serialize(path, prompt, progress);
        view = MakeXtfView(*doc, sink, prompt, progress);
        view->m_bShowRaw = raw;
        view->OnInitialUpdate();
    }
    // A reference dynamic_cast throws std::bad_cast if the view is not a CXtfDaskel, so a wrong
    // view type fails the test instead of going on with a bad reference.
    CXtfDaskel& xtf() { return dynamic_cast<CXtfDaskel&>(*view); }
    // Setting m_nSelected to -1 first makes SetCurrentRow treat the row as a new selection even if
    // it is the one already shown. Without it a repeated row writes nothing, as the
    // scroll-position test shows. The returned text is the whole sink.
    std::string Show(size_t row) {
        view->m_nSelected = -1;
        view->SetCurrentRow(static_cast<int>(row));
        return sink.Text();
    }
    std::string Text(size_t row, size_t column) const { return std::string(view->Rows()[row].Text(column)); }
};

// Every call writes the same temporary path, overwriting the previous file, and opens it at once.
// The header defaults to an all-default file header.
std::unique_ptr<Opened> OpenPackets(const std::vector<XtfPacket>& packets, bool raw = false,
                                    const XtfFileHeader& header = XtfFileHeader{}) {
    const std::string path = tempPath("view.xtf");
    writeFile(path, buildXtfFile(header, packets));
    return std::make_unique<Opened>(path, raw);
}

// Patches are byte offsets into the SeaBat sub-packet. at() throws std::out_of_range for an offset
// past it. For example {{4, 0x14}} sets byte 4, which the display then reports as "Type : 20". The
// result is a header-type-2 ping packet with a default ping header.
XtfPacket Bathy(std::vector<uint8_t> subPacket, const std::vector<std::pair<size_t, uint8_t>>& patches = {}) {
    for (const auto& [at, value] : patches) subPacket.at(at) = value;
    return pingPacket(2, XtfPingHeader{}, subPacket);
}

// Overlapping matches count too, because the search restarts one byte after each hit. For example
// "aaa" holds "aa" twice.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<uint8_t> Record(const S7kRecord& r) { return build7kRecord(r); }

}  // namespace

// Each case: one packet, Show Raw or not, texts its display holds and texts it must not hold.
TEST(XtfView, DisplayEdgeCases) {
    // Overwrites bytes 64 to 71 of the 7000 record with 0xEE. The case that uses it checks that
    // those eight bytes, read as one signed 64-bit value (-1229782938247303442), never appear in
    // the pane.
    std::vector<uint8_t> sonarId7000 = Record(record7000());
    for (int i = 0; i < 8; ++i) sonarId7000[64 + i] = 0xEE;
    std::vector<uint8_t> withOptional7008 = Record(record7008({{0, 2}, {1, 3}}, 0, 1, true));
    // holds and lacks are substrings searched anywhere in the pane's text, so each entry pins only
    // the lines it names.
    struct Case {
        const char* name;
        XtfPacket packet;
        bool raw;
        std::vector<std::string> holds;
        std::vector<std::string> lacks;
    };
    const std::vector<Case> cases = {
        {"0x13 gain bit 14, power 5", Bathy(seaBat13(0, {}, {}), {{25, 0}, {26, 5}, {27, 0x40}, {28, 12}}), false,
         {"Gain\t\t\t12TM\t\tNumber Od Beams\t0\r\n", "Power\t\t\t5M\r\n"}, {}},
        {"0x13 gain bit 15, power 5", Bathy(seaBat13(0, {}, {}), {{25, 0}, {26, 5}, {27, 0x80}, {28, 12}}), false,
         {"Gain\t\t\t12FA\t\t", "Power\t\t\t5A\r\n"}, {}},
        {"0x18 sonar id", Bathy(seaBat1819(0x18, 0, {}, {}, {}), {{20, 0x00}, {21, 0x01}, {22, 0xD4}, {23, 0xC0}}),
         false, {"Sonar Id\t\tOx0001d4c0\tProj Beam Width\t"}, {}},
        {"0x19 filters", Bathy(seaBat1819(0x19, 0, {}, {}, {}), {{60, 2}, {61, 1}}), false,
         {"Range Filter\t\tOff\t\tDepth Filter\t\tOn\r\n", "Roll Stabilisation\tOn\t\t\r\n"}, {}},
        {"0x18 signed projector width", Bathy(seaBat1819(0x18, 0, {}, {}, {}), {{45, 0xF6}}), false,
         {"Proj Beam Width\t-1.000000\r\n", "Ping Rate\t\t40.000000\tDepth Gate"}, {"Range Filter"}},
        {"0x13 unsigned projector width", Bathy(seaBat13(0, {}, {}), {{33, 0xF6}}), false,
         {"Proj Beam Width(\xBA)\t24.600000\r\n"}, {}},
        {"undecoded type 0x14", Bathy(seaBat13(0, {}, {}), {{4, 0x14}}), false,
         {"This Selection is an undecoded SeaBat or unknown device\r\n\r\nType : \t\t\t20\r\n\r\n\r\n"},
         {"Raw Binary Data"}},
        {"0x13, three beams, raw", Bathy(seaBat13(3, {1, 2, 3}, {0x21, 0x43, 0x65})), true,
         {"Range\r\n\r\n0001 0002 0003 \r\n\r\n\r\nQuality\r\n\r\n01 02 03 04 05 06 \r\n\r\n\r\n"}, {"Intensity"}},
        {"0x13, three beams, not raw", Bathy(seaBat13(3, {1, 2, 3}, {0x21, 0x43, 0x65})), false,
         {"Number Od Beams\t3\r\n"}, {"Range\r\n", "Quality"}},
        {"0x13 without its sync", Bathy(seaBat13(3, {1, 2, 3}, {0x21, 0x43, 0x65}, false)), true,
         {"Bathymetry Data\r\n\r\nInvalid Subchannel Header"}, {"Packet Type", "Range\r\n"}},
        {"0x18 with 151 beams", Bathy(seaBat1819(0x18, 151, {}, {}, {})), true,
         {"Number Od Beams\t0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"}, {"Range\r\n", "Quality", "Intensity"}},
        {"position, two channels, 64 bytes",
         [] {
             // Two channels and a 50-byte body. With the 14-byte packet header that makes the 64
             // bytes the display must report as "Num Bytes This record".
             XtfPacket p = positionPacket(1, 2.0, 3.0, 4.0);
             p.numChannels = 2;
             p.body.resize(50, 0);
             return p;
         }(),
         false, {"Num Channels To follow\t2\r\nNum Bytes This record  \t64\r\n"}, {"Raw Binary Data"}},
        {"7125 snippet title", carried7125(62, Record(record7000())), false, {"SideScan Record\r\n"}, {"7125 Bathymetry"}},
        {"sonar, S = 50, raw",
         sonarPacket(XtfPingHeader{}, {{0, 50, std::vector<uint8_t>(50, 0xAB)}}), true,
         {std::string("Time Duration\t\t0.000000\t\r\n") + [] {
              // 50 samples of 0xAB dumped 24 to a line: two full lines of 24 and a last line of 2,
              // for 24 + 24 + 2 = 50.
              std::string line;
              for (int i = 0; i < 24; ++i) line += "ab ";
              return line + "\r\n" + line + "\r\nab ab \r\n";
          }()},
         {}},
        {"sonar, S = 50, not raw", sonarPacket(XtfPingHeader{}, {{0, 50, std::vector<uint8_t>(50, 0xAB)}}), false,
         {"Channel 0\r\n"}, {"ab "}},
        {"second channel numbered 0",
         sonarPacket(XtfPingHeader{}, {{0, 1, {1}}, {0, 1, {2}}, {2, 1, {3}}}), true,
         {"01 \r\n", "Time Duration\t\t0.000000\t\r\nChannel No's not consecutive\r\nChannel 2\r\n", "03 \r\n"},
         {"02 \r\n"}},
        {"carried 7004 follows the ping header", carried7125(61, Record(record7004(3))), false,
         {"7125 Bathymetry Record\r\n", "Yaw\t\t\t220.500000\t\r\n\r\nRecord 7004\r\n", "Number of beams\t3\r\n",
          "Checksum\t\tOK\r\n"},
         {}},
        {"carried 7000, sonar id not read", carried7125(61, sonarId7000), false,
         {"Sonar Id\t\t--not shown--\r\nPing number"}, {"-1229782938247303442"}},
        {"carried 7006 in a snippet packet: header block alone", carried7125(62, Record(record7006(3, true, true))),
         false, {"Record 7006\r\n", "Fragments no.\t\t0\r\nChecksum\t\tOK\r\n\r\n"}, {"Sonar Id", "Data section"}},
        {"carried 7008 in a bathymetry packet: header block alone", carried7125(61, withOptional7008), false,
         {"Record 7008\r\n"}, {"Sonar Id", "Data section"}},
        {"carried 7200: header block alone", carried7125(61, Record(record7200(2))), false, {"Record 7200\r\n"},
         {"Sonar Id", "Data section"}},
    };
    // UTC0 makes the ping dates convert as UTC whatever the machine's zone, and the scoped object
    // restores TZ afterwards.
    ScopedTimeZone tz("UTC0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One packet per file gives exactly two rows, the header row and the packet, so Show(1)
        // always displays the case's packet.
        auto opened = OpenPackets({c.packet}, c.raw);
        ASSERT_EQ(opened->view->Rows().size(), 2u);
        const std::string text = opened->Show(1);
        for (const std::string& h : c.holds) EXPECT_NE(text.find(h), std::string::npos) << "missing: " << h << "\n" << text;
        for (const std::string& l : c.lacks) EXPECT_EQ(text.find(l), std::string::npos) << "present: " << l << "\n" << text;
        // No case may end its display early or raise a prompt message, not even the damaged or
        // undecoded ones.
        EXPECT_EQ(text.find("-- record ends"), std::string::npos);
        EXPECT_TRUE(opened->prompt.messages.empty());
    }
}

TEST(XtfView, FileHeaderAloneAndChannelBlocksWithAGap) {
    // A file with no packets still gives the header row. rfind(x, 0) == 0 is a starts-with test:
    // right after opening, the sink must begin with the header record's display.
    auto empty = OpenPackets({});
    ASSERT_EQ(empty->view->Rows().size(), 1u);
    EXPECT_EQ(empty->Text(0, 0), "Heading Record");
    EXPECT_EQ(empty->view->Rows()[0].Image(), IMAGE_HEADER);
    EXPECT_EQ(empty->sink.Text().rfind("Header Record\r\n\r\nFile Format\t\t123\r\n", 0), 0u);

    // The leading \r in the search string matches only channel titles, since "Channel Type" lines
    // follow a \n. Two blocks numbered 0 and 2 show that the gap in numbering is kept rather than
    // renumbered.
    auto gap = OpenPackets({}, false, viewsFileHeader());
    const std::string text = gap->sink.Text();
    EXPECT_EQ(count(text, "\rChannel "), 2u);
    EXPECT_NE(text.find("\rChannel 0\r\nChannel Type\t\t1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\rChannel 2\r\nChannel Type\t\t3\r\n"), std::string::npos);
}

TEST(XtfView, ShowRawAddsThePacketDumpToThePositionShown) {
    // Show Raw starts off, so the first display has no dump. OnShowRaw then rewrites the pane from
    // its start: the text begins with the title again and now carries the dump.
    auto opened = OpenPackets({positionPacket(5, 1.0, 2.0, 3.0)});
    opened->Show(1);
    EXPECT_EQ(opened->sink.Text().find("Raw Binary Data"), std::string::npos);
    opened->view->OnShowRaw();
    const std::string text = opened->sink.Text();
    EXPECT_EQ(text.rfind("Position Record\r\n", 0), 0u);
    // The whole 48-byte packet: three dump lines.
    EXPECT_NE(text.find("\r\nRaw Binary Data\r\n\r\n000000  ce fa 64 "), std::string::npos);
    // Sixteen bytes per dump line. The 48-byte packet ends on the line at offset 0x20, and a line
    // at 0x30 would mean reading past it. The first bytes "ce fa 64" are the little-endian 0xFACE
    // sync and type 100, the position packet.
    EXPECT_NE(text.find("\r\n000020  "), std::string::npos);
    EXPECT_EQ(text.find("\r\n000030  "), std::string::npos);
}

// A ping date that makes no calendar time, in every kind of ping packet: selected after a
// good record, it brings the message and the pane keeps the good record; selecting it
// again shows nothing until another row has been shown.
TEST(XtfView, APingDateWithoutCalendarTimeKeepsThePreviousRecord) {
    // Each date is patched into a copy of a good packet of each kind. The good packet itself is
    // then shown separately as the control.
    ScopedTimeZone tz("UTC0");
    struct Date {
        const char* name;
        std::vector<std::pair<size_t, uint8_t>> patches;  // body bytes: year at 0, month at 2, hour at 4
        const char* message;
    };
    // Years are written little-endian in two bytes. For example 1899 = 0x076B gives 0x6B at 0 and
    // 0x07 at 1.
    const Date dates[] = {
        {"year 1899", {{0, 1899 & 0xFF}, {1, 1899 >> 8}}, "Unspecified error"},
        {"month 13", {{2, 13}}, "Unspecified error"},
        {"hour 24", {{4, 24}}, "Unspecified error"},
        {"year 1969", {{0, 1969 & 0xFF}, {1, 1969 >> 8}}, "The parameter is incorrect."},
    };
    const std::pair<const char*, XtfPacket> kinds[] = {
        {"sonar", sonarPacket(XtfPingHeader{}, {{0, 2, {1, 2}}})},
        {"SeaBat 0x13", Bathy(seaBat13(3, {1, 2, 3}, {0x21, 0x43, 0x65}))},
        {"SeaBat 0x18", Bathy(seaBat1819(0x18, 0, {}, {}, {}))},
        {"undecoded SeaBat", Bathy(seaBat13(0, {}, {}), {{4, 0x14}})},
        {"7125 bathymetry", carried7125(61, Record(record7004(3)))},
        {"7125 snippet", carried7125(62, Record(record7000()))},
    };
    for (const auto& [kind, good] : kinds) {
        for (const Date& date : dates) {
            SCOPED_TRACE(std::string(kind) + ", " + date.name);
            // The copy is patched with at(), so a patch offset beyond the body throws instead of
            // growing or corrupting the packet.
            XtfPacket bad = good;
            for (const auto& [at, value] : date.patches) bad.body.at(at) = value;
            // Opened with Show Raw on. The rows are the header, the position packet and the bad
            // packet, three in all.
            auto opened = OpenPackets({positionPacket(5, 1.0, 2.0, 3.0), bad}, true);
            ASSERT_EQ(opened->view->Rows().size(), 3u);
            const std::string shown = opened->Show(1);
            ASSERT_EQ(shown.rfind("Position Record\r\n", 0), 0u);
            ASSERT_TRUE(opened->prompt.messages.empty());
            opened->view->SetCurrentRow(2);
            // Exactly one message on the first selection of the bad row, and the pane still holds
            // the position record word for word.
            ASSERT_EQ(opened->prompt.messages.size(), 1u);
            EXPECT_EQ(opened->prompt.messages[0], date.message);
            EXPECT_EQ(opened->sink.Text(), shown);
            // The row counts as selected even though nothing was written. That is why selecting it
            // again below adds no message and leaves the pane unchanged.
            EXPECT_EQ(opened->view->m_nSelected, 2);
            opened->view->SetCurrentRow(2);
            EXPECT_EQ(opened->prompt.messages.size(), 1u);
            EXPECT_EQ(opened->sink.Text(), shown);
            // The same packet with a good date shows, after the ping header, its own part.
            auto fine = OpenPackets({positionPacket(5, 1.0, 2.0, 3.0), good}, true);
            EXPECT_NE(fine->Show(2).find("Bathy Date\t\t07 Mar 2026  14:05:09.04\r\n"), std::string::npos);
            EXPECT_TRUE(fine->prompt.messages.empty());
        }
    }
}

// A selection that shows nothing new leaves the pane's text and scroll position as they were;
// a record written afresh starts at the top.
TEST(XtfView, ASelectionThatShowsNothingNewKeepsTheScrollPosition) {
    // Month 13 in body byte 2 makes this ping's date fail to convert, so selecting its row writes
    // nothing and prompts once.
    XtfPacket undatable = sonarPacket(XtfPingHeader{}, {{0, 2, {1, 2}}});
    undatable.body.at(2) = 13;  // month 13
    auto o = OpenPackets({positionPacket(5, 1.0, 2.0, 3.0), attitudePacket(3, 1, 2, 3, 4, 5), undatable});
    ASSERT_EQ(o->view->Rows().size(), 4u);
    const struct {
        const char* name;
        int row;
        bool written;
    } cases[] = {
        {"the row already shown", 1, false},
        {"no row selected", -1, false},
        {"a ping whose date makes no calendar time", 3, false},
        {"another record", 2, true},
    };
    // Each case starts from row 1 freshly shown, because Show resets the selection. A written
    // record must clear the sink and scroll exactly once, and a skipped one must change neither.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = o->Show(1);
        const int clears = o->sink.clears, scrolls = o->sink.scrolls;
        o->view->SetCurrentRow(c.row);
        EXPECT_EQ(o->sink.scrolls, scrolls + (c.written ? 1 : 0));
        EXPECT_EQ(o->sink.clears > clears, c.written);
        EXPECT_EQ(o->sink.Text() == shown, !c.written);
    }
    // Only the undatable row prompts, and only once over all four cases.
    EXPECT_EQ(o->prompt.messages.size(), 1u);
}

// Every column sorted twice: the header row first, then the keys that the rows show, as unsigned
// numbers (the packet type by its row text), the second sort giving the first one's order.
TEST(XtfView, SortingByEachColumnTwice) {
    // The added tags straddle 0x7FFFFFFF/0x80000000 and include 0 and 0xFFFFFFFF, so a signed
    // comparison would put some rows out of order.
    std::vector<XtfPacket> packets = viewsPackets();
    // More packets with time tags across the signed boundary, in no order.
    const uint32_t tags[] = {0xFFFFFFFFu, 5, 0x7FFFFFFFu, 0x80000000u, 0, 17};
    for (uint32_t tag : tags) {
        packets.push_back(positionPacket(tag, 1, 2, 3));
        packets.push_back(attitudePacket(tag, 1, 2, 3, 4, 5));
        XtfPingHeader ping;
        ping.timeTag = tag;
        packets.push_back(sonarPacket(ping, {}));
    }
    auto opened = OpenPackets(packets);
    CBaseDaskel& view = *opened->view;
    const size_t rows = view.Rows().size();
    ASSERT_EQ(rows, packets.size() + 1);
    // Column 0 is keyed by the kind number of its text. The other columns are parsed with stol and
    // cast to uint32_t, so a row shown as "-1" keys as 4294967295 and must sort last.
    auto key = [&](size_t row, int column) -> uint64_t {
        const std::string text = opened->Text(row, static_cast<size_t>(column));
        if (column == 0) return static_cast<uint64_t>(CXtfDaskel::GetPacketKind(text));
        return static_cast<uint32_t>(std::stol(text));
    };
    // Row 0 is skipped in the order check because the header row stays first whatever the column.
    // A second sort by the same column must keep the first one's order, neither reversing it nor
    // reshuffling equal keys.
    for (int column : {0, 1, 2}) {
        SCOPED_TRACE(column);
        view.SortByColumn(column);
        std::vector<size_t> first;
        for (size_t i = 0; i < rows; ++i) first.push_back(view.Rows()[i].Record());
        EXPECT_EQ(opened->Text(0, 0), "Heading Record");
        for (size_t i = 2; i < rows; ++i) EXPECT_LE(key(i - 1, column), key(i, column)) << "row " << i;
        view.SortByColumn(column);
        std::vector<size_t> second;
        for (size_t i = 0; i < rows; ++i) second.push_back(view.Rows()[i].Record());
        EXPECT_EQ(first, second);
    }
    // By type the kinds come in the order 0, 2, 3, 61, 62, 100.
    view.SortByColumn(0);
    // Runs of equal kinds collapse to one entry, so the list gives the order of the kinds. It
    // matches the GetPacketKind numbers 0, 2, 3, 61, 62 and 100.
    std::vector<std::string> kinds;
    for (size_t i = 1; i < rows; ++i)
        if (kinds.empty() || kinds.back() != opened->Text(i, 0)) kinds.push_back(opened->Text(i, 0));
    EXPECT_EQ(kinds, (std::vector<std::string>{"Sonar Packet", "Bathy Packet", "Attitude Packet", "7125 Bathy Packet",
                                               "7125 Snipped Packet", "Position Packet"}));
    // A tag shown negative sorts after every other.
    view.SortByColumn(1);
    // 0xFFFFFFFF is shown signed as -1 but compares as the largest unsigned tag, so it is last.
    EXPECT_EQ(opened->Text(rows - 1, 1), "-1");
}

TEST(XtfView, TheComparatorsPutTheHeaderFirstAndCompareUnsigned) {
    // The comparators are called directly on raw bytes. The header item is the file header the
    // handler kept.
    auto opened = OpenPackets({});
    const CXtfHandler* h = opened->xtf().Handler();
    ASSERT_NE(h, nullptr);
    const XtfItem header{h->fileHeader().data(), h->fileHeader().size()};
    // Position is type 100 with tag 7, and attitude is type 3 with tag 0x80000000. By type,
    // position comes after attitude (1). By tag, 7 comes before 0x80000000 only if compared
    // unsigned (-1). By number, the two separately built packets compare equal (0).
    std::vector<uint8_t> low = buildXtfPacket(positionPacket(7, 0, 0, 0));
    std::vector<uint8_t> high = buildXtfPacket(attitudePacket(0x80000000u, 0, 0, 0, 0, 0));
    const XtfItem a{low.data(), low.size()}, b{high.data(), high.size()};
    struct Case {
        int (*compare)(const XtfItem&, const XtfItem&);
        int lowHigh;  // the order of the position packet against the attitude packet
    };
    for (const Case& c : {Case{&CXtfDaskel::ComparePacketType, 1}, Case{&CXtfDaskel::CompareTimeTag, -1},
                          Case{&CXtfDaskel::ComparePacketNumber, 0}}) {
        EXPECT_EQ(c.compare(header, a), -1);
        EXPECT_EQ(c.compare(b, header), 1);
        EXPECT_EQ(c.compare(a, b), c.lowHigh);
        EXPECT_EQ(c.compare(b, a), -c.lowHigh);
        // An empty item, null with size zero, compares equal to a packet rather than being read.
        EXPECT_EQ(c.compare(XtfItem{}, a), 0);
    }
}

TEST(XtfView, RowKindsByExactText) {
    // Matching is exact: a different case or a trailing space gives -1, as does the empty string.
    // The header row's text maps to 111.
    struct Case {
        const char* text;
        int kind;
    };
    for (const Case& c : {Case{"Heading Record", 111}, Case{"Position Packet", 100}, Case{"Attitude Packet", 3},
                          Case{"Bathy Packet", 2}, Case{"7125 Bathy Packet", 61}, Case{"7125 Snipped Packet", 62},
                          Case{"Sonar Packet", 0}, Case{"sonar packet", -1}, Case{"Sonar Packet ", -1}, Case{"", -1}})
        EXPECT_EQ(CXtfDaskel::GetPacketKind(c.text), c.kind) << c.text;
}

// The real side-scan sample: its header with two channel blocks, and 461 sonar rows titled
// "SideScan Record" without a note. With Show Raw the one-byte walk finds the second channel's
// header inside the first channel's two-byte samples, so the channel numbers decide the message.
TEST(XtfView, RealSampleShowsEverySonarPacket) {
    const std::string sample = sonar::testing::samplePath("xtf/scotsman-iver2.xtf");
    std::ifstream in(sample, std::ios::binary);
    ASSERT_TRUE(in) << "sample missing: " << sample;
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ScopedTimeZone tz("UTC0");
    Opened opened(sample, true);
    const std::string header = opened.sink.Text();
    EXPECT_EQ(header.rfind("Header Record\r\n\r\nFile Format\t\t123\r\n", 0), 0u);
    EXPECT_EQ(count(header, "\rChannel "), 2u);
    // The header row plus one row for each of the 461 sonar packets.
    ASSERT_EQ(opened.view->Rows().size(), 462u);

    // The second channel header as the one-byte walk finds it, packet by packet in file order.
    std::vector<bool> consecutive;
    // Walks the file's packets by the size at offset 10 and skips those whose type byte is not 0.
    // The second channel header is assumed to lie 64 bytes plus the first header's sample count
    // (read at +42) after the first header at +256. file.at throws if that runs past the file.
    for (size_t at = 1024; at + 14 <= file.size(); at += u32At(file, at + 10)) {
        if (file[at + 2] != 0) continue;
        const size_t second = at + 256 + 64 + u32At(file, at + 256 + 42);
        // The channel number is the little-endian word at that place, and only the value 1 counts
        // as consecutive with channel 0.
        consecutive.push_back((file.at(second) | file.at(second + 1) << 8) == 1);
    }
    ASSERT_EQ(consecutive.size(), 461u);
    // Each row must show two channel blocks and no early end. The "not consecutive" message
    // appears exactly for the packets where the walk above did not land on channel number 1.
    for (size_t row = 1; row <= 461; ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(opened.Text(row, 0), "Sonar Packet");
        const std::string text = opened.Show(row);
        EXPECT_EQ(text.rfind("SideScan Record\r\n\r\n", 0), 0u);
        EXPECT_EQ(count(text, "\nChannel Number "), 2u);
        EXPECT_EQ(text.find("-- record ends"), std::string::npos);
        EXPECT_EQ(count(text, "Channel No's not consecutive"), consecutive[row - 1] ? 0u : 1u);
    }
    EXPECT_TRUE(opened.prompt.messages.empty());
}

// Carried records of each displayed type, their packets cut at every length and their size
// fields set past and short of the packet: every display stays inside the copy (the sanitizer
// build checks it), ends with at most one note, and a record reaching past its packet with a
// checksum flag shows its checksum as "Wrong".
TEST(XtfView, CarriedRecordsCutOrOversized) {
    ScopedTimeZone tz("UTC0");
    auto opened = OpenPackets({});
    CXtfDaskel& view = opened->xtf();
    const std::vector<std::vector<uint8_t>> records = {Record(record7000()), Record(record7004(5)),
                                                       Record(record7006(5, true, true)),
                                                       Record(record7008({{0, 4}, {2, 3}}, 1, 2, true))};
    // Calls the display methods directly on an item, with a null pointer for an empty packet. A
    // RecordEnds thrown mid-display is turned into its note appended to what was already written,
    // so a cut packet's text can be checked like a whole one's.
    auto show = [&](const std::vector<uint8_t>& packet, bool snippet) {
        opened->sink.Clear();
        const XtfItem item{packet.empty() ? nullptr : packet.data(), packet.size()};
        try {
            if (snippet) view.Show7125SnippetPacket(item);
            else view.Show7125BathyPacket(item);
        } catch (const RecordEnds& e) {
            return opened->sink.Text() + recordEndsNote(e);
        }
        return opened->sink.Text();
    };
    for (const std::vector<uint8_t>& record : records) {
        for (bool snippet : {false, true}) {
            const std::vector<uint8_t> whole = buildXtfPacket(carried7125(snippet ? 62 : 61, record));
            const std::string full = show(whole, snippet);
            // The whole packet must verify its checksum. Every shorter cut must not, and it may
            // stop with at most one end note.
            EXPECT_NE(full.find("Checksum\t\tOK"), std::string::npos);
            for (size_t cut = 0; cut < whole.size(); ++cut) {
                const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
                const std::string text = show(part, snippet);
                EXPECT_LE(count(text, "-- record ends after "), 1u) << cut;
                EXPECT_EQ(text.find("Checksum\t\tOK"), std::string::npos) << cut;
            }
            const uint64_t held = record.size();
            // Sizes around the real record size (held - 1, held + 1), far past it, and at the
            // 32-bit extremes. Each is written at byte 264 of the packet, the field the display
            // reports as "Record size".
            for (uint64_t size : {uint64_t{0}, uint64_t{10}, uint64_t{63}, uint64_t{64}, held - 1, held + 1,
                                  held + 100, uint64_t{0x7FFFFFFF}, uint64_t{0xFFFFFFFF}}) {
                std::vector<uint8_t> packet = whole;
                setU32(packet, 264, static_cast<uint32_t>(size));
                const std::string text = show(packet, snippet);
                SCOPED_TRACE(size);
                EXPECT_LE(count(text, "-- record ends after "), 1u);
                if (size >= 36) {  // the record type and time come before the size line
                    EXPECT_NE(text.find(Format("Record size\t\t%u\r\n", static_cast<unsigned>(size))), std::string::npos);
                }
                // A record declaring more bytes than the packet holds cannot be checked against
                // its checksum, and is shown as "Wrong" rather than "OK".
                if (size > held) {
                    EXPECT_NE(text.find("Checksum\t\tWrong\r\n"), std::string::npos) << text;
                }
            }
        }
    }
}

// Carried 7006 and 7008 records show what the 7k displays show with the carried options: 7006
// its beam rows and one line break (the filter table and optional data that the 7k view shows
// are left out), 7008 everything but its optional data; "Sonar Id" reads "--not shown--".
TEST(XtfView, Carried7006And7008EndWhereTheirOptionsSay) {
    ScopedTimeZone tz("UTC0");
    struct Case {
        const char* name;
        uint8_t packetKind;
        std::vector<uint8_t> record;
        C7kDecoder show;
        bool S7kDisplayOptions::*fullOption;
    };
    const std::vector<Case> cases = {
        {"7006 with filters and optional data", 61, Record(record7006(3, true, true)), &C7kDaskel::ShowRecord7006,
         &S7kDisplayOptions::show7006Tail},
        {"7008 with optional data, beam order", 62, Record(record7008({{0, 2}, {1, 3}}, 0, 1, true)),
         &C7kDaskel::ShowRecord7008, &S7kDisplayOptions::show7008OptionalData},
        {"7008 with optional data, sample order", 62, Record(record7008({{0, 3}, {5, 3}}, 1, 34, true)),
         &C7kDaskel::ShowRecord7008, &S7kDisplayOptions::show7008OptionalData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = OpenPackets({carried7125(c.packetKind, c.record)});
        const std::string pane = opened->Show(1);
        const BoundedReader r(c.record.data(), c.record.size());
        // Renders the record alone, through the 7k view's own display, with a reader bounded to
        // the record's bytes. The packet display's tail can then be compared with it.
        auto render = [&](const S7kDisplayOptions& options) {
            opened->sink.Clear();
            c.show(opened->xtf(), r, options);
            return opened->sink.Text();
        };
        const S7kDisplayOptions carried = CXtfDaskel::CarriedRecordOptions();
        S7kDisplayOptions full = carried;
        // The pointer to member turns on only the option that the carried options leave off, so
        // the two renders differ in that option alone.
        full.*(c.fullOption) = true;
        const std::string shown = render(carried), whole = render(full);
        ASSERT_GT(whole.size(), shown.size());
        // The packet's pane ends with the carried display, after the header block.
        ASSERT_GE(pane.size(), shown.size());
        EXPECT_EQ(pane.substr(pane.size() - shown.size()), shown);
        // The carried display follows straight after the packet's checksum line and one blank
        // line, and ends the pane.
        EXPECT_NE(pane.find("Checksum\t\tOK\r\n\r\n" + shown), std::string::npos);
        EXPECT_NE(shown.find("Sonar Id\t\t--not shown--\r\n"), std::string::npos);
        if (c.fullOption == &S7kDisplayOptions::show7006Tail) {
            // The rows as the 7k view shows them, then one line break in place of the rest.
            const size_t rowsEnd = shown.size() - 2;
            EXPECT_EQ(shown.substr(rowsEnd), "\r\n");
            EXPECT_EQ(whole.substr(0, rowsEnd), shown.substr(0, rowsEnd));
            EXPECT_EQ(shown.substr(rowsEnd - 3, 3), " \r\n");  // the last beam row's end
        } else {
            // For 7008 the carried display is an exact prefix of the full one: only the optional
            // data at the end is dropped.
            EXPECT_EQ(whole.substr(0, shown.size()), shown);
        }
    }
}
