/*
 * Allocates and frees the detection state's arrays and matrices, and reads and writes its two
 * packed bit planes. A FloatMatrix is one heap block sized for a row-pointer table plus the float
 * data, so a single free releases it. Both bit planes store each beam as bitRowWords 32-bit words,
 * with sample s in bit s % 32 of word s / 32, which every bit accessor here relies on. CallBuffers
 * frees its scratch blocks and then every state array when destroyed.
 */
#include "seabat/state.h"

#include "seabat/call_buffers.h"

#include <cstddef>
#include <cstdlib>
#include <limits>

namespace seabat {

// Returns an empty matrix on negative sizes, on a byte count above PTRDIFF_MAX or when malloc
// fails; callers test it, as CallBuffers::matrix does.
FloatMatrix allocFloatMatrix(std::int32_t rows, std::int32_t cols, float fill, bool doFill)
{
    FloatMatrix m;
    if (rows < 0 || cols < 0)
        return m;
    const std::size_t r = static_cast<std::size_t>(rows);
    const std::size_t c = static_cast<std::size_t>(cols);
    // No block can exceed the largest object size.
    const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());
    // Checked before multiplying, so r * c * sizeof(float) cannot wrap.
    if (c != 0 && r > (limit / sizeof(float)) / c)
        return m;
    const std::size_t dataBytes = r * c * sizeof(float);
    const std::size_t tableBytes = r * sizeof(float*);
    if (dataBytes > limit - tableBytes)
        return m;
    // At least one byte so that an empty matrix is still a valid block.
    void* block = std::malloc(tableBytes + dataBytes > 0 ? tableBytes + dataBytes : 1);
    if (!block)
        return m;
    m.rows = static_cast<float**>(block);
    m.rowCount = rows;
    m.colCount = cols;
    float* data = m.data();
    // Rows are contiguous: row i starts i * cols floats into the data, e.g. rows = 3 and cols = 4
    // put row 2 at offset 8.
    for (std::size_t i = 0; i < r; ++i)
        m.rows[i] = data + i * c;
    if (doFill) {
        for (std::size_t i = 0; i < r * c; ++i)
            data[i] = fill;
    }
    return m;
}

void freeFloatMatrix(FloatMatrix& m)
{
    std::free(m.rows);
    // Reset to empty so a repeated call passes null to free, which does nothing.
    m = FloatMatrix{};
}

// Zero-filled; a zero count still allocates one element, so success returns a non-null pointer.
void* allocArray(std::size_t count, std::size_t elementSize)
{
    // calloc checks count * elementSize for overflow.
    return std::calloc(count > 0 ? count : 1, elementSize);
}

void freeArray(void* p)
{
    std::free(p);
}

namespace {

inline std::size_t wordIndex(const DetectionState& st, std::uint32_t beam, std::uint32_t sample)
{
    // Example: bitRowWords 4, beam 2, sample 70 give word 2 * 4 + 2 = 10, bit 6.
    return static_cast<std::size_t>(beam) * st.planes.bitRowWords + sample / 32;
}

template <typename T>
void release(T*& p)
{
    freeArray(p);
    // Nulling the pointer makes a second release harmless.
    p = nullptr;
}

}  // namespace

bool testKeepBit(const DetectionState& st, std::uint32_t beam, std::uint32_t sample)
{
    return (st.planes.phaseKeepBits.words[wordIndex(st, beam, sample)] >> (sample % 32)) & 1u;
}

void setKeepBit(DetectionState& st, std::uint32_t beam, std::uint32_t sample, std::uint8_t value)
{
    std::uint32_t* words = st.planes.phaseKeepBits.words;
    // INVALID_VALUE as the sample sets or clears the beam's whole row, including padding bits past
    // the last sample.
    if (sample == INVALID_VALUE) {
        std::uint32_t* row = words + static_cast<std::size_t>(beam) * st.planes.bitRowWords;
        for (std::uint32_t w = 0; w < st.planes.bitRowWords; ++w)
            row[w] = value ? 0xFFFFFFFFu : 0u;
        return;
    }
    const std::uint32_t bit = 1u << (sample % 32);
    std::uint32_t& word = words[wordIndex(st, beam, sample)];
    word = value ? (word | bit) : (word & ~bit);
}

void fillKeepBits(DetectionState& st, std::uint8_t value)
{
    // Covers every beam's row, padding bits included.
    const std::size_t n = static_cast<std::size_t>(st.ping.beamCount) * st.planes.bitRowWords;
    for (std::size_t i = 0; i < n; ++i)
        st.planes.phaseKeepBits.words[i] = value ? 0xFFFFFFFFu : 0u;
}

void setKeepBitRange(DetectionState& st, std::uint32_t beam, std::int32_t c1, std::int32_t c2,
                     std::uint8_t value)
{
    // A negative start or a reversed range changes nothing.
    if (c1 < 0 || c2 < c1)
        return;
    std::uint32_t* row = st.planes.phaseKeepBits.words + static_cast<std::size_t>(beam) * st.planes.bitRowWords;
    const std::uint32_t w1 = static_cast<std::uint32_t>(c1) / 32;
    const std::uint32_t w2 = static_cast<std::uint32_t>(c2) / 32;
    auto apply = [&](std::uint32_t w, std::uint32_t mask) { row[w] = value ? (row[w] | mask) : (row[w] & ~mask); };
    // Example c1 = 5, c2 = 40: word 0 gets bits 5 to 31 and word 1 bits 0 to 8, so samples 5 to 40
    // inclusive.
    const std::uint32_t from = 0xFFFFFFFFu << (static_cast<std::uint32_t>(c1) % 32);
    // The last word changes bits 0 to (c2 mod 32), so the range is inclusive.
    const std::uint32_t upTo = 0xFFFFFFFFu >> (31 - static_cast<std::uint32_t>(c2) % 32);
    if (w1 == w2) {
        apply(w1, from & upTo);
        return;
    }
    apply(w1, from);
    for (std::uint32_t w = w1 + 1; w < w2; ++w)
        row[w] = value ? 0xFFFFFFFFu : 0u;
    apply(w2, upTo);
}

void packValidityBits(DetectionState& st)
{
    const std::uint32_t n = st.ping.beamCount;
    const std::uint32_t m = st.ping.sampleCount;
    const std::size_t stride = st.planes.bitRowWords;
    const float* plane = st.planes.maskedPlane.data();
    std::uint32_t* words = st.planes.validityBits.words;
    // A band of 32 sample rows at a time, read row by row (the plane is
    // sample-major); the band's word of each beam is gathered in a local run
    // of words, a chunk of beams at a time, and stored once.
    constexpr std::uint32_t kChunk = 1024;
    std::uint32_t acc[kChunk];
    for (std::uint32_t s0 = 0; s0 < m; s0 += 32) {
        // The last band may be short; its unused high bits are written as 0.
        const std::uint32_t count = (m - s0 < 32) ? m - s0 : 32;
        for (std::uint32_t b0 = 0; b0 < n; b0 += kChunk) {
            const std::uint32_t nb = n - b0 < kChunk ? n - b0 : kChunk;
            for (std::uint32_t k = 0; k < nb; ++k)
                acc[k] = 0;
            for (std::uint32_t j = 0; j < count; ++j) {
                const float* row = plane + static_cast<std::size_t>(s0 + j) * n + b0;
                for (std::uint32_t k = 0; k < nb; ++k)
                    acc[k] |= static_cast<std::uint32_t>(isValid(row[k])) << j;
            }
            for (std::uint32_t k = 0; k < nb; ++k)
                words[(b0 + k) * stride + s0 / 32] = acc[k];
        }
    }
}

bool testValidityBit(const DetectionState& st, std::uint32_t beam, std::uint32_t sample)
{
    return (st.planes.validityBits.words[wordIndex(st, beam, sample)] >> (sample % 32)) & 1u;
}

void releaseDetectionState(DetectionState& st)
{
    release(st.ping.rawPing);
    release(st.ping.beamAngle);
    release(st.ping.minSample);
    release(st.ping.maxSample);
    freeFloatMatrix(st.reduced.reducedMatrix);
    freeFloatMatrix(st.reduced.blockMeans);
    release(st.ranges.beamRange);
    release(st.ranges.secondaryRange);
    release(st.ranges.stripFlags);
    release(st.ranges.beamPeak);
    release(st.mask.maskCentre);
    release(st.mask.maskHalfWidth);
    release(st.mask.beamMaskStart);
    release(st.mask.beamMaskEnd);
    release(st.mask.beamSelected);
    freeFloatMatrix(st.planes.maskedPlane);
    // The bit-plane words are only detached here; this function does not free them.
    st.planes.phaseKeepBits.words = nullptr;
    st.planes.validityBits.words = nullptr;
    release(st.amp.ampRange);
    release(st.amp.ampQuality);
    release(st.amp.ampFirstSample);
    release(st.amp.ampLastSample);
    release(st.phase.phaseRange);
    release(st.phase.phaseQuality);
    release(st.phase.phaseSlope);
    release(st.phase.phaseResidual);
    release(st.phase.phaseCount);
    release(st.bottom.bottomRange);
    release(st.bottom.bottomQuality);
    release(st.bottom.beamStatus);
    WorkBuffers& w = st.work;
    release(w.beamWorkA);
    release(w.beamWorkB);
    release(w.beamWorkC);
    release(w.beamWorkD);
    release(w.beamWorkE);
    release(w.beamWorkF);
    release(w.beamWorkG);
    release(w.sampleWorkA);
    release(w.sampleWorkB);
    release(w.sampleWorkC);
    release(w.sampleWorkD);
    release(w.sampleWorkE);
    release(w.sampleWeights);
    release(w.sampleNumbers);
}

CallBuffers::~CallBuffers()
{
    // Scratch blocks are freed before the state arrays.
    for (void* p : scratch_)
        freeArray(p);
    releaseDetectionState(state_);
}

FloatMatrix& CallBuffers::matrix(FloatMatrix& field, std::int32_t rows, std::int32_t cols)
{
    freeFloatMatrix(field);
    field = allocFloatMatrix(rows, cols, 0.0f, true);
    // The old block is already freed, so on failure field is left empty when bad_alloc is thrown.
    if (!field)
        throw std::bad_alloc();
    return field;
}

}  // namespace seabat
