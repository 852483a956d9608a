#pragma once
// R0, the minimum slant range of a ping, estimated on the reduced amplitude
// image strip by strip. Ranges are reduced rows, 0-based.

#include <cstdint>

#include "seabat/call_buffers.h"
#include "seabat/state.h"

namespace seabat {

// Level test of one candidate row of a strip's mean curve. No row passes
// over an empty curve (nRows 0).
bool testPeakLevel(const float* mean, std::uint16_t startRow, std::uint32_t row, std::uint16_t nRows,
                   float threshold);

// Steepness of a normalised cumulative curve of n values.
float scoreCumulativeCurve(const float* curve, std::uint16_t n);

// R0 row of beams [firstBeam, endBeam) searched in reduced rows
// [startRow, endRow); 0 means none. Writes stripFlags of those beams.
// Scratch: sampleWorkA..D at least endRow - startRow long, sampleWorkE at
// least the larger of that and the strip's beam count.
std::uint16_t detectStripR0(DetectionState& st, std::uint16_t firstBeam, std::uint16_t endBeam,
                            std::uint16_t startRow, std::uint16_t endRow, float threshold);

// R0 of the ping from all strips: true when at least two strips were
// accepted. A strip count below 1 or above the beam count fails at once.
bool detectPingR0(DetectionState& st, std::uint16_t startRow, float threshold);

// Obtains the five sample scratch arrays of the strip test for a reduced
// image of n beams and `rows` rows: each holds the larger count, since a
// strip's rows are filled by beams.
void obtainStripScratch(CallBuffers& buffers, std::uint32_t n, std::uint32_t rows);
// Obtains every array the R0 estimation of the whole ping touches.
void obtainPingR0Buffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t rows);

// Multiple-echo repair of the strip values: a strip next to the R0 strip
// whose value lies beyond 1.9 R0 + 0.9 takes the mean of its two inner
// neighbours minus 1 (or becomes missing). `copy` holds the values before the
// repair. Returns the new R0 (floored), or INVALID_VALUE when r0 is.
float repairStripValues(float* values, const float* copy, std::int32_t stripCount, float r0);

// Dilation of the strip flags by half a strip width w to each side; `copy`
// receives the flags before the dilation (n bytes).
void dilateStripFlags(std::uint8_t* flags, std::uint8_t* copy, std::int32_t n, float w);

}  // namespace seabat
