#pragma once
// Phase filter, phase mask and phase detection: the interferometric phase of
// each beam across its bottom echo is smoothed, kept where it changes
// smoothly across the beams and crosses zero, and fitted by a ramp whose zero
// crossing is the beam's phase range.

#include <cstdint>

#include "seabat/call_buffers.h"
#include "seabat/state.h"

namespace seabat {

// Words per beam row of the bit planes for a ping of m samples; never more
// than m, so that the N rows fit in an M x N host matrix.
std::uint32_t phaseBitRowWords(std::uint32_t m, float pulseLength, float sampleRate);

// Phase in degrees (from maskedPlane's raw samples) outside a window around
// each beam's range, the angle of the 9-sample complex mean inside it.
// Scratch: sampleWorkA, sampleWorkB (M each). Always true.
bool filterPhase(DetectionState& st);

// Continuity test of one side of one sample row. `beams` holds count + 1
// entries (the last becomes a sentinel); `amplitudes` is indexed by beam.
// Scratch: beamWorkA (weights), beamWorkD (flags by list position).
void maskPhaseRow(DetectionState& st, std::uint32_t row, const float* amplitudes, std::uint32_t* beams,
                  std::uint32_t count);

// Drops every sample without its keep bit and the short kept runs.
void dropShortPhaseRuns(DetectionState& st);

// The keep bits of every row below the shallowest range, then the short runs
// dropped. Scratch: beamWorkA..D. Always true.
bool buildPhaseMask(DetectionState& st);

// True when minCount exceeds n, or when fewer than 50 samples lie more than
// 2 samples apart on average. No sample is too few.
bool rejectSparseSamples(const std::uint32_t* pos, std::uint32_t n, float minCount);

// Weighted line through (pos, phase), positions normalised to 0..1 for the
// fit; `weights` may be null (uniform). False for fewer than 2 samples, a
// zero span of positions, weights that are all zero or a singular system.
// Scratch: x and w (n floats each).
bool fitPhaseRamp(const std::uint32_t* pos, const float* phase, const float* weights, std::int32_t n,
                  float& slope, float& intercept, float& crossing, float& rms, float* x, float* w);

// One weighting mode (1: amp2, 2: amp, 3: uniform) on n samples; compacts the
// four arrays in place and returns the new n. False with fewer than 2 samples.
// Scratch: sampleWorkD, sampleWorkE (n each).
bool detectBeamPhase(DetectionState& st, std::uint32_t* pos, float* phase, float* amp, float* amp2,
                     std::uint32_t mode, std::uint32_t& n, std::uint32_t beam, float minCount, float& range,
                     float& quality, float& slope, float& residual, std::uint32_t& count);

// The three weighting stages on one beam into the PhaseResult arrays.
// False (beam left invalid) with fewer than 7 samples or a beam outside the fan.
bool detectBeamPhaseStaged(DetectionState& st, std::uint32_t* pos, float* amp, float* amp2, float* phase,
                           std::uint32_t n, std::int32_t beam);

// The staged detection on the kept, unsaturated samples of every beam.
// Scratch: sampleNumbers, sampleWorkA..E (M each); validityBits, packed
// afresh from maskedPlane. Always true.
bool detectPingPhase(DetectionState& st);

// Obtains the PhaseResult and BottomResult arrays (n entries) and points the
// bit planes at the storage of the reduced image, which must be obtained.
void obtainPhaseBuffers(CallBuffers& buffers, std::uint32_t n);

}  // namespace seabat
