#pragma once
// Texture kernels of the segmentation and feature functions: column windows,
// grey-level co-occurrence matrices and their adaptive smoothing,
// Kullback-Leibler distances in bits, window histograms of feature images and
// the class decision. Single precision except where a step says double; the
// order of every sum is part of the result. No Octave include.
//
// Layouts are column-major: element (r, c) of an M-row array is at r + c*M.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// Distance given to a class whose reference is missing: 2^31.
constexpr float kMissingDistance = 2147483648.0f;
// Labels are uint8: K classes, K+1 and K+2.
constexpr std::int32_t kMaxClasses = 253;

// One class reference: its values and the row count of the array they came
// from (1 marks a missing reference where references depend on an angle).
// `count` is the number of values held, so that a short reference is never
// read past its end.
struct ReferenceEntry {
    const void* data = nullptr;
    std::int64_t rows = 0;
    std::int64_t count = 0;

    const float* singles() const { return static_cast<const float*>(data); }
    const double* doubles() const { return static_cast<const double*>(data); }
};

// The scalar inputs of a segmentation call.
struct SegmentationParams {
    std::int32_t levels = 0;       // L
    std::int32_t dr = 0;           // row displacement
    std::int32_t dc = 0;           // column displacement
    std::int32_t classCount = 0;   // K
    float t1 = 0.0f;               // distance threshold
    float t2 = 0.0f;               // margin threshold
    std::int32_t halfWindow = 0;   // W
    std::int32_t smooth = 0;       // non-zero: smooth the co-occurrence matrix
    std::int32_t nbThreads = 0;    // read, used for nothing
};

// Columns c0 .. c0+width-1 of the image, copied (M x width).
struct ColumnWindow {
    std::int64_t c0 = 0;
    std::int64_t width = 0;
    std::vector<std::uint8_t> pixels;
};

// Window of image column j for the half window W: columns j-W+1 .. j+W,
// cut at the first column (where it then ends one column short of j+W) and at
// the last one. Never leaves the image, whatever W.
ColumnWindow copyColumnWindow(const std::uint8_t* image, std::int64_t M, std::int64_t N, std::int64_t j,
                              std::int32_t W);
// The same columns without the copy: `pixels` stays empty.
ColumnWindow columnWindowSpan(std::int64_t M, std::int64_t N, std::int64_t j, std::int32_t W);

struct CooccurrenceTotals {
    std::int64_t pairs = 0;   // pairs with both pixels in 1..L
    float greySum = 0.0f;     // sum of their first pixels
};

// Fills G (L x L, zeroed by the caller) with 1/n per pair of pixels (r, c),
// (r+dr, c+dc) of the window. Pairs where a pixel is 0 (no data) or above L
// are left out; a negative displacement has no pairs.
CooccurrenceTotals cooccurrenceMatrix(const std::uint8_t* window, std::int64_t M, std::int64_t width,
                                      std::int32_t dr, std::int32_t dc, std::int32_t L, float* G);

// Co-occurrence matrices of successive column windows of one image for one
// displacement, bit for bit those of cooccurrenceMatrix over the same
// windows. Integer pair counts follow the window: the columns entering it add
// their pairs, those leaving it take theirs away, so a step costs O(M) per
// column moved instead of O(M * width). A cell holding c pairs gets c
// single-precision additions of 1/n, read from a table of those partial sums.
// Where the grey sum of a window reaches 2^24 (its single-precision running
// sum is no longer exact) it is summed again in pair order.
class SlidingCooccurrence {
public:
    SlidingCooccurrence(const std::uint8_t* image, std::int64_t M, std::int64_t N, std::int32_t dr,
                        std::int32_t dc, std::int32_t L);

    // Fills all L x L cells of G for the image columns [c0, c0 + width).
    CooccurrenceTotals matrix(std::int64_t c0, std::int64_t width, float* G);

private:
    void moveTo(std::int64_t first, std::int64_t last);
    void countColumn(std::int64_t c, std::int64_t step);

    const std::uint8_t* image_;
    std::int64_t M_, N_;
    std::int32_t dr_, dc_, L_;
    std::vector<std::uint32_t> counts_;  // L x L, pairs per cell
    std::int64_t pairs_ = 0;
    std::int64_t greySum_ = 0;
    // First columns of the pairs counted: [first_, last_).
    std::int64_t first_ = 0, last_ = 0;
    float inv_ = 0.0f;
    std::vector<float> partialSums_;  // partialSums_[c]: c additions of inv_
};

// Bandwidth of the adaptive Gaussian kernel for a window's statistics.
float smoothingBandwidth(std::int64_t pairs, float sigma);

// Accumulates the smoothed form of G into S (L x L, zeroed by the caller).
// Runs only for at least one pair; reads the same pairs as cooccurrenceMatrix.
void smoothCooccurrence(const float* G, std::int32_t L, const CooccurrenceTotals& totals,
                        const std::uint8_t* window, std::int64_t M, std::int64_t width, std::int32_t dr,
                        std::int32_t dc, float* S);

// Kullback-Leibler distance of P to Q in bits, over `count` values where P > 0.
float klDivergence(const float* P, const float* Q, std::int64_t count, double eps);
// A double reference is read as single first.
float klDivergence(const float* P, const double* Q, std::int64_t count, double eps);

// Normalised histogram (nbins values) of the feature image (M x N single,
// column stride M) in a window around column j whose width follows `rows`,
// the row count of the feature image's array. NaN values are not counted.
void windowHistogram(const float* feature, std::int64_t M, std::int64_t N, std::int64_t rows, std::int64_t j,
                     std::int32_t nbins, float* hist);

// Window histograms of successive columns of one feature image, bit for bit
// those of windowHistogram: integer bin counts follow the window, the
// columns entering it adding their values and those leaving it taking
// theirs away. Windows of 2^24 values or more are counted afresh.
class SlidingHistogram {
public:
    SlidingHistogram(const float* feature, std::int64_t M, std::int64_t N, std::int64_t rows, std::int32_t nbins);

    // Fills the nbins values of hist for the window of column j.
    void histogram(std::int64_t j, float* hist);

private:
    const float* feature_;
    std::int64_t M_, N_, rows_;
    std::int32_t nbins_;
    std::vector<std::int64_t> counts_;
    // Columns counted: [first_, last_).
    std::int64_t first_ = 0, last_ = 0;
};

struct TextureDecision {
    bool written = false;     // false when the best distance is 0
    std::uint8_t label = 0;
    float d1 = 0.0f;
    float margin = 0.0f;
};

// Nearest class with the distance threshold t1 and the margin threshold t2.
// A NaN distance ranks as +inf; on equal distances the lower class wins.
// K below 2 or above 253 is outside what a label can say: nothing is written.
TextureDecision decideTextureClass(const float* dist, std::int32_t K, float t1, float t2);

}  // namespace imaging
