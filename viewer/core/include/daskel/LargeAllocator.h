#pragma once
// Memory for large arrays that are filled once and read often (list rows,
// record tables). Large blocks come straight from the system and ask for huge
// pages: a million-row list then faults in a few dozen pages instead of tens
// of thousands.
#include <cstddef>
#include <new>

namespace daskel {

void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* p, std::size_t bytes);

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { FreeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const LargeAllocator<U>&) const { return false; }
};

}  // namespace daskel
