/*
 * Hands out exact spans of record bytes and releases them all together in clear. Outside
 * AddressSanitizer, records under 8 MiB are carved one after another from a shared anonymous
 * mapping, whose unused tail is tracked by m_free and m_left. Records of 8 MiB or more get a
 * mapping of their own. Under the sanitizer, each record is a separate heap array instead. Every
 * block is listed in m_blocks with a flag saying whether it was mapped, and clear uses that flag
 * to choose munmap or delete[].
 */
#include "record_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DASKEL_RECORDS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DASKEL_RECORDS_APART 1
#endif
#endif

namespace daskel {

namespace {

#ifndef DASKEL_RECORDS_APART
constexpr uint64_t kBlockSize = uint64_t(64) << 20;
constexpr uint64_t kOwnBlockFrom = uint64_t(8) << 20;

uint8_t* mapBytes(size_t size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE);  // a hint: fewer page faults when it is taken
#endif
    return static_cast<uint8_t*>(p);
}
#endif

}  // namespace

uint8_t* RecordStore::allocate(uint64_t size, uint64_t expected) {
    // Zero is refused, and so is anything above SIZE_MAX / 2, which keeps the size_t casts below
    // exact.
    if (size == 0 || size > SIZE_MAX / 2) return nullptr;
#ifdef DASKEL_RECORDS_APART
    (void)expected;
    uint8_t* own = new (std::nothrow) uint8_t[size];
    if (own) m_blocks.push_back({own, static_cast<size_t>(size), false});
    return own;
#else
    if (size >= kOwnBlockFrom) {
        uint8_t* own = mapBytes(static_cast<size_t>(size));
        if (own) m_blocks.push_back({own, static_cast<size_t>(size), true});
        return own;
    }
    // When the tail is too short, the bytes left in the old block are abandoned and a new block
    // becomes the tail.
    if (size > m_left) {
        // The block is at least `size` and otherwise the expected rest of the file, capped at 64
        // MiB. For example, 100 bytes with 5 MiB expected maps 5 MiB, while 100 bytes with 1 GiB
        // expected maps 64 MiB.
        const size_t blockSize = static_cast<size_t>(std::max(size, std::min(expected, kBlockSize)));
        uint8_t* block = mapBytes(blockSize);
        if (!block) return nullptr;
        m_blocks.push_back({block, blockSize, true});
        m_free = block;
        m_left = blockSize;
    }
    uint8_t* p = m_free;
    m_free += size;
    m_left -= static_cast<size_t>(size);
    return p;
#endif
}

void RecordStore::clear() {
    for (const Block& b : m_blocks) {
        if (b.mapped) munmap(b.data, b.size);
        else delete[] b.data;
    }
    m_blocks.clear();
    m_free = nullptr;
    m_left = 0;
}

}  // namespace daskel
