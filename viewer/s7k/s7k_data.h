// One Reson 7k record held whole, and the frame header's layout.
#pragma once

#include <cstdint>

#include "bounded_reader.h"
#include "indexed_record.h"

namespace daskel {

// Offsets of the 64-byte frame header fields, from the record's first byte.
namespace s7k {
constexpr uint64_t kHeaderSize = 64;
constexpr uint64_t kProtocolVersion = 0;
constexpr uint64_t kOffsetToData = 2;
constexpr uint64_t kSync = 4;
constexpr uint64_t kRecordSize = 8;
constexpr uint64_t kOptionalDataOffset = 12;
constexpr uint64_t kOptionalDataId = 16;
constexpr uint64_t kTime = 20;
constexpr uint64_t kDataFormatVersion = 30;
constexpr uint64_t kRecordType = 32;
constexpr uint64_t kDeviceId = 36;
constexpr uint64_t kReserved40 = 40;
constexpr uint64_t kSystemEnum = 42;
constexpr uint64_t kRecordCounter = 44;
constexpr uint64_t kFlags = 48;
constexpr uint64_t kReserved50 = 50;
constexpr uint64_t kReserved52 = 52;
constexpr uint64_t kTotalFragments = 56;
constexpr uint64_t kFragmentNumber = 60;
constexpr uint64_t kDataSection = 64;

constexpr uint16_t kProtocol = 5;
constexpr uint32_t kSyncPattern = 0x0000FFFF;
}  // namespace s7k

// The 10-byte time of a 7k record.
struct Time7k {
    uint16_t year = 0;
    uint16_t day = 0;
    float seconds = 0.0f;
    uint8_t hours = 0;
    uint8_t minutes = 0;

    // Reads the 10 bytes at `offset`; throws RecordEnds when they are not held.
    static Time7k read(const BoundedReader& r, uint64_t offset);
};

// One whole record. The bytes belong to whoever made the record (the handler,
// or a caller wrapping bytes held elsewhere); this object never frees them.
class C7kData : public IndexedRecord {
public:
    C7kData() = default;
    C7kData(const uint8_t* buffer, int index, uint32_t length) : IndexedRecord{buffer, index}, m_nLength(length) {}
    virtual ~C7kData() = default;
    C7kData(const C7kData&) = default;
    C7kData& operator=(const C7kData&) = default;

    uint32_t m_nLength = 0;  // record size; m_pBuffer holds exactly these bytes

    BoundedReader reader() const { return BoundedReader(m_pBuffer, m_nLength); }

    // The record type at offset 32; 0 when the record holds no such field.
    uint32_t GetRecordType() const;
    // Fills `time` from offset 20; leaves it unchanged when the record holds no time.
    void GetTime(Time7k& time) const;
    // The checksum rule: the u32 in the last four bytes equals the byte sum of
    // everything before them, modulo 2^32. False when the record is too short to carry one.
    bool ChecksumHolds() const;
};

// Tests of one frame header in the reader's order; true when all pass.
bool IsValid7kHeader(const uint8_t header[64]);

}  // namespace daskel
