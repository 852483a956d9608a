// Typed reads (little-endian unless told) of one record's bytes, each checked against the
// bytes held. Every offset is 64-bit so that values taken from a file cannot
// wrap. A read that does not lie wholly inside throws RecordEnds: a display
// catches it once, after the rows it already wrote, and adds one note line.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace daskel {

// Thrown by BoundedReader when a field reaches past the bytes held.
struct RecordEnds {
    uint64_t held;    // bytes the record holds
    uint64_t offset;  // offset of the field that did not fit
    uint64_t width;   // its width in bytes
};

// The note line that ends a display cut short by RecordEnds.
std::string recordEndsNote(const RecordEnds& e);

// Byte order of the multi-byte fields (7k and XTF are little-endian; an EM
// file may be either).
enum class ByteOrder { Little, Big };

class BoundedReader {
public:
    BoundedReader(const uint8_t* data, uint64_t size, ByteOrder order = ByteOrder::Little)
        : m_data(data), m_size(data ? size : 0), m_big(order == ByteOrder::Big) {}

    uint64_t size() const { return m_size; }
    const uint8_t* data() const { return m_data; }

    // True when [offset, offset + width) lies wholly inside the bytes held.
    bool has(uint64_t offset, uint64_t width) const {
        return offset <= m_size && width <= m_size - offset;
    }

    uint8_t u8(uint64_t offset) const { return load<uint8_t>(offset); }
    uint16_t u16(uint64_t offset) const { return load<uint16_t>(offset); }
    uint32_t u32(uint64_t offset) const { return load<uint32_t>(offset); }
    uint64_t u64(uint64_t offset) const { return load<uint64_t>(offset); }
    int8_t i8(uint64_t offset) const { return static_cast<int8_t>(u8(offset)); }
    int16_t i16(uint64_t offset) const { return static_cast<int16_t>(u16(offset)); }
    int32_t i32(uint64_t offset) const { return static_cast<int32_t>(u32(offset)); }
    int64_t i64(uint64_t offset) const { return static_cast<int64_t>(u64(offset)); }
    float f32(uint64_t offset) const {
        const uint32_t bits = u32(offset);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64(uint64_t offset) const {
        const uint64_t bits = u64(offset);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    // A fixed-width text field: the whole field must be held; the text runs
    // up to its first zero byte and never past the field.
    std::string text(uint64_t offset, uint64_t width) const {
        require(offset, width);
        const char* p = reinterpret_cast<const char*>(m_data + offset);
        const void* zero = width ? std::memchr(p, 0, width) : nullptr;
        return std::string(p, zero ? static_cast<const char*>(zero) - p : width);
    }

    // Throws RecordEnds unless [offset, offset + width) is held.
    void require(uint64_t offset, uint64_t width) const {
        if (!has(offset, width)) throw RecordEnds{m_size, offset, width};
    }

    // Row budget of a table of `count` rows, row i reading the rowBytes bytes
    // at offset + i * rowBytes: count when every row is held, else the rows
    // held plus one, whose read then ends the display. A loop over the result
    // therefore never runs longer than the record could hold.
    uint64_t rows(uint64_t count, uint64_t offset, uint64_t rowBytes) const {
        if (rowBytes == 0) rowBytes = 1;
        const uint64_t room = offset <= m_size ? m_size - offset : 0;
        const uint64_t held = room / rowBytes;
        return count <= held ? count : held + 1;
    }

private:
    template <typename T>
    T load(uint64_t offset) const {
        require(offset, sizeof(T));
        T v = 0;
        for (unsigned i = 0; i < sizeof(T); ++i) {
            const unsigned shift = 8 * (m_big ? sizeof(T) - 1 - i : i);
            v |= static_cast<T>(static_cast<T>(m_data[offset + i]) << shift);
        }
        return v;
    }

    const uint8_t* m_data;
    uint64_t m_size;
    bool m_big;
};

inline std::string recordEndsNote(const RecordEnds& e) {
    return "-- record ends after " + std::to_string(e.held) + " bytes --";
}

}  // namespace daskel
