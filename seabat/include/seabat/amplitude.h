#pragma once
// Amplitude detection: per beam, the energy barycentre of the masked raw
// amplitudes, re-centred on narrower windows when the echo is spread, with a
// quality factor log10(range / sigma); and the two shape tests guarding it.

#include <cstdint>

#include "seabat/call_buffers.h"
#include "seabat/state.h"

namespace seabat {

// Spread of the echo per sample of range for the ping's sonar model.
double amplitudeSpreadConstant(const DetectionParams& params);

// True when the energy of the window is concentrated in its middle: the
// energy between the positions at -0.3 and +0.3 of the window's span exceeds
// 3/4 of the total. False for n = 0 and for a window of one position.
bool testEchoShape(const std::uint32_t* pos, const float* amp, std::uint32_t n);

// Double-echo test of a window near R0. When true, the part to keep is
// indices start .. start + length - 1. `reserved` is not read.
bool testDoubleEcho(const std::uint32_t* pos, const float* amp, std::int32_t n, float r0, float barycentre,
                    float reserved, std::uint32_t& start, std::uint32_t& length);

// Range, quality and first and last sample of one beam from its n samples
// (1-based positions, ascending) into the AmplitudeResult arrays at `beam`.
// Samples ending at lastSample - 1 reject the beam (range -1, quality
// missing). Scratch: sampleWeights (n doubles). Always true.
bool detectBeamAmplitude(DetectionState& st, std::uint32_t beam, const std::uint32_t* pos, const float* amp,
                         std::uint32_t n, std::uint32_t lastSample);

// The beam detection on the valid maskedPlane samples of rows
// maskStartSample..maskEndSample-1 of every beam; a beam without one gets a
// missing range and quality 0. True when at least one beam had samples.
// Scratch: sampleWorkA, sampleNumbers, sampleWeights (M each).
bool detectPingAmplitude(DetectionState& st);

// Obtains the AmplitudeResult arrays (n entries) and the sample scratch
// (m entries) the ping-level detection touches; a sampleWorkA already
// obtained (by the coarse buffers) is kept.
void obtainAmplitudeBuffers(CallBuffers& buffers, std::uint32_t n, std::uint32_t m);

}  // namespace seabat
