#pragma once
// Single-feature texture segmentation: every image column is labelled with
// the class whose co-occurrence reference is nearest to the co-occurrence
// matrix of a window around it. Plain arrays only; the MATLAB function
// texture_classify_v2_omp unpacks its inputs into these.

#include <cstdint>

#include "imaging/texture.h"

namespace imaging {

struct SegmentationInput {
    const std::uint8_t* image = nullptr;  // M x N, 0 = no data
    std::int64_t M = 0;
    std::int64_t N = 0;
    SegmentationParams params;
    // Mode A: nullptr, one reference per class. Mode B: one angle index
    // (1-based, single) per column and `angleCount` references per class.
    const float* angles = nullptr;
    std::int32_t angleCount = 1;
    // classCount * angleCount entries, entry k*angleCount + a.
    const ReferenceEntry* references = nullptr;
    double eps = 1e-5;
    // Recount every window's co-occurrence matrix from a copy of the window
    // instead of following the window: the same bits, more slowly (the
    // reference of the tests and benchmarks).
    bool recount = false;
};

struct SegmentationOutput {
    std::uint8_t* label = nullptr;  // N each, zero-filled by the caller
    float* d1 = nullptr;
    float* margin = nullptr;
};

// Whether a reference can stand for its class: present, and holding the L*L
// values of a co-occurrence matrix. With angles, a row count of 1 marks a
// missing reference.
bool referenceUsable(const ReferenceEntry& entry, std::int32_t L, bool withAngles);

// Labels columns [begin, end) of the image.
void classifyColumns(const SegmentationInput& in, const SegmentationOutput& out, std::int64_t begin,
                     std::int64_t end);

}  // namespace imaging
