/*
 * Tests for C7kHandler, which reads 7k records from a path with ReadFile or from an open stream
 * with ReadRecords, and for C7kData, which wraps one record's bytes by pointer and reads its
 * fields and checksum. Most tests build records with the fixture helpers, write them to a
 * temporary file, read them back through readBytes or readPipe, and check the returned flag, the
 * messages sent to a RecordingPrompt, and the kept records' indexes, lengths and bytes. Some tests
 * change the file during a read through a Progress whose Cancelled call runs the change. The last
 * tests count page warmings through the madvise replacement defined below.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>
#include <utility>

#include "daskel/Testing.h"
#include "record_store.h"
#include "s7k_fixture.h"
#include "s7k_handler.h"
#include "samples.h"

using namespace daskel;
using daskel::fixture::S7kRecord;

#if defined(MADV_POPULATE_WRITE) && !defined(__SANITIZE_ADDRESS__)
// Defined only where the madvise replacement below is compiled, so the warming tests at the end
// can either count warmings and refusals or skip.
#define S7K_TEST_REFUSES_WARMING 1
// Stands in for the C library's madvise in this program, so that a test can play a kernel that
// does not know the advice which faults pages in: counted, then refused as such kernels refuse it.
namespace {
// Refusals are switched on by storing 0. Each refused call then adds one, so after a read the
// value is the number of refusals; storing -1 again sends every call back to the kernel.
std::atomic<int> g_refusedWarmings{-1};  // -1: every advice goes to the kernel
std::atomic<int> g_warmings{0};          // advice to fault pages in that the kernel took
}  // namespace
// Replaces the C library's madvise for the whole test program, so every madvise call made by the
// reader comes here. Only MADV_POPULATE_WRITE is ever refused or counted; any other advice passes
// through unchanged.
extern "C" int madvise(void* addr, size_t length, int advice) noexcept {
    if (advice == MADV_POPULATE_WRITE && g_refusedWarmings.load() >= 0) {
        ++g_refusedWarmings;
        errno = EINVAL;
        return -1;
    }
    // Calls the kernel through syscall, because calling madvise here would call this same function
    // again.
    const int result = static_cast<int>(syscall(SYS_madvise, addr, length, advice));
    // Only warmings the kernel accepted are counted, so a rise in g_warmings during a read shows
    // real pages were faulted in.
    if (advice == MADV_POPULATE_WRITE && result == 0) ++g_warmings;
    return result;
}
#endif

namespace {

// What a read returns, together with every message the reader sent to the prompt during that read.
struct ReadResult {
    bool ok = false;
    std::vector<std::string> messages;
};

// Each test's files share one prefix; reusing a name overwrites the earlier file.
std::string tempPath(const std::string& name) { return ::testing::TempDir() + "s7k_handler_" + name; }

// Writes the bytes to a temporary file, then reads that file through the handler. With the default
// name, GetFilePath can be compared against tempPath("file.s7k").
ReadResult readBytes(C7kHandler& h, const std::vector<uint8_t>& bytes, const std::string& name = "file.s7k") {
    const std::string path = tempPath(name);
    fixture::writeFile(path, bytes);
    ReadResult r;
    RecordingPrompt prompt;
    NullProgress progress;
    r.ok = h.ReadFile(path, prompt, progress);
    r.messages = prompt.messages;
    return r;
}

S7kRecord withData(uint32_t type, size_t dataBytes) { return daskel::fixture::recordWithData(type, dataBytes, 7, 1); }

}  // namespace

// 0, 1 and 63 bytes are all shorter than the 64-byte header. Such a file yields false with no
// message, because a short tail is not treated as damage.
TEST(C7kHandler, EmptyOrShorterThanHeaderReadsNothingWithoutMessage) {
    for (size_t n : {0, 1, 63}) {
        C7kHandler h;
        const ReadResult r = readBytes(h, std::vector<uint8_t>(n, 0));
        EXPECT_FALSE(r.ok) << n;
        EXPECT_TRUE(r.messages.empty()) << n;
        EXPECT_TRUE(h.records().empty()) << n;
    }
}

// The expected length is 64 header bytes plus the data plus a 4-byte checksum. For the first
// record that is 64 + 1 + 4 = 69, the value checked after the loop.
TEST(C7kHandler, RecordsAreNumberedFromOneAndHoldTheirBytes) {
    const std::vector<S7kRecord> records = {withData(7200, 1), withData(7000, 156), withData(1003, 37)};
    const std::vector<uint8_t> file = fixture::build7kFile(records);
    C7kHandler h;
    const ReadResult r = readBytes(h, file);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    ASSERT_EQ(h.records().size(), 3u);
    size_t offset = 0;
    for (size_t i = 0; i < 3; ++i) {
        const C7kData& d = h.records()[i];
        EXPECT_EQ(d.m_nIndex, int(i + 1));
        EXPECT_EQ(d.GetRecordType(), records[i].type);
        ASSERT_EQ(d.m_nLength, 64 + records[i].data.size() + 4);
        // offset adds up the earlier lengths, so each record's buffer must match the file at the
        // record's own position.
        EXPECT_EQ(0, std::memcmp(d.m_pBuffer, file.data() + offset, d.m_nLength));
        EXPECT_TRUE(d.ChecksumHolds());
        offset += d.m_nLength;
    }
    EXPECT_EQ(h.records()[0].m_nLength, 69u);
    EXPECT_EQ(h.GetFilePath(), tempPath("file.s7k"));
}

// The record is built at 68 bytes and cut to its size field. A size of 65 to 67 leaves no room for
// a whole 4-byte checksum, yet it is accepted because it is above 64. A size of exactly 64 fails;
// see the next test.
TEST(C7kHandler, SmallestRecordsOf65To67BytesRead) {
    for (uint32_t size : {65u, 66u, 67u}) {
        S7kRecord rec;
        rec.sizeOverride = size;
        std::vector<uint8_t> bytes = fixture::build7kRecord(rec);  // 68 bytes
        bytes.resize(size);
        C7kHandler h;
        const ReadResult r = readBytes(h, bytes);
        ASSERT_TRUE(r.ok) << size;
        ASSERT_EQ(h.records().size(), 1u);
        EXPECT_EQ(h.records()[0].m_nLength, size);
        EXPECT_EQ(h.records()[0].m_nIndex, 1);
    }
}

// Each case changes one header field of a valid record. The kept bounds are day 1 to 366, hours 0
// to 23, minutes 0 to 59 and seconds from 0 up to but not including 60. The year is never checked.
TEST(C7kHandler, HeaderTestsInOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*change)(S7kRecord&);
        bool valid;
    };
    const Case cases[] = {
        {"protocol 4", [](S7kRecord& r) { r.protocolVersion = 4; }, false},
        {"sync", [](S7kRecord& r) { r.sync = 0x0001FFFF; }, false},
        {"size 64", [](S7kRecord& r) { r.sizeOverride = 64; }, false},
        {"size 0", [](S7kRecord& r) { r.sizeOverride = 0; }, false},
        {"day 0", [](S7kRecord& r) { r.day = 0; }, false},
        {"day 367", [](S7kRecord& r) { r.day = 367; }, false},
        {"day 1", [](S7kRecord& r) { r.day = 1; }, true},
        {"day 366", [](S7kRecord& r) { r.day = 366; }, true},
        {"hours 24", [](S7kRecord& r) { r.hours = 24; }, false},
        {"hours 23", [](S7kRecord& r) { r.hours = 23; }, true},
        {"minutes 60", [](S7kRecord& r) { r.minutes = 60; }, false},
        {"minutes 59", [](S7kRecord& r) { r.minutes = 59; }, true},
        {"seconds 60", [](S7kRecord& r) { r.seconds = 60.0f; }, false},
        {"seconds -0.5", [](S7kRecord& r) { r.seconds = -0.5f; }, false},
        {"seconds 59.999", [](S7kRecord& r) { r.seconds = 59.999f; }, true},
        {"seconds 0", [](S7kRecord& r) { r.seconds = 0.0f; }, true},
        {"year 0 is not tested", [](S7kRecord& r) { r.year = 0; }, true},
        {"time of ten zero bytes has day 0", [](S7kRecord& r) { r = S7kRecord{}; r.year = 0; r.day = 0; r.seconds = 0; r.hours = 0; r.minutes = 0; }, false},
        {"day 0 with year 0", [](S7kRecord& r) { r.year = 0; r.day = 0; r.seconds = 0; r.hours = 0; r.minutes = 1; }, false},
    };
    for (const Case& c : cases) {
        S7kRecord rec = withData(7001, 8);
        // A fresh handler is used for each case, so no records carry over from the case before.
        c.change(rec);
        C7kHandler h;
        const ReadResult r = readBytes(h, fixture::build7kRecord(rec));
        EXPECT_EQ(r.ok, c.valid) << c.name;
        if (c.valid) {
            EXPECT_TRUE(r.messages.empty()) << c.name;
            EXPECT_EQ(h.records().size(), 1u) << c.name;
        } else {
            EXPECT_EQ(r.messages, std::vector<std::string>{"Invalid 7k record header"}) << c.name;
            EXPECT_TRUE(h.records().empty()) << c.name;
        }
    }
    // A NaN in the seconds fails too.
    S7kRecord rec;
    // A NaN is neither below 0 nor at or above 60, yet the header must still fail.
    rec.seconds = nan;
    C7kHandler h;
    EXPECT_FALSE(readBytes(h, fixture::build7kRecord(rec)).ok);
}

// The third record is good but never read, because reading stops at the failing second header;
// only the record before the failure is kept.
TEST(C7kHandler, RecordsBeforeAFailureStay) {
    S7kRecord bad = withData(7000, 4);
    bad.protocolVersion = 4;
    C7kHandler h;
    ReadResult r = readBytes(h, fixture::build7kFile({withData(7200, 4), bad, withData(7000, 4)}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Invalid 7k record header"});
    ASSERT_EQ(h.records().size(), 1u);
    EXPECT_EQ(h.records()[0].GetRecordType(), 7200u);

    // A data section cut short keeps the records before it.
    std::vector<uint8_t> file = fixture::build7kFile({withData(7200, 4), withData(7000, 40)});
    // Cutting 10 bytes removes the 4-byte checksum and the last 6 of the 40 data bytes, so the
    // second record's data section runs past the end of the file.
    file.resize(file.size() - 10);
    r = readBytes(h, file);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Failed to read 7k record data section"});
    EXPECT_EQ(h.records().size(), 1u);
}

// The 10 trailing bytes are fewer than a header's 64, so they end the read without a message, as
// in the first test.
TEST(C7kHandler, TrailingBytesShorterThanAHeaderAreIgnored) {
    std::vector<uint8_t> file = fixture::build7kFile({withData(7000, 4), withData(7004, 4), withData(7006, 4)});
    file.insert(file.end(), 10, 0xAB);
    C7kHandler h;
    const ReadResult r = readBytes(h, file);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(h.records().size(), 3u);
}

TEST(C7kHandler, RecordLargerThanTheDefaultScratchReads) {
    // The total is 1000000 - 68 data bytes + 64 header + 4 checksum = 1000000 bytes, which is
    // checked below.
    const S7kRecord big = withData(7008, 1000000 - 68);
    C7kHandler h;
    const ReadResult r = readBytes(h, fixture::build7kFile({withData(7000, 4), big, withData(7000, 4)}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(h.records().size(), 3u);
    EXPECT_EQ(h.records()[1].m_nLength, 1000000u);
    EXPECT_TRUE(h.records()[1].ChecksumHolds());
    EXPECT_EQ(h.records()[2].m_nIndex, 3);
}

// The file holds two 72-byte records. Each size field claims more than the 72 bytes that remain,
// down to 73, which is one byte too many. Every case must fail as a short data section and keep
// the first record.
TEST(C7kHandler, SizeBeyondTheFileFailsBeforeAllocating) {
    // With a size field of up to 4 GiB and a file of a few bytes, the reader must not ask for the size.
    for (uint32_t size : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000u, 73u}) {
        S7kRecord rec = withData(7000, 4);
        rec.sizeOverride = size;
        C7kHandler h;
        const ReadResult r = readBytes(h, fixture::build7kFile({withData(7200, 4), rec}));
        EXPECT_FALSE(r.ok) << size;
        EXPECT_EQ(r.messages, std::vector<std::string>{"Failed to read 7k record data section"}) << size;
        EXPECT_EQ(h.records().size(), 1u) << size;
    }
}

// Reads the bytes through a pipe: a stream of unknown length.
ReadResult readPipe(C7kHandler& h, const std::vector<uint8_t>& bytes) {
    ReadResult r;
    int fds[2];
    // If the pipe cannot be made, the result keeps ok false and has no messages.
    if (pipe(fds) != 0) return r;
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fds[1]);
    });
    std::FILE* in = fdopen(fds[0], "rb");
    RecordingPrompt prompt;
    NullProgress progress;
    if (in) {
        // A stream has no path, so the name "pipe" is passed in its place.
        r.ok = h.ReadRecords(in, "pipe", prompt, progress);
        std::fclose(in);
    }
    writer.join();
    r.messages = prompt.messages;
    return r;
}

// The good file's records take 72, 3000068, 69, 700068 and 77 bytes. Byte 1000000 falls inside the
// second record's data. 72 + 3000068 + 30 falls 30 bytes into the third record's header. 63
// trailing bytes are too short to be a header, while 64 trailing bytes make a whole header that
// fails its test.
TEST(C7kHandler, FileAndStreamReadTheSameRecords) {
    // A regular file is read into one block of its length, a stream record by record:
    // both keep the same records, bytes and messages, whole or damaged anywhere.
    const std::vector<uint8_t> good = fixture::build7kFile(
        {withData(7200, 4), withData(7000, 3000000), withData(1003, 1), withData(7004, 700000), withData(7006, 9)});
    S7kRecord huge = withData(7000, 4);
    huge.sizeOverride = 0xFFFFFFFFu;
    S7kRecord badSync = withData(7000, 4);
    badSync.sync = 0;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"whole", good},
        {"trailing 63 bytes", [&] { auto b = good; b.insert(b.end(), 63, 0x11); return b; }()},
        {"trailing 64 bad bytes", [&] { auto b = good; b.insert(b.end(), 64, 0x11); return b; }()},
        {"cut inside the last data", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"cut inside the second data", std::vector<uint8_t>(good.begin(), good.begin() + 1000000)},
        {"cut inside a header", std::vector<uint8_t>(good.begin(), good.begin() + 72 + 3000068 + 30)},
        {"size beyond the file", fixture::build7kFile({withData(7200, 4), withData(7000, 9), huge})},
        {"bad header after records", fixture::build7kFile({withData(7200, 4), withData(7000, 9), badSync})},
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
    };
    for (const auto& c : cases) {
        C7kHandler fromFile;
        C7kHandler fromStream;
        const ReadResult f = readBytes(fromFile, c.bytes, "same.s7k");
        const ReadResult p = readPipe(fromStream, c.bytes);
        // Both paths must agree on everything seen from outside: the flag, the messages, and each
        // record's index, length and bytes.
        EXPECT_EQ(f.ok, p.ok) << c.name;
        EXPECT_EQ(f.messages, p.messages) << c.name;
        ASSERT_EQ(fromFile.records().size(), fromStream.records().size()) << c.name;
        for (size_t i = 0; i < fromFile.records().size(); ++i) {
            const C7kData& a = fromFile.records()[i];
            const C7kData& b = fromStream.records()[i];
            EXPECT_EQ(a.m_nIndex, b.m_nIndex) << c.name;
            ASSERT_EQ(a.m_nLength, b.m_nLength) << c.name;
            EXPECT_EQ(0, std::memcmp(a.m_pBuffer, b.m_pBuffer, a.m_nLength)) << c.name << " record " << i;
        }
    }
}

// A stream whose second size field claims nearly 4 GiB, with only a few bytes left behind it. The
// read must end with the data-section message and keep the first record.
TEST(C7kHandler, StreamOfUnknownLengthIsReadInBoundedPieces) {
    S7kRecord rec = withData(7000, 4);
    rec.sizeOverride = 0xFFFFFFFFu;
    const std::vector<uint8_t> file = fixture::build7kFile({withData(7200, 4), rec});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        size_t done = 0;
        while (done < file.size()) {
            const ssize_t n = write(fds[1], file.data() + done, file.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fds[1]);
    });
    std::FILE* in = fdopen(fds[0], "rb");
    ASSERT_NE(in, nullptr);
    C7kHandler h;
    RecordingPrompt prompt;
    NullProgress progress;
    const bool ok = h.ReadRecords(in, "pipe", prompt, progress);
    std::fclose(in);
    writer.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompt.messages, std::vector<std::string>{"Failed to read 7k record data section"});
    ASSERT_EQ(h.records().size(), 1u);
    EXPECT_EQ(h.records()[0].GetRecordType(), 7200u);
}

// With cancelAfter at 0, the read stops after at least one record and before all 3000. A cancelled
// read returns false and sends no message.
TEST(C7kHandler, CancelKeepsTheRecordsReadSoFar) {
    std::vector<S7kRecord> records(3000, withData(7000, 4));
    const std::string path = tempPath("cancel.s7k");
    fixture::writeFile(path, fixture::build7kFile(records));
    C7kHandler h;
    RecordingPrompt prompt;
    RecordingProgress progress;
    progress.cancelAfter = 0;
    EXPECT_FALSE(h.ReadFile(path, prompt, progress));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_GE(h.records().size(), 1u);
    EXPECT_LT(h.records().size(), 3000u);
}

// A missing path and a folder both fail without a message. The records and path from the earlier
// read stay held until Clear empties both.
TEST(C7kHandler, UnopenablePathKeepsTheRecordsHeld) {
    C7kHandler h;
    ASSERT_TRUE(readBytes(h, fixture::build7kFile({withData(7000, 4)})).ok);
    RecordingPrompt prompt;
    NullProgress progress;
    EXPECT_FALSE(h.ReadFile(tempPath("does-not-exist.s7k"), prompt, progress));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(h.records().size(), 1u);
    EXPECT_FALSE(h.ReadFile(::testing::TempDir(), prompt, progress));  // a folder
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(h.records().size(), 1u);
    EXPECT_EQ(h.GetFilePath(), tempPath("file.s7k"));
    h.Clear();
    EXPECT_TRUE(h.records().empty());
    EXPECT_TRUE(h.GetFilePath().empty());
}

// The expected time values are the ones the fixture's records carry by default.
TEST(C7kData, AccessorsStayInsideShortRecords) {
    const std::vector<uint8_t> bytes = fixture::build7kRecord(withData(7027, 2));
    Time7k t;
    C7kData whole(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    whole.GetTime(t);
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.day, 100);
    EXPECT_EQ(t.seconds, 12.5f);
    EXPECT_EQ(t.hours, 10);
    EXPECT_EQ(t.minutes, 30);
    EXPECT_EQ(whole.GetRecordType(), 7027u);

    // A wrapper around fewer bytes than the header (as a carried record may be).
    const C7kData cut(bytes.data(), 1, 30);
    Time7k u;
    u.year = 1;
    cut.GetTime(u);
    EXPECT_EQ(u.year, 2026);
    EXPECT_EQ(cut.GetRecordType(), 0u);
    // With 3 bytes, or with a null buffer, the checksum never holds and the type reads as 0.
    const C7kData tiny(bytes.data(), 1, 3);
    EXPECT_FALSE(tiny.ChecksumHolds());
    Time7k v;
    tiny.GetTime(v);
    EXPECT_EQ(v.year, 0);
    const C7kData none(nullptr, 1, 100);
    EXPECT_EQ(none.GetRecordType(), 0u);
    EXPECT_FALSE(none.ChecksumHolds());
}

// d keeps a pointer into bytes, so each change to bytes changes what d checks. Byte 64 + 5 is the
// sixth data byte and byte 0 is in the header, so the checksum covers both parts.
TEST(C7kData, ChecksumCoversEveryByteBeforeIt) {
    std::vector<uint8_t> bytes = fixture::build7kRecord(withData(7001, 30));
    const C7kData d(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    EXPECT_TRUE(d.ChecksumHolds());
    bytes[64 + 5] ^= 0x10;
    EXPECT_FALSE(d.ChecksumHolds());
    bytes[64 + 5] ^= 0x10;
    bytes[0] += 1;
    EXPECT_FALSE(d.ChecksumHolds());
}

// This sample's first record already fails, so nothing is kept and exactly one message is sent.
TEST(C7kHandler, ConverterWrittenSampleFailsItsFirstHeader) {
    // Every record of this sample carries a time of ten zero bytes: day 0 fails the header test.
    const std::string path = sonar::testing::samplePath("s7k/TN136HS.309.snipped.mb88.s7k");
    ASSERT_EQ(access(path.c_str(), R_OK), 0) << "sample missing: " << path;
    C7kHandler h;
    RecordingPrompt prompt;
    NullProgress progress;
    EXPECT_FALSE(h.ReadFile(path, prompt, progress));
    EXPECT_EQ(prompt.messages, std::vector<std::string>{"Invalid 7k record header"});
    EXPECT_TRUE(h.records().empty());
}

TEST(C7kHandler, ConverterWrittenSampleHoldsItsFrames) {
    // What the sample holds, walked frame by frame by the size fields: a cut copy, a changed
    // byte or other bytes of the same size fail here, where the reader's refusal cannot tell.
    const std::string path = sonar::testing::samplePath("s7k/TN136HS.309.snipped.mb88.s7k");
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "sample missing: " << path;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), 2442u);
    const BoundedReader file(bytes.data(), bytes.size());
    std::vector<uint32_t> types;
    uint64_t at = 0;
    // The walk stops after 18 frames at most. Because each size must exceed the header size, at
    // always moves forward.
    while (at < bytes.size() && types.size() < 18) {
        const int frame = static_cast<int>(types.size()) + 1;
        ASSERT_TRUE(file.has(at, s7k::kHeaderSize)) << "frame " << frame << " cut at " << at;
        const uint8_t* header = bytes.data() + at;
        const BoundedReader r(header, s7k::kHeaderSize);
        const uint32_t size = r.u32(s7k::kRecordSize);
        ASSERT_GT(size, s7k::kHeaderSize) << "frame " << frame;
        ASSERT_TRUE(file.has(at, size)) << "frame " << frame << " of " << size << " bytes runs past the end";
        EXPECT_EQ(r.u16(s7k::kProtocolVersion), s7k::kProtocol) << "frame " << frame;
        EXPECT_EQ(r.u32(s7k::kSync), s7k::kSyncPattern) << "frame " << frame;
        const C7kData record(header, frame, size);
        types.push_back(record.GetRecordType());
        EXPECT_TRUE(record.ChecksumHolds()) << "frame " << frame;
        EXPECT_TRUE(std::all_of(header + s7k::kTime, header + s7k::kTime + 10, [](uint8_t b) { return b == 0; }))
            << "frame " << frame;
        // The header test refuses it by its day 0 alone: with day 1 it holds.
        uint8_t copy[s7k::kHeaderSize];
        std::memcpy(copy, header, sizeof copy);
        EXPECT_FALSE(IsValid7kHeader(copy)) << "frame " << frame;
        // All ten time bytes were checked to be zero, so setting the byte two past the time's
        // start gives day 1. The header test passing then shows that the day was the only field it
        // refused.
        copy[s7k::kTime + 2] = 1;
        EXPECT_TRUE(IsValid7kHeader(copy)) << "frame " << frame << " fails the header test by more than its day";
        at += size;
    }
    EXPECT_EQ(at, bytes.size()) << "the frames end before the file";
    // The sample's 18 frames are one 7200 followed by seventeen 7051.
    std::vector<uint32_t> expected(18, 7051);
    expected[0] = 7200;
    EXPECT_EQ(types, expected);
}

// The relative path is read from inside the temporary folder. The working folder is restored
// before any check, and realpath gives the full path that GetFilePath must equal.
TEST(C7kHandler, FilePathIsTheFullPath) {
    const std::string dir = ::testing::TempDir();
    fixture::writeFile(dir + "s7k_handler_relative.s7k", fixture::build7kFile({withData(7000, 4)}));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    C7kHandler h;
    RecordingPrompt prompt;
    NullProgress progress;
    const bool ok = h.ReadFile("./s7k_handler_relative.s7k", prompt, progress);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(ok);
    char* full = realpath((dir + "s7k_handler_relative.s7k").c_str(), nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(h.GetFilePath(), full);
    std::free(full);
}

namespace {

// A progress that, the first time the reader asks whether to stop, changes the
// file being read: the reader asks right after its first record.
class ChangingProgress : public Progress {
public:
    // The change can be empty, in which case Cancelled does nothing but return false.
    explicit ChangingProgress(std::function<void()> change) : m_change(std::move(change)) {}
    void SetRange(int, int) override {}
    void Step() override {}
    bool Cancelled() override {
        // std::exchange clears m_change before calling it, so the change runs once, on the first
        // call only.
        if (m_change) std::exchange(m_change, nullptr)();
        return false;
    }

private:
    std::function<void()> m_change;
};

}  // namespace

// first is 72 + 1000068 = 1000140 bytes. Cutting it at first.size() + 500000 falls halfway through
// the 7004 record's data. Cutting 500000 bytes from the end of all also falls inside that data,
// because the last record is only 76 bytes long.
TEST(C7kHandler, FileThatShrinksOrGrowsWhileRead) {
    const std::vector<uint8_t> first = fixture::build7kFile({withData(7200, 4), withData(7000, 1000000)});
    const std::vector<uint8_t> more = fixture::build7kFile({withData(7004, 1000000), withData(1003, 8)});
    std::vector<uint8_t> all = first;
    all.insert(all.end(), more.begin(), more.end());
    const std::string path = tempPath("changing.s7k");
    const struct {
        const char* name;
        std::vector<uint8_t> before;
        std::function<void()> change;
        bool ok;
        std::vector<std::string> messages;
        size_t records;
    } cases[] = {
        // Cut inside the third record's data, after the reader has taken the length.
        {"shrinks", all, [&] { ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(first.size() + 500000)), 0); },
         false, {"Failed to read 7k record data section"}, 2},
        // Whole records appended after the length was taken are read too.
        {"grows", first, [&] { fixture::writeFile(path, all); }, true, {}, 4},
        // A record that the length taken at the start cut short is whole by the time it is read.
        {"grows inside a record", std::vector<uint8_t>(all.begin(), all.end() - 500000),
         [&] { fixture::writeFile(path, all); }, true, {}, 4},
        // A record appended without its whole data section is a data section cut short.
        {"grows by part of a record", first,
         [&] { fixture::writeFile(path, std::vector<uint8_t>(all.begin(), all.end() - 5)); }, false,
         {"Failed to read 7k record data section"}, 3},
    };
    for (const auto& c : cases) {
        fixture::writeFile(path, c.before);
        C7kHandler h;
        RecordingPrompt prompt;
        ChangingProgress progress(c.change);
        EXPECT_EQ(h.ReadFile(path, prompt, progress), c.ok) << c.name;
        EXPECT_EQ(prompt.messages, c.messages) << c.name;
        ASSERT_EQ(h.records().size(), c.records) << c.name;
        uint64_t at = 0;
        for (const C7kData& d : h.records()) {
            // Guards the memcmp below from reading past the end of all when a read keeps more
            // bytes than were written.
            ASSERT_LE(at + d.m_nLength, all.size()) << c.name;
            EXPECT_EQ(0, std::memcmp(d.m_pBuffer, all.data() + at, d.m_nLength)) << c.name << " record " << d.m_nIndex;
            at += d.m_nLength;
        }
    }
}

namespace {

// Seventy records with types 7000 to 7069 and data of 1 MiB less 7 bytes per step. Together they
// come to about 73 MB, above the 64 MiB asserted below.
std::vector<uint8_t> largeFile() {
    std::vector<S7kRecord> records;
    for (int i = 0; i < 70; ++i) records.push_back(daskel::fixture::recordWithData(7000 + i, (1 << 20) - i * 7, 3, uint8_t(i)));
    return fixture::build7kFile(records);
}

}  // namespace

TEST(C7kHandler, LargeFileReadWhilePagesAreWarmedHoldsEveryByte) {
    // Large enough that the pages of its block are faulted in on a second thread
    // while records are read into it (where this build and the kernel warm pages);
    // damaged at its end in each way the reader knows.
    const std::vector<uint8_t> good = largeFile();
    ASSERT_GT(good.size(), size_t(64) << 20);
    S7kRecord badSync = withData(7000, 4);
    badSync.sync = 0;
    const std::vector<uint8_t> bad = fixture::build7kRecord(badSync);
    const struct {
        const char* name;
        std::vector<uint8_t> tail;  // appended to the whole records
        size_t cut;                 // bytes then taken off the end
        bool ok;
        std::vector<std::string> messages;
        size_t records;
    } cases[] = {
        {"whole", {}, 0, true, {}, 70},
        {"trailing 10 bytes", std::vector<uint8_t>(10, 0xAB), 0, true, {}, 70},
        {"cut inside the last data", {}, 1000, false, {"Failed to read 7k record data section"}, 69},
        {"bad header after the records", bad, 0, false, {"Invalid 7k record header"}, 70},
    };
    const std::string path = tempPath("large.s7k");
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        // 1000 bytes come off the last record's data of 1048576 - 483 bytes, leaving 69 whole
        // records. Every kept record still lies within good, so all cases compare against good.
        bytes.resize(bytes.size() - c.cut);
        fixture::writeFile(path, bytes);
        C7kHandler h;
        RecordingPrompt prompt;
        NullProgress progress;
        EXPECT_EQ(h.ReadFile(path, prompt, progress), c.ok) << c.name;
        EXPECT_EQ(prompt.messages, c.messages) << c.name;
        ASSERT_EQ(h.records().size(), c.records) << c.name;
        uint64_t at = 0;
        for (const C7kData& d : h.records()) {
            EXPECT_EQ(0, std::memcmp(d.m_pBuffer, good.data() + at, d.m_nLength)) << c.name << " record " << d.m_nIndex;
            EXPECT_TRUE(d.ChecksumHolds()) << c.name << " record " << d.m_nIndex;
            at += d.m_nLength;
        }
    }
    // Removes the roughly 73 MB file so it does not stay in the temporary folder.
    std::remove(path.c_str());
}

TEST(C7kHandler, LargeFileReadWarmsPages) {
    if (!PageWarmer::CompiledIn()) GTEST_SKIP() << "pages are not warmed in this build";
    if (PageWarmer::KernelRefuses()) GTEST_SKIP() << "the kernel refuses MADV_POPULATE_WRITE";
#ifndef S7K_TEST_REFUSES_WARMING
    // A build that warms pages but lacks the counting madvise fails here, rather than passing
    // without counting anything.
    FAIL() << "this build warms pages but its test cannot count the warmings";
#else
    const std::vector<uint8_t> good = largeFile();
    const std::string path = tempPath("large-warm.s7k");
    fixture::writeFile(path, good);
    // On a busy machine the reader may be done before the warmer's thread first
    // runs: a few reads give it its turn.
    int warmings = 0;
    // Each read counts only the warmings that happened during that read. The loop stops at the
    // first read that saw any, or after four reads.
    for (int read = 0; read < 4 && warmings == 0; ++read) {
        C7kHandler h;
        RecordingPrompt prompt;
        NullProgress progress;
        const int warmingsBefore = g_warmings;
        EXPECT_TRUE(h.ReadFile(path, prompt, progress));
        warmings = g_warmings - warmingsBefore;
        EXPECT_TRUE(prompt.messages.empty());
        EXPECT_EQ(h.records().size(), 70u);
    }
    std::remove(path.c_str());
    EXPECT_GT(warmings, 0);  // the kernel faulted pages in while the records were read
#endif
}

TEST(C7kHandler, LargeFileReadsWhenTheKernelRefusesToWarmPages) {
#ifndef S7K_TEST_REFUSES_WARMING
    GTEST_SKIP() << "pages are not warmed in this build";
#else
    const std::vector<uint8_t> good = largeFile();
    const std::string path = tempPath("large-cold.s7k");
    fixture::writeFile(path, good);
    C7kHandler h;
    RecordingPrompt prompt;
    NullProgress progress;
    // From here on, every MADV_POPULATE_WRITE is refused with EINVAL and counted.
    g_refusedWarmings = 0;
    const bool ok = h.ReadFile(path, prompt, progress);
    // Reads the count and returns every later call to the kernel in one step, before any check can
    // end the test.
    const int refused = g_refusedWarmings.exchange(-1);
    std::remove(path.c_str());
    EXPECT_EQ(refused, 1);  // asked once, then left to the reader's own page faults
    EXPECT_TRUE(ok);
    EXPECT_TRUE(prompt.messages.empty());
    ASSERT_EQ(h.records().size(), 70u);
    uint64_t at = 0;
    for (const C7kData& d : h.records()) {
        EXPECT_EQ(0, std::memcmp(d.m_pBuffer, good.data() + at, d.m_nLength)) << "record " << d.m_nIndex;
        at += d.m_nLength;
    }
#endif
}
