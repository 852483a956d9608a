#pragma once
// The screen's first beam search, kept as the benchmark's baseline: every
// beam is tried for every cell.

#include <cmath>
#include <cstddef>
#include <vector>

namespace hacbench {

inline long linearBeamAt(const std::vector<double>& angles, const std::vector<double>& halfWidths, double angle)
{
    std::size_t best = angles.size();
    double bestDiff = 0;
    for (std::size_t b = 0; b < angles.size(); ++b) {
        const double diff = std::fabs(angle - angles[b]);
        if (diff <= halfWidths[b] && (best == angles.size() || diff < bestDiff)) {
            best = b;
            bestDiff = diff;
        }
    }
    return best == angles.size() ? -1 : static_cast<long>(best);
}

}  // namespace hacbench
