#include "s7k_handler.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace daskel {

namespace {

const char kInvalidHeader[] = "Invalid 7k record header";
const char kShortData[] = "Failed to read 7k record data section";

// Length of a regular file; -1 when unknown (a pipe, a stream in memory).
int64_t fileLength(std::FILE* file) {
    struct stat st;
    const int fd = fileno(file);
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Reads `count` bytes of unknown availability in chunks, so that a size field
// larger than the stream never makes the reader allocate more than arrives.
bool readGrowing(std::FILE* file, uint64_t count, std::vector<uint8_t>& out) {
    const uint64_t chunk = uint64_t(1) << 20;
    uint64_t got = 0;
    while (got < count) {
        const uint64_t want = std::min(chunk, count - got);
        out.resize(static_cast<size_t>(got + want));
        const size_t n = std::fread(out.data() + got, 1, static_cast<size_t>(want), file);
        got += n;
        if (n < want) return false;
    }
    return true;
}

}  // namespace

C7kHandler::~C7kHandler() { Clear(); }

void C7kHandler::Clear() {
    m_records.clear();
    m_store.clear();
    m_strFilePath.clear();
}

bool C7kHandler::ReadFile(const std::string& path, Prompt& prompt, Progress& progress) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // A folder opens for reading here but holds no file: treated as a path that cannot be opened.
    struct stat st;
    if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        return false;
    }
    // Most records are small: one large stream buffer saves a system call per few records.
    const size_t bufferSize = size_t(1) << 20;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
    if (buffer) std::setvbuf(file, buffer.get(), _IOFBF, bufferSize);
    // The caption shows the full path, as the file was named when opened.
    char* full = realpath(path.c_str(), nullptr);
    const std::string fullPath = full ? full : path;
    std::free(full);
    const bool ok = ReadRecords(file, fullPath, prompt, progress);
    std::fclose(file);
    return ok;
}

bool C7kHandler::ReadRecords(std::FILE* file, const std::string& path, Prompt& prompt, Progress& progress) {
    std::fseek(file, 0, SEEK_SET);
    Clear();
    const int64_t length = fileLength(file);
    m_strFilePath = path;

    // The table of records is the one allocation a file's size can make fail: the records
    // read so far stay, as for a data section that cannot be read.
    try {
        return ReadAll(file, length, prompt, progress);
    } catch (const std::bad_alloc&) {
        prompt.Message(kShortData);
        return false;
    }
}

bool C7kHandler::ReadAll(std::FILE* file, int64_t length, Prompt& prompt, Progress& progress) {
    uint64_t pos = 0;
    int number = 1;
    if (length > 0) {
        if (uint8_t* block = m_store.allocateFile(static_cast<uint64_t>(length))) {
            const std::optional<bool> done =
                ReadBlock(fileno(file), block, static_cast<uint64_t>(length), pos, number, prompt, progress);
            if (done) return *done;
            // The file ends inside a header or a record, or changed: the stream reads on from there.
            if (fseeko(file, static_cast<off_t>(pos), SEEK_SET) != 0) return number > 1;
        }
    }
    return ReadStream(file, length, pos, number, prompt, progress);
}

std::optional<bool> C7kHandler::ReadBlock(int fd, uint8_t* block, uint64_t length, uint64_t& pos, int& number,
                                          Prompt& prompt, Progress& progress) {
    // Read ahead in large pieces: few system calls, each straight into the records' memory.
    const uint64_t piece = uint64_t(1) << 20;
    uint64_t filled = 0;
    struct ReleaseTail {
        uint8_t* block;
        uint64_t length;
        const uint64_t& used;
        ~ReleaseTail() { RecordStore::release(block + used, block + length); }
    } releaseTail{block, length, pos};  // pages past the last record go back when the read stops
    PageWarmer warmer(block, length);  // declared last: stops before the tail is released
    bool ended = false;
    auto fillTo = [&](uint64_t want) {
        while (filled < want && !ended) {
            const uint64_t n = std::min(length - filled, std::max(want - filled, piece));
            const ssize_t got = pread(fd, block + filled, static_cast<size_t>(n), static_cast<off_t>(filled));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) ended = true;  // the file was cut short under us, or cannot be read
            else filled += static_cast<uint64_t>(got);
        }
        return filled >= want;
    };
    auto fail = [&](const char* text) {
        // The message may wait for the user: no more pages of a block now mostly unused meanwhile.
        warmer.Stop();
        prompt.Message(text);
        return false;
    };

    for (;;) {
        if (length - pos < s7k::kHeaderSize || !fillTo(pos + s7k::kHeaderSize)) return std::nullopt;
        // Cancel keeps the records read so far; asked now and then, as asking may be slow.
        if (number % 1024 == 2 && progress.Cancelled()) return false;
        const uint8_t* header = block + pos;
        if (!IsValid7kHeader(header)) return fail(kInvalidHeader);
        const uint32_t size = BoundedReader(header, s7k::kHeaderSize).u32(s7k::kRecordSize);
        const uint64_t dataBytes = uint64_t(size) - s7k::kHeaderSize;
        // A record past the length taken at the start (a damaged size, or a file that changed
        // since) is left to the stream, which decides against the file's length now.
        if (length - pos - s7k::kHeaderSize < dataBytes || !fillTo(pos + size)) return std::nullopt;
        m_records.emplace_back(block + pos, number, size);
        pos += size;
        ++number;
        if (number == 1025) {
            // Room for the records the rest of the file likely holds, from the first thousand.
            const uint64_t expected = length / (pos / 1024) + length / (pos / 1024) / 8;
            if (expected < length / s7k::kHeaderSize) m_records.reserve(static_cast<size_t>(expected));
        }
    }
}

bool C7kHandler::ReadStream(std::FILE* file, int64_t length, uint64_t pos, int number, Prompt& prompt,
                            Progress& progress) {
    auto fail = [&](const char* text) {
        prompt.Message(text);
        return false;
    };

    uint8_t header[s7k::kHeaderSize];
    // A file without one whole header holds nothing; after records, the bytes left over are ignored.
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return number > 1 && !std::ferror(file);
    pos += sizeof header;
    if (number > 1 && number % 1024 == 2 && progress.Cancelled()) return false;

    for (;;) {
        if (!IsValid7kHeader(header)) return fail(kInvalidHeader);
        const uint32_t size = BoundedReader(header, sizeof header).u32(s7k::kRecordSize);
        const uint64_t dataBytes = uint64_t(size) - s7k::kHeaderSize;

        // Decided before any allocation: a damaged size never asks for more than the file holds.
        uint8_t* bytes = nullptr;
        if (length >= 0) {
            uint64_t left = static_cast<uint64_t>(length) > pos ? static_cast<uint64_t>(length) - pos : 0;
            // The file may have grown since its length was taken: only its length now decides.
            if (left < dataBytes) {
                length = std::max(length, fileLength(file));
                left = static_cast<uint64_t>(length) > pos ? static_cast<uint64_t>(length) - pos : 0;
            }
            if (left < dataBytes) return fail(kShortData);
            bytes = m_store.allocate(size, left + s7k::kHeaderSize);
            if (!bytes) return fail(kShortData);
            std::memcpy(bytes, header, sizeof header);
            if (std::fread(bytes + s7k::kHeaderSize, 1, dataBytes, file) != dataBytes) return fail(kShortData);
        } else {
            std::vector<uint8_t> data;
            if (!readGrowing(file, dataBytes, data)) return fail(kShortData);
            bytes = m_store.allocate(size, uint64_t(1) << 20);
            if (!bytes) return fail(kShortData);
            std::memcpy(bytes, header, sizeof header);
            if (dataBytes) std::memcpy(bytes + s7k::kHeaderSize, data.data(), dataBytes);
        }
        pos += dataBytes;

        m_records.emplace_back(bytes, number, size);
        ++number;

        // The end of the file ends the read; a read error is no end and fails it.
        if (std::fread(header, 1, sizeof header, file) != sizeof header) return !std::ferror(file);
        pos += sizeof header;
        // Cancel keeps the records read so far; asked now and then, as asking may be slow.
        if (number % 1024 == 2 && progress.Cancelled()) return false;
    }
}

}  // namespace daskel
