#include "daskel/LargeAllocator.h"

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define DASKEL_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DASKEL_PLAIN_HEAP 1
#endif
#endif

namespace daskel {

namespace {
// Blocks from this size on are mapped on their own; under AddressSanitizer
// none is, so that its checks cover these arrays too.
#ifdef DASKEL_PLAIN_HEAP
constexpr std::size_t kMappedFrom = static_cast<std::size_t>(-1);
#else
constexpr std::size_t kMappedFrom = std::size_t(1) << 20;
#endif
}  // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kMappedFrom) return ::operator new(bytes);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE);  // a hint: fewer page faults when it is taken
#endif
    return p;
}

void FreeLarge(void* p, std::size_t bytes) {
    if (bytes < kMappedFrom) ::operator delete(p);
    else munmap(p, bytes);
}

}  // namespace daskel
