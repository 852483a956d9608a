/*
 * Tests how CP294Handler reads lines: how the bytes are cut into indexed lines, that an unreadable
 * path is refused while the lines read before it stay, and that a read error part way keeps the
 * complete lines before it. Messages are caught by a RecordingPrompt.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "daskel/Testing.h"
#include "p294_handler.h"
#include "raw_fixture.h"

using namespace daskel;
using daskel::fixture::crlfLines;
using daskel::fixture::writeTextFile;

namespace {

std::vector<std::string> texts(const CP294Handler& handler) {
    std::vector<std::string> out;
    for (const CP294Data& line : handler.records()) out.emplace_back(line.Line());
    return out;
}

}  // namespace

TEST(CP294Handler, LinesIndexedFromZeroInFileOrder) {
    const std::string path = ::testing::TempDir() + "p294_lines.294";
    // The literal is given its length of 28 because of the NUL inside it. Lines end at a line
    // feed, with a carriage return before it kept; the line starting with NUL is dropped, and the
    // final 5001 T's, without a break, are cut into 4095 and 906.
    ASSERT_TRUE(writeTextFile(path, std::string("H0110 A\r\n\0skipped\r\nE1000 B\nT", 28) + std::string(5000, 'T')));
    CP294Handler handler;
    RecordingPrompt prompt;
    NullProgress progress;
    EXPECT_TRUE(handler.ReadFile(path, prompt, progress));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(texts(handler),
              (std::vector<std::string>{"H0110 A\r\n", "E1000 B\n", std::string(4095, 'T'), std::string(906, 'T')}));
    std::vector<int> indexes;
    for (const CP294Data& line : handler.records()) indexes.push_back(line.m_nIndex);
    // Indexes count only the kept lines, so the dropped one leaves no gap.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(handler.GetFilePath(), path);
}

TEST(CP294Handler, APathThatCannotBeReadIsRefusedAndTheLinesStay) {
    const std::string good = ::testing::TempDir() + "p294_good.294";
    // A folder left by an earlier run serves just as well.
    const std::string folder = ::testing::TempDir() + "p294_folder.294";
    ::mkdir(folder.c_str(), 0700);
    ASSERT_TRUE(writeTextFile(good, crlfLines({"H0110", "E1000"})));
    for (const std::string& bad : {::testing::TempDir() + "p294_missing.294", folder}) {
        CP294Handler handler;
        RecordingPrompt prompt;
        NullProgress progress;
        ASSERT_TRUE(handler.ReadFile(good, prompt, progress));
        EXPECT_FALSE(handler.ReadFile(bad, prompt, progress));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0], "ERRROR: Unable to open file - " + bad + "\n");
        EXPECT_EQ(texts(handler), (std::vector<std::string>{"H0110\r\n", "E1000\r\n"}));
        EXPECT_EQ(handler.GetFilePath(), good);
    }
}

namespace {

// The stream's first read gives one whole line and the start of another, within the size asked;
// every later read fails with EIO, which stdio takes as a read error because this returns -1.
ssize_t failAfterFirstLine(void* cookie, char* buf, size_t size) {
    auto* given = static_cast<bool*>(cookie);
    if (*given) {
        errno = EIO;
        return -1;
    }
    *given = true;
    const char line[] = "H0110 KEPT\r\nE10";
    const std::size_t n = std::min(size, sizeof line - 1);
    std::memcpy(buf, line, n);
    return static_cast<ssize_t>(n);
}

}  // namespace

TEST(CP294Handler, AReadErrorKeepsTheLinesBeforeItAndIsTold) {
    bool given = false;
    std::FILE* file = fopencookie(&given, "rb", cookie_io_functions_t{failAfterFirstLine, nullptr, nullptr, nullptr});
    ASSERT_NE(file, nullptr);
    CP294Handler handler;
    RecordingPrompt prompt;
    NullProgress progress;
    // ReadLines still returns true; the unfinished E10 is dropped, and the message names the file
    // and then the error's text.
    EXPECT_TRUE(handler.ReadLines(file, "broken.294", prompt, progress));
    std::fclose(file);
    EXPECT_EQ(texts(handler), (std::vector<std::string>{"H0110 KEPT\r\n"}));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], std::string("Read error in file - broken.294\n") + std::strerror(EIO) + "\n");
}
