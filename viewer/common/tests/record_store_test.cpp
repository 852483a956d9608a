// The page warmer against the reader that fills its block: every byte the
// reader wrote is kept, whether the warmer runs to its end, is stopped
// midway or at once. Built with SONAR_TSAN it runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "record_store.h"

using daskel::PageWarmer;
using daskel::RecordStore;

namespace {

// Large enough that the warmer starts its thread.
constexpr uint64_t kSize = (uint64_t(64) << 20) + 12345;

uint8_t byteAt(uint64_t i) { return static_cast<uint8_t>((i * 2654435761u) >> 13); }

// Fills [0, upTo) in pieces, as the readers do, stopping the warmer at stopAt.
void fill(uint8_t* block, uint64_t upTo, PageWarmer& warmer, uint64_t stopAt) {
    const uint64_t piece = uint64_t(1) << 20;
    uint8_t buffer[4096];
    for (uint64_t at = 0; at < upTo;) {
        if (at >= stopAt) warmer.Stop();
        const uint64_t end = std::min(upTo, at + piece);
        for (; at < end;) {
            const uint64_t n = std::min<uint64_t>(sizeof buffer, end - at);
            for (uint64_t k = 0; k < n; ++k) buffer[k] = byteAt(at + k);
            std::memcpy(block + at, buffer, n);
            at += n;
        }
    }
}

}  // namespace

TEST(PageWarmer, ReaderFillingTheBlockKeepsEveryByte) {
    const struct {
        const char* name;
        uint64_t stopAt;  // where the reader stops the warmer
    } cases[] = {{"warmer to its end", kSize}, {"stopped midway", kSize / 3}, {"stopped at once", 0}};
    for (const auto& c : cases) {
        RecordStore store;
        uint8_t* block = store.allocateFile(kSize);
        if (block == nullptr) GTEST_SKIP() << "no block for a whole file in this build";
        {
            PageWarmer warmer(block, kSize);
            fill(block, kSize, warmer, c.stopAt);
        }
        uint64_t wrong = 0;
        for (uint64_t i = 0; i < kSize; ++i) wrong += block[i] != byteAt(i);
        EXPECT_EQ(wrong, 0u) << c.name;
    }
}
