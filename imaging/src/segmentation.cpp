#include "imaging/segmentation.h"

#include <algorithm>
#include <cmath>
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

void classifyColumns(const SegmentationInput& in, const SegmentationOutput& out, std::int64_t begin,
                     std::int64_t end)
{
    const SegmentationParams& p = in.params;
    const std::int32_t L = p.levels;
    const std::int32_t K = p.classCount;
    if (in.M <= 0 || L < 1 || K < 2 || K > kMaxClasses)
        return;
    begin = std::max<std::int64_t>(begin, 0);
    end = std::min(end, in.N);
    const bool withAngles = in.angles != nullptr;
    const std::int64_t cells = static_cast<std::int64_t>(L) * L;
    std::vector<float> G(static_cast<std::size_t>(cells));
    std::vector<float> S(p.smooth != 0 ? static_cast<std::size_t>(cells) : 0u);
    std::vector<float> dist(static_cast<std::size_t>(K));
    SlidingCooccurrence sliding(in.image, in.M, in.N, p.dr, p.dc, L);
    const float* P = p.smooth != 0 ? S.data() : G.data();
    // The check pixel sits in row W-1 of its column, kept inside the column.
    const std::int64_t checkRow = std::clamp<std::int64_t>(static_cast<std::int64_t>(p.halfWindow) - 1, 0, in.M - 1);

    for (std::int64_t j = begin; j < end; ++j) {
        const std::uint8_t check = in.image[j * in.M + checkRow];
        std::int64_t angle = 0;
        bool skip = check == 0;
        if (!skip && withAngles) {
            const float a = in.angles[j] - 1.0f;
            // NaN and angles outside 1..A leave the column without a class;
            // with no angle at all (A = 0) there is no reference to read.
            if (in.angleCount > 0 && a > -1.0f && a < static_cast<float>(in.angleCount))
                angle = static_cast<std::int64_t>(a);
            else
                skip = true;
        }
        if (skip) {
            out.label[j] = 0;
            out.d1[j] = 0.0f;
            continue;
        }

        ColumnWindow win;
        const std::uint8_t* pixels;
        CooccurrenceTotals totals;
        if (in.recount) {
            win = copyColumnWindow(in.image, in.M, in.N, j, p.halfWindow);
            pixels = win.pixels.data();
            std::fill(G.begin(), G.end(), 0.0f);
            totals = cooccurrenceMatrix(pixels, in.M, win.width, p.dr, p.dc, L, G.data());
        } else {
            // The window's columns are read where they stand in the image.
            win = columnWindowSpan(in.M, in.N, j, p.halfWindow);
            pixels = in.image + win.c0 * in.M;
            totals = sliding.matrix(win.c0, win.width, G.data());
        }
        std::fill(S.begin(), S.end(), 0.0f);
        if (totals.pairs >= 1 && p.smooth != 0)
            smoothCooccurrence(G.data(), L, totals, pixels, in.M, win.width, p.dr, p.dc, S.data());

        for (std::int32_t k = 0; k < K; ++k) {
            const ReferenceEntry& entry = in.references[static_cast<std::int64_t>(k) * in.angleCount + angle];
            dist[static_cast<std::size_t>(k)] = referenceUsable(entry, L, withAngles)
                                                    ? klDivergence(P, entry.singles(), cells, in.eps)
                                                    : kMissingDistance;
        }
        const TextureDecision decision = decideTextureClass(dist.data(), K, p.t1, p.t2);
        if (decision.written) {
            out.label[j] = decision.label;
            out.d1[j] = decision.d1;
            out.margin[j] = decision.margin;
        }
    }
}

}  // namespace imaging
