#include "xtf_handler.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "daskel/Format.h"

namespace daskel {
namespace {

constexpr std::size_t kWorkBufferBytes = 63000;
// Sizes a new block of the store when the bytes still to come are unknown.
constexpr uint64_t kUnknownRest = uint64_t(1) << 20;

uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

int32_t XtfPacketSize(const uint8_t* header) { return static_cast<int32_t>(LoadU32(header + 10)); }

int32_t XtfKeptSizeLimit(uint8_t headerType) {
    switch (headerType) {
        case XTF_HEADER_SONAR:
        case XTF_HEADER_BATHY:
        case XTF_HEADER_ATTITUDE:
        case XTF_HEADER_POSITION: return kXtfPacketLimit;
        case XTF_HEADER_7125_BATHY:
        case XTF_HEADER_7125_SNIPPET: return kXtfPacket7125Limit;
        default: return 0;
    }
}

CXtfHandler::CXtfHandler() = default;

CXtfHandler::~CXtfHandler() { Clear(); }

void CXtfHandler::Clear() {
    for (XtfPacketList* list : {&m_positionList, &m_attitudeList, &m_bathyList, &m_bathy7125List,
                                &m_snippet7125List, &m_sonarList}) {
        list->clear();
        list->shrink_to_fit();
    }
    m_store.clear();
}

std::string CXtfHandler::GetFileName() const {
    const char* name = reinterpret_cast<const char*>(m_fileHeader.data() + 100);
    const void* zero = std::memchr(name, 0, 64);
    return std::string(name, zero ? static_cast<const char*>(zero) - name : 64);
}

std::size_t CXtfHandler::RecordCount() const {
    return m_positionList.size() + m_attitudeList.size() + m_bathyList.size() + m_bathy7125List.size() +
           m_snippet7125List.size() + m_sonarList.size();
}

void CXtfHandler::Store(XtfPacketList& list, int32_t limit, const uint8_t* packet) {
    const int32_t size = XtfPacketSize(packet);
    if (size < static_cast<int32_t>(kXtfPacketHeaderBytes) || size >= limit) return;
    uint8_t* bytes = m_store.allocate(static_cast<uint64_t>(size), kUnknownRest);
    if (!bytes) throw std::bad_alloc();
    std::memcpy(bytes, packet, static_cast<std::size_t>(size));
    list.emplace_back(bytes, static_cast<std::size_t>(size));
}

XtfPacketList* CXtfHandler::ListOf(uint8_t headerType) {
    switch (headerType) {
        case XTF_HEADER_SONAR: return &m_sonarList;
        case XTF_HEADER_BATHY: return &m_bathyList;
        case XTF_HEADER_ATTITUDE: return &m_attitudeList;
        case XTF_HEADER_7125_BATHY: return &m_bathy7125List;
        case XTF_HEADER_7125_SNIPPET: return &m_snippet7125List;
        case XTF_HEADER_POSITION: return &m_positionList;
        default: return nullptr;
    }
}

void CXtfHandler::AddPositionPacket(const uint8_t* packet) { Store(m_positionList, kXtfPacketLimit, packet); }
void CXtfHandler::AddAttitudePacket(const uint8_t* packet) { Store(m_attitudeList, kXtfPacketLimit, packet); }
void CXtfHandler::AddBathyPacket(const uint8_t* packet) { Store(m_bathyList, kXtfPacketLimit, packet); }
void CXtfHandler::AddSonarPacket(const uint8_t* packet) { Store(m_sonarList, kXtfPacketLimit, packet); }
void CXtfHandler::Add7125BathyPacket(const uint8_t* packet) { Store(m_bathy7125List, kXtfPacket7125Limit, packet); }
void CXtfHandler::Add7125SnippetPacket(const uint8_t* packet) {
    Store(m_snippet7125List, kXtfPacket7125Limit, packet);
}

bool CXtfHandler::ReadFile(const std::string& path, Prompt& prompt, Progress& progress) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A folder opens for reading here but holds no file: it cannot be opened either.
    struct stat st;
    if (file && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        prompt.Message(Format("ERRROR: Unable to open file - %s\n", path.c_str()), MessageIcon::Exclamation);
        return false;
    }
    // Most packets are small: one large stream buffer saves a system call per few packets.
    const std::size_t bufferSize = std::size_t(1) << 20;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
    if (buffer) std::setvbuf(file, buffer.get(), _IOFBF, bufferSize);
    ReadPackets(file, progress);
    std::fclose(file);
    return true;
}

void CXtfHandler::ReadPackets(std::FILE* file, Progress& progress) {
    // A file shorter than the header leaves the rest zero, never an earlier file's bytes.
    m_fileHeader.fill(0);
    std::fread(m_fileHeader.data(), 1, m_fileHeader.size(), file);
    Clear();

    // What is left of a regular file sizes the store's blocks; unknown for a stream.
    int64_t rest = -1;
    struct stat st;
    const int fd = fileno(file);
    const off_t start = fd >= 0 ? ftello(file) : -1;
    if (start >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        rest = std::max<int64_t>(static_cast<int64_t>(st.st_size) - static_cast<int64_t>(start), 0);

    // A kept packet is read straight into the store, at its declared size, which the kind's
    // limit bounds; every other packet is read over in pieces, whatever size it claims.
    std::vector<uint8_t> work;
    uint8_t header[kXtfPacketHeaderBytes];
    uint64_t consumed = 0;
    uint32_t number = 1;
    while (!std::feof(file) && !progress.Cancelled()) {
        if (std::fread(header, 1, kXtfPacketHeaderBytes, file) != kXtfPacketHeaderBytes) break;
        consumed += kXtfPacketHeaderBytes;
        const uint16_t magic = static_cast<uint16_t>(header[0] | header[1] << 8);
        if (magic != kXtfPacketMagic) break;
        const int32_t size = XtfPacketSize(header);
        // A size that does not even cover the header frames nothing after it.
        if (size < static_cast<int32_t>(kXtfPacketHeaderBytes)) break;
        const uint8_t kind = header[2];
        const uint64_t body = static_cast<uint64_t>(size) - kXtfPacketHeaderBytes;
        XtfPacketList* list = size < XtfKeptSizeLimit(kind) ? ListOf(kind) : nullptr;

        uint64_t got = 0;
        uint8_t* bytes = nullptr;
        if (list) {
            const uint64_t left = rest >= 0 && static_cast<uint64_t>(rest) > consumed
                                      ? static_cast<uint64_t>(rest) - consumed + kXtfPacketHeaderBytes
                                      : 0;
            bytes = m_store.allocate(static_cast<uint64_t>(size), rest >= 0 ? left : kUnknownRest);
            // No memory for the packet: the read stops, the packets before it stay.
            if (!bytes) break;
            std::memcpy(bytes, header, kXtfPacketHeaderBytes);
            got = std::fread(bytes + kXtfPacketHeaderBytes, 1, static_cast<std::size_t>(body), file);
            // A packet cut short by the end of the file is kept at its declared size, its tail zero.
            std::memset(bytes + kXtfPacketHeaderBytes + got, 0, static_cast<std::size_t>(body - got));
        } else {
            if (work.empty()) work.resize(kWorkBufferBytes);
            while (got < body) {
                const std::size_t piece = static_cast<std::size_t>(std::min<uint64_t>(body - got, work.size()));
                const std::size_t n = std::fread(work.data(), 1, piece, file);
                got += n;
                if (n < piece) break;
            }
        }
        consumed += got;
        if (got > 0) {
            if (bytes) {
                bytes[6] = static_cast<uint8_t>(number);
                bytes[7] = static_cast<uint8_t>(number >> 8);
                bytes[8] = static_cast<uint8_t>(number >> 16);
                bytes[9] = static_cast<uint8_t>(number >> 24);
                list->emplace_back(bytes, static_cast<std::size_t>(size));
            }
            ++number;
        }
    }
}

}  // namespace daskel
