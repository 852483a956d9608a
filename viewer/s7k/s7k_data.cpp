/*
 * Reads header fields of a held 7k record through a bounded reader, which covers exactly the
 * record's bytes. It also judges whether 64 header bytes look like a 7k frame: protocol 5, the
 * sync pattern, a record size past the header, and a plausible time of day.
 */
#include "s7k_data.h"

#include <cmath>

namespace daskel {

Time7k Time7k::read(const BoundedReader& r, uint64_t offset) {
    r.require(offset, 10);
    Time7k t;
    t.year = r.u16(offset);
    t.day = r.u16(offset + 2);
    t.seconds = r.f32(offset + 4);
    t.hours = r.u8(offset + 8);
    t.minutes = r.u8(offset + 9);
    return t;
}

uint32_t C7kData::GetRecordType() const {
    const BoundedReader r = reader();
    // The field is checked with has() first, so a record shorter than 36 bytes yields 0.
    return r.has(s7k::kRecordType, 4) ? r.u32(s7k::kRecordType) : 0;
}

void C7kData::GetTime(Time7k& time) const {
    const BoundedReader r = reader();
    if (r.has(s7k::kTime, 10)) time = Time7k::read(r, s7k::kTime);
}

bool C7kData::ChecksumHolds() const {
    if (!m_pBuffer || m_nLength < 4) return false;
    const uint64_t end = uint64_t(m_nLength) - 4;
    uint32_t sum = 0;
    for (uint64_t i = 0; i < end; ++i) sum += m_pBuffer[i];
    // The sum wraps in uint32_t. For example, bytes 1, 2, 3 followed by the u32 6 hold: the record
    // length is 7, end is 3, and the sum is 6.
    return sum == reader().u32(end);
}

bool IsValid7kHeader(const uint8_t header[64]) {
    const BoundedReader r(header, s7k::kHeaderSize);
    if (r.u16(s7k::kProtocolVersion) != s7k::kProtocol) return false;
    if (r.u32(s7k::kSync) != s7k::kSyncPattern) return false;
    // A record size equal to the header size fails too, since such a record would have no data
    // section.
    if (r.u32(s7k::kRecordSize) <= s7k::kHeaderSize) return false;
    // Day 0 fails, also when the whole time is zero (as some converters write it).
    const Time7k t = Time7k::read(r, s7k::kTime);
    if (t.day < 1 || t.day > 366) return false;
    // Written so that a NaN fails.
    if (!(t.seconds >= 0.0f && t.seconds < 60.0f)) return false;
    if (t.hours > 23) return false;
    if (t.minutes > 59) return false;
    return true;
}

}  // namespace daskel
