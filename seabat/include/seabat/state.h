#pragma once
// Detection state of one ping: the records every step of the detector reads
// and writes, the missing-value marker, the raw sample element, the
// one-block float matrix and the bit planes kept in its storage.
//
// The library holds no state of its own: every operation takes the
// DetectionState it works on. A MATLAB function keeps one DetectionState for
// the life of its MEX file.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace seabat {

// A 32-bit entry is missing exactly when all its bits are set. Any other NaN
// is a present value that fails every comparison.
constexpr std::uint32_t INVALID_VALUE = 0xFFFFFFFFu;

inline std::uint32_t bitsOf(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline float floatFromBits(std::uint32_t b)
{
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

inline bool isValid(float v) { return bitsOf(v) != INVALID_VALUE; }
inline bool isValid(std::uint32_t v) { return v != INVALID_VALUE; }
inline bool isValid(std::int32_t v) { return static_cast<std::uint32_t>(v) != INVALID_VALUE; }
inline float invalidFloat() { return floatFromBits(INVALID_VALUE); }

constexpr float PI_F = 3.1415927f;
constexpr double PI_D = static_cast<double>(PI_F);  // 3.1415927410125732
constexpr double PHASE_LSB_DEG = 180.0 / 32768.0;
constexpr float PHASE_LSB_RAD = 9.58738019107841e-05f;

struct SamplePair {
    std::uint16_t amplitude;
    std::int16_t phase;  // counts of 180/32768 degree; -32768 is +180 degrees
};
static_assert(sizeof(SamplePair) == 4, "SamplePair is 4 bytes");

// Phase of a raw sample in degrees. The count -32768 has no positive
// counterpart in 16 bits and stands for +180 degrees.
inline float phaseDegrees(std::int16_t count)
{
    return count == -32768 ? 180.0f : static_cast<float>(count) * 0.0054931640625f;
}

// rows x cols floats in one block: a table of row pointers, then the data,
// row r starting at float r * cols of the data area.
struct FloatMatrix {
    float** rows = nullptr;
    std::int32_t rowCount = 0;
    std::int32_t colCount = 0;

    explicit operator bool() const { return rows != nullptr; }
    float* data() const { return rows ? reinterpret_cast<float*>(rows + rowCount) : nullptr; }
    // The data area seen as 32-bit words, for the bit planes kept in it.
    std::uint32_t* words() const { return reinterpret_cast<std::uint32_t*>(data()); }
    std::size_t elementCount() const
    {
        return static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount);
    }
};

struct PingInput {
    std::uint32_t beamCount = 0;
    std::uint32_t sampleCount = 0;
    SamplePair* rawPing = nullptr;  // M x N, sample-major: (s, b) at s * N + b
    float* beamAngle = nullptr;
    float* minSample = nullptr;
    float* maxSample = nullptr;
};

struct DetectionParams {
    float frequencyHz = 12500.0f;
    std::int32_t sonarModel = 0;
    std::int32_t detectionMode = 0;
    std::int32_t traceFlags = 0;
    float sampleRate = 0;
    float pulseLength = 0;
    float beamAperture = 0;
    float beamWidth = 0;
    float quantisationSigma = 0;
    float pulseSamples = 0;
    float pulseSamplesOverRoot2 = 0;
    std::int32_t stripCount = 0;
};

struct ReducedImage {
    std::int32_t decimation = 0;
    std::uint16_t reducedSampleCount = 0;
    FloatMatrix reducedMatrix;  // N x M, per beam
    FloatMatrix blockMeans;     // N x M, per beam
};

struct RangeEstimates {
    float r0 = 0;
    float* beamRange = nullptr;
    float* secondaryRange = nullptr;
    std::uint8_t* stripFlags = nullptr;
    float* beamPeak = nullptr;
    std::uint16_t nadirBeam = 0;
    std::int32_t firstSwathBeam = 0;
    std::int32_t lastSwathBeam = 0;
};

struct AmplitudeMask {
    float* maskCentre = nullptr;
    std::uint32_t* maskHalfWidth = nullptr;
    std::uint32_t* beamMaskStart = nullptr;
    std::uint32_t* beamMaskEnd = nullptr;
    std::int32_t maskStartSample = 0;
    std::int32_t maskEndSample = 0;
    std::uint8_t* beamSelected = nullptr;
};

// A bit plane viewed in the data area of a FloatMatrix.
struct BitMatrix {
    std::uint32_t* words = nullptr;
};

struct SamplePlanes {
    FloatMatrix maskedPlane;  // M x N, per sample
    BitMatrix phaseKeepBits;  // in the storage of blockMeans
    BitMatrix validityBits;   // in the storage of reducedMatrix
    std::uint32_t bitRowWords = 0;
};

struct AmplitudeResult {
    float* ampRange = nullptr;
    float* ampQuality = nullptr;
    std::uint32_t* ampFirstSample = nullptr;
    std::uint32_t* ampLastSample = nullptr;
};

struct PhaseResult {
    float* phaseRange = nullptr;
    float* phaseQuality = nullptr;
    float* phaseSlope = nullptr;
    float* phaseResidual = nullptr;
    std::uint32_t* phaseCount = nullptr;
};

struct BottomResult {
    float* bottomRange = nullptr;
    float* bottomQuality = nullptr;
    std::uint8_t* beamStatus = nullptr;
};

// Scratch arrays borrowed by the operations. Elements are 32-bit words that
// steps read as floats or unsigned integers as they need.
struct WorkBuffers {
    float* beamWorkA = nullptr;
    float* beamWorkB = nullptr;
    std::uint32_t* beamWorkC = nullptr;  // N + 1
    std::uint32_t* beamWorkD = nullptr;
    float* beamWorkE = nullptr;
    std::uint32_t* beamWorkF = nullptr;
    float* beamWorkG = nullptr;
    float* sampleWorkA = nullptr;
    float* sampleWorkB = nullptr;
    float* sampleWorkC = nullptr;
    float* sampleWorkD = nullptr;
    float* sampleWorkE = nullptr;
    double* sampleWeights = nullptr;
    std::uint32_t* sampleNumbers = nullptr;
};

struct DetectionState {
    PingInput ping;
    DetectionParams params;
    ReducedImage reduced;
    RangeEstimates ranges;
    AmplitudeMask mask;
    SamplePlanes planes;
    AmplitudeResult amp;
    PhaseResult phase;
    BottomResult bottom;
    WorkBuffers work;
};

// One block of rows x 8 bytes of row pointers and rows x cols floats; none
// when the size cannot be represented or the block cannot be obtained.
FloatMatrix allocFloatMatrix(std::int32_t rows, std::int32_t cols, float fill, bool doFill);
void freeFloatMatrix(FloatMatrix& m);

// Zero-filled array of n elements (n may be 0: a valid, empty array).
void* allocArray(std::size_t count, std::size_t elementSize);
void freeArray(void* p);

bool testKeepBit(const DetectionState& st, std::uint32_t beam, std::uint32_t sample);
void setKeepBit(DetectionState& st, std::uint32_t beam, std::uint32_t sample, std::uint8_t value);
void fillKeepBits(DetectionState& st, std::uint8_t value);
void setKeepBitRange(DetectionState& st, std::uint32_t beam, std::int32_t c1, std::int32_t c2,
                     std::uint8_t value);
void packValidityBits(DetectionState& st);
bool testValidityBit(const DetectionState& st, std::uint32_t beam, std::uint32_t sample);

// Calls f(s) for every set bit s of one bit-plane row, s from `from` up to
// (excluding) `to`, in increasing order; whole zero words are skipped.
template <typename F>
inline void forEachSetBit(const std::uint32_t* row, std::uint32_t from, std::uint32_t to, F f)
{
    for (std::uint32_t w = from / 32; w * 32 < to; ++w) {
        std::uint32_t word = row[w];
        if (w * 32 < from)
            word &= ~0u << (from % 32);
        while (word != 0) {
            const std::uint32_t s = w * 32 + static_cast<std::uint32_t>(__builtin_ctz(word));
            if (s >= to)
                return;
            f(s);
            word &= word - 1;
        }
    }
}

// Frees every array and matrix of the records and empties each pointer;
// scalar fields keep their values.
void releaseDetectionState(DetectionState& st);

}  // namespace seabat
