#pragma once
// Amplitude mask: the raw samples of each beam that take part in the fine
// amplitude detection, chosen around the coarse ranges; the beam selection by
// steering angle that the 7111 mask expects, and sample limits from depths.

#include <cstdint>

#include "seabat/call_buffers.h"
#include "seabat/state.h"

namespace seabat {

// A coarse range in reduced samples as a 0-based full-resolution sample.
inline float fullResolution(float reduced, std::int32_t decimation)
{
    return (reduced - 0.5f) * static_cast<float>(decimation) - 1.0f;
}

// One centre per beam in full-resolution samples, interpolated between the
// middles of the runs of equal coarse ranges; INVALID_VALUE outside the
// valid beams. Scratch: beamWorkA, beamWorkB (knots), beamWorkG (queries).
void interpolateMaskCentres(DetectionState& st, float* out);

// Opens one window [lo, hi) around `centre` on one beam, clipped to the ping
// and kept clear of the water column above R0; enters it into the beam's and
// the ping's mask limits and, for any model but the 7111, copies the raw
// amplitudes inside it into maskedPlane. Always true.
bool addBeamMaskWindow(DetectionState& st, std::uint32_t beam, float centre, std::uint32_t minHalfWidth,
                       std::uint32_t halfBelow, std::uint32_t halfAbove, float factor, std::uint16_t margin,
                       float r0Full, bool extendBelow);

// Each masked sample of rows maskStartSample..maskEndSample-1 spreads to the
// width / 2 listed beams on either side. Scratch: beamWorkE (row copy).
void widenMaskAcrossBeams(DetectionState& st, const std::uint32_t* beams, std::uint32_t count,
                          std::uint16_t width);

// The mask builders. Both convert r0, beamRange and secondaryRange in place
// from reduced to full-resolution samples and write maskCentre and
// maskHalfWidth. The 7111 builder works on the beams of beamSelected and
// answers false, after the conversions, when none is selected; the 7150
// builder works on every beam and always answers true.
// Scratch: beamWorkA, beamWorkB, beamWorkD, beamWorkE, beamWorkG.
bool buildAmplitudeMask7111(DetectionState& st);
bool buildAmplitudeMask7150(DetectionState& st);

// beamSelected: every beam of a fan below 300 beams; otherwise the beams
// nearest to 201 steering angles 10/13 degree apart (never beam 0 nor a
// beam above 300). Always true. Scratch: beamWorkG.
bool selectBeamsByAngle(DetectionState& st);

// Tightens minSample and maxSample of each beam to the slant ranges of two
// depths (metres, sound speed 1500 m/s) seen at the beam's angle plus roll.
void limitSamplesByDepth(DetectionState& st, float minDepth, float maxDepth, float roll);

// Obtains every array the coarse detection and a mask builder touch for a
// ping of n beams and m samples, maskedPlane (m x n) included.
void obtainMaskBuffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t m);

}  // namespace seabat
