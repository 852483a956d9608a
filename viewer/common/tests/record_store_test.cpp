// The page warmer against the reader that fills its block: every byte the
// reader wrote is kept, whether the warmer runs to its end, is stopped
// midway or at once. Built with SONAR_TSAN it runs under ThreadSanitizer.
// Skipped where no page is warmed: a build without the warmer (the sanitizer
// build) or a kernel that refuses the advice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "record_store.h"

using daskel::PageWarmer;
using daskel::RecordStore;

namespace {

// Large enough that the warmer starts its thread.
constexpr uint64_t kSize = (uint64_t(64) << 20) + 12345;
constexpr uint64_t kPiece = uint64_t(1) << 20;

// Every piece of the block holds one fixed pattern, its first bytes replaced by its number.
const std::vector<uint8_t>& pattern() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(kPiece);
        for (uint64_t i = 0; i < kPiece; ++i) b[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
        return b;
    }();
    return bytes;
}

// Fills the block piece by piece, as the readers do, stopping the warmer at stopAt.
void fill(uint8_t* block, PageWarmer& warmer, uint64_t stopAt) {
    for (uint64_t at = 0; at < kSize; at += kPiece) {
        if (at >= stopAt) warmer.Stop();
        const uint64_t number = at / kPiece;
        std::memcpy(block + at, pattern().data(), std::min(kPiece, kSize - at));
        std::memcpy(block + at, &number, sizeof number);
    }
}

uint64_t wrongPieces(const uint8_t* block) {
    uint64_t wrong = 0;
    for (uint64_t at = 0; at < kSize; at += kPiece) {
        const uint64_t number = at / kPiece;
        const uint64_t n = std::min(kPiece, kSize - at);
        wrong += std::memcmp(block + at, &number, sizeof number) != 0 ||
                 std::memcmp(block + at + sizeof number, pattern().data() + sizeof number, n - sizeof number) != 0;
    }
    return wrong;
}

}  // namespace

TEST(PageWarmer, ReaderFillingTheBlockKeepsEveryByte) {
    // The conditions of this test: pages warmed by this build and the kernel, and the block's map.
    if (!PageWarmer::CompiledIn()) GTEST_SKIP() << "pages are not warmed in this build";
    if (PageWarmer::KernelRefuses()) GTEST_SKIP() << "the kernel refuses MADV_POPULATE_WRITE";
    const struct {
        const char* name;
        uint64_t stopAt;  // where the reader stops the warmer
    } cases[] = {{"warmer to its end", kSize}, {"stopped midway", kSize / 3}, {"stopped at once", 0}};
    for (const auto& c : cases) {
        RecordStore store;
        uint8_t* block = store.allocateFile(kSize);
        if (block == nullptr) GTEST_SKIP() << "no block for a whole file: the 64 MB map was refused";
        {
            PageWarmer warmer(block, kSize);
            fill(block, warmer, c.stopAt);
        }
        EXPECT_EQ(wrongPieces(block), 0u) << c.name;
    }
}
