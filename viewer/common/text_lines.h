// Line-by-line reading of the text formats: a line is what fgets returns
// into a 4096-byte buffer (end-of-line characters kept, a longer line in
// several pieces); a piece is stored up to its first NUL, and a piece that
// begins with one is skipped. The lines are copied into blocks that never move.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "daskel/Format.h"
#include "daskel/Output.h"

namespace daskel {

// The characters of many lines, one allocation per block rather than per line.
class LineBlocks {
public:
    static constexpr std::size_t kBlockSize = std::size_t(1) << 20;

    // A NUL-terminated copy of text[0, length); length must be below kBlockSize.
    const char* Copy(const char* text, std::size_t length) {
        if (m_blocks.empty() || kBlockSize - m_used < length + 1) {
            m_blocks.push_back(std::make_unique<char[]>(kBlockSize));
            m_used = 0;
        }
        char* at = m_blocks.back().get() + m_used;
        std::memcpy(at, text, length);
        at[length] = '\0';
        m_used += length + 1;
        return at;
    }
    void clear() {
        m_blocks.clear();
        m_used = 0;
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;
};

// The longest piece of a line kept as one line is kLineBuffer - 1 characters.
constexpr std::size_t kLineBuffer = 4096;

// Opens a text file for reading, "rb". A folder opens here but holds no lines:
// it is refused like a file that cannot be opened. On failure tells the user
// and returns null.
inline std::FILE* OpenTextFile(const std::string& path, Prompt& prompt) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    struct stat st;
    if (file && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        prompt.Message(Format("ERRROR: Unable to open file - %s\n", path.c_str()));
        return nullptr;
    }
    // Lines are short: one large stream buffer saves a system call per few lines.
    std::setvbuf(file, nullptr, _IOFBF, LineBlocks::kBlockSize);
    return file;
}

// Reads every line from the file's position to its end: addLine(text, length)
// for each stored line, its text copied into `blocks`. A read error or running
// out of memory stops the read, keeps the lines read so far and tells the
// user; Cancel stops it too. At most INT_MAX - 1 lines are read.
template <class AddLine>
void ReadTextLines(std::FILE* file, const std::string& path, Prompt& prompt, Progress& progress, LineBlocks& blocks,
                   AddLine addLine) {
    // How many reads pass between two looks at Cancel (a look may let events through).
    constexpr unsigned kCancelEvery = 4096;
    char buffer[kLineBuffer];
    int count = 0;
    for (unsigned reads = 1; count < INT_MAX - 1; ++reads) {
        if (reads % kCancelEvery == 0 && progress.Cancelled()) break;
        errno = 0;
        if (!std::fgets(buffer, sizeof buffer, file)) {
            if (std::ferror(file)) {
                const int error = errno ? errno : EIO;
                prompt.Message(Format("Read error in file - %s\n%s\n", path.c_str(), std::strerror(error)));
            }
            break;
        }
        const std::size_t length = std::strlen(buffer);
        if (length == 0) continue;
        try {
            addLine(blocks.Copy(buffer, length), static_cast<uint32_t>(length));
            ++count;
        } catch (const std::bad_alloc&) {
            prompt.Message(Format("Out of memory reading file - %s\n", path.c_str()));
            break;
        }
    }
}

// The text without its leading white space (the six blanks of the "C" locale).
inline std::string_view TrimLeftBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    return text.substr(i);
}

// atoi's reading of a text (leading white space, a sign, then digits up to
// the first other character; 0 without a digit), held within the int range.
inline int ParseLeadingInt(std::string_view text) {
    text = TrimLeftBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a negative number so that INT_MIN fits; held there and at INT_MAX.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 - (text[i] - '0');
        if (value < INT64_C(-1) - INT_MAX) value = INT64_C(-1) - INT_MAX;
    }
    if (negative) return static_cast<int>(value);
    return value < -INT_MAX ? INT_MAX : static_cast<int>(-value);
}

}  // namespace daskel
