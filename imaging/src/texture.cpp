/*
 * Computes texture features over column windows of column-major images with M rows, so column c
 * starts at element c*M: grey-level co-occurrence matrices for a displacement (dr, dc), their
 * Gaussian smoothing, KL divergences, windowed histograms and a nearest-class decision.
 * Co-occurrence and histogram each have a direct function and a sliding class. The sliding class
 * keeps counts for a column range and, through moveColumnRange, removes leaving columns and adds
 * entering ones. It falls back to a recount when that is no cheaper, or to the direct path where
 * its counts could lose precision. Levels 0 and above L never enter a pair.
 */
#include "imaging/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "imaging/conventions.h"

namespace imaging {

namespace {

// Dividing a natural log by it gives bits, in smoothingBandwidth and klDivergenceOf.
constexpr double kLn2Single = 0.6931471824645996;  // ln 2 rounded to single

// Visits the pairs (r, c), (r+dr, c+dc) of the window, row loop outside,
// column loop inside, passing the pixels of every pair whose two levels lie
// in 1..L.
template <typename Visit>
void forEachPair(const std::uint8_t* window, std::int64_t M, std::int64_t width, std::int32_t dr,
                 std::int32_t dc, std::int32_t L, Visit&& visit)
{
    // Negative displacements or an empty level range yield no pairs, so callers see a zero pair
    // count.
    if (dr < 0 || dc < 0 || L < 1)
        return;
    // Only first pixels whose partner stays inside the window are visited; e.g. width 8 and dc 3
    // leave first pixels in columns 0..4.
    const std::int64_t rows = M - dr;
    const std::int64_t cols = width - dc;
    if (rows <= 0 || cols <= 0)
        return;
    // In column-major storage the partner lies dr rows and dc columns on, dr + dc*M elements
    // further; e.g. M 100, dr 1, dc 2 gives 201.
    const std::int64_t shift = dr + static_cast<std::int64_t>(dc) * M;
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::uint8_t* first = window + r;
        for (std::int64_t c = 0; c < cols; ++c) {
            const std::int32_t a = first[c * M];
            const std::int32_t b = first[c * M + shift];
            if (a != 0 && b != 0 && a <= L && b <= L)
                visit(a, b);
        }
    }
}

// Keeps the columns [c0, c0 + w) inside an M x N image; none when it is empty.
void clipToImage(std::int64_t& c0, std::int64_t& w, std::int64_t M, std::int64_t N)
{
    // A start past the image gives zero width; a negative width or no rows also collapse to an
    // empty range.
    if (c0 > N)
        c0 = N;
    if (w > N - c0)
        w = N - c0;
    if (w < 0 || M <= 0)
        w = 0;
}

// Moves the counted columns [first, last) to [to, toLast): the columns
// leaving are taken away (count(c, -1)) and those entering added
// (count(c, 1)); where that is no cheaper, counts afresh after reset().
template <typename Count, typename Reset>
void moveColumnRange(std::int64_t& first, std::int64_t& last, std::int64_t to, std::int64_t toLast, Count&& count,
                     Reset&& reset)
{
    if (toLast < to)
        toLast = to;
    // Number of columns the incremental update touches; e.g. [0,10) to [2,12) moves 2 + 2 = 4
    // columns, fewer than the 10 a recount costs.
    const std::int64_t moved = std::abs(to - first) + std::abs(toLast - last);
    // An empty old range or one sharing no column with the new one cannot be updated by edges.
    const bool disjoint = first == last || toLast <= first || to >= last;
    if (disjoint || moved >= toLast - to) {
        reset();
        for (std::int64_t c = to; c < toLast; ++c)
            count(c, 1);
    } else {
        // Of each pair of opposite loops at most one runs: here the left edge moved right, so its
        // columns leave.
        for (std::int64_t c = first; c < to; ++c)
            count(c, -1);
        // Left edge moved left: those columns enter.
        for (std::int64_t c = to; c < first; ++c)
            count(c, 1);
        // Right edge moved left: those columns leave.
        for (std::int64_t c = toLast; c < last; ++c)
            count(c, -1);
        // Right edge moved right: those columns enter.
        for (std::int64_t c = last; c < toLast; ++c)
            count(c, 1);
    }
    // The next call starts from this range.
    first = to;
    last = toLast;
}

}  // namespace

// Spans 2W columns, j-W+1 to j+W, cut at both image edges; e.g. j 2, W 4 gives columns 0..5, and N
// 10, j 8, W 4 gives c0 5, width 5, columns 5..9.
ColumnWindow columnWindowSpan(std::int64_t M, std::int64_t N, std::int64_t j, std::int32_t W)
{
    ColumnWindow win;
    std::int64_t c0 = j - W + 1;
    std::int64_t w = 2 * static_cast<std::int64_t>(W);
    if (c0 < 0) {
        c0 = 0;
        w = j + W;
    }
    if (j + W > N - 1)
        w = N - c0;
    // Only a half window below 1 or a column outside the image needs the clip.
    clipToImage(c0, w, M, N);
    win.c0 = c0;
    win.width = w;
    return win;
}

ColumnWindow copyColumnWindow(const std::uint8_t* image, std::int64_t M, std::int64_t N, std::int64_t j,
                              std::int32_t W)
{
    ColumnWindow win = columnWindowSpan(M, N, j, W);
    // Columns are contiguous in column-major storage, so one memcpy of M*width bytes copies the
    // whole window.
    win.pixels.resize(static_cast<std::size_t>(M > 0 ? M * win.width : 0));
    if (!win.pixels.empty())
        std::memcpy(win.pixels.data(), image + win.c0 * M, win.pixels.size());
    return win;
}

// Two passes: the first counts pairs and sums first-pixel levels, the second adds 1/pairs to cell
// (a-1, b-1) of the column-major L x L matrix. G is added to, never cleared, so the caller zeroes
// it. Each cell ends as its count of repeated single-precision additions of inv.
CooccurrenceTotals cooccurrenceMatrix(const std::uint8_t* window, std::int64_t M, std::int64_t width,
                                      std::int32_t dr, std::int32_t dc, std::int32_t L, float* G)
{
    CooccurrenceTotals totals;
    forEachPair(window, M, width, dr, dc, L, [&](std::int32_t a, std::int32_t) {
        ++totals.pairs;
        totals.greySum += static_cast<float>(a);
    });
    // With no pair G is left untouched and no division by zero occurs.
    if (totals.pairs == 0)
        return totals;
    const float inv = 1.0f / static_cast<float>(totals.pairs);
    const std::int64_t stride = L;
    forEachPair(window, M, width, dr, dc, L,
                [&](std::int32_t a, std::int32_t b) { G[(a - 1) + (b - 1) * stride] += inv; });
    return totals;
}

// Only the image pointer is kept, so the image must stay valid while the object is used; counts_
// holds L*L cells, none when L < 1.
SlidingCooccurrence::SlidingCooccurrence(const std::uint8_t* image, std::int64_t M, std::int64_t N,
                                         std::int32_t dr, std::int32_t dc, std::int32_t L)
    : image_(image), M_(M), N_(N), dr_(dr), dc_(dc), L_(L),
      counts_(L > 0 ? static_cast<std::size_t>(L) * static_cast<std::size_t>(L) : 0u, 0u)
{
}

// Adds step (+1 or -1) for every counted pair whose first pixel is in column c. The -1 cast to
// uint32 wraps, which subtracts one modulo 2^32. Callers pass only columns with c + dc inside the
// image.
void SlidingCooccurrence::countColumn(std::int64_t c, std::int64_t step)
{
    const std::uint8_t* first = image_ + c * M_;
    const std::uint8_t* second = image_ + (c + dc_) * M_ + dr_;
    const std::int64_t rows = M_ - dr_;
    const std::int64_t stride = L_;
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::int32_t a = first[r];
        const std::int32_t b = second[r];
        if (a != 0 && b != 0 && a <= L_ && b <= L_) {
            counts_[static_cast<std::size_t>((a - 1) + (b - 1) * stride)] += static_cast<std::uint32_t>(step);
            pairs_ += step;
            greySum_ += step * a;
        }
    }
}

// Clearing skips the fill when no pair is counted, since every cell is then already zero.
void SlidingCooccurrence::moveTo(std::int64_t first, std::int64_t last)
{
    moveColumnRange(
        first_, last_, first, last, [this](std::int64_t c, std::int64_t step) { countColumn(c, step); },
        [this] {
            if (pairs_ != 0)
                std::fill(counts_.begin(), counts_.end(), 0u);
            pairs_ = 0;
            greySum_ = 0;
        });
}

// Fills G with the normalised matrix of window columns [c0, c0+width), updating the sliding counts
// to that window and reusing them from the previous call.
CooccurrenceTotals SlidingCooccurrence::matrix(std::int64_t c0, std::int64_t width, float* G)
{
    CooccurrenceTotals totals;
    if (L_ < 1)
        return totals;
    std::fill(G, G + counts_.size(), 0.0f);
    clipToImage(c0, width, M_, N_);
    const std::int64_t rows = M_ - dr_;
    const std::int64_t cols = width - dc_;
    // An empty or invalid window moves the range to empty, so the next call counts afresh; G stays
    // all zero.
    if (dr_ < 0 || dc_ < 0 || rows <= 0 || cols <= 0 || c0 < 0) {
        moveTo(0, 0);
        return totals;
    }
    const std::uint8_t* window = image_ + c0 * M_;
    // A window with more pairs than a cell count can hold is recounted.
    if (rows > static_cast<std::int64_t>(UINT32_MAX) / cols)
        return cooccurrenceMatrix(window, M_, width, dr_, dc_, L_, G);

    // First pixels lie in columns c0..c0+cols-1, so partners stay inside the window.
    moveTo(c0, c0 + cols);
    totals.pairs = pairs_;
    if (pairs_ == 0)
        return totals;
    // Below 2^24 every partial grey sum is an integer that single precision holds exactly.
    if (greySum_ < (std::int64_t{1} << 24)) {
        totals.greySum = static_cast<float>(greySum_);
    } else {
        // Summing the levels in pair order reproduces the float sum of cooccurrenceMatrix.
        forEachPair(window, M_, width, dr_, dc_, L_,
                    [&](std::int32_t a, std::int32_t) { totals.greySum += static_cast<float>(a); });
    }
    const float inv = 1.0f / static_cast<float>(pairs_);
    // partialSums_[k] holds inv added k times from zero, the value the direct path gives a cell
    // with count k. The table is kept while the pair count is unchanged and rebuilt when inv
    // changes.
    if (partialSums_.empty() || inv != inv_) {
        inv_ = inv;
        partialSums_.assign(1, 0.0f);
    }
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        const std::uint32_t count = counts_[i];
        // The table grows only up to the largest count met.
        while (partialSums_.size() <= count)
            partialSums_.push_back(partialSums_.back() + inv_);
        G[i] = partialSums_[count];
    }
    return totals;
}

float smoothingBandwidth(std::int64_t pairs, float sigma)
{
    const float t = std::log(227850.0f / static_cast<float>(pairs));
    const double h0 = 0.5 * static_cast<double>(t);
    const float q = sigma / 14.35f;
    float h = toSingle(static_cast<double>(std::sqrt(q)) * h0 / kLn2Single);
    // The negated test also turns NaN into 0.1.
    if (!(static_cast<double>(h) > 0.1))
        h = 0.1f;
    return h;
}

// Takes the standard deviation of first-pixel levels over the pairs, derives bandwidth h, builds a
// (2r+1)-square Gaussian kernel with r = trunc(2h), and scatters each interior cell of G over its
// neighbourhood in S. S is added to, so the caller supplies it zeroed.
void smoothCooccurrence(const float* G, std::int32_t L, const CooccurrenceTotals& totals,
                        const std::uint8_t* window, std::int64_t M, std::int64_t width, std::int32_t dr,
                        std::int32_t dc, float* S)
{
    if (totals.pairs < 1 || L < 1)
        return;
    const float n = static_cast<float>(totals.pairs);
    const float mean = totals.greySum / n;
    float var = 0.0f;
    forEachPair(window, M, width, dr, dc, L, [&](std::int32_t a, std::int32_t) {
        const float d = static_cast<float>(a) - mean;
        var += d * d;
    });
    var = var / n;
    const float sigma = std::sqrt(var);
    const float h = smoothingBandwidth(totals.pairs, sigma);

    // toInt32 truncates, so h 1.0 gives r 2 and a 5 x 5 kernel.
    const std::int32_t r = toInt32(static_cast<double>(h + h));
    // Only centres at least r cells from the border scatter their mass.
    if (r >= L - r)
        return;
    const std::int64_t s = 2 * static_cast<std::int64_t>(r) + 1;
    // g = 2h^2, so each weight is exp(-d^2 / (2h^2)).
    const float g = (h + h) * h;
    // c = r + 1, the middle of indices 1..s; r 2 gives 3.
    const float c = static_cast<float>(2 * r + 2) * 0.5f;

    std::vector<float> kernel(static_cast<std::size_t>(s * s));
    float total = 0.0f;
    for (std::int64_t i = 1; i <= s; ++i) {
        for (std::int64_t k = 1; k <= s; ++k) {
            const float dk = static_cast<float>(k) - c;
            const float di = static_cast<float>(i) - c;
            const float x = -(dk * dk + di * di) / g;
            const float value = static_cast<float>(std::exp(static_cast<double>(x)));
            // The kernel is stored column-major, row i and column k.
            kernel[static_cast<std::size_t>((i - 1) + (k - 1) * s)] = value;
            total += value;
        }
    }
    // Scaled to sum to 1 in single precision.
    for (float& value : kernel)
        value = value / total;

    // The weight sum of one centre, taken in the scatter's order; the same for every centre.
    float wsum = 0.0f;
    for (std::int64_t u = 0; u < s; ++u)
        for (std::int64_t t = 0; t < s; ++t)
            wsum += kernel[static_cast<std::size_t>(u + t * s)];

    const std::int64_t stride = L;
    for (std::int64_t p = r; p < L - r; ++p) {
        for (std::int64_t q = r; q < L - r; ++q) {
            const float v = G[p + q * stride];
            // Empty cells add nothing and are skipped.
            if (v == 0.0f)
                continue;
            for (std::int64_t u = 0; u < s; ++u)
                for (std::int64_t t = 0; t < s; ++t)
                    S[(p - r + u) + (q - r + t) * stride] += v * kernel[static_cast<std::size_t>(u + t * s)];
            // After a centre's scatter, its own cell of S is divided by wsum, which is near 1
            // since the kernel was normalised.
            S[p + q * stride] = S[p + q * stride] / wsum;
        }
    }
}

namespace {

// Sums p*log2(p/q) over cells where P is positive, with eps added to both sides. Ratio and running
// sum are rounded to single at each step. NaN entries of P fail the test and are skipped.
template <typename Reference>
float klDivergenceOf(const float* P, std::int64_t count, double eps, Reference&& reference)
{
    float d = 0.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        if (!(P[i] > 0.0f))
            continue;
        const double p = static_cast<double>(P[i]) + eps;
        const double q = static_cast<double>(reference(i)) + eps;
        const float ratio = toSingle(p / q);
        d = toSingle(static_cast<double>(std::log(ratio)) * p / kLn2Single + static_cast<double>(d));
    }
    return d;
}

}  // namespace

float klDivergence(const float* P, const float* Q, std::int64_t count, double eps)
{
    return klDivergenceOf(P, count, eps, [Q](std::int64_t i) { return Q[i]; });
}

float klDivergence(const float* P, const double* Q, std::int64_t count, double eps)
{
    // Double reference values are first rounded to single.
    return klDivergenceOf(P, count, eps, [Q](std::int64_t i) { return toSingle(Q[i]); });
}

namespace {

// Bin (1-based) of a value that is not NaN: trunc(v) + 1 within 1..nbins,
// clamped in floating point before any conversion, so that infinities and
// huge values are bins too.
std::int32_t histogramBin(float v, std::int32_t nbins)
{
    // E.g. 2.7 gives bin 3; -0.5 and -1.2 both fall to bin 1.
    const double bin = std::trunc(static_cast<double>(v)) + 1.0;
    if (!(bin >= 1.0))
        return 1;
    if (bin > static_cast<double>(nbins))
        return nbins;
    return static_cast<std::int32_t>(bin);
}

// Columns of the histogram window of column j: `rows` wide around it.
ColumnWindow histogramWindowSpan(std::int64_t M, std::int64_t N, std::int64_t rows, std::int64_t j)
{
    // Centred on j: e.g. rows 4, half 2, j 5 in a wide image give columns 3..6.
    const std::int64_t half = rows / 2;
    std::int64_t c0 = j - half;
    std::int64_t w = rows;
    if (c0 < 0) {
        c0 = 0;
        w = j + half;
    }
    if (j + half > N - 1)
        w = half + N - 1 - j;
    // A window wider than the feature image stops at its last column.
    clipToImage(c0, w, M, N);
    ColumnWindow win;
    win.c0 = c0;
    win.width = w;
    return win;
}

// Divides the counts by their total, summed into an int32 bin by bin.
void normaliseHistogram(float* hist, std::int32_t nbins)
{
    // The running total goes through float and is clamped to int32 at each bin. An all-zero
    // histogram is left as zeros.
    std::int32_t total = 0;
    for (std::int32_t b = 0; b < nbins; ++b)
        total = toInt32(static_cast<double>(static_cast<float>(total) + hist[b]));
    if (total > 0) {
        const float divisor = static_cast<float>(total);
        for (std::int32_t b = 0; b < nbins; ++b)
            hist[b] = hist[b] / divisor;
    }
}

}  // namespace

// Counts the non-NaN values of the window's columns into nbins bins of hist (nbins floats, zeroed
// here), then normalises.
void windowHistogram(const float* feature, std::int64_t M, std::int64_t N, std::int64_t rows, std::int64_t j,
                     std::int32_t nbins, float* hist)
{
    if (nbins < 1)
        return;
    std::fill(hist, hist + nbins, 0.0f);
    const ColumnWindow win = histogramWindowSpan(M, N, rows, j);
    const float* values = feature + win.c0 * M;
    const std::int64_t count = M * win.width;
    for (std::int64_t i = 0; i < count; ++i)
        if (!std::isnan(values[i]))
            hist[histogramBin(values[i], nbins) - 1] += 1.0f;
    normaliseHistogram(hist, nbins);
}

// Only the feature pointer is kept; the feature image must stay valid while the object is used.
SlidingHistogram::SlidingHistogram(const float* feature, std::int64_t M, std::int64_t N, std::int64_t rows,
                                   std::int32_t nbins)
    : feature_(feature), M_(M), N_(N), rows_(rows), nbins_(nbins),
      counts_(nbins > 0 ? static_cast<std::size_t>(nbins) : 0u, 0)
{
}

// Same result as windowHistogram, but the bin counts are updated by columns entering and leaving
// the window since the previous call.
void SlidingHistogram::histogram(std::int64_t j, float* hist)
{
    if (nbins_ < 1)
        return;
    const ColumnWindow win = histogramWindowSpan(M_, N_, rows_, j);
    // From 2^24 values on, a single-precision count can stop growing: counted as they come.
    if (M_ * win.width >= (std::int64_t{1} << 24)) {
        // The direct path leaves the sliding counts and range as they were.
        windowHistogram(feature_, M_, N_, rows_, j, nbins_, hist);
        return;
    }
    moveColumnRange(
        first_, last_, win.c0, win.c0 + win.width,
        [this](std::int64_t c, std::int64_t step) {
            const float* values = feature_ + c * M_;
            for (std::int64_t r = 0; r < M_; ++r)
                if (!std::isnan(values[r]))
                    counts_[static_cast<std::size_t>(histogramBin(values[r], nbins_) - 1)] += step;
        },
        [this] { std::fill(counts_.begin(), counts_.end(), 0); });
    // The integer counts become floats only here, so normalisation sees the same counts as the
    // direct path.
    for (std::int32_t b = 0; b < nbins_; ++b)
        hist[b] = static_cast<float>(counts_[static_cast<std::size_t>(b)]);
    normaliseHistogram(hist, nbins_);
}

// Picks the smallest and second smallest distance over K classes, NaN ranking as infinity. The
// label is K+2 when the best is above t1, K+1 when the two are closer than t2, else the best
// class. E.g. K 3, dist {0.4, 0.1, 0.3}, t1 1, t2 0.1: d1 0.1, d2 0.3, margin 0.2, label 2; t2
// 0.25 would give label 4.
TextureDecision decideTextureClass(const float* dist, std::int32_t K, float t1, float t2)
{
    TextureDecision decision;
    if (K < 2 || K > kMaxClasses)
        return decision;
    constexpr float inf = std::numeric_limits<float>::infinity();
    auto rank = [](float v) { return std::isnan(v) ? std::numeric_limits<float>::infinity() : v; };
    // The two smallest in one scan: no sort, so NaN cannot upset an order.
    std::int32_t best = 0;
    float d1 = rank(dist[0]);
    float d2 = inf;
    for (std::int32_t k = 1; k < K; ++k) {
        const float v = rank(dist[k]);
        if (v < d1) {
            d2 = d1;
            d1 = v;
            best = k;
        } else if (v < d2) {
            d2 = v;
        }
    }
    // A zero best distance leaves the decision unwritten.
    if (d1 == 0.0f)
        return decision;
    const float margin = std::fabs(d1 - d2);
    std::int32_t label;
    // The t1 test comes first, so a distant best beats an ambiguous margin.
    if (d1 > t1)
        label = K + 2;
    else if (margin < t2)
        label = K + 1;
    else
        label = best + 1;
    decision.written = true;
    decision.label = static_cast<std::uint8_t>(label);
    decision.d1 = d1;
    decision.margin = margin;
    return decision;
}

}  // namespace imaging
