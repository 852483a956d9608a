/*
 * Tests for CXtfHandler. Each test builds an XTF file in memory with the fixture: a 1024-byte file
 * header, then packets whose size counts a 14-byte header plus the body. The file is read through
 * readBytes, ReadPackets on an fmemopen stream, or ReadFile. The tests check which packets land in
 * which per-kind list, the number each stored copy carries in bytes 6 to 9, the size limits, cut
 * or damaged packets, and what is reset between reads. packetOfSize, packetOffsets and
 * expectCopyOfFile work out where each packet lies in the built file and compare every stored copy
 * against those bytes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <optional>
#include <stdexcept>

#include "daskel/Formats.h"
#include "xtf_fixture.h"
#include "xtf_handler.h"
#include "xtf_test_util.h"

using namespace daskel;
using daskel::fixture::XtfFileHeader;
using daskel::fixture::XtfPacket;
using namespace xtftest;

namespace {

// A packet of `kind` with `size` bytes in all, its body bytes counting up from `seed`.
XtfPacket packetOfSize(uint8_t kind, uint32_t size, uint8_t seed = 1) {
    XtfPacket p;
    p.headerType = kind;
    p.reserved = 0xDDCCBBAA;  // overwritten by the packet number in every stored copy
    // The body holds size - 14 bytes, each equal to seed plus its own offset in the packet, modulo
    // 256. With seed 1, the byte at offset 20 is 21. A size of 14 or less gives an empty body, so
    // the packet is the header alone.
    for (uint32_t i = 14; i < size; ++i) p.body.push_back(static_cast<uint8_t>(seed + i));
    return p;
}

// Maps a header type to the handler's list for it. An unlisted kind throws logic_error, so a test
// that asks for a list that does not exist fails loudly instead of reading the wrong one.
const XtfPacketList& listOf(const CXtfHandler& h, uint8_t kind) {
    switch (kind) {
        case 0: return h.sonarList();
        case 2: return h.bathyList();
        case 3: return h.attitudeList();
        case 61: return h.bathy7125List();
        case 62: return h.snippet7125List();
        case 100: return h.positionList();
        default: throw std::logic_error("kind without a list");
    }
}

// Must name exactly the kinds listOf accepts, since the tests loop over it to check that every
// list is sized or emptied.
const uint8_t kListedKinds[] = {0, 2, 3, 61, 62, 100};

// Where each packet of `packets` begins in the file built from them.
std::vector<size_t> packetOffsets(const std::vector<XtfPacket>& packets) {
    std::vector<size_t> out;
    // Packets follow the 1024-byte file header back to back. For example, packets of 100 and 60
    // bytes start at 1024 and 1124.
    size_t at = 1024;
    for (const XtfPacket& p : packets) {
        out.push_back(at);
        at += 14 + p.body.size();
    }
    return out;
}

// Every stored copy holds the file's bytes of its packet but for bytes 6 to 9, its number.
void expectCopyOfFile(const XtfPacketCopy& copy, const std::vector<uint8_t>& file, size_t at, uint32_t number) {
    // This guards the slice below. A copy zero-filled past the end of the file would fail here, so
    // tests of cut packets build their expected bytes themselves.
    ASSERT_LE(at + copy.size(), file.size());
    std::vector<uint8_t> expected(file.begin() + static_cast<std::ptrdiff_t>(at),
                                  file.begin() + static_cast<std::ptrdiff_t>(at + copy.size()));
    // The file holds the reserved value 0xDDCCBBAA there; the handler's copy must hold the packet
    // number instead.
    fixture::setU32(expected, 6, number);
    EXPECT_EQ(bytesOf(copy), expected);
}

}  // namespace

// The document is named from the name stored in the header, not from the path given to readBytes,
// and both GetFileName and GetFilePath return that stored name.
TEST(CXtfHandler, FileHeaderAloneGivesNoPacketsAndNamesTheDocument) {
    XtfFileHeader header;
    header.fileName = "stored-name.xtf";
    const std::vector<uint8_t> file = fixture::buildXtfFileHeader(header);
    CXtfHandler h;
    const ReadResult r = readBytes(h, file, "on-disk-name.xtf");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(h.RecordCount(), 0u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), h.fileHeader().begin()));
    EXPECT_EQ(h.GetFileName(), "stored-name.xtf");
    EXPECT_EQ(h.GetFilePath(), "stored-name.xtf");
}

TEST(CXtfHandler, FileNameRunsToItsFirstZeroAndNeverPastItsField) {
    const struct {
        std::string stored;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {std::string(63, 'n'), std::string(63, 'n')},
        {std::string(64, 'n') + "JUNK", std::string(64, 'n')},  // the next field follows, unterminated
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = fixture::buildXtfFileHeader(XtfFileHeader{});
        // The name field takes header bytes 100 to 163. Bytes 164 to 167 are set to 'J', so a
        // reader that ran past the field would pick them up. The 64-character case has no zero
        // byte at all, and the name must still stop at 64.
        for (size_t i = 0; i < 64; ++i) file[100 + i] = i < c.stored.size() ? static_cast<uint8_t>(c.stored[i]) : 0;
        for (size_t i = 164; i < 168; ++i) file[i] = 'J';  // non-zero bytes right after the field
        CXtfHandler h;
        readBytes(h, file);
        EXPECT_EQ(h.GetFileName(), c.expected) << c.stored;
    }
}

TEST(CXtfHandler, ShortFileKeepsItsBytesAndZeroesTheRestOfTheHeader) {
    XtfFileHeader first;
    first.fileName = "first.xtf";
    const std::vector<uint8_t> full =
        fixture::buildXtfFile(first, {packetOfSize(0, 100), packetOfSize(3, 60)});
    // Every length is shorter than the 1024-byte header. Each round first loads a two-packet file,
    // so any record or header byte left over from it would show in the checks below.
    for (size_t n : {0, 1, 100, 101, 1023}) {
        CXtfHandler h;
        ASSERT_TRUE(readBytes(h, full).ok);
        ASSERT_EQ(h.RecordCount(), 2u);
        // A second, shorter file into the same handler: nothing of the first survives.
        std::vector<uint8_t> shorter(n);
        for (size_t i = 0; i < n; ++i) shorter[i] = static_cast<uint8_t>(0x30 + i % 7);
        const ReadResult r = readBytes(h, shorter, "short.xtf");
        EXPECT_TRUE(r.ok) << n;
        EXPECT_TRUE(r.messages.empty()) << n;
        EXPECT_EQ(h.RecordCount(), 0u) << n;
        std::vector<uint8_t> expected = shorter;
        expected.resize(1024, 0);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), h.fileHeader().begin())) << n;
    }
}

// Every packet with a body takes the next number in file order, even kinds without a list (1, 7,
// 255). Only the listed kinds are kept.
TEST(CXtfHandler, EveryPacketWithABodyIsNumberedAndKeptOnesCarryTheirNumber) {
    const struct {
        const char* name;
        std::vector<XtfPacket> packets;
        // Per packet: the number it takes (0: none) and whether it is kept.
        std::vector<std::pair<uint32_t, bool>> expected;
    } cases[] = {
        {"sonar, kind 1, attitude",
         {packetOfSize(0, 300), packetOfSize(1, 40), packetOfSize(3, 54)},
         {{1, true}, {2, false}, {3, true}}},
        {"the six listed kinds and two others",
         {packetOfSize(100, 48), packetOfSize(3, 54), packetOfSize(2, 400), packetOfSize(61, 500),
          packetOfSize(7, 20), packetOfSize(0, 300), packetOfSize(62, 600), packetOfSize(255, 15)},
         {{1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {6, true}, {7, true}, {8, false}}},
        {"a packet of size 14 takes no number",
         {packetOfSize(0, 100), packetOfSize(0, 14), packetOfSize(3, 54)},
         {{1, true}, {0, false}, {2, true}}},
        {"two of a kind stay in file order",
         {packetOfSize(0, 100, 1), packetOfSize(2, 300), packetOfSize(0, 120, 9)},
         {{1, true}, {2, true}, {3, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = fixture::buildXtfFile(XtfFileHeader{}, c.packets);
        const std::vector<size_t> offsets = packetOffsets(c.packets);
        CXtfHandler h;
        const ReadResult r = readBytes(h, file);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.messages.empty());
        // Counts per kind, so that the k-th kept packet of a kind is compared with entry k of its
        // list: lists keep file order.
        std::map<uint8_t, size_t> seen;
        size_t kept = 0;
        for (size_t i = 0; i < c.packets.size(); ++i) {
            if (!c.expected[i].second) continue;
            const uint8_t kind = c.packets[i].headerType;
            const XtfPacketList& list = listOf(h, kind);
            const size_t k = seen[kind]++;
            ASSERT_LT(k, list.size()) << "packet " << i;
            EXPECT_EQ(numberOf(list[k]), c.expected[i].first) << "packet " << i;
            expectCopyOfFile(list[k], file, offsets[i], c.expected[i].first);
            ++kept;
        }
        // The lists must hold exactly the kept packets, no more.
        for (uint8_t kind : kListedKinds) EXPECT_EQ(listOf(h, kind).size(), seen[kind]) << int(kind);
        EXPECT_EQ(h.RecordCount(), kept);
    }
}

// Kinds 0, 2, 3 and 100 are kept below 32000 bytes, and kinds 61 and 62 below 320000. Kind 1 has
// no list, so it is never looked up.
TEST(CXtfHandler, SizeLimitsAreStrictAndAnUnkeptPacketStillTakesItsNumber) {
    const struct {
        uint8_t kind;
        uint32_t size;
        bool kept;
    } cases[] = {
        {0, 31999, true},    {0, 32000, false},   {2, 31999, true},    {2, 32000, false},
        {3, 31999, true},    {3, 32000, false},   {100, 31999, true},  {100, 32000, false},
        {61, 319999, true},  {61, 320000, false}, {62, 319999, true},  {62, 320000, false},
        {0, 32768, false},   {61, 32768, true},   {62, 100000, true},  {1, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " size " << c.size);
        // The follower is of another kind than the packet under test, so its list holds only the
        // follower.
        const uint8_t next = c.kind == 3 ? 100 : 3;
        const std::vector<XtfPacket> packets = {packetOfSize(c.kind, c.size), packetOfSize(next, 54)};
        const std::vector<uint8_t> file = fixture::buildXtfFile(XtfFileHeader{}, packets);
        CXtfHandler h;
        EXPECT_TRUE(readBytes(h, file).ok);
        if (c.kind != 1) {
            const XtfPacketList& list = listOf(h, c.kind);
            ASSERT_EQ(list.size(), c.kept ? 1u : 0u);
            if (c.kept) {
                EXPECT_EQ(list[0].size(), c.size);
                expectCopyOfFile(list[0], file, 1024, 1);
            }
        }
        // The packet after it is number 2, kept or not.
        ASSERT_EQ(listOf(h, next).size(), 1u);
        EXPECT_EQ(numberOf(listOf(h, next)[0]), 2u);
        // The follower starts at 1024 + c.size even when the packet before it was refused: an
        // unkept packet is still stepped over by its declared size.
        expectCopyOfFile(listOf(h, next)[0], file, 1024 + c.size, 2);
    }
}

// A 200000-byte packet read between small ones must not leave any of its bytes in the copies that
// follow. Numbers 1 to 5 follow file order across the lists.
TEST(CXtfHandler, LargePacketThenSmallerOnesAreAllReadWhole) {
    const std::vector<XtfPacket> packets = {packetOfSize(0, 500, 3), packetOfSize(61, 200000, 5),
                                            packetOfSize(62, 63001, 7), packetOfSize(0, 700, 11),
                                            packetOfSize(100, 48, 13)};
    const std::vector<uint8_t> file = fixture::buildXtfFile(XtfFileHeader{}, packets);
    const std::vector<size_t> offsets = packetOffsets(packets);
    CXtfHandler h;
    ASSERT_TRUE(readBytes(h, file).ok);
    ASSERT_EQ(h.sonarList().size(), 2u);
    ASSERT_EQ(h.bathy7125List().size(), 1u);
    ASSERT_EQ(h.snippet7125List().size(), 1u);
    ASSERT_EQ(h.positionList().size(), 1u);
    expectCopyOfFile(h.sonarList()[0], file, offsets[0], 1);
    expectCopyOfFile(h.bathy7125List()[0], file, offsets[1], 2);
    expectCopyOfFile(h.snippet7125List()[0], file, offsets[2], 3);
    expectCopyOfFile(h.sonarList()[1], file, offsets[3], 4);
    expectCopyOfFile(h.positionList()[0], file, offsets[4], 5);
}

TEST(CXtfHandler, PacketsOverSeveralStoreBlocksAndClearBeforeTheNextRead) {
    // 3.2 MB of packets just under the 7125 limit between small ones: read from a stream (whose
    // length is unknown) they fill several blocks of the store, from a file one block.
    std::vector<XtfPacket> packets;
    for (uint8_t i = 0; i < 10; ++i) {
        // Kinds alternate 62, 61, 62, and so on (i = 0 gives 62). Each 319999-byte packet is one
        // byte under the 7125 limit.
        packets.push_back(packetOfSize(i % 2 ? 61 : 62, 319999, i));
        packets.push_back(packetOfSize(3, 54, i));
    }
    const std::vector<uint8_t> file = fixture::buildXtfFile(XtfFileHeader{}, packets);
    const std::vector<size_t> offsets = packetOffsets(packets);
    const std::vector<uint8_t> second = fixture::buildXtfFile(XtfFileHeader{}, {packetOfSize(0, 300, 77)});
    for (bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "stream" : "file");
        CXtfHandler h;
        if (stream) {
            std::FILE* f = fmemopen(const_cast<uint8_t*>(file.data()), file.size(), "rb");
            ASSERT_NE(f, nullptr);
            NullProgress progress;
            h.ReadPackets(f, progress);
            std::fclose(f);
        } else {
            ASSERT_TRUE(readBytes(h, file).ok);
        }
        ASSERT_EQ(h.RecordCount(), packets.size());
        std::map<uint8_t, size_t> seen;
        for (size_t i = 0; i < packets.size(); ++i) {
            const XtfPacketList& list = listOf(h, packets[i].headerType);
            // at() throws if a list holds fewer packets than expected, instead of reading past its
            // end. Packet i carries number i + 1.
            expectCopyOfFile(list.at(seen[packets[i].headerType]++), file, offsets[i], static_cast<uint32_t>(i + 1));
        }

        // Clear must empty every list. The second read then numbers its packet 1 again.
        h.Clear();
        EXPECT_EQ(h.RecordCount(), 0u);
        for (uint8_t kind : kListedKinds) EXPECT_TRUE(listOf(h, kind).empty()) << int(kind);
        ASSERT_TRUE(readBytes(h, second).ok);
        ASSERT_EQ(h.RecordCount(), 1u);
        expectCopyOfFile(h.sonarList().at(0), second, 1024, 1);
    }
}

// The third packet is spoiled either by its magic bytes or by a size that cannot frame a packet:
// below the 14-byte header, or too large. Reading stops there, reports success and shows no
// message. Packet 4, although intact, is never reached.
TEST(CXtfHandler, ReadingStopsWithoutMessageAtAPacketThatCannotBeFramed) {
    // The third packet is damaged; the first two stay, nothing after is read.
    const struct {
        const char* name;
        std::optional<uint16_t> magic;
        std::optional<uint32_t> size;
    } cases[] = {
        {"wrong magic", 0xFACF, std::nullopt},
        {"magic bytes swapped", 0xCEFA, std::nullopt},
        {"size 0", std::nullopt, 0u},
        {"size 13", std::nullopt, 13u},
        {"size -1", std::nullopt, 0xFFFFFFFFu},
        {"size -2^31", std::nullopt, 0x80000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<XtfPacket> packets = {packetOfSize(0, 100), packetOfSize(3, 54), packetOfSize(0, 100),
                                          packetOfSize(0, 100)};
        packets[2].magicOverride = c.magic;
        packets[2].sizeOverride = c.size;
        CXtfHandler h;
        const ReadResult r = readBytes(h, fixture::buildXtfFile(XtfFileHeader{}, packets));
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(numbersOf(h.sonarList()), std::vector<uint32_t>{1});
        EXPECT_EQ(numbersOf(h.attitudeList()), std::vector<uint32_t>{2});
    }
}

TEST(CXtfHandler, TheEndOfTheFileInsideAPacket) {
    const std::vector<XtfPacket> packets = {packetOfSize(3, 54), packetOfSize(0, 300, 9)};
    const std::vector<uint8_t> whole = fixture::buildXtfFile(XtfFileHeader{}, packets);
    // The offset of the sonar packet, just after the 54-byte attitude packet.
    const size_t last = 1024 + 54;
    const struct {
        const char* name;
        size_t bytesOfLast;  // bytes of the last packet left in the file
        bool numbered;
    } cases[] = {
        {"no byte of it", 0, false},
        {"part of its header", 13, false},
        {"its header alone", 14, false},
        {"one body byte", 15, true},
        {"half of it", 150, true},
        {"all but one byte", 299, true},
        {"all of it", 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is cut bytesOfLast bytes into the last packet. With 14 bytes or fewer only its
        // header remains, and the packet is dropped. From 15 bytes on it is kept.
        const std::vector<uint8_t> file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(last + c.bytesOfLast));
        CXtfHandler h;
        const ReadResult r = readBytes(h, file);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(numbersOf(h.attitudeList()), std::vector<uint32_t>{1});
        ASSERT_EQ(h.sonarList().size(), c.numbered ? 1u : 0u);
        if (!c.numbered) continue;
        // Kept at its declared size: the bytes present, then zero bytes.
        const XtfPacketCopy& copy = h.sonarList()[0];
        ASSERT_EQ(copy.size(), 300u);
        std::vector<uint8_t> expected(whole.begin() + static_cast<std::ptrdiff_t>(last),
                                      whole.begin() + static_cast<std::ptrdiff_t>(last + c.bytesOfLast));
        // The kept copy has its declared size of 300: the bytes present, then zeros. For example,
        // with 150 bytes present, bytes 150 to 299 of the copy are zero.
        expected.resize(300, 0);
        fixture::setU32(expected, 6, 2);
        EXPECT_EQ(bytesOf(copy), expected);
    }
}

TEST(CXtfHandler, AnUnkeptPacketCutShortIsNumberedAndEndsTheRead) {
    // Kind 0 claiming 2^31 - 1 bytes, with 20 body bytes present: read over, never buffered.
    std::vector<XtfPacket> packets = {packetOfSize(3, 54), packetOfSize(0, 34)};
    // 0x7FFFFFFF is far above the kind-0 limit of 32000, so the packet is refused. Its body is
    // never buffered, and the short file ends the read. RecordCount of 1 is the attitude packet
    // alone.
    packets[1].sizeOverride = 0x7FFFFFFF;
    std::vector<uint8_t> file = fixture::buildXtfFile(XtfFileHeader{}, packets);
    CXtfHandler h;
    EXPECT_TRUE(readBytes(h, file).ok);
    EXPECT_EQ(h.RecordCount(), 1u);
    EXPECT_TRUE(h.sonarList().empty());

    // A kept 7125 packet claiming just under its limit, with one body byte: kept, zero-filled.
    packets[1] = packetOfSize(61, 15);
    packets[1].sizeOverride = 319999;
    file = fixture::buildXtfFile(XtfFileHeader{}, packets);
    EXPECT_TRUE(readBytes(h, file).ok);
    ASSERT_EQ(h.bathy7125List().size(), 1u);
    EXPECT_EQ(h.bathy7125List()[0].size(), 319999u);
    EXPECT_EQ(numberOf(h.bathy7125List()[0]), 2u);
    EXPECT_EQ(h.bathy7125List()[0][14], file[1024 + 54 + 14]);
    EXPECT_EQ(h.bathy7125List()[0].back(), 0);
}

TEST(CXtfHandler, ASecondFileReplacesTheFirstAndAFailedOpenKeepsIt) {
    XtfFileHeader a, b;
    a.fileName = "first.xtf";
    b.fileName = "second.xtf";
    CXtfHandler h;
    ASSERT_TRUE(readBytes(h, fixture::buildXtfFile(a, {packetOfSize(0, 100), packetOfSize(3, 54)}), "a.xtf").ok);
    ASSERT_TRUE(readBytes(h, fixture::buildXtfFile(b, {packetOfSize(100, 48)}), "b.xtf").ok);
    EXPECT_TRUE(h.sonarList().empty());
    EXPECT_TRUE(h.attitudeList().empty());
    EXPECT_EQ(numbersOf(h.positionList()), std::vector<uint32_t>{1});
    EXPECT_EQ(h.GetFileName(), "second.xtf");

    // A directory path and a missing path must both fail with one exclamation prompt of this exact
    // text. The packets and name of the previous file stay.
    const std::string folder = tempPath("folder.xtf");
    mkdir(folder.c_str(), 0700);
    for (const std::string& path : {tempPath("missing.xtf"), folder}) {
        RecordingPrompt prompt;
        NullProgress progress;
        EXPECT_FALSE(h.ReadFile(path, prompt, progress)) << path;
        ASSERT_EQ(prompt.messages.size(), 1u) << path;
        EXPECT_EQ(prompt.messages[0], "ERRROR: Unable to open file - " + path + "\n");
        EXPECT_EQ(prompt.icons[0], MessageIcon::Exclamation);
        EXPECT_EQ(numbersOf(h.positionList()), std::vector<uint32_t>{1}) << path;
        EXPECT_EQ(h.GetFileName(), "second.xtf") << path;
    }
}

TEST(CXtfHandler, CancelKeepsThePacketsReadSoFar) {
    const std::string path = tempPath("cancel.xtf");
    fixture::writeFile(path, fixture::buildXtfFile(XtfFileHeader{}, {packetOfSize(0, 100), packetOfSize(3, 54)}));
    CXtfHandler h;
    RecordingPrompt prompt;
    RecordingProgress progress;
    // The cancel is asked for at once. ReadFile still returns true with no packets, yet
    // GetFileName returns a stored name, so the file header is taken in before any packet is read.
    progress.cancelAfter = 0;
    EXPECT_TRUE(h.ReadFile(path, prompt, progress));
    EXPECT_EQ(h.RecordCount(), 0u);
    EXPECT_EQ(h.GetFileName(), "fixture.xtf");
}

TEST(CXtfHandler, StoringOperationsKeepOnlyPacketsBelowTheirLimit) {
    using Add = void (CXtfHandler::*)(const uint8_t*);
    const struct {
        Add add;
        uint8_t kind;
        int32_t limit;
    } cases[] = {
        {&CXtfHandler::AddSonarPacket, 0, 32000},          {&CXtfHandler::AddBathyPacket, 2, 32000},
        {&CXtfHandler::AddAttitudePacket, 3, 32000},       {&CXtfHandler::AddPositionPacket, 100, 32000},
        {&CXtfHandler::Add7125BathyPacket, 61, 320000},    {&CXtfHandler::Add7125SnippetPacket, 62, 320000},
    };
    for (const auto& c : cases) {
        CXtfHandler h;
        // The size field (bytes 10 to 13) is overwritten after building, so the declared size can
        // differ from the bytes built. Sizes 14 and limit - 1 are kept. The limit itself is
        // refused, and so is -5, stored as 0xFFFFFFFB.
        for (int32_t size : {14, c.limit - 1, c.limit, -5}) {
            std::vector<uint8_t> packet = fixture::buildXtfPacket(packetOfSize(c.kind, size > 14 ? size : 14));
            fixture::setU32(packet, 10, static_cast<uint32_t>(size));
            (h.*c.add)(packet.data());
        }
        const XtfPacketList& list = listOf(h, c.kind);
        ASSERT_EQ(list.size(), 2u) << int(c.kind);
        EXPECT_EQ(list[0].size(), 14u);
        EXPECT_EQ(list[1].size(), static_cast<size_t>(c.limit - 1));
    }
}

TEST(XtfFormat, AnXtfPathOpensAnXtfDocumentTitledByItsStoredName) {
    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    // The extension matches without regard to case: ".XTF" finds the XTF entry, whose own open
    // pattern is "*.xtf".
    const FormatEntry* entry = registry.ForPath("/some/where/LINE.XTF");
    ASSERT_NE(entry, nullptr);
    std::unique_ptr<CDaskelDoc> doc = entry->makeDocument();
    ASSERT_NE(doc->HandlerAs<CXtfHandler>(), nullptr);
    EXPECT_EQ(doc->OwnOpenPattern(), "*.xtf");

    XtfFileHeader header;
    header.fileName = "name inside.xtf";
    const std::string path = tempPath("on disk.xtf");
    fixture::writeFile(path, fixture::buildXtfFile(header, {packetOfSize(0, 100)}));
    RecordingPrompt prompt;
    NullProgressHost progress;
    doc->SetPathName(path);
    // Serialize with this path reads the file. The document's path then shows the name stored in
    // the header, not the file on disk.
    EXPECT_TRUE(doc->Serialize(path, prompt, progress));
    EXPECT_EQ(doc->GetFilePath(), "name inside.xtf");
    EXPECT_EQ(doc->Handler().RecordCount(), 1u);
}
