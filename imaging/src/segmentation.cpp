#include "imaging/segmentation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace imaging {

bool referenceUsable(const ReferenceEntry& entry, std::int32_t L, bool withAngles)
{
    if (entry.data == nullptr)
        return false;
    if (withAngles && entry.rows == 1)
        return false;
    return entry.count >= static_cast<std::int64_t>(L) * L;
}

namespace {

// The columns of one image column's window: copied when recounting, read in
// place otherwise.
struct Window {
    ColumnWindow columns;
    const std::uint8_t* pixels = nullptr;

    Window(const std::uint8_t* image, std::int64_t M, std::int64_t N, std::int64_t j, std::int32_t W, bool copy)
    {
        if (copy) {
            columns = copyColumnWindow(image, M, N, j, W);
            pixels = columns.pixels.data();
        } else {
            columns = columnWindowSpan(M, N, j, W);
            pixels = image + columns.c0 * M;
        }
    }
};

// The co-occurrence statistic of successive windows for one displacement: G,
// or its smoothed form S. Scratch for one call.
class WindowStatistic {
public:
    WindowStatistic(const std::uint8_t* image, std::int64_t M, std::int64_t N, std::int32_t dr, std::int32_t dc,
                    std::int32_t L, bool smooth, bool recount)
        : M_(M), dr_(dr), dc_(dc), L_(L), smooth_(smooth),
          G_(static_cast<std::size_t>(L) * static_cast<std::size_t>(L)), S_(smooth ? G_.size() : 0u)
    {
        if (!recount)
            sliding_ = std::make_unique<SlidingCooccurrence>(image, M, N, dr, dc, L);
    }

    const float* of(const Window& win)
    {
        CooccurrenceTotals totals;
        if (sliding_) {
            totals = sliding_->matrix(win.columns.c0, win.columns.width, G_.data());
        } else {
            std::fill(G_.begin(), G_.end(), 0.0f);
            totals = cooccurrenceMatrix(win.pixels, M_, win.columns.width, dr_, dc_, L_, G_.data());
        }
        if (!smooth_)
            return G_.data();
        std::fill(S_.begin(), S_.end(), 0.0f);
        if (totals.pairs >= 1)
            smoothCooccurrence(G_.data(), L_, totals, win.pixels, M_, win.columns.width, dr_, dc_, S_.data());
        return S_.data();
    }

private:
    std::int64_t M_;
    std::int32_t dr_, dc_, L_;
    bool smooth_;
    std::vector<float> G_, S_;
    std::unique_ptr<SlidingCooccurrence> sliding_;
};

// Whether column j is classified, and its 0-based angle index. The check
// pixel sits in row W-1 of the column, kept inside it. NaN and angles
// outside 1..A leave the column without a class; with no angle at all (A = 0)
// there is no reference to read.
bool columnAngle(const std::uint8_t* image, std::int64_t M, std::int32_t W, std::int64_t j, const float* angles,
                 std::int32_t angleCount, std::int64_t& angle)
{
    const std::int64_t checkRow = std::clamp<std::int64_t>(static_cast<std::int64_t>(W) - 1, 0, M - 1);
    angle = 0;
    if (image[j * M + checkRow] == 0)
        return false;
    if (angles == nullptr)
        return true;
    const float a = angles[j] - 1.0f;
    if (!(angleCount > 0 && a > -1.0f && a < static_cast<float>(angleCount)))
        return false;
    angle = static_cast<std::int64_t>(a);
    return true;
}

// The column loop both segmentations share: columns without a class get
// label 0 and distance 0; the others get the decision on the K distances
// that `distances(j, angle, dist)` writes.
template <typename Distances>
void classifyEachColumn(const std::uint8_t* image, std::int64_t M, std::int64_t N, const SegmentationParams& p,
                        const float* angles, std::int32_t angleCount, const SegmentationOutput& out,
                        std::int64_t begin, std::int64_t end, Distances&& distances)
{
    std::vector<float> dist(static_cast<std::size_t>(p.classCount));
    begin = std::max<std::int64_t>(begin, 0);
    end = std::min(end, N);
    for (std::int64_t j = begin; j < end; ++j) {
        std::int64_t angle;
        if (!columnAngle(image, M, p.halfWindow, j, angles, angleCount, angle)) {
            out.label[j] = 0;
            out.d1[j] = 0.0f;
            continue;
        }
        distances(j, angle, dist.data());
        const TextureDecision decision = decideTextureClass(dist.data(), p.classCount, p.t1, p.t2);
        if (decision.written) {
            out.label[j] = decision.label;
            out.d1[j] = decision.d1;
            out.margin[j] = decision.margin;
        }
    }
}

// Sizes the kernels can work with; the gateways refuse the others.
bool segmentable(std::int64_t M, const SegmentationParams& p)
{
    return M > 0 && p.levels >= 1 && p.classCount >= 2 && p.classCount <= kMaxClasses;
}

}  // namespace

void classifyColumns(const SegmentationInput& in, const SegmentationOutput& out, std::int64_t begin,
                     std::int64_t end)
{
    const SegmentationParams& p = in.params;
    if (!segmentable(in.M, p))
        return;
    const std::int32_t L = p.levels;
    const bool withAngles = in.angles != nullptr;
    const std::int64_t cells = static_cast<std::int64_t>(L) * L;
    WindowStatistic statistic(in.image, in.M, in.N, p.dr, p.dc, L, p.smooth != 0, in.recount);
    auto distances = [&](std::int64_t j, std::int64_t angle, float* dist) {
        const Window win(in.image, in.M, in.N, j, p.halfWindow, in.recount);
        const float* P = statistic.of(win);
        for (std::int32_t k = 0; k < p.classCount; ++k) {
            const ReferenceEntry& entry = in.references[static_cast<std::int64_t>(k) * in.angleCount + angle];
            dist[k] = referenceUsable(entry, L, withAngles) ? klDivergence(P, entry.singles(), cells, in.eps)
                                                            : kMissingDistance;
        }
    };
    classifyEachColumn(in.image, in.M, in.N, p, in.angles, in.angleCount, out, begin, end, distances);
}

namespace {

// Above this many cells of pair counts in all (64 MiB), every feature's
// matrix is recounted instead of followed.
constexpr std::int64_t kSlidingCellBudget = std::int64_t{1} << 24;

}  // namespace

void classifyColumnsMultiFeature(const MultiFeatureInput& in, const SegmentationOutput& out, std::int64_t begin,
                                 std::int64_t end)
{
    const SegmentationParams& p = in.params;
    if (!segmentable(in.M, p))
        return;
    const std::int32_t L = p.levels;
    const std::int32_t K = p.classCount;
    const bool withAngles = in.angles != nullptr;
    const std::int64_t A = in.angleCount;
    const std::int64_t D = in.referenceRows;
    const std::int64_t H = in.featureImageCount;
    const std::int64_t cells = static_cast<std::int64_t>(L) * L;

    // One statistic per co-occurrence code in use, followed from column to column.
    std::vector<std::int32_t> usedCodes;
    for (std::int64_t f = 0; f < in.featureCount; ++f) {
        const std::int32_t c = in.codes[f];
        if (c >= 1 && c <= in.cooccurrenceCodes && c <= D && c <= in.displacementRows && c <= in.weightCount &&
            std::find(usedCodes.begin(), usedCodes.end(), c) == usedCodes.end())
            usedCodes.push_back(c);
    }
    const bool recount = in.recount || static_cast<std::int64_t>(usedCodes.size()) * cells > kSlidingCellBudget;
    // Codes are uint8: one slot per possible code.
    std::vector<std::unique_ptr<WindowStatistic>> statistics(256);
    for (std::int32_t c : usedCodes) {
        const std::int32_t dc = in.displacements[c - 1];
        const std::int32_t dr = in.displacements[c - 1 + in.displacementRows];
        statistics[static_cast<std::size_t>(c)] =
            std::make_unique<WindowStatistic>(in.image, in.M, in.N, dr, dc, L, p.smooth != 0, recount);
    }
    // The histogram scratch is sized by nbins only when a code reads a feature
    // image, whose references then hold at least nbins values each.
    bool withHistograms = false;
    for (std::int64_t f = 0; f < in.featureCount && in.nbins >= 1; ++f) {
        const std::int64_t h = static_cast<std::int64_t>(in.codes[f]) - in.cooccurrenceCodes - 1;
        if (h >= 0 && h < H && in.codes[f] <= in.weightCount && in.featureImages[h].data != nullptr)
            withHistograms = true;
    }
    std::vector<float> hist(withHistograms ? static_cast<std::size_t>(in.nbins) : 0u);
    // One followed histogram per feature image in use.
    std::vector<std::unique_ptr<SlidingHistogram>> histograms(static_cast<std::size_t>(withHistograms ? H : 0));
    for (std::int64_t f = 0; f < in.featureCount && withHistograms && !in.recount; ++f) {
        const std::int64_t h = static_cast<std::int64_t>(in.codes[f]) - in.cooccurrenceCodes - 1;
        if (h >= 0 && h < H && in.featureImages[h].data != nullptr && !histograms[static_cast<std::size_t>(h)])
            histograms[static_cast<std::size_t>(h)] = std::make_unique<SlidingHistogram>(
                in.featureImages[h].data, in.M, in.N, in.featureImages[h].rows, in.nbins);
    }

    auto distances = [&](std::int64_t j, std::int64_t angle, float* dist) {
        const Window win(in.image, in.M, in.N, j, p.halfWindow, recount);
        std::fill(dist, dist + K, 0.0f);
        for (std::int64_t f = 0; f < in.featureCount; ++f) {
            const std::int32_t c = in.codes[f];
            if (c < 1 || c > in.weightCount)
                continue;
            const float w = in.weights[c - 1];
            if (c > in.cooccurrenceCodes) {
                const std::int64_t h = static_cast<std::int64_t>(c) - in.cooccurrenceCodes - 1;
                if (!withHistograms || h >= H || in.featureImages[h].data == nullptr)
                    continue;
                const FeatureImage& feature = in.featureImages[h];
                if (SlidingHistogram* sliding = histograms[static_cast<std::size_t>(h)].get())
                    sliding->histogram(j, hist.data());
                else
                    windowHistogram(feature.data, in.M, in.N, feature.rows, j, in.nbins, hist.data());
                for (std::int32_t k = 0; k < K; ++k) {
                    const ReferenceEntry& entry = in.histogramRefs[(k * A + angle) * H + h];
                    if (entry.data == nullptr || entry.count < in.nbins)
                        continue;
                    float& d = dist[k];
                    d = klDivergence(hist.data(), entry.doubles(), in.nbins, in.eps) * w + d;
                }
                continue;
            }
            WindowStatistic* statistic = statistics[static_cast<std::size_t>(c)].get();
            if (statistic == nullptr)
                continue;
            const float* P = statistic->of(win);
            for (std::int32_t k = 0; k < K; ++k) {
                const ReferenceEntry& entry = in.cooccurrenceRefs[(k * A + angle) * D + (c - 1)];
                float& d = dist[k];
                // A missing reference replaces what the earlier features summed.
                if (!referenceUsable(entry, L, withAngles))
                    d = kMissingDistance;
                else
                    d = d + w * klDivergence(P, entry.singles(), cells, in.eps);
            }
        }
    };
    classifyEachColumn(in.image, in.M, in.N, p, in.angles, in.angleCount, out, begin, end, distances);
}

}  // namespace imaging
