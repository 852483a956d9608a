// Memory the kernel takes for small hand-made files: it follows the bytes of
// the file, whatever sample numbers, runs or channel counts the tuples claim.
// A counting allocator measures the peak of the live C++ allocations.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "KernelTestSupport.h"

namespace {

std::atomic<std::uint64_t> g_live{0};
std::atomic<std::uint64_t> g_peak{0};

// Each block carries its size in a 16-byte header (keeps the alignment of new).
constexpr std::size_t kHeader = 16;

void* countedAlloc(std::size_t n)
{
    void* p = std::malloc(n + kHeader);
    if (!p)
        return nullptr;
    *static_cast<std::size_t*>(p) = n;
    const std::uint64_t live = g_live.fetch_add(n) + n;
    std::uint64_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(p) + kHeader;
}

void countedFree(void* p)
{
    if (!p)
        return;
    void* block = static_cast<char*>(p) - kHeader;
    g_live.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t n)
{
    if (void* p = countedAlloc(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedFree(p); }

using namespace kerneltest;
using namespace hacfixture;

namespace {

struct MemoryCase {
    const char* name;
    Bytes file;
    std::uint64_t limit;  // the kernel's memory limit while it is read
};

void add(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }

// Many EK60 channels, each with one ping whose only sample is number 65535.
Bytes farSamplesOfManyChannels(int channels)
{
    Bytes f = signature();
    add(f, ek60Sounder(60, static_cast<std::uint16_t>(channels), 1500.0));
    for (int c = 0; c < channels; ++c)
        add(f, ek60Channel({static_cast<std::uint16_t>(c + 1), 60, "GPT", 256e-6, 0, 38000, 5.0, 0, 7.0}));
    for (int c = 0; c < channels; ++c)
        add(f, pingU16({100, 0}, static_cast<std::uint16_t>(c + 1), 1, 0, {{65535, -100}}));
    add(f, endOfFile({200, 0}));
    return f;
}

// Many EK60 channels and many one-sample pings, each on one channel.
Bytes manyPingsOfOneChannel(int channels, int pings)
{
    Bytes f = signature();
    add(f, ek60Sounder(61, static_cast<std::uint16_t>(channels), 1500.0));
    for (int c = 0; c < channels; ++c)
        add(f, ek60Channel({static_cast<std::uint16_t>(c + 1), 61, "GPT", 256e-6, 0, 38000, 5.0, 0, 7.0}));
    for (int p = 1; p <= pings; ++p)
        add(f, pingU16({static_cast<std::uint32_t>(100 + p), 0}, static_cast<std::uint16_t>(p % channels + 1),
                       static_cast<std::uint32_t>(p), 0, {{0, -100}}));
    add(f, endOfFile({20000, 0}));
    return f;
}

// One ping of two 32768-sample zero runs per beam, then many short pings.
Bytes oneLongPingThenShortOnes(int beams, int pings)
{
    Bytes f = signature();
    add(f, genericSounder(62, static_cast<std::uint16_t>(beams), 1500.0));
    for (int c = 0; c < beams; ++c)
        add(f, genericChannel({static_cast<std::uint16_t>(c + 1), 62, 0.1, 100000, 0, 1, 0}));
    for (int p = 1; p <= pings; ++p)
        for (int c = 0; c < beams; ++c) {
            const std::vector<std::uint16_t> entries =
                p == 1 ? std::vector<std::uint16_t>{c16Zeros(32768), c16Zeros(32768)}
                       : std::vector<std::uint16_t>{c16Value(-100), c16Value(-200)};
            add(f, pingC16({static_cast<std::uint32_t>(100 + p), 0}, static_cast<std::uint16_t>(c + 1),
                           static_cast<std::uint32_t>(p), 0, entries, 2));
        }
    add(f, endOfFile({20000, 0}));
    return f;
}

TEST(KernelMemory, PeakFollowsTheFileSize)
{
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    const MemoryCase cases[] = {
        // Far sample numbers of every channel: the grids they ask for go far
        // past the limit, which holds them.
        {"far samples of 6000 channels", farSamplesOfManyChannels(6000), 32 * kMiB},
        // Per-fan structures only for the one channel with data.
        {"10000 pings of 2000 channels", manyPingsOfOneChannel(2000, 10000), PingFanContainer::kDefaultMemoryLimit},
        // A long first ping leaves the later grids as short as their pings.
        {"one long ping, then short ones", oneLongPingThenShortOnes(4, 1500), PingFanContainer::kDefaultMemoryLimit},
    };
    // What the kernel may hold besides its limit: a small multiple of the
    // file (definitions, fans, the ping index) and a fixed allowance.
    constexpr std::uint64_t kPerFileByte = 16;
    constexpr std::uint64_t kAllowance = 8 * kMiB;
    for (const MemoryCase& c : cases) {
        const std::string path = fixture("memory.hac");
        ASSERT_TRUE(writeFile(path, c.file));
        recordLog();
        setChunk(100000);
        fans().SetMemoryLimit(c.limit);
        open(fixture("multibeam.hac"));  // drop what an earlier case left
        fans().RemoveAllFan();
        const std::uint64_t base = g_live.load();
        g_peak.store(base);
        open(path);
        readAll();
        const std::uint64_t peak = g_peak.load() - base;
        const std::uint64_t fixedPart = c.limit == PingFanContainer::kDefaultMemoryLimit ? 0 : c.limit;
        const std::uint64_t bound = kPerFileByte * c.file.size() + kAllowance + fixedPart;
        std::printf("%s: file %zu bytes, peak %llu bytes\n", c.name, c.file.size(), static_cast<unsigned long long>(peak));
        EXPECT_LE(peak, bound) << c.name << ": " << c.file.size() << " bytes of file, peak " << peak;
        EXPECT_LE(fans().GetHeldBytes(), c.limit) << c.name;
        EXPECT_GT(fans().GetNbFan(), 0u) << c.name;
        // Every fan's grids are part of what it holds.
        std::uint64_t held = 0;
        for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i)
            held += fanAt(i)->GetByteCount();
        EXPECT_EQ(held, fans().GetHeldBytes()) << c.name;
        fans().RemoveAllFan();
    }
    fans().SetMemoryLimit(PingFanContainer::kDefaultMemoryLimit);
}

// The limit cuts the far samples' grids with a warning, never silently.
TEST(KernelMemory, DataCutByTheLimitIsReported)
{
    const std::string path = fixture("memory.hac");
    ASSERT_TRUE(writeFile(path, farSamplesOfManyChannels(200)));
    recordLog();
    setChunk(100);
    fans().SetMemoryLimit(std::uint64_t(4) << 20);
    open(path);
    readAll();
    fans().SetMemoryLimit(PingFanContainer::kDefaultMemoryLimit);
    ASSERT_EQ(fans().GetNbFan(), 1u);
    EXPECT_TRUE(log().anyWarningHas("HAC ping 1 of sounder 60 cut to 0 samples per beam: the ping fans held fill "
                                    "the kernel's memory"));
    PingFan* f = fanAt(0);
    EXPECT_EQ(f->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude()->GetInnerCount(), 65536u);
    EXPECT_EQ(f->GetMemorySet()->GetMemoryStruct(199), nullptr);
    EXPECT_EQ(f->GetBeamData(199)->m_sampleCount, 65536u) << "beam data keeps what the ping claimed";
    fans().RemoveAllFan();
}

}  // namespace
