/*
 * Hands out record bytes in three ways. Large records and whole files get an anonymous mapping of
 * their own, and smaller records are carved from a shared mapped block by advancing m_free. Under
 * AddressSanitizer each record is a separate heap array instead. Every allocation is logged in
 * m_blocks with whether it was mapped, so clear can munmap or delete[] it. PageWarmer's thread
 * pre-faults a whole-file block until Stop sets its flag and joins.
 */
#include "record_store.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <new>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer is detected through GCC's macro or through Clang's feature test, and either one
// keeps records in separate heap arrays.
#define DASKEL_RECORDS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DASKEL_RECORDS_APART 1
#endif
#endif

// Pages of a whole-file block are warmed where the headers know the advice.
#if defined(MADV_POPULATE_WRITE) && !defined(DASKEL_RECORDS_APART)
#define DASKEL_WARMS_PAGES 1
#endif

namespace daskel {

namespace {

#ifndef DASKEL_RECORDS_APART
constexpr uint64_t kBlockSize = uint64_t(64) << 20;
// Records of 8 MiB or more get a mapping of their own rather than taking up a shared 64 MiB block.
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
    // A size of zero yields null, and the cap keeps the casts to size_t below from cutting a
    // value.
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
    if (size > m_left) {
        // The new block holds max(size, min(expected, 64 MiB)) bytes: a 4 KiB record with 1 MiB
        // expected gets 1 MiB, with 1 GiB expected it gets 64 MiB, and with nothing expected just
        // 4 KiB. The old block's unused tail is dropped and is freed only in clear.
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

uint8_t* RecordStore::allocateFile(uint64_t size) {
#ifdef DASKEL_RECORDS_APART
    (void)size;
    return nullptr;
#else
    if (size == 0 || size > SIZE_MAX / 2) return nullptr;
    uint8_t* block = mapBytes(static_cast<size_t>(size));
    if (block) m_blocks.push_back({block, static_cast<size_t>(size), true});
    return block;
#endif
}

void RecordStore::release(uint8_t* from, uint8_t* end) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Only pages wholly inside the range are dropped: with 4096-byte pages, [0x1010, 0x5008)
    // rounds to [0x2000, 0x5000), which is three pages, so neighbouring records keep their bytes.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) / page * page;
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

PageWarmer::PageWarmer(uint8_t* block, uint64_t size) {
#ifdef DASKEL_WARMS_PAGES
    // Small files are read before a thread would have started.
    if (size < (uint64_t(64) << 20)) return;
    try {
        m_thread = std::thread([this, block, size] {
            const uint64_t piece = uint64_t(16) << 20;
            // The block is advised in 16 MiB pieces with the flag checked between them, so Stop
            // waits for at most one madvise.
            for (uint64_t at = 0; at < size && !m_stop.load(std::memory_order_relaxed); at += piece) {
                // A kernel without this advice refuses it: the reader's own faults then do the work.
                if (madvise(block + at, static_cast<size_t>(std::min(piece, size - at)), MADV_POPULATE_WRITE) != 0)
                    break;
            }
        });
    } catch (const std::system_error&) {
        // No thread: the reader faults the pages in itself.
    }
#else
    (void)block;
    (void)size;
#endif
}

PageWarmer::~PageWarmer() { Stop(); }

bool PageWarmer::CompiledIn() {
#ifdef DASKEL_WARMS_PAGES
    return true;
#else
    return false;
#endif
}

bool PageWarmer::KernelRefuses() {
#ifdef MADV_POPULATE_WRITE
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    // Only EINVAL counts as a refusal, and a failed mmap also reports the advice as not refused.
    const bool refused = syscall(SYS_madvise, p, page, MADV_POPULATE_WRITE) != 0 && errno == EINVAL;
    munmap(p, page);
    return refused;
#else
    return true;
#endif
}

void PageWarmer::Stop() {
    m_stop.store(true, std::memory_order_relaxed);
    // The thread is joined after the flag is set, so no page is faulted once Stop returns; the
    // destructor relies on this because the thread uses this object.
    if (m_thread.joinable()) m_thread.join();
}

void RecordStore::clear() {
    for (const Block& b : m_blocks) {
        if (b.mapped) munmap(b.data, b.size);
        else delete[] b.data;
    }
    m_blocks.clear();
    // These are reset so that the next allocate maps a fresh block instead of advancing into
    // memory that is no longer mapped.
    m_free = nullptr;
    m_left = 0;
}

}  // namespace daskel
