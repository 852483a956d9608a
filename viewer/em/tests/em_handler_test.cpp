/*
 * Tests CEM3Handler's reading of EM files and CEM3Data's header accessors over datagrams made by
 * the fixture builders. readBytes writes the bytes to a per-process temporary file and reads it
 * with ReadFile through a RecordingPrompt, returning the result, the byte-order flag and the
 * prompt messages. Most tests run once per byte order. The cases cover byte-order detection from
 * the first length word, sync errors and their answers, read and open failures, files cut short or
 * with damaged lengths, installation-text fields and labels, time and date texts, sample files,
 * reading from a stream, and cancelling.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "daskel/Testing.h"
#include "em_fixture.h"
#include "em_handler.h"
#include "s7k_fixture.h"
#include "samples.h"

using namespace daskel;
using namespace daskel::fixture;

namespace {

// The process id keeps parallel runs of the binary apart; one name always gives one path, which
// the open-failure test uses to find the file readBytes wrote under its default name.
std::string tempPath(const std::string& name) { return ::testing::TempDir() + "em_handler_" + std::to_string(getpid()) + "_" + name; }

// What the console streams received, read back from temporary files.
struct Console {
    // Temporary files receive what the handler writes to its output and error streams.
    Console() : out(std::tmpfile()), err(std::tmpfile()) {}
    ~Console() {
        std::fclose(out);
        std::fclose(err);
    }
    // Flushes and rewinds so the text is everything written since the file was made, read to its
    // end.
    static std::string text(std::FILE* f) {
        std::fflush(f);
        std::rewind(f);
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
        return s;
    }
    std::FILE* out;
    std::FILE* err;
};

// ok is ReadFile's result, swap the byte-order flag it set, messages every prompt it raised, in
// order.
struct Read {
    bool ok = false;
    bool swap = false;
    std::vector<std::string> messages;
};

// The answers are queued for the prompt in the order its questions come; a second call with the
// same name overwrites the earlier file.
Read readBytes(CEM3Handler& h, const std::vector<uint8_t>& bytes, std::deque<Answer> answers = {},
               const std::string& name = "file.all") {
    const std::string path = tempPath(name);
    writeFile(path, bytes);
    Read r;
    RecordingPrompt prompt;
    prompt.answers = std::move(answers);
    NullProgress progress;
    r.ok = h.ReadFile(path, r.swap, prompt, progress);
    r.messages = prompt.messages;
    return r;
}

const char* orderName(EmOrder o) { return o == EmOrder::Big ? "big-endian" : "little-endian"; }

}  // namespace

TEST(CEM3Handler, EitherByteOrderReadsTheSameFieldsAndKeepsTheFileBytes) {
    EmDatagram d = heightDatagram(-1234, 3);
    // Each of these fields has two different bytes, so a byte-order mistake shows: 0x0102 read the
    // other way round gives 0x0201.
    d.model = 0x0102;
    d.date = 20140305;
    d.timeMs = 45296789;
    d.counter = 0x0A0B;
    d.serial = 0x0C0D;
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        const std::vector<uint8_t> file = buildEmFile({d, depthDatagram(2)}, order);
        CEM3Handler h(nullptr, nullptr);
        const Read r = readBytes(h, file);
        ASSERT_TRUE(r.ok) << orderName(order);
        EXPECT_EQ(r.swap, order == EmOrder::Big);
        EXPECT_TRUE(r.messages.empty());
        ASSERT_EQ(h.records().size(), 2u);
        const CEM3Data& rec = h.records()[0];
        EXPECT_EQ(rec.m_bSwap, r.swap);
        EXPECT_EQ(rec.m_nIndex, 1);
        EXPECT_EQ(rec.GetStx(), 2);
        EXPECT_EQ(rec.GetType(), 'h');
        EXPECT_EQ(rec.GetModelNumber(), 0x0102);
        EXPECT_EQ(rec.GetTimeMs(), 45296789);
        EXPECT_EQ(rec.FormatDate(), "5:3:2014");
        EXPECT_EQ(rec.FormatCounter(), std::to_string(0x0A0B));
        EXPECT_EQ(rec.FormatSerial(), std::to_string(0x0C0D));
        // The length word in host order, then the datagram's bytes untouched.
        const uint32_t length = static_cast<uint32_t>(file.size() - buildEmDatagram(depthDatagram(2), order).size() - 4);
        EXPECT_EQ(rec.m_nLength, length);
        uint32_t word;
        // Compared in host order: even for a big-endian file the buffer's first word holds the
        // length as the host reads it.
        std::memcpy(&word, rec.m_pBuffer, 4);
        EXPECT_EQ(word, length);
        EXPECT_EQ(rec.m_nHeld, length + 4u);
        EXPECT_EQ(0, std::memcmp(rec.m_pBuffer + 4, file.data() + 4, length));
        EXPECT_EQ(h.records()[1].m_nIndex, 2);
        EXPECT_EQ(h.records()[1].GetType(), 'D');
    }
}

TEST(CEM3Handler, ByteOrderFollowsTheTopByteOfTheFirstLengthWordReadLittleEndian) {
    // A first length word of 16 MiB or more, read little-endian, makes the whole file big-endian.
    struct Case {
        std::vector<uint8_t> firstWord;
        bool swap;
    };
    // Only the fourth byte matters: 0xFFFFFF read little-endian is just under 16 MiB and stays
    // little-endian, while a top byte of 1 or 0x80 swaps.
    const Case cases[] = {
        {{0x20, 0, 0, 0}, false},
        {{0xFF, 0xFF, 0xFF, 0x00}, false},
        {{0, 0, 0, 0x01}, true},
        {{0, 0, 0, 0x80}, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = c.firstWord;
        // A lone start byte after the word: the huge declared length is not held, yet one record
        // is stored.
        file.push_back(2);
        CEM3Handler h(nullptr, nullptr);
        const Read r = readBytes(h, file);
        EXPECT_EQ(r.swap, c.swap) << int(c.firstWord[3]);
        ASSERT_EQ(h.records().size(), 1u);
        EXPECT_EQ(h.records()[0].m_bSwap, c.swap);
    }
}

TEST(CEM3Handler, EmptyFileOrPartialLengthWordStoresNothing) {
    for (size_t n : {0, 1, 3}) {
        CEM3Handler h(nullptr, nullptr);
        // Set true first to show that a failed read clears it.
        bool swap = true;
        const std::string path = tempPath("short.all");
        writeFile(path, std::vector<uint8_t>(n, 0xFF));
        RecordingPrompt prompt;
        NullProgress progress;
        EXPECT_FALSE(h.ReadFile(path, swap, prompt, progress)) << n;
        EXPECT_FALSE(swap) << n;
        EXPECT_TRUE(prompt.messages.empty()) << n;
        EXPECT_TRUE(h.records().empty()) << n;
    }
    // After datagrams, a partial length word is ignored.
    for (size_t extra : {1, 2, 3}) {
        std::vector<uint8_t> file = buildEmFile({heightDatagram(1, 1)}, EmOrder::Little);
        // Bytes of 0x10, so a partial word would be nonzero if it were read.
        file.insert(file.end(), extra, 0x10);
        CEM3Handler h(nullptr, nullptr);
        const Read r = readBytes(h, file);
        EXPECT_TRUE(r.ok) << extra;
        EXPECT_TRUE(r.messages.empty()) << extra;
        EXPECT_EQ(h.records().size(), 1u) << extra;
    }
}

TEST(CEM3Handler, BadStartByteAsksWhetherToContinue) {
    EmDatagram bad = heightDatagram(2, 2);
    // A start byte of 3 where 2 is expected.
    bad.stx = 3;
    struct Case {
        Answer answer;
        bool ok;
        std::vector<int> indexes;
    };
    // With Ok the bad datagram is dropped and the next one gets index 2, so indexes count stored
    // datagrams; with Cancel the read stops, false, after the first.
    const Case cases[] = {{Answer::Ok, true, {1, 2}}, {Answer::Cancel, false, {1}}};
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        for (const Case& c : cases) {
            CEM3Handler h(nullptr, nullptr);
            const Read r = readBytes(h, buildEmFile({heightDatagram(1, 1), bad, attitudeDatagram(2)}, order), {c.answer});
            EXPECT_EQ(r.ok, c.ok);
            ASSERT_EQ(r.messages, std::vector<std::string>{"File STX sync error. Continue"});
            std::vector<int> indexes;
            for (const CEM3Data& d : h.records()) indexes.push_back(d.m_nIndex);
            EXPECT_EQ(indexes, c.indexes) << orderName(order);
            if (c.ok) {
                EXPECT_EQ(h.records()[1].GetType(), 'A');
            }
        }
    }
}

TEST(CEM3Handler, DatagramWithoutAStartByteFailsTheSyncTest) {
    // A length of 0, and a length word with nothing after it: no start byte to test.
    std::vector<uint8_t> zero = {0, 0, 0, 0};
    std::vector<uint8_t> file = buildEmFile({heightDatagram(1, 1)}, EmOrder::Little);
    file.insert(file.end(), zero.begin(), zero.end());
    const std::vector<uint8_t> tail = buildEmFile({heightDatagram(2, 2)}, EmOrder::Little);
    file.insert(file.end(), tail.begin(), tail.end());
    file.insert(file.end(), {9, 0, 0, 0});  // the file ends after this length word
    CEM3Handler h(nullptr, nullptr);
    // No answer is queued, yet the read goes past both sync errors and keeps the two good
    // datagrams.
    const Read r = readBytes(h, file);
    EXPECT_TRUE(r.ok);
    // One message for the zero-length datagram and one for the final length word with nothing
    // behind it.
    EXPECT_EQ(r.messages, std::vector<std::string>(2, "File STX sync error. Continue"));
    ASSERT_EQ(h.records().size(), 2u);
    EXPECT_EQ(h.records()[1].m_nIndex, 2);
}

TEST(CEM3Handler, ReadErrorEndsTheReadWithItsMessage) {
    // A folder opens for reading but every read of it fails.
    const std::string dir = tempPath("folder.all");
    mkdir(dir.c_str(), 0700);
    CEM3Handler h(nullptr, nullptr);
    bool swap = true;
    RecordingPrompt prompt;
    NullProgress progress;
    // The failure is reported through the prompt, not the error stream, and nothing is stored.
    EXPECT_FALSE(h.ReadFile(dir, swap, prompt, progress));
    EXPECT_EQ(prompt.messages, std::vector<std::string>{"File Read Error"});
    EXPECT_TRUE(h.records().empty());
}

TEST(CEM3Handler, OpenFailureWritesToTheErrorStreamAndKeepsWhatWasHeld) {
    Console console;
    CEM3Handler h(console.out, console.err);
    const Read first = readBytes(h, buildEmFile({heightDatagram(1, 1), heightDatagram(2, 2)}, EmOrder::Big));
    ASSERT_TRUE(first.ok);
    const std::string path = tempPath("file.all");
    // The path is that of readBytes's default name "file.all".
    EXPECT_EQ(Console::text(console.out), "Opened file: " + path + "\n");

    bool swap = true;
    RecordingPrompt prompt;
    NullProgress progress;
    const std::string missing = tempPath("missing.all");
    // A failed open writes one line to the error stream, raises no prompt and leaves the flag, the
    // records and the path of the earlier read as they were.
    EXPECT_FALSE(h.ReadFile(missing, swap, prompt, progress));
    EXPECT_EQ(Console::text(console.err), "ERRROR: Unable to open file - " + missing + "\n");
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(swap);
    EXPECT_EQ(h.records().size(), 2u);
    EXPECT_EQ(h.GetFilePath(), path);
    // Clear drops both the records and the path.
    h.Clear();
    EXPECT_TRUE(h.records().empty());
    EXPECT_EQ(h.GetFilePath(), "");
}

TEST(CEM3Handler, DatagramCutByTheEndOfTheFileKeepsItsDeclaredLength) {
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        std::vector<uint8_t> file = buildEmFile({heightDatagram(1, 1), depthDatagram(4)}, order);
        const size_t whole = file.size();
        // The cut falls inside the depth datagram, the last one.
        file.resize(whole - 30);
        CEM3Handler h(nullptr, nullptr);
        const Read r = readBytes(h, file);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.messages.empty());
        ASSERT_EQ(h.records().size(), 2u);
        const CEM3Data& cut = h.records()[1];
        // depthDatagram(4) is expected to declare 32 + 16 * 4 = 96 bytes, so 100 with its length
        // word, of which 70 remain after the cut.
        EXPECT_EQ(cut.m_nLength, 32u + 16 * 4);
        EXPECT_EQ(cut.m_nHeld, cut.m_nLength + 4 - 30);
    }
}

TEST(CEM3Handler, DamagedLengthsNeverAllocateMoreThanTheFileHolds) {
    // A length of 0xFFFFFFFF (whose buffer size would not fit in 32 bits) and one just past the file.
    for (uint32_t length : {0xFFFFFFFFu, 0xFFFFFFFCu, 0x7FFFFFFFu, 40u}) {
        EmDatagram d = heightDatagram(5, 5);
        d.lengthOverride = length;
        const std::vector<uint8_t> file = buildEmFile({heightDatagram(1, 1), d}, EmOrder::Little);
        CEM3Handler h(nullptr, nullptr);
        const Read r = readBytes(h, file);
        EXPECT_TRUE(r.ok) << length;
        ASSERT_EQ(h.records().size(), 2u) << length;
        EXPECT_EQ(h.records()[1].m_nLength, length);
        // Whatever the declared length, only the bytes present are held: the datagram is last, so
        // exactly its built size.
        EXPECT_EQ(h.records()[1].m_nHeld, buildEmDatagram(d, EmOrder::Little).size()) << length;
    }
}

TEST(CEM3Data, TimeAndDateTexts) {
    struct Case {
        int32_t timeMs;
        const char* time;
    };
    // 45296789 ms is 12 h 34 min 56.789 s, shown with seconds to two places as 56.79; hours and
    // minutes have no zero padding.
    const Case cases[] = {
        {45296789, "12:34:56.79"},
        {3605000, "1:0:5.00"},
        {0, "0:0:0.00"},
        {86399999, "23:59:60.00"},  // the seconds are rounded, not the minutes
        {-1, "0:0:-0.00"},
    };
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        for (const Case& c : cases) {
            EmDatagram d = heightDatagram(0, 0);
            d.timeMs = static_cast<uint32_t>(c.timeMs);
            // The date is checked in every case to show it does not depend on the time.
            d.date = 20140305;
            CEM3Handler h(nullptr, nullptr);
            readBytes(h, buildEmFile({d}, order));
            ASSERT_EQ(h.records().size(), 1u);
            EXPECT_EQ(h.records()[0].FormatTime(), c.time) << c.timeMs;
            EXPECT_EQ(h.records()[0].FormatDate(), "5:3:2014");
        }
    }
}

TEST(CEM3Data, HeaderAccessorsOfShortDatagramsReadNothingOutside) {
    // Datagrams that end inside the common header: what is missing reads as 0, the time as -1 and no text.
    const std::vector<uint8_t> full = buildEmDatagram(heightDatagram(1, 1), EmOrder::Little);
    for (uint32_t length = 1; length < 16; ++length) {
        std::vector<uint8_t> bytes(full.begin(), full.begin() + 4 + length);
        // The length word's low byte is set to the number of bytes kept after it.
        bytes[0] = static_cast<uint8_t>(length);
        CEM3Handler h(nullptr, nullptr);
        readBytes(h, bytes);
        ASSERT_EQ(h.records().size(), 1u);
        const CEM3Data& d = h.records()[0];
        // Buffer offsets count the four-byte length word, so the type byte at offset 5 needs
        // length 2, the model at 6 and 7 needs 4, and the time at 12 to 15 needs 12.
        EXPECT_EQ(d.GetType(), length >= 2 ? 'h' : 0) << length;
        // 122 is the model heightDatagram writes when the test sets none.
        EXPECT_EQ(d.GetModelNumber(), length >= 4 ? 122 : 0) << length;
        EXPECT_EQ(d.GetTimeMs(), length >= 12 ? 45296789 : -1) << length;
        EXPECT_EQ(d.FormatTime().empty(), length < 12) << length;
    }
    // A default-constructed record holds no bytes and answers like one whose header is missing.
    const CEM3Data none;
    EXPECT_EQ(none.GetType(), 0);
    EXPECT_EQ(none.GetTimeMs(), -1);
    EXPECT_EQ(none.FormatTime(), "");
}

TEST(CEM3Data, TypeNames) {
    const std::pair<char, const char*> names[] = {
        {'1', "PU Status output"}, {'A', "Attitude"},         {'D', "Depth"},
        {'F', "Range/Beam"},       {'G', "Srf snd speed"},    {'H', "Heading"},
        {'I', "StartDatagram"},    {'K', "Central Beam"},     {'N', "Raw range and angle 78"},
        {'P', "Position"},         {'R', "RunTime Parm"},     {'S', "SeaBed Image"},
        {'T', "Tide"},             {'U', "Snd speed prof"},   {'X', "XYZ 88"},
        {'Y', "Seabed image data 89"}, {'f', "Raw range and beam angle"}, {'h', "Height"},
        {'i', "End Datagram"},     {'p', "Remote Datagram"},
    };
    std::set<int> named;
    for (const auto& [type, name] : names) {
        EXPECT_STREQ(CEM3Data::GetTypeName(static_cast<uint8_t>(type)), name);
        named.insert(static_cast<uint8_t>(type));
    }
    // Every byte value outside the list names "?".
    for (int t = 0; t < 256; ++t) {
        if (!named.count(t)) {
            EXPECT_STREQ(CEM3Data::GetTypeName(static_cast<uint8_t>(t)), "?") << t;
        }
    }
}

TEST(CEM3Handler, LabelMapHoldsEveryKeyOnce) {
    // Sixty-eight entries, each with a three-character key, none repeated.
    EXPECT_EQ(kInstallLabelCount, 68u);
    CEM3Handler h(nullptr, nullptr);
    std::set<std::string> keys;
    for (size_t i = 0; i < kInstallLabelCount; ++i) {
        EXPECT_EQ(std::strlen(kInstallLabels[i].key), 3u) << kInstallLabels[i].key;
        keys.insert(kInstallLabels[i].key);
        EXPECT_EQ(h.GetLabel(kInstallLabels[i].key), kInstallLabels[i].label);
    }
    EXPECT_EQ(keys.size(), kInstallLabelCount);
    const std::pair<const char*, const char*> labels[] = {
        {"P2Y", "Pos system 2 athwart location (m's)"}, {"P2Z", "Pos system 2 vertical location (m's)"},
        {"P3Y", "Pos system 3 athwart location (m's)"}, {"P3Z", "Pos system 3 vertical location (m's)"},
        {"ARO", "Active roll sensor\t\t"},              {"S1R", "Transducer 1 roll (dgrs rspt horiz) "},
        {"p2y", "??"},                                  {"XYZ", "??"},
        {"", "??"},
    };
    for (const auto& [key, label] : labels) EXPECT_EQ(h.GetLabel(key), label) << key;
}

namespace {

struct Fields {
    std::vector<std::string> fields, labels;
};

// With trailer false the datagram is built without its trailer.
Fields installFields(const std::string& text, EmOrder order = EmOrder::Little, bool trailer = true) {
    EmDatagram d = installationDatagram(text);
    d.trailer = trailer;
    CEM3Handler h(nullptr, nullptr);
    readBytes(h, buildEmFile({d}, order));
    Fields f;
    std::string field, label;
    // Fields are numbered from 1 and read until GetInstallField fails.
    for (int n = 1; h.GetInstallField(n, h.records().at(0), field, label); ++n) {
        f.fields.push_back(field);
        f.labels.push_back(label);
    }
    // There is no field 0.
    EXPECT_FALSE(h.GetInstallField(0, h.records().at(0), field, label));
    return f;
}

}  // namespace

TEST(CEM3Handler, InstallationFieldsEndWithTheirComma) {
    struct Case {
        std::string text;
        std::vector<std::string> fields;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        // The fourth field has no comma after it: never a field.
        {std::string("WLZ=3.38,SMH=117,P2Y=1.5,COM=none") + '\0',
         {"WLZ=3.38", "SMH=117", "P2Y=1.5"},
         {"Water Line vertical location (m's)", "System main head Serial No", "Pos system 2 athwart location (m's)"}},
        // Leading white space goes; the label is of the three characters after it.
        {std::string(" \t\r\nP3Z=2,QQQ=1,AB,") + '\0', {"P3Z=2", "QQQ=1", "AB"},
         {"Pos system 3 vertical location (m's)", "??", "??"}},
        {std::string("no comma at all") + '\0', {}, {}},
        // Fields after the zero byte are no part of the text.
        {std::string("APS=1,") + '\0' + "SID=2,", {"APS=1"}, {"Active position system (1-3)"}},
    };
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        for (const Case& c : cases) {
            const Fields f = installFields(c.text, order);
            EXPECT_EQ(f.fields, c.fields) << c.text;
            EXPECT_EQ(f.labels, c.labels) << c.text;
        }
    }
}

TEST(CEM3Handler, InstallationTextWithoutZeroByteStopsBeforeEtxAndChecksum) {
    // The text runs to ETX (an odd length needs no pad byte); checksum bytes that are commas
    // must not end a field.
    const std::string text = "SMH=1,ROP=abc";
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        std::vector<uint8_t> bytes = buildEmDatagram(installationDatagram(text), order);
        // The 13-character text is odd in length, so ETX follows 'c' directly; the two checksum
        // bytes after it are then set to commas.
        ASSERT_EQ(bytes[bytes.size() - 3], 3);
        ASSERT_EQ(bytes[bytes.size() - 4], 'c');
        bytes[bytes.size() - 2] = ',';
        bytes[bytes.size() - 1] = ',';
        CEM3Handler h(nullptr, nullptr);
        readBytes(h, bytes);
        ASSERT_EQ(h.records().size(), 1u);
        std::string field, label;
        ASSERT_TRUE(h.GetInstallField(1, h.records()[0], field, label));
        EXPECT_EQ(field, "SMH=1");
        // ROP=abc has no comma before ETX, so it is no field.
        EXPECT_FALSE(h.GetInstallField(2, h.records()[0], field, label));
    }
    // Without a trailer the text simply ends with the buffer.
    EXPECT_EQ(installFields("SMH=1,ROP=x,", EmOrder::Little, false).fields,
              (std::vector<std::string>{"SMH=1", "ROP=x"}));
}

TEST(CEM3Handler, LongInstallationFieldKeepsItsFirst4095Characters) {
    const std::string value(5000, 'v');
    // The field keeps "COM=" and 4091 value characters; the rest of the value is skipped, not read
    // as a field, since the second field is SID=1.
    const Fields f = installFields("COM=" + value + ",SID=1," + '\0');
    ASSERT_EQ(f.fields.size(), 2u);
    EXPECT_EQ(f.fields[0], ("COM=" + value).substr(0, 4095));
    EXPECT_EQ(f.labels[0], "Comment");
    EXPECT_EQ(f.fields[1], "SID=1");
}

TEST(CEM3Handler, SamplesListEveryDatagramWithoutSyncError) {
    const std::string dir = sonar::testing::samplePath("all/");
    const char* files[] = {"0200_MBES_EM122_20150203_010431_Supporter_GA4430.all",
                           "0243_P007_MBES_EM122_20150207_044356_Supporter_GA4430.all",
                           "nbp1403-filtered-em120.mb56.all"};
    for (const char* name : files) {
        const std::string path = dir + name;
        ASSERT_EQ(access(path.c_str(), R_OK), 0) << "sample missing: " << path;
        // The datagrams counted by walking the length words, apart from the reader.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f);
        std::vector<uint8_t> bytes;
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        size_t count = 0;
        // Stops at a partial length word as the reader does; a first word of bytes 64 00 00 00
        // moves the walk from 0 to 104.
        for (size_t at = 0; at + 4 <= bytes.size(); ++count)
            at += 4 + (bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | size_t(bytes[at + 3]) << 24);

        CEM3Handler h(nullptr, nullptr);
        // Set true first to show that each read clears it: every sample is little-endian.
        bool swap = true;
        RecordingPrompt prompt;
        NullProgress progress;
        EXPECT_TRUE(h.ReadFile(path, swap, prompt, progress)) << name;
        EXPECT_FALSE(swap) << name;
        EXPECT_TRUE(prompt.messages.empty()) << name;
        EXPECT_EQ(h.records().size(), count) << name;
        // Every datagram of a sample is held whole.
        for (const CEM3Data& d : h.records()) EXPECT_EQ(d.m_nHeld, d.m_nLength + 4u) << name;
    }
}

TEST(CEM3Handler, StreamOfUnknownLengthReadsAsTheFileDoes) {
    // More than one block's worth, so that the stream's memory grows as bytes arrive.
    std::vector<EmDatagram> datagrams;
    // Four hundred depth datagrams of 200 entries each.
    for (int i = 0; i < 400; ++i) datagrams.push_back(depthDatagram(200, i));
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        std::vector<uint8_t> bytes = buildEmFile(datagrams, order);
        bytes.resize(bytes.size() - 100);  // the last datagram cut short
        CEM3Handler fromFile(nullptr, nullptr);
        const Read r = readBytes(fromFile, bytes);
        // The same bytes as a stream, read with ReadRecords instead of ReadFile.
        std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
        ASSERT_TRUE(stream);
        CEM3Handler fromStream(nullptr, nullptr);
        bool swap = false;
        RecordingPrompt prompt;
        NullProgress progress;
        EXPECT_EQ(fromStream.ReadRecords(stream, "stream", swap, prompt, progress), r.ok);
        std::fclose(stream);
        EXPECT_EQ(swap, r.swap);
        ASSERT_EQ(fromStream.records().size(), 400u);
        ASSERT_EQ(fromFile.records().size(), 400u);
        for (size_t i = 0; i < 400; ++i) {
            const CEM3Data& a = fromFile.records()[i];
            const CEM3Data& b = fromStream.records()[i];
            ASSERT_EQ(a.m_nHeld, b.m_nHeld);
            EXPECT_EQ(a.m_nLength, b.m_nLength);
            EXPECT_EQ(0, std::memcmp(a.m_pBuffer, b.m_pBuffer, a.m_nHeld));
        }
        // The cut last datagram holds fewer bytes than its declared length plus four.
        EXPECT_LT(fromFile.records().back().m_nHeld, fromFile.records().back().m_nLength + 4u);
    }
}

TEST(CEM3Handler, CancelKeepsTheDatagramsStored) {
    // Three thousand identical datagrams.
    std::vector<EmDatagram> datagrams(3000, heightDatagram(1, 1));
    CEM3Handler h(nullptr, nullptr);
    const std::string path = tempPath("cancel.all");
    writeFile(path, buildEmFile(datagrams, EmOrder::Little));
    RecordingPrompt prompt;
    RecordingProgress progress;
    // The progress is set up to cancel, as the false result and the shortfall below confirm.
    progress.cancelAfter = 0;
    bool swap = false;
    // Cancel is asked now and then: the read stops there, false, keeping what it stored.
    EXPECT_FALSE(h.ReadFile(path, swap, prompt, progress));
    EXPECT_LT(h.records().size(), datagrams.size());
    // The stored datagrams keep consecutive indexes from 1 though the read was cut.
    for (size_t i = 0; i < h.records().size(); ++i) EXPECT_EQ(h.records()[i].m_nIndex, int(i + 1));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(CEM3Data, TimeTextIsPrintfsForEveryKindOfTime) {
    // Times of every hundredth and thousandth around rounding ties, and extremes, against printf.
    uint8_t buffer[20] = {};
    const CEM3Data d(buffer, 1, 16, false, sizeof buffer);
    std::vector<int64_t> times = {INT32_MIN, INT32_MAX, -86400000, 86400000, 0};
    for (int64_t t = 0; t < 200000; t += 1) times.push_back(t);
    for (int64_t t = 86200000; t < 86400000; t += 7) times.push_back(t);
    for (int64_t t = -100000; t < 0; t += 3) times.push_back(t);
    for (int64_t t : times) {
        const uint32_t bits = static_cast<uint32_t>(t);
        // The time word goes at buffer offset 12, in host order.
        std::memcpy(buffer + 12, &bits, 4);
        // The expected text is built from doubles: hours and minutes truncate toward zero and the
        // remaining seconds print with %.2f, so 86399999 gives 23, 59 and 59.999, shown as 60.00.
        const double s = static_cast<int32_t>(bits) / 1000.0;
        const int h = static_cast<int>(s / 3600);
        const int m = static_cast<int>((s - 3600 * h) / 60);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%d:%d:%.2f", h, m, s - 3600 * h - 60 * m);
        // ASSERT stops at the first mismatch instead of reporting each of the many times.
        ASSERT_EQ(d.FormatTime(), expected) << t;
    }
}
