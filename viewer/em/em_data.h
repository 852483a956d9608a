// One Simrad EM datagram held whole, and the common header's layout.
#pragma once

#include <cstdint>
#include <string>

#include "bounded_reader.h"
#include "indexed_record.h"

namespace daskel {

// Offsets from the start of a datagram's buffer: a host-order length word,
// then the datagram bytes as they stand in the file.
namespace em {
constexpr uint64_t kLength = 0;
constexpr uint64_t kStx = 4;
constexpr uint64_t kType = 5;
constexpr uint64_t kModel = 6;
constexpr uint64_t kDate = 8;
constexpr uint64_t kTime = 12;
constexpr uint64_t kCounter = 16;
constexpr uint64_t kSerial = 18;
constexpr uint64_t kBody = 20;
constexpr uint64_t kInstallText = 22;

constexpr uint8_t STX = 2;
constexpr uint8_t ETX = 3;
}  // namespace em

class CEM3Data : public IndexedRecord {
public:
    CEM3Data() = default;
    CEM3Data(const uint8_t* buffer, int index, uint32_t length, bool swap, uint64_t held)
        : IndexedRecord{buffer, index}, m_nLength(length), m_bSwap(swap), m_nHeld(held) {}
    virtual ~CEM3Data() = default;
    CEM3Data(const CEM3Data&) = default;
    CEM3Data& operator=(const CEM3Data&) = default;

    uint32_t m_nLength = 0;  // the datagram's length as its length word declares it
    bool m_bSwap = false;    // the file's 16- and 32-bit fields are big-endian
    // Bytes of the buffer actually held: length + 4, or fewer when the file
    // ended inside the datagram. Every read stays below it.
    uint64_t m_nHeld = 0;

    // The buffer read in the file's byte order (the length word at offset 0 excepted).
    BoundedReader reader() const {
        return BoundedReader(m_pBuffer, m_nHeld, m_bSwap ? ByteOrder::Big : ByteOrder::Little);
    }

    // Header accessors: a field the buffer does not hold reads as 0 (the time as -1).
    uint8_t GetType() const;
    uint8_t GetStx() const;
    uint16_t GetModelNumber() const;
    int32_t GetTimeMs() const;
    // "%d:%d:%.2f" of hours, minutes and seconds; empty when the time is not held.
    std::string FormatTime() const;
    // "%d:%d:%d" of day, month and year.
    std::string FormatDate() const;
    std::string FormatCounter() const;
    std::string FormatSerial() const;

    // The list name of a type byte; "?" for a type the list does not know.
    static const char* GetTypeName(uint8_t type);
};

}  // namespace daskel
