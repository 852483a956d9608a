// Memory for the bytes of many records, owned as a whole and released at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace daskel {

// Small records share large blocks (few page faults, no per-record heap
// header); each record still gets its own exact span of bytes. Under
// AddressSanitizer every record gets its own allocation, so that a read past
// a record is caught.
class RecordStore {
public:
    RecordStore() = default;
    ~RecordStore() { clear(); }
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // `size` bytes for one record; `expected` is how many more bytes of
    // records are likely to follow (the rest of the file), which sizes a new
    // block. Null when the memory cannot be had.
    uint8_t* allocate(uint64_t size, uint64_t expected);
    void clear();

private:
    struct Block {
        uint8_t* data;
        size_t size;
        bool mapped;
    };
    std::vector<Block> m_blocks;
    uint8_t* m_free = nullptr;  // unused tail of the last shared block
    size_t m_left = 0;
};

}  // namespace daskel
