// CP294Data: one line of a P2/94 file, its columns and its descriptor.
#pragma once

#include <cstdint>
#include <string_view>

#include "indexed_record.h"
#include "p294_descriptors.h"

namespace daskel {

// m_pBuffer holds the line exactly as read (NUL-terminated, owned by the
// handler); m_nIndex is its 0-based position among the stored lines.
class CP294Data : public IndexedRecord {
public:
    // Fields longer than this are shown empty.
    static constexpr std::size_t kFieldLimit = 1000;

    CP294Data(const char* line, uint32_t length, int index) : m_nLength(length) {
        m_pBuffer = reinterpret_cast<const uint8_t*>(line);
        m_nIndex = index;
    }

    std::string_view Line() const { return {reinterpret_cast<const char*>(m_pBuffer), m_nLength}; }

    // The `length` columns from column `start` (from 1). A field that reaches
    // the line's last character takes the rest of the line, end-of-line
    // characters included; it is empty when that rest has kFieldLimit
    // characters or more, or when `start` lies beyond the line.
    std::string_view GetField(int start, int length) const;
    // Columns 1 to 5.
    std::string_view GetCode() const { return GetField(1, 5); }
    // atoi of columns 2 to 5; 0 when they do not begin with a number.
    int GetCodeNumber() const;
    // The descriptor of the line's code: the code itself, else the code with
    // 'x' in column 5, in column 4, in both; null when none matches or the code
    // is shorter than five characters.
    const P294Field* FindDescriptor() const;

    uint32_t m_nLength;  // characters before the NUL
};

// The descriptor of a record code, looked up as FindDescriptor does.
const P294Field* FindP294Descriptor(std::string_view code);

}  // namespace daskel
