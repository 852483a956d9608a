/*
 * Keeps each cached FFT in a std::map node keyed by length, and links the nodes from newest to
 * oldest. Map nodes never move, so the list pointers stay valid across inserts and erases. Unlink
 * is the one path by which an entry leaves and its FFT is deleted.
 */
#include "tarsil/FFTCache.h"

namespace Tarsil {

FFTCache fftCache;

FFTCache::FFTCache(std::size_t cap) : capacity(cap) {}

FFTCache::~FFTCache()
{
    Clear();
}

FFT* FFTCache::Get(int length)
{
    const auto it = map.find(length);
    if (it != map.end())
        return it->second.fft;  // a hit keeps the entry's place
    FFT* fft = new FFT;
    ++nCreated;
    fft->initialize(length);  // a failed object transforms nothing
    Insert(length, fft);
    return fft;
}

void FFTCache::Insert(int length, FFT* fft)
{
    Erase(length);
    // Evicts before adding, so for a capacity c >= 1 at most c entries remain. With capacity 0 the
    // cache is emptied and then holds the new entry alone.
    Trim(capacity > 0 ? capacity - 1 : 0);
    Entry& e = map[length];
    e = Entry{length, fft, nullptr, newest};
    if (newest)
        newest->newer = &e;
    newest = &e;
    if (!oldest)
        oldest = &e;
    ++count;
}

bool FFTCache::Erase(int length)
{
    const auto it = map.find(length);
    if (it == map.end())
        return false;
    Unlink(&it->second);
    return true;
}

void FFTCache::Unlink(Entry* e)
{
    if (e->newer)
        e->newer->older = e->older;
    if (e->older)
        e->older->newer = e->newer;
    if (newest == e)
        newest = e->older;
    if (oldest == e)
        oldest = e->newer;
    // Read out first, because map.erase destroys the entry that holds them.
    FFT* fft = e->fft;
    const int length = e->length;
    map.erase(length);  // e is gone from here on
    --count;
    delete fft;
}

void FFTCache::Trim(std::size_t keep)
{
    while (count > keep && oldest)
        Unlink(oldest);
}

void FFTCache::Clear()
{
    // Deletes every FFT by walking the list, then drops all the nodes at once.
    for (Entry* e = newest; e; e = e->older)
        delete e->fft;
    map.clear();
    newest = oldest = nullptr;
    count = 0;
}

}  // namespace Tarsil
