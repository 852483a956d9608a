// Memory for the bytes of many records, owned as a whole and released at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace daskel {

// One record's bytes in a store: where they start and how many they are.
class RecordSpan {
public:
    RecordSpan() = default;
    RecordSpan(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const uint8_t& operator[](size_t i) const { return m_data[i]; }
    const uint8_t* begin() const { return m_data; }
    const uint8_t* end() const { return m_data + m_size; }
    const uint8_t& back() const { return m_data[m_size - 1]; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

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
    // One block for a whole regular file of `size` bytes, its records to be
    // read straight into it. Null when the memory cannot be had, and always
    // under AddressSanitizer, where records are kept apart.
    uint8_t* allocateFile(uint64_t size);
    void clear();
    // Gives back the pages of [from, end) of a block from allocateFile that no record uses.
    static void release(uint8_t* from, uint8_t* end);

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

// Faults in the pages of a fresh block on a second thread, ahead of a reader
// that fills it in order: zeroing new pages then overlaps the reader's copying
// instead of interrupting it. Stops when destroyed.
class PageWarmer {
public:
    PageWarmer(uint8_t* block, uint64_t size);
    ~PageWarmer();
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;
    // Returns once no page is being faulted in any more.
    void Stop();
    // Whether this build warms pages at all (the advice is known to its
    // headers, and records are kept in whole-file blocks).
    static bool CompiledIn();
    // Whether the running kernel refuses the advice that faults pages in
    // (asked by system call for one page, so no stand-in for madvise answers).
    static bool KernelRefuses();

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace daskel
