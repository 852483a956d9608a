// Reads a whole XTF file into memory: the 1024-byte file header and an exact
// copy of every packet of the six kinds the view lists, one list per kind.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "daskel/Document.h"
#include "record_store.h"

namespace daskel {

// Sizes and kinds of the XTF framing.
constexpr uint64_t kXtfFileHeaderBytes = 1024;
constexpr uint64_t kXtfPacketHeaderBytes = 14;
constexpr uint16_t kXtfPacketMagic = 0xFACE;
constexpr int32_t kXtfPacketLimit = 32000;       // kept below this size: sonar, bathy, attitude, position
constexpr int32_t kXtfPacket7125Limit = 320000;  // kept below this size: 7125 bathy and snippet

enum XtfHeaderType : uint8_t {
    XTF_HEADER_SONAR = 0,
    XTF_HEADER_BATHY = 2,
    XTF_HEADER_ATTITUDE = 3,
    XTF_HEADER_7125_BATHY = 61,
    XTF_HEADER_7125_SNIPPET = 62,
    XTF_HEADER_POSITION = 100,
};

// The size below which a packet of this kind is kept; 0 for a kind never kept.
int32_t XtfKeptSizeLimit(uint8_t headerType);

// One stored packet: exactly its declared size in bytes, its number in bytes 6 to 9.
// The bytes live in the handler's store until Clear.
using XtfPacketCopy = RecordSpan;
using XtfPacketList = std::vector<XtfPacketCopy>;

class CXtfHandler : public FormatHandler {
public:
    CXtfHandler();
    ~CXtfHandler() override;
    CXtfHandler(const CXtfHandler&) = delete;
    CXtfHandler& operator=(const CXtfHandler&) = delete;

    // Opens `path`; when it cannot be opened, says so, returns false and keeps what it held.
    bool ReadFile(const std::string& path, Prompt& prompt, Progress& progress) override;
    // Reads the open file from its current position: header, then packets.
    void ReadPackets(std::FILE* file, Progress& progress);
    // Frees every stored packet (the lists and their bytes); the file header stays.
    void Clear() override;
    // The views' caption is the file name stored in the header, not the path on disk.
    std::string GetFilePath() const override { return GetFileName(); }
    std::string GetFileName() const;
    std::size_t RecordCount() const override;

    // Each storing operation keeps a copy of the packet in `packet` when its
    // size (bytes 10 to 13, signed) is below the kind's limit.
    void AddPositionPacket(const uint8_t* packet);
    void AddAttitudePacket(const uint8_t* packet);
    void AddBathyPacket(const uint8_t* packet);
    void AddSonarPacket(const uint8_t* packet);
    void Add7125BathyPacket(const uint8_t* packet);
    void Add7125SnippetPacket(const uint8_t* packet);

    const std::array<uint8_t, kXtfFileHeaderBytes>& fileHeader() const { return m_fileHeader; }
    const XtfPacketList& positionList() const { return m_positionList; }
    const XtfPacketList& attitudeList() const { return m_attitudeList; }
    const XtfPacketList& bathyList() const { return m_bathyList; }
    const XtfPacketList& bathy7125List() const { return m_bathy7125List; }
    const XtfPacketList& snippet7125List() const { return m_snippet7125List; }
    const XtfPacketList& sonarList() const { return m_sonarList; }

private:
    void Store(XtfPacketList& list, int32_t limit, const uint8_t* packet);
    // The list that keeps packets of this kind; null for a kind never kept.
    XtfPacketList* ListOf(uint8_t headerType);

    std::array<uint8_t, kXtfFileHeaderBytes> m_fileHeader{};
    XtfPacketList m_positionList;
    XtfPacketList m_attitudeList;
    XtfPacketList m_bathyList;
    XtfPacketList m_bathy7125List;
    XtfPacketList m_snippet7125List;
    XtfPacketList m_sonarList;
    RecordStore m_store;  // the bytes of every list's packets
};

// The signed size in bytes 10 to 13 of a packet header.
int32_t XtfPacketSize(const uint8_t* header);

}  // namespace daskel
