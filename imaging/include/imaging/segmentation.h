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

// A feature image of the multi-feature segmentation: M x N single values
// (column stride M) and the row count of its array, which sets its window.
struct FeatureImage {
    const float* data = nullptr;
    std::int64_t rows = 0;
};

// Multi-feature segmentation: every column is measured by a list of weighted
// features, co-occurrence matrices for several displacements and histograms
// of feature images, and a class's distance is the weighted sum of its
// per-feature distances.
struct MultiFeatureInput {
    const std::uint8_t* image = nullptr;  // M x N, 0 = no data
    std::int64_t M = 0;
    std::int64_t N = 0;
    // levels, classCount, t1, t2, halfWindow, smooth (dr and dc are per feature).
    SegmentationParams params;
    // Feature codes, 1-based; the weight of code c is weights[c-1].
    const std::uint8_t* codes = nullptr;
    std::int64_t featureCount = 0;
    const float* weights = nullptr;
    std::int64_t weightCount = 0;
    // Codes 1..cooccurrenceCodes are co-occurrence features; code c above is
    // the histogram of feature image c - cooccurrenceCodes - 1.
    std::int32_t cooccurrenceCodes = 0;
    // displacementRows x 2, column-major: code c has dc in column 1, dr in column 2.
    const std::uint8_t* displacements = nullptr;
    std::int64_t displacementRows = 0;
    const FeatureImage* featureImages = nullptr;
    std::int64_t featureImageCount = 0;  // H
    std::int32_t nbins = 0;
    // Mode A: nullptr. Mode B: one angle index (1-based) per column.
    const float* angles = nullptr;
    std::int32_t angleCount = 1;
    // Entry ((k*angleCount + a)*referenceRows + c-1) for co-occurrence code c
    // (single, L*L values) and ((k*angleCount + a)*featureImageCount + h) for
    // histogram feature h (double, nbins values).
    const ReferenceEntry* cooccurrenceRefs = nullptr;
    std::int64_t referenceRows = 0;  // D
    const ReferenceEntry* histogramRefs = nullptr;
    double eps = 1e-5;
    // Recount every window's co-occurrence matrices and histograms instead of
    // following the window (the same bits, more slowly).
    bool recount = false;
};

// Labels columns [begin, end) of the image. A feature whose code, weight,
// displacement or feature image is not there adds nothing.
void classifyColumnsMultiFeature(const MultiFeatureInput& in, const SegmentationOutput& out, std::int64_t begin,
                                 std::int64_t end);

}  // namespace imaging
