/*
 * Tests CRawHandler's line reader. Each test writes bytes to a temporary file or builds a failing
 * stream, then reads through ReadFile or ReadLines with a recording prompt and a progress object.
 * It then checks the stored RawLine texts, their numbers, any messages shown and the path kept.
 * The Read helper bundles a handler with its prompt and progress and reads once on construction,
 * so a test can read again into the same handler. The cases pin down how breaks, NUL bytes and a
 * 4095-character limit split lines, and that a failed open leaves earlier lines in place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "daskel/Testing.h"
#include "raw_fixture.h"
#include "raw_handler.h"
#include "samples.h"

using namespace daskel;
using daskel::fixture::crlfLines;
using daskel::fixture::writeTextFile;

namespace {

// Gives a path in gtest's temporary folder. The same name always gives the same path, so each Read
// with the default name overwrites the previous test's file.
std::string tempPath(const std::string& name) { return ::testing::TempDir() + "textlog_" + name; }

// Writes the bytes, then reads them at once; `ok` keeps ReadFile's result. Members are built
// before the constructor body runs, so handler, prompt and progress exist when ReadFile is called.
struct Read {
    explicit Read(const std::string& bytes, const std::string& name = "read.raw") : path(tempPath(name)) {
        EXPECT_TRUE(writeTextFile(path, bytes));
        ok = handler.ReadFile(path, prompt, progress);
    }
    // Copies each line's view into a string, so a whole read compares by value against the
    // expected table.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const RawLine& line : handler.lines()) out.emplace_back(line.view());
        return out;
    }
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (const RawLine& line : handler.lines()) out.push_back(line.number);
        return out;
    }
    std::string path;
    CRawHandler handler;
    RecordingPrompt prompt;
    NullProgress progress;
    bool ok = false;
};

}  // namespace

// A line holds at most 4095 characters, and a longer run is cut there to start a new line. So 4094
// x's and a break fit one line, 4095 leave the break alone, and 5000 y's with CRLF give 4095, then
// 905 (5000 - 4095) with the break. A NUL ends what is kept of a line, and a line whose first byte
// is NUL is not stored.
TEST(CRawHandler, LinesAsReadInFileOrder) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string x4095(4095, 'x');
    const Case cases[] = {
        {"crlf kept", "372,A,1\r\n410,B,2\r\n", {"372,A,1\r\n", "410,B,2\r\n"}},
        {"lf only and no final break", "1\n2", {"1\n", "2"}},
        {"a lone carriage return stays inside", "a\rb\r\n", {"a\rb\r\n"}},
        {"empty lines are lines", "\r\n\n\n", {"\r\n", "\n", "\n"}},
        {"a line that begins with NUL is skipped", std::string("a\n\0b\nc\n", 7), {"a\n", "c\n"}},
        {"what follows a NUL is dropped", std::string("ab\0cd\nef\n", 9), {"ab", "ef\n"}},
        {"empty file", "", {}},
        {"only NUL-first lines", std::string("\0\n\0\r\n", 5), {}},
        {"4094 characters and a break: one line", std::string(4094, 'x') + "\n", {std::string(4094, 'x') + "\n"}},
        {"4095 characters and a break: the break alone", x4095 + "\n", {x4095, "\n"}},
        {"5000 characters: 4095, then 905 with the break", std::string(5000, 'y') + "\r\n",
         {std::string(4095, 'y'), std::string(905, 'y') + "\r\n"}},
    };
    for (const Case& c : cases) {
        Read r(c.bytes);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.texts(), c.lines) << c.name;
        EXPECT_TRUE(r.prompt.messages.empty()) << c.name;
        std::vector<int> numbers;
        // Lines stored by a read are numbered from 1 in file order, whatever was skipped.
        for (std::size_t i = 0; i < c.lines.size(); ++i) numbers.push_back(static_cast<int>(i) + 1);
        EXPECT_EQ(r.numbers(), numbers) << c.name;
        // Each stored text has a terminating NUL right after its length, so it can be used as a C
        // string.
        for (const RawLine& line : r.handler.lines()) EXPECT_EQ(line.text[line.length], '\0') << c.name;
        EXPECT_EQ(r.handler.GetFilePath(), r.path);
    }
}

// A second read into the same handler drops the old three lines and numbers the new two from 1
// again.
TEST(CRawHandler, ReadingAgainReplacesTheLinesAndNumbersFromOne) {
    Read r(crlfLines({"1,a", "2,b", "3,c"}));
    ASSERT_TRUE(writeTextFile(r.path, crlfLines({"4,d", "5,e"})));
    EXPECT_TRUE(r.handler.ReadFile(r.path, r.prompt, r.progress));
    EXPECT_EQ(r.texts(), (std::vector<std::string>{"4,d\r\n", "5,e\r\n"}));
    EXPECT_EQ(r.numbers(), (std::vector<int>{1, 2}));
}

TEST(CRawHandler, APathThatCannotBeReadIsRefusedAndTheLinesStay) {
    const std::string folder = tempPath("folder.raw");
    ::mkdir(folder.c_str(), 0700);
    // A missing file and a folder both fail to open. The single message quotes the bad path with
    // no icon, and the lines and path of the earlier successful read stay.
    for (const std::string& bad : {tempPath("missing.raw"), folder}) {
        Read r(crlfLines({"1,a", "2,b"}));
        EXPECT_FALSE(r.handler.ReadFile(bad, r.prompt, r.progress)) << bad;
        ASSERT_EQ(r.prompt.messages.size(), 1u) << bad;
        EXPECT_EQ(r.prompt.messages[0], "ERRROR: Unable to open file - " + bad + "\n");
        EXPECT_EQ(r.prompt.icons[0], MessageIcon::None);
        EXPECT_EQ(r.texts(), (std::vector<std::string>{"1,a\r\n", "2,b\r\n"})) << bad;
        EXPECT_EQ(r.handler.GetFilePath(), r.path) << bad;
    }
}

namespace {

// A stream that gives `good` bytes, then fails with EIO.
struct FailingStream {
    std::string good;
    std::size_t at = 0;
};

// Read callback for fopencookie. It copies up to `size` of the remaining good bytes per call. Once
// all are given, it sets errno to EIO and returns -1, which stdio reports as a read error.
ssize_t failingRead(void* cookie, char* buf, size_t size) {
    auto* s = static_cast<FailingStream*>(cookie);
    if (s->at == s->good.size()) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, s->good.size() - s->at);
    std::memcpy(buf, s->good.data() + s->at, n);
    s->at += n;
    return static_cast<ssize_t>(n);
}

}  // namespace

TEST(CRawHandler, AReadErrorKeepsTheLinesBeforeItAndIsTold) {
    FailingStream stream{crlfLines({"1,a", "2,b"}) + "3,c"};
    cookie_io_functions_t io{failingRead, nullptr, nullptr, nullptr};
    std::FILE* file = fopencookie(&stream, "rb", io);
    ASSERT_NE(file, nullptr);
    CRawHandler handler;
    RecordingPrompt prompt;
    NullProgress progress;
    // A read error mid-file still counts as success: the complete lines before it are kept and the
    // error is told through the prompt.
    EXPECT_TRUE(handler.ReadLines(file, "broken.raw", prompt, progress));
    std::fclose(file);
    std::vector<std::string> texts;
    for (const RawLine& line : handler.lines()) texts.emplace_back(line.view());
    // The unfinished third line went with the error.
    EXPECT_EQ(texts, (std::vector<std::string>{"1,a\r\n", "2,b\r\n"}));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], std::string("Read error in file - broken.raw\n") + std::strerror(EIO) + "\n");
}

// With cancelling asked of the progress, ReadFile still returns true and keeps some, but not all,
// of the 20000 one-break lines.
TEST(CRawHandler, CancelKeepsTheLinesReadSoFar) {
    const std::string path = tempPath("cancel.raw");
    ASSERT_TRUE(writeTextFile(path, std::string(20000, '\n')));
    CRawHandler handler;
    RecordingPrompt prompt;
    RecordingProgress progress;
    progress.cancelAfter = 0;
    EXPECT_TRUE(handler.ReadFile(path, prompt, progress));
    EXPECT_GT(handler.lines().size(), 0u);
    EXPECT_LT(handler.lines().size(), 20000u);
}

namespace {

// Every line is a piece of the file, in file order, never holding a NUL and
// never longer than the buffer allows.
void expectPiecesOfTheFile(const CRawHandler& handler, const std::string& bytes, const std::string& what) {
    // Each line is searched for from the end of the previous match. Lines must therefore appear in
    // file order without overlap, while gaps left by skipped NUL-first lines or dropped tails are
    // allowed.
    std::size_t at = 0;
    for (const RawLine& line : handler.lines()) {
        ASSERT_GT(line.length, 0u) << what;
        ASSERT_LE(line.length, kLineBuffer - 1) << what;
        // Equal lengths prove no NUL inside the stored text.
        ASSERT_EQ(std::strlen(line.text), line.length) << what;
        const std::size_t found = bytes.find(std::string(line.view()), at);
        ASSERT_NE(found, std::string::npos) << what;
        at = found + line.length;
    }
}

}  // namespace

TEST(CRawHandler, BinaryDataReadsAsBoundedLines) {
    // A fixed seed makes the random bytes the same every run; the sizes straddle the
    // 4095-character line limit.
    std::mt19937 random(18);
    for (std::size_t size : {1u, 7u, 4095u, 4096u, 70000u, 3000000u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        Read r(bytes, "binary.raw");
        EXPECT_TRUE(r.ok);
        expectPiecesOfTheFile(r.handler, bytes, std::to_string(size));
    }
}

TEST(CRawHandler, AnEchosounderRecordingReadsSafely) {
    // A binary recording of another system: whatever it shows, it reads whole and bounded.
    const std::string path = sonar::testing::samplePath("hac/D20150510-T202221.hac");
    // The bytes are read separately so the handler's lines can be matched as pieces of this file.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "sample missing: " << path;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CRawHandler handler;
    RecordingPrompt prompt;
    NullProgress progress;
    EXPECT_TRUE(handler.ReadFile(path, prompt, progress));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_GT(handler.lines().size(), 0u);
    expectPiecesOfTheFile(handler, bytes, path);
}
