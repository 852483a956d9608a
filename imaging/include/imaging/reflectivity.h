#pragma once
// Reflectivity per ping and beam: the samples of all pings and beams
// concatenated (ping after ping, beam after beam within a ping), reduced
// cell by cell to one value. No Octave include.

#include <cstdint>

namespace imaging {

// 1 (or any method of 0 or below): the mean; 2: the mean in amplitude of
// decibel values; 3: the mean in energy; 4: the median (NaN sorted last);
// 5 and above: 0.
struct ReflectivityInput {
    const float* samples;
    std::int64_t sampleCount;
    const float* counts;  // M x N, column-major; truncated, NaN or <= 0: no sample
    std::int64_t M;
    std::int64_t N;
    std::int32_t method;
};

// out: M x N singles, NaN for a cell without sample, and for a cell whose
// samples would lie past the end of the samples.
void beamReflectivity(const ReflectivityInput& in, float* out);

}  // namespace imaging
