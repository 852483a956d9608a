#include "s7k_handler.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace daskel {

namespace {

const char kInvalidHeader[] = "Invalid 7k record header";
const char kShortData[] = "Failed to read 7k record data section";

// Bytes left in a regular file from `pos`; -1 when the file's length is unknown (a pipe).
int64_t bytesLeft(std::FILE* file, uint64_t pos) {
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const uint64_t length = static_cast<uint64_t>(st.st_size);
    return length > pos ? static_cast<int64_t>(length - pos) : 0;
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
    m_buffers.clear();
    m_strFilePath.clear();
}

bool C7kHandler::ReadFile(const std::string& path, const Message& message) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool ok = ReadRecords(file, path, message);
    std::fclose(file);
    return ok;
}

bool C7kHandler::ReadRecords(std::FILE* file, const std::string& path, const Message& message) {
    std::fseek(file, 0, SEEK_SET);
    Clear();
    m_strFilePath = path;

    auto fail = [&](const char* text) {
        if (message) message(text);
        return false;
    };

    uint8_t header[s7k::kHeaderSize];
    uint64_t pos = 0;
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return false;
    pos += sizeof header;

    int number = 1;
    for (;;) {
        if (!IsValid7kHeader(header)) return fail(kInvalidHeader);
        const uint32_t size = BoundedReader(header, sizeof header).u32(s7k::kRecordSize);
        const uint64_t dataBytes = uint64_t(size) - s7k::kHeaderSize;

        // Decided before any allocation: a damaged size never asks for more than the file holds.
        const int64_t left = bytesLeft(file, pos);
        std::unique_ptr<uint8_t[]> bytes;
        if (left >= 0) {
            if (static_cast<uint64_t>(left) < dataBytes) return fail(kShortData);
            bytes.reset(new (std::nothrow) uint8_t[size]);
            if (!bytes) return fail(kShortData);
            std::memcpy(bytes.get(), header, sizeof header);
            if (std::fread(bytes.get() + s7k::kHeaderSize, 1, dataBytes, file) != dataBytes) return fail(kShortData);
        } else {
            std::vector<uint8_t> data;
            if (!readGrowing(file, dataBytes, data)) return fail(kShortData);
            bytes.reset(new (std::nothrow) uint8_t[size]);
            if (!bytes) return fail(kShortData);
            std::memcpy(bytes.get(), header, sizeof header);
            if (dataBytes) std::memcpy(bytes.get() + s7k::kHeaderSize, data.data(), dataBytes);
        }
        pos += dataBytes;

        m_records.emplace_back(bytes.get(), number, size);
        m_buffers.push_back(std::move(bytes));
        ++number;

        if (std::fread(header, 1, sizeof header, file) != sizeof header) return true;
        pos += sizeof header;
    }
}

}  // namespace daskel
