#include "raw_handler.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "daskel/Format.h"

namespace daskel {

namespace {

// Lines are copied into blocks of this size: one allocation per block, not per line.
constexpr std::size_t kBlockSize = std::size_t(1) << 20;
// How many reads pass between two looks at Cancel (a look may let events through).
constexpr unsigned kCancelEvery = 4096;

}  // namespace

CRawHandler::~CRawHandler() { Clear(); }

void CRawHandler::Clear() {
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_blocks.clear();
    m_blockUsed = 0;
}

char* CRawHandler::Allocate(std::size_t length) {
    if (m_blocks.empty() || kBlockSize - m_blockUsed < length + 1) {
        m_blocks.push_back(std::make_unique<char[]>(kBlockSize));
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += length + 1;
    return at;
}

bool CRawHandler::ReadFile(const std::string& path, Prompt& prompt, Progress& progress) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A folder opens for reading here but holds no lines: refused like a file that cannot be opened.
    struct stat st;
    if (file && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        prompt.Message(Format("ERRROR: Unable to open file - %s\n", path.c_str()));
        return false;
    }
    // Lines are short: one large stream buffer saves a system call per few lines.
    std::setvbuf(file, nullptr, _IOFBF, kBlockSize);
    const bool ok = ReadLines(file, path, prompt, progress);
    std::fclose(file);
    return ok;
}

bool CRawHandler::ReadLines(std::FILE* file, const std::string& path, Prompt& prompt, Progress& progress) {
    m_strFilePath = path;
    Clear();
    char buffer[kLineBuffer];
    int counter = 1;
    for (unsigned reads = 1; counter < INT_MAX; ++reads) {
        if (reads % kCancelEvery == 0 && progress.Cancelled()) break;
        errno = 0;
        if (!std::fgets(buffer, sizeof buffer, file)) {
            if (std::ferror(file)) {
                const int error = errno;
                // The lines before the error stay and the read counts as done; the user is told.
                prompt.Message(Format("Read error in file - %s\n%s\n", path.c_str(), std::strerror(error ? error : EIO)));
            }
            break;
        }
        // Characters after a NUL are not part of the line; a line that begins with one is skipped.
        const std::size_t length = std::strlen(buffer);
        if (length == 0) continue;
        try {
            char* copy = Allocate(length);
            std::memcpy(copy, buffer, length + 1);
            m_lines.push_back(RawLine{copy, static_cast<uint32_t>(length), counter++});
        } catch (const std::bad_alloc&) {
            // The lines read so far stay, as after a read error.
            prompt.Message(Format("Out of memory reading file - %s\n", path.c_str()));
            break;
        }
    }
    return true;
}

}  // namespace daskel
