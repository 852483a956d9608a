// The page warmer against the reader that fills its block: every byte the
// reader wrote is kept, whether the warmer runs to its end, is stopped
// midway or at once. Built with SONAR_TSAN it runs under ThreadSanitizer.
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

// Why a store gives no whole-file block: the one condition of this test.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kNoBlock = "no block for a whole file in this build (AddressSanitizer keeps records apart)";
#else
constexpr const char* kNoBlock = "no block for a whole file: the 64 MB map was refused";
#endif

}  // namespace

TEST(PageWarmer, ReaderFillingTheBlockKeepsEveryByte) {
    const struct {
        const char* name;
        uint64_t stopAt;  // where the reader stops the warmer
    } cases[] = {{"warmer to its end", kSize}, {"stopped midway", kSize / 3}, {"stopped at once", 0}};
    for (const auto& c : cases) {
        RecordStore store;
        uint8_t* block = store.allocateFile(kSize);
        if (block == nullptr) GTEST_SKIP() << kNoBlock;
        {
            PageWarmer warmer(block, kSize);
            fill(block, warmer, c.stopAt);
        }
        EXPECT_EQ(wrongPieces(block), 0u) << c.name;
    }
}
