#include "xtf_handler.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "daskel/Format.h"

namespace daskel {
namespace {

constexpr std::size_t kWorkBufferBytes = 63000;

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
    list.emplace_back(packet, packet + size);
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
    ReadPackets(file, progress);
    std::fclose(file);
    return true;
}

void CXtfHandler::ReadPackets(std::FILE* file, Progress& progress) {
    // A file shorter than the header leaves the rest zero, never an earlier file's bytes.
    m_fileHeader.fill(0);
    std::fread(m_fileHeader.data(), 1, m_fileHeader.size(), file);
    Clear();

    // Only packets that can be kept are buffered whole, so the buffer stays
    // below the largest limit; every other packet is read over in pieces.
    std::vector<uint8_t> work(kWorkBufferBytes);
    uint32_t number = 1;
    while (!std::feof(file) && !progress.Cancelled()) {
        if (std::fread(work.data(), 1, kXtfPacketHeaderBytes, file) != kXtfPacketHeaderBytes) break;
        const uint16_t magic = static_cast<uint16_t>(work[0] | work[1] << 8);
        if (magic != kXtfPacketMagic) break;
        const int32_t size = XtfPacketSize(work.data());
        // A size that does not even cover the header frames nothing after it.
        if (size < static_cast<int32_t>(kXtfPacketHeaderBytes)) break;
        const uint8_t kind = work[2];
        const uint64_t body = static_cast<uint64_t>(size) - kXtfPacketHeaderBytes;
        const bool kept = size < XtfKeptSizeLimit(kind);

        uint64_t got = 0;
        if (kept) {
            if (work.size() < static_cast<std::size_t>(size)) work.resize(static_cast<std::size_t>(size));
            got = std::fread(work.data() + kXtfPacketHeaderBytes, 1, body, file);
            // A packet cut short by the end of the file is kept at its declared size, its tail zero.
            std::fill(work.begin() + static_cast<std::ptrdiff_t>(kXtfPacketHeaderBytes + got),
                      work.begin() + size, uint8_t{0});
        } else {
            while (got < body) {
                const std::size_t piece = static_cast<std::size_t>(std::min<uint64_t>(body - got, work.size()));
                const std::size_t n = std::fread(work.data(), 1, piece, file);
                got += n;
                if (n < piece) break;
            }
        }
        if (got > 0) {
            work[6] = static_cast<uint8_t>(number);
            work[7] = static_cast<uint8_t>(number >> 8);
            work[8] = static_cast<uint8_t>(number >> 16);
            work[9] = static_cast<uint8_t>(number >> 24);
            ++number;
            if (kept) {
                switch (kind) {
                    case XTF_HEADER_SONAR: AddSonarPacket(work.data()); break;
                    case XTF_HEADER_BATHY: AddBathyPacket(work.data()); break;
                    case XTF_HEADER_ATTITUDE: AddAttitudePacket(work.data()); break;
                    case XTF_HEADER_7125_BATHY: Add7125BathyPacket(work.data()); break;
                    case XTF_HEADER_7125_SNIPPET: Add7125SnippetPacket(work.data()); break;
                    case XTF_HEADER_POSITION: AddPositionPacket(work.data()); break;
                    default: break;
                }
            }
        }
    }
}

}  // namespace daskel
