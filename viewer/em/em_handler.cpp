#include "em_handler.h"

#include "record_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DASKEL_EM_RECORDS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DASKEL_EM_RECORDS_APART 1
#endif
#endif

namespace daskel {

namespace {

const char kReadError[] = "File Read Error";
const char kSyncError[] = "File STX sync error. Continue";
// The shell's own words for memory that cannot be had.
const char kNoMemory[] = "Out of memory.";

// The first block for a stream of unknown length; it doubles as bytes arrive.
constexpr uint64_t kFirstBlock = uint64_t(64) << 10;

uint32_t swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint32_t littleU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putLittleU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// ---------------------------------------------------------------- installation text

InstallFieldCursor::InstallFieldCursor(const CEM3Data& record) {
    const uint64_t held = record.m_pBuffer ? record.m_nHeld : 0;
    if (held <= em::kInstallText) return;
    uint64_t end = held;
    // A whole datagram ends with ETX and a two-byte checksum, which are no part of the text.
    const bool whole = held == uint64_t(record.m_nLength) + 4;
    if (whole && end >= em::kInstallText + 3 && record.m_pBuffer[end - 3] == em::ETX) end -= 3;
    const char* begin = reinterpret_cast<const char*>(record.m_pBuffer + em::kInstallText);
    const void* zero = std::memchr(begin, 0, end - em::kInstallText);
    m_at = begin;
    m_end = zero ? static_cast<const char*>(zero) : begin + (end - em::kInstallText);
}

bool InstallFieldCursor::Next(std::string& field) {
    if (!m_at) return false;
    const void* comma = std::memchr(m_at, ',', static_cast<size_t>(m_end - m_at));
    // A last field with no comma after it is no field.
    if (!comma) {
        m_at = nullptr;
        return false;
    }
    const char* stop = static_cast<const char*>(comma);
    // The field is copied into room for 4095 characters: a longer one keeps its beginning.
    const char* cut = std::min(stop, m_at + 4095);
    const char* from = m_at;
    while (from < cut && isBlank(*from)) ++from;
    field.assign(from, cut);
    m_at = stop + 1;
    return true;
}

// ---------------------------------------------------------------- handler

CEM3Handler::CEM3Handler(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {
    m_labelMap.reserve(kInstallLabelCount);
    for (std::size_t i = 0; i < kInstallLabelCount; ++i)
        m_labelMap.emplace(kInstallLabels[i].key, kInstallLabels[i].label);
}

CEM3Handler::~CEM3Handler() { Clear(); }

void CEM3Handler::FreeBlock() {
    if (m_block) FreeLarge(m_block, static_cast<std::size_t>(m_blockSize));
    m_block = nullptr;
    m_blockSize = 0;
}

void CEM3Handler::Clear() {
    m_records.clear();
    m_apart.clear();
    FreeBlock();
    m_strFilePath.clear();
}

std::string CEM3Handler::GetLabel(const std::string& key) const {
    const auto it = m_labelMap.find(key);
    return it == m_labelMap.end() ? "??" : it->second;
}

bool CEM3Handler::GetInstallField(int n, const CEM3Data& record, std::string& field, std::string& label) const {
    if (n < 1) return false;
    InstallFieldCursor cursor(record);
    std::string text;
    for (int i = 1; i <= n; ++i)
        if (!cursor.Next(text)) return false;
    field = text;
    label = GetLabel(field.substr(0, 3));
    return true;
}

bool CEM3Handler::ReadFile(const std::string& path, Prompt& prompt, Progress& progress) {
    return ReadFile(path, *m_pSwap, prompt, progress);
}

bool CEM3Handler::ReadFile(const std::string& path, bool& swap, Prompt& prompt, Progress& progress) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (m_err) std::fprintf(m_err, "ERRROR: Unable to open file - %s\n", path.c_str());
        return false;
    }
    if (m_out) std::fprintf(m_out, "Opened file: %s\n", path.c_str());
    const bool ok = ReadRecords(file, path, swap, prompt, progress);
    std::fclose(file);
    return ok;
}

bool CEM3Handler::ReadRecords(std::FILE* file, const std::string& path, bool& swap, Prompt& prompt,
                              Progress& progress) {
    Clear();
    m_strFilePath = path;
    uint64_t size = 0;
    const Stop stop = ReadBlock(file, size, progress);
    const bool ok = StoreDatagrams(size, stop, swap, prompt, progress);
#ifdef DASKEL_EM_RECORDS_APART
    FreeBlock();  // every record has its own copy, so that a read past one is caught
#endif
    return ok;
}

CEM3Handler::Stop CEM3Handler::ReadBlock(std::FILE* file, uint64_t& size, Progress& progress) {
    // A regular file's length sizes the block at once; anything else grows with what arrives.
    struct stat st;
    uint64_t expected = kFirstBlock;
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        expected = static_cast<uint64_t>(st.st_size) + 1;  // one more byte tells the end
    size = 0;
    std::unique_ptr<PageWarmer> warmer;
    for (;;) {
        if (size == m_blockSize) {
            warmer.reset();  // it works on the block about to be replaced
            const uint64_t grown = m_blockSize == 0 ? expected : m_blockSize * 2;
            uint8_t* bigger = nullptr;
            try {
                bigger = static_cast<uint8_t*>(AllocateLarge(static_cast<std::size_t>(grown)));
            } catch (const std::bad_alloc&) {
                return Stop::NoMemory;
            }
            if (size) std::memcpy(bigger, m_block, static_cast<std::size_t>(size));
            FreeBlock();
            m_block = bigger;
            m_blockSize = grown;
            // Fresh pages are zeroed as they are first touched: a second thread does it ahead of the copying.
            warmer = std::make_unique<PageWarmer>(m_block + size, m_blockSize - size);
        }
        const uint64_t want = std::min(m_blockSize - size, uint64_t(4) << 20);
        const std::size_t got = std::fread(m_block + size, 1, static_cast<std::size_t>(want), file);
        size += got;
        if (got < want) return std::ferror(file) ? Stop::ReadError : Stop::End;
        if (progress.Cancelled()) return Stop::Cancelled;
    }
}

bool CEM3Handler::StoreDatagrams(uint64_t size, Stop stop, bool& swap, Prompt& prompt, Progress& progress) {
    // The first length word read little-endian: any bit of its top byte set means a big-endian file.
    swap = size >= 4 && m_block[3] != 0;
    // What ends the read where the bytes end.
    auto atEnd = [&](bool result) {
        if (stop == Stop::ReadError) {
            prompt.Message(kReadError);
            return false;
        }
        if (stop == Stop::NoMemory) {
            prompt.Message(kNoMemory);
            return false;
        }
        return stop == Stop::Cancelled ? false : result;
    };
    if (size == 0) return atEnd(false);

    bool result = false;
    int index = 1;
    uint64_t pos = 0;
    for (uint64_t n = 1;; ++n) {
        // A length word cut short by the end is no datagram.
        if (size - pos < 4) return atEnd(result);
        uint8_t* at = m_block + pos;
        const uint32_t length = swap ? swap32(littleU32(at)) : littleU32(at);
        const uint64_t room = size - pos - 4;
        const uint64_t held = std::min<uint64_t>(length, room);
        // The datagram the read failed (or was cancelled) in is not stored.
        if (held < length && stop != Stop::End) return atEnd(false);
        if (held >= 1 && at[em::kStx] == em::STX) {
            putLittleU32(at, length);  // the buffer's length word is in host order
            const uint8_t* buffer = at;
#ifdef DASKEL_EM_RECORDS_APART
            m_apart.emplace_back(new uint8_t[held + 4]);
            std::memcpy(m_apart.back().get(), at, static_cast<std::size_t>(held + 4));
            buffer = m_apart.back().get();
#endif
            m_records.emplace_back(buffer, index++, length, swap, held + 4);
        } else if (prompt.OkCancel(kSyncError) == Answer::Cancel) {
            return false;
        }
        result = true;
        pos += 4 + held;
        if (pos >= size) return atEnd(result);
        // Cancel keeps the datagrams stored so far; asked now and then, as asking may be slow.
        if (n % 1024 == 0 && progress.Cancelled()) return false;
    }
}

}  // namespace daskel
