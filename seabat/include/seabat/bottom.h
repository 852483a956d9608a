#pragma once
// Merging of the amplitude and phase detections into one range per beam, and
// the two drivers that run the whole detector on one ping.

#include <cstdint>

#include "seabat/call_buffers.h"
#include "seabat/state.h"

namespace seabat {

// beamStatus values added by the merging.
constexpr std::uint8_t STATUS_AMPLITUDE = 4;
constexpr std::uint8_t STATUS_PHASE = 8;

// Chooses the phase or amplitude range of every beam. False, with nothing
// written, when the nadir beam has no amplitude range or lies outside the fan.
bool mergeBeamDetections(DetectionState& st);

// Coarse detection and amplitude mask of the ping (7111 and 7150 only).
// The caller fills maskedPlane with INVALID_VALUE and, for the 7111, sets
// beamSelected first.
bool preprocessPing(DetectionState& st);

// Amplitude detection, phase filter, mask and detection, then the merging.
// Reuses the reduced image's storage for the bit planes.
bool detectPingBottom(DetectionState& st);

// Every array the two drivers touch, for a ping of n beams and m samples;
// sets bitRowWords from the pulse length and sample rate in params.
void obtainPipelineBuffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t m);

}  // namespace seabat
