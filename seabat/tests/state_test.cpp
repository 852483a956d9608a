/*
 * Unit tests of the detection state helpers: the missing-value test that treats only the all-ones
 * bit pattern as missing, conversion of signed phase counts to degrees, single-block float
 * matrices with row pointers, the packed keep and validity bit planes, and CallBuffers.
 * CallBuffers hands out zeroed arrays bound to state fields and empties those fields when it is
 * destroyed, also during unwinding. The bit-plane tests reuse two matrices' storage as word
 * arrays, so the fixture must size those matrices before pointing the planes at them.
 */
#include "seabat/call_buffers.h"
#include "seabat/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace seabat;

// Ordinary NaNs count as valid, including the sign-set 0xFFC00000 pattern and one narrowed from a
// double. Only the exact all-ones pattern is missing, as a float or as a signed -1. 0xFFFFFFFE
// differs by one bit and so is present.
TEST(InvalidValue, OnlyAllOnesIsMissing)
{
    EXPECT_FALSE(isValid(floatFromBits(0xFFFFFFFFu)));
    EXPECT_TRUE(isValid(std::numeric_limits<float>::quiet_NaN()));  // 0x7FC00000
    EXPECT_TRUE(isValid(static_cast<float>(std::nan(""))));
    EXPECT_TRUE(isValid(floatFromBits(0xFFFFFFFEu)));
    EXPECT_FALSE(isValid(static_cast<std::int32_t>(-1)));
    EXPECT_TRUE(isValid(0u));
    EXPECT_TRUE(isValid(floatFromBits(0xFFC00000u)));  // the x86 default NaN
    EXPECT_TRUE(isValid(static_cast<float>(std::numeric_limits<double>::quiet_NaN())));
}

// The expected values follow count * 180 / 32768, so 16384 gives 90 and 32767 gives
// 179.9945068359375. -32768 is expected to map to +180.
TEST(SamplePair, PhaseCountsInDegrees)
{
    const struct {
        std::int16_t count;
        float degrees;
    } cases[] = {
        {-32768, 180.0f},  // not -180
        {-32767, -179.9945068359375f},
        {16384, 90.0f},
        {-16384, -90.0f},
        {0, 0.0f},
        {32767, 179.9945068359375f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(phaseDegrees(c.count), c.degrees);
    }
}

// A 3 x 4 matrix is one allocation: the three row pointers come first and the data follows. Row 0
// starts 3 * sizeof(float*) bytes after the pointer array, and rows are 4 floats (16 bytes) apart.
// The fill value 0 reaches all 12 entries, and freeing resets rows to null.
TEST(FloatMatrix, OneBlockWithRowPointers)
{
    FloatMatrix m = allocFloatMatrix(3, 4, 0.0f, true);
    ASSERT_TRUE(m);
    auto* base = reinterpret_cast<char*>(m.rows);
    EXPECT_EQ(reinterpret_cast<char*>(m.rows[0]), base + 3 * sizeof(float*));
    EXPECT_EQ(reinterpret_cast<char*>(m.rows[1]) - reinterpret_cast<char*>(m.rows[0]), 16);
    EXPECT_EQ(reinterpret_cast<char*>(m.rows[2]) - reinterpret_cast<char*>(m.rows[1]), 16);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(m.data()[i], 0.0f);
    freeFloatMatrix(m);
    EXPECT_EQ(m.rows, nullptr);
}

// Both requests must give a matrix that converts to false instead of an allocation: a negative row
// count, and a size far beyond any allocation.
TEST(FloatMatrix, RefusesSizesThatCannotBeRepresented)
{
    EXPECT_FALSE(allocFloatMatrix(-1, 4, 0.0f, true));
    EXPECT_FALSE(allocFloatMatrix(0x7FFFFFFF, 0x7FFFFFFF, 0.0f, false));
}

namespace {
// Sizes a ping of beams x samples and borrows the storage of blockMeans and reducedMatrix as the
// word arrays of the keep and validity planes. buffers is declared after st, so it is destroyed
// first, while the state it empties still exists.
struct BitPlaneFixture : ::testing::Test {
    DetectionState st;
    CallBuffers buffers{st};
    void make(std::uint32_t beams, std::uint32_t samples)
    {
        st.ping.beamCount = beams;
        st.ping.sampleCount = samples;
        // Each beam's bit row rounds up to whole 32-bit words, so 70 samples give 3 words and 33
        // give 2.
        st.planes.bitRowWords = (samples + 31) / 32;
        buffers.matrix(st.reduced.blockMeans, static_cast<int>(beams), static_cast<int>(samples));
        buffers.matrix(st.reduced.reducedMatrix, static_cast<int>(beams), static_cast<int>(samples));
        // maskedPlane is sample-major (samples rows of beams floats), the layout packValidityBits
        // reads.
        buffers.matrix(st.planes.maskedPlane, static_cast<int>(samples), static_cast<int>(beams));
        // A beams x samples float matrix has beams * samples words, which is at least beams *
        // bitRowWords, so it can hold a whole bit plane.
        st.planes.phaseKeepBits.words = st.reduced.blockMeans.words();
        st.planes.validityBits.words = st.reduced.reducedMatrix.words();
    }
};
}  // namespace

TEST_F(BitPlaneFixture, KeepBitsSingleAndWholeRow)
{
    make(2, 70);  // 3 words per row
    setKeepBit(st, 1, 33, 1);
    EXPECT_TRUE(testKeepBit(st, 1, 33));
    EXPECT_FALSE(testKeepBit(st, 0, 33));
    // Sample 33 of beam 1 lands in word 1 * 3 + 33 / 32 = 4, at bit 33 % 32 = 1, hence the value
    // 2.
    EXPECT_EQ(st.planes.phaseKeepBits.words[4], 2u);
    setKeepBit(st, 1, 33, 0);
    EXPECT_FALSE(testKeepBit(st, 1, 33));
    // INVALID_VALUE as the sample sets every word of row 0, padding bits past sample 69 included,
    // and leaves row 1 (from word 3) untouched.
    setKeepBit(st, 0, INVALID_VALUE, 1);
    for (int w = 0; w < 3; ++w)
        EXPECT_EQ(st.planes.phaseKeepBits.words[w], 0xFFFFFFFFu) << w;
    EXPECT_EQ(st.planes.phaseKeepBits.words[3], 0u);
    fillKeepBits(st, 0);
    EXPECT_FALSE(testKeepBit(st, 0, 5));
    fillKeepBits(st, 1);
    EXPECT_TRUE(testKeepBit(st, 1, 69));
}

TEST_F(BitPlaneFixture, KeepBitRangeIsInclusive)
{
    make(1, 128);
    // The range 30..65 crosses both word boundaries: bits 30-31 of word 0, all of word 1, and bits
    // 0-1 of word 2.
    setKeepBitRange(st, 0, 30, 65, 1);
    for (std::uint32_t s = 0; s < 128; ++s)
        EXPECT_EQ(testKeepBit(st, 0, s), s >= 30 && s <= 65) << s;
    // Clearing 40..41 must stop at 41 and leave sample 42 set.
    setKeepBitRange(st, 0, 40, 41, 0);
    EXPECT_FALSE(testKeepBit(st, 0, 40));
    EXPECT_TRUE(testKeepBit(st, 0, 42));
}

// Sample s of beam b sits at s * 2 + b. Beam 0's missing sample 3 clears bit 3 of word 0, and its
// sample 32 alone makes word 1 equal to 1. Beam 1's quiet NaN still counts as present, so its
// words are full and 1.
TEST_F(BitPlaneFixture, PackValidityWith33Samples)
{
    make(2, 33);
    float* plane = st.planes.maskedPlane.data();
    for (std::uint32_t s = 0; s < 33; ++s)
        for (std::uint32_t b = 0; b < 2; ++b)
            plane[s * 2 + b] = 1.0f;
    plane[3 * 2 + 0] = invalidFloat();
    plane[32 * 2 + 1] = std::numeric_limits<float>::quiet_NaN();  // present
    packValidityBits(st);
    const std::uint32_t* w = st.planes.validityBits.words;
    EXPECT_EQ(w[0], 0xFFFFFFFFu & ~(1u << 3));
    EXPECT_EQ(w[1], 1u);
    EXPECT_EQ(w[2], 0xFFFFFFFFu);
    EXPECT_EQ(w[3], 1u);
    EXPECT_FALSE(testValidityBit(st, 0, 3));
    EXPECT_TRUE(testValidityBit(st, 1, 32));
}

// Throwing out of the block destroys buffers, which must null the fields it handed out. Fields it
// never touched keep their values: nadirBeam stays 7 and frequencyHz its default of 12500. Scratch
// space and field arrays come zeroed.
TEST(CallBuffers, EmptiesPointersAlsoWhenUnwinding)
{
    DetectionState st;
    st.ranges.nadirBeam = 7;
    try {
        CallBuffers buffers(st);
        buffers.array(st.ranges.beamRange, 10);
        buffers.matrix(st.planes.maskedPlane, 4, 4);
        float* scratch = buffers.scratch<float>(5);
        EXPECT_EQ(scratch[4], 0.0f);
        EXPECT_EQ(st.ranges.beamRange[9], 0.0f);
        throw std::runtime_error("unwind");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(st.ranges.beamRange, nullptr);
    EXPECT_EQ(st.planes.maskedPlane.rows, nullptr);
    EXPECT_EQ(st.ranges.nadirBeam, 7);
    EXPECT_EQ(st.params.frequencyHz, 12500.0f);
}

// Obtaining a field again gives it a new zeroed array of the new size (16 floats here), and a
// matrix obtained twice takes the later 3 x 3 shape. Leaving the scope must still null both
// fields.
TEST(CallBuffers, FieldObtainedTwiceKeepsOneArray)
{
    DetectionState st;
    {
        CallBuffers buffers(st);
        buffers.array(st.work.sampleWorkA, 8);
        float* second = buffers.array(st.work.sampleWorkA, 16);
        EXPECT_EQ(st.work.sampleWorkA, second);
        EXPECT_EQ(second[15], 0.0f);
        buffers.matrix(st.planes.maskedPlane, 2, 2);
        buffers.matrix(st.planes.maskedPlane, 3, 3);
        EXPECT_EQ(st.planes.maskedPlane.rowCount, 3);
    }
    // The leak checker of the sanitizer build sees any first array not freed.
    EXPECT_EQ(st.work.sampleWorkA, nullptr);
    EXPECT_EQ(st.planes.maskedPlane.rows, nullptr);
}
