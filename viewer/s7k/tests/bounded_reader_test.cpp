/*
 * These tests check BoundedReader: little-endian reads of each width and sign, and text that stops
 * at a zero byte. They also check that has and require reject any span not wholly inside the
 * bytes, including spans whose end would wrap 64 bits. Each such span throws RecordEnds, which
 * carries the held size and the requested offset. Finally they check rows(), which caps a row
 * count at the rows the bytes hold plus one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "bounded_reader.h"

using daskel::BoundedReader;
using daskel::RecordEnds;

TEST(BoundedReader, ReadsLittleEndianFields) {
    const uint8_t b[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x00, 0x00, 0x20, 0x40, 'a', 'b', 0, 'c'};
    const BoundedReader r(b, sizeof b);
    EXPECT_EQ(r.u8(0), 0x01);
    EXPECT_EQ(r.u16(0), 0x0201);
    EXPECT_EQ(r.u32(0), 0x04030201u);
    EXPECT_EQ(r.u64(0), 0x0807060504030201ull);
    EXPECT_EQ(r.f32(8), 2.5f);
    EXPECT_EQ(r.i8(7), 8);
    // Text stops at the first zero byte inside its width, so four bytes at 12 give "ab".
    EXPECT_EQ(r.text(12, 4), "ab");
    EXPECT_EQ(r.text(15, 1), "c");
    EXPECT_EQ(r.text(12, 0), "");
    const uint8_t neg[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(BoundedReader(neg, 4).i32(0), -1);
    EXPECT_EQ(BoundedReader(neg, 4).i16(2), -1);
}

TEST(BoundedReader, ReadsThatDoNotLieWhollyInsideThrow) {
    const uint8_t b[16] = {};
    const BoundedReader r(b, sizeof b);
    const uint64_t huge = std::numeric_limits<uint64_t>::max();
    struct Case {
        uint64_t offset, width;
    };
    // Offset plus width overflows 64 bits for the huge cases. has must reject them rather than
    // wrap to a small end.
    for (const Case c : {Case{13, 4}, Case{16, 1}, Case{huge, 4}, Case{huge - 2, 4}, Case{0, 17}, Case{1, huge}}) {
        EXPECT_FALSE(r.has(c.offset, c.width)) << c.offset << "+" << c.width;
        try {
            r.require(c.offset, c.width);
            ADD_FAILURE() << c.offset << "+" << c.width;
        } catch (const RecordEnds& e) {
            // held is the reader's size and offset is the requested start, whatever the width.
            EXPECT_EQ(e.held, 16u);
            EXPECT_EQ(e.offset, c.offset);
        }
    }
    EXPECT_TRUE(r.has(12, 4));
    // A zero-width span that ends exactly at the end counts as held.
    EXPECT_TRUE(r.has(16, 0));
    EXPECT_THROW(r.u32(13), RecordEnds);
    EXPECT_THROW(r.f64(9), RecordEnds);
    EXPECT_THROW(r.text(10, 7), RecordEnds);
    EXPECT_EQ(daskel::recordEndsNote(RecordEnds{16, 13, 4}), "-- record ends after 16 bytes --");
    // A null pointer yields size 0 whatever size is passed, so every read throws.
    const BoundedReader none(nullptr, 100);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_THROW(none.u8(0), RecordEnds);
}

TEST(BoundedReader, RowBudgetNeverExceedsWhatTheRecordHolds) {
    const uint8_t b[100] = {};
    const BoundedReader r(b, sizeof b);
    struct Case {
        uint64_t count, offset, rowBytes, expected;
    };
    // For example, 100 bytes in 10-byte rows hold 10 rows, so a damaged count of 0xFFFFFFFF yields
    // 11. With 8-byte rows from offset 96, none fit and the result is 1.
    const Case cases[] = {
        {10, 0, 10, 10},          // exactly held
        {11, 0, 10, 11},          // one more than held: that row's read ends the display
        {0xFFFFFFFF, 0, 10, 11},  // a count from a damaged field
        {0xFFFFFFFF, 96, 8, 1},   // not even one row held
        {5, 200, 4, 1},           // table starts past the end
        {1000, 0, 0, 101},        // rows without a width count as one byte
        {0, 0, 4, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(r.rows(c.count, c.offset, c.rowBytes), c.expected) << c.count;
}
