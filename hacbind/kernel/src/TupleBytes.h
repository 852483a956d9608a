#pragma once
// Little-endian field access inside one tuple held whole in memory. Callers
// check offsets against the tuple's size first.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hacread {

inline std::uint16_t u16(const std::uint8_t* p, std::size_t off)
{
    return static_cast<std::uint16_t>(p[off] | (p[off + 1] << 8));
}
inline std::int16_t i16(const std::uint8_t* p, std::size_t off)
{
    return static_cast<std::int16_t>(u16(p, off));
}
inline std::uint32_t u32(const std::uint8_t* p, std::size_t off)
{
    return static_cast<std::uint32_t>(p[off]) | (static_cast<std::uint32_t>(p[off + 1]) << 8) |
           (static_cast<std::uint32_t>(p[off + 2]) << 16) | (static_cast<std::uint32_t>(p[off + 3]) << 24);
}
inline std::int32_t i32(const std::uint8_t* p, std::size_t off)
{
    return static_cast<std::int32_t>(u32(p, off));
}
// A fixed-width text field: up to len bytes, stopped at the first NUL,
// copied NUL-terminated into dst of dstSize bytes.
inline void text(const std::uint8_t* p, std::size_t off, std::size_t len, char* dst, std::size_t dstSize)
{
    std::size_t n = 0;
    while (n < len && n + 1 < dstSize && p[off + n] != 0) {
        dst[n] = static_cast<char>(p[off + n]);
        ++n;
    }
    dst[n] = '\0';
}

// Tuple types read by the kernel.
enum TupleType : std::uint16_t {
    kPosition = 20,
    kEk60Sounder = 210,
    kGenericSounder = 901,
    kEk60Channel = 2100,
    kSingleTargetParameter = 4000,
    kGenericChannel = 9001,
    kPingU16 = 10030,
    kPingU16Angles = 10031,
    kPingC16 = 10040,
    kSingleTarget = 10090,
    kAttitude = 10140,
    kEndOfFile = 65534,
    kSignature = 65535,
};

// Smallest size field (data + attribute) that holds the fixed fields read.
inline std::uint32_t minimumSize(std::uint16_t type)
{
    switch (type) {
    case kPosition: return 26;
    case kEk60Sounder: return 58;
    case kGenericSounder: return 118;
    case kEk60Channel: return 258;
    case kSingleTargetParameter: return 24;
    case kGenericChannel: return 106;
    case kPingU16: return 22;
    case kPingU16Angles: return 22;
    case kPingC16: return 26;
    case kSingleTarget: return 34;
    case kAttitude: return 22;
    case kEndOfFile: return 12;
    case kSignature: return 14;
    default: return 4;
    }
}

inline bool isPing(std::uint16_t type) { return type == kPingU16 || type == kPingU16Angles || type == kPingC16; }

// Samples kept per channel and ping: the U-16 tuples cannot address more.
constexpr std::size_t kMaxSamplesPerPing = 65536;

}  // namespace hacread
