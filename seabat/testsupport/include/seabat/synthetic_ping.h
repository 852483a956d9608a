#pragma once
// Deterministic synthetic water-column pings of SeaBat 7111/7150-like
// sonars, for tests and benchmarks of the bottom detector.
//
// A ping is N beams of M samples. Beam angles ascend over +-maxAngle. The
// seabed is a plane at `depth` metres below the sonar, optionally tilted
// across track by `slopeDeg` (positive: deeper on the starboard side, i.e.
// at positive beam angles). Each sample's echo comes from the seabed ring at
// the sample's slant range; each beam sees it through a sinc^2 beam pattern
// with side lobes, so the strong near-normal echo at the minimum slant range
// R0 shows as an arc across all beams. Amplitudes are Rayleigh speckle over
// a noise floor, quantised to u16; the split-array phase of a beam is a ramp
// in the sine of the arrival angle that crosses zero where the echo arrives
// on the beam axis, quantised to i16 counts of 180/32768 degree.
//
// Everything is a function of the configuration and its seed: the same
// configuration gives the same ping on every run (the random source and the
// normal variates are the generator's own; only libm's last bits may differ
// between platforms).

#include <cstdint>
#include <vector>

#include "seabat/call_buffers.h"
#include "seabat/state.h"

namespace seabat::synth {

struct PingConfig {
    std::int32_t model = 7111;   // 7111 or 7150: only recorded, the geometry is below
    std::uint32_t beamCount = 301;
    std::uint32_t sampleCount = 4096;
    double maxAngleDeg = 70.0;   // beam angles ascend from -maxAngle to +maxAngle
    double beamWidthDeg = 1.5;   // receive beam width at broadside
    double sampleRate = 16000.0; // Hz
    double soundSpeed = 1500.0;  // m/s
    double pulseLength = 0.0002; // s
    double depth = 60.0;         // m, under the sonar along the vertical
    double slopeDeg = 0.0;       // across-track tilt of the seabed
    double peakAmplitude = 30000.0;  // amplitude of the nadir echo, counts
    double noiseAmplitude = 20.0;    // mean amplitude of the noise floor, counts
    std::uint64_t seed = 1;
};

// A 7111-like geometry: 301 beams over +-70 degrees, 1.5 degree beams,
// 4096 samples, a 0.2 ms pulse; a 7150-like one: 880 beams, 0.5 degree
// beams, 8192 samples at 6 kHz, a 2.5 ms pulse (15 samples).
PingConfig config7111(double depth = 60.0, double slopeDeg = 0.0);
PingConfig config7150(double depth = 200.0, double slopeDeg = 0.0);

struct Ping {
    PingConfig config;
    std::uint32_t beamCount = 0;
    std::uint32_t sampleCount = 0;
    // Sample-major like the detector's rawPing: (s, b) at s * N + b.
    std::vector<SamplePair> raw;
    std::vector<float> beamAngle;      // radians, ascending
    // Slant range of the seabed on each beam's axis, 0-based samples; beyond
    // the last sample (or infinite) where the axis misses the recorded range.
    std::vector<double> bottomSample;
    double r0Sample = 0;               // minimum slant range to the seabed, samples

    const SamplePair& at(std::uint32_t s, std::uint32_t b) const
    {
        return raw[static_cast<std::size_t>(s) * beamCount + b];
    }
    // The amplitude and phase-count planes as MATLAB matrices: M x N,
    // column-major (element (s, b) at b * M + s).
    std::vector<float> amplitudePlane() const;
    std::vector<float> phasePlane() const;
};

Ping makePing(const PingConfig& config);

// The pings the detection tests share: 7111 at 60 m, flat and +10 degrees,
// then 7150 at 200 m, flat and +15 degrees. Made once, on first use (the 7150
// ones are slow under the sanitizers).
const std::vector<Ping>& testPings();

// Sets up a state for the two ping drivers as their caller must: the
// parameters of the ping's geometry, every pipeline buffer, the raw ping,
// beam angles, sample limits 0 .. M - 1, a masked plane that reads as missing
// and the 7111 beam selection.
void prepareDetection(DetectionState& st, CallBuffers& buffers, const Ping& ping);

// The generator's own pseudo-random source (splitmix64) and normal variates
// (Box-Muller), so that no library's distribution changes a ping.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();  // (0, 1)
    double normal();   // mean 0, variance 1
private:
    std::uint64_t state_;
    bool hasSpare_ = false;
    double spare_ = 0;
};

// Writes a ping for Octave tests as little-endian float32 values:
// M, N, model, r0Sample, then N beam angles (degrees), N bottom samples
// (0-based; -1 where the axis misses the recorded range), the M x N
// amplitude plane and the M x N phase-count plane, both column-major.
bool writePing(const Ping& ping, const char* path);

}  // namespace seabat::synth
