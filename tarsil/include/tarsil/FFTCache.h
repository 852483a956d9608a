#pragma once
// The process-wide cache of FFT objects, one per transform length. It keeps
// at most 256 objects; the oldest created leaves first, and a hit does not
// make an entry newer. Not thread-safe.

#include "tarsil/FFT.h"

#include <cstddef>
#include <map>

namespace Tarsil {

class FFTCache {
public:
    struct Entry {
        int length;
        FFT* fft;
        Entry* newer;
        Entry* older;
    };

    explicit FFTCache(std::size_t capacity = 256);
    ~FFTCache();
    FFTCache(const FFTCache&) = delete;
    FFTCache& operator=(const FFTCache&) = delete;

    // The object for a length, created and initialised on a miss; it
    // belongs to the cache.
    FFT* Get(int length);
    void Insert(int length, FFT* fft);
    bool Erase(int length);
    void Unlink(Entry* entry);
    // Deletes the oldest entries until at most count remain.
    void Trim(std::size_t count);
    void Clear();

    std::size_t size() const { return count; }
    bool contains(int length) const { return map.count(length) != 0; }
    // FFT objects this cache has created in Get: lets a test see hits and misses.
    unsigned long created() const { return nCreated; }

private:
    std::map<int, Entry> map;
    Entry* newest = nullptr;
    Entry* oldest = nullptr;
    std::size_t count = 0;
    std::size_t capacity;
    unsigned long nCreated = 0;
};

// The library's one cache, used by conv2Complex and pulseCompression.
extern FFTCache fftCache;

}  // namespace Tarsil
