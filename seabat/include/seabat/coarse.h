#pragma once
// Reduction of the ping to at most about 200 samples per beam, row-median
// normalisations, and the coarse bottom detection on the reduced image.

#include <cstdint>

#include "seabat/call_buffers.h"
#include "seabat/state.h"

namespace seabat {

// Each sample row of rawPing divided by its median over the beams (whole
// numbers kept in 16 bits); a row whose median is not positive becomes 0.
// Needs no scratch.
void normaliseRawByRowMedian(DetectionState& st, const SamplePair* raw, std::int32_t beams,
                             std::int32_t samples);

// Block means of rawPing, smoothed over three beams, into reducedMatrix.
void reduceAmplitudeMatrix(DetectionState& st);

// Samples per block of the reduction of a ping of m samples.
std::int32_t reductionDecimation(std::uint32_t m);
// Reduced rows of a ping of m samples, before they are kept in 16 bits.
std::uint32_t reducedRowCount(std::uint32_t m);

// Each reduced row divided by its median over the beams. Scratch: beamWorkB,
// and sampleWorkA (M floats) for tiles of rows when M holds two rows or more.
void normaliseReducedByRowMedian(DetectionState& st);

// Iterated energy barycentre of row[first, last); scratch sampleWorkA must
// hold last - first floats. `first` must not be negative.
float refineBeamBarycentre(DetectionState& st, const float* row, std::int32_t first, std::int32_t last,
                           std::uint32_t beam, std::int32_t offset);

// Coarse detection: R0, per-beam coarse ranges, peaks, nadir beam and swath
// limits in reduced samples. False when no R0 or no beam range was found, and
// for a ping too small to reduce (fewer than two beams or two reduced rows).
bool detectCoarseBottom(DetectionState& st);

// Obtains every record and scratch array the coarse detection touches for a
// ping of n beams and m samples (sample scratch holds the larger of m and n:
// the strips fill it by beams), and sets the ping's sizes.
void obtainCoarseBuffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t m);

// Nadir beam from its candidate: a candidate at either edge gives the middle
// beam; otherwise it moves up while the next range does not fall, then back
// down while the previous one does not rise. A zero or missing range stops a
// walk.
std::int32_t walkNadir(const float* beamRange, std::int32_t n, std::int32_t nadir);

}  // namespace seabat
