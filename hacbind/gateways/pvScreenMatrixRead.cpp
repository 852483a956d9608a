// pvScreenMatrixRead: the screen image the transducer's transform map makes
// of a ping fan's polar memory, H rows by W columns.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/log_routing.h"
#include "common/polar_matrix.h"
#include "gateways/fan_lookup.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

namespace {

// Writes an H by W screen into out in MATLAB's column-major order. Each cell's column and depth
// row go through the transform map to an index in the fan's amplitude grid. Rows are first shifted
// down by the transducer's depth plus heave, counted in map rows.
void fillScreen(PingFan& fan, Transducer& transducer, TransformMap& map, MemoryStruct& memory, double* out,
                std::size_t W, std::size_t H)
{
    // Without channel 0 the heave stays 0: the error is logged and the screen is still drawn.
    double heave = 0;
    if (const SoftChannel* c = transducer.getSoftChannelPolarX(0))
        heave = fan.getHeaveChan(c->m_softChannelId);
    else
        HLog::Error("Channel Not Found");
    // Zero, negative, NaN and infinite spacings are refused before the division below, which would
    // otherwise give an infinite or NaN row offset.
    const double spacing = map.getYSpacing();
    if (!(spacing > 0) || !std::isfinite(spacing))
        mexutil::raiseError("Transform Map row spacing must be positive");
    // Saturated, so a huge depth leaves the screen empty rather than wrapping.
    const std::int64_t rowOffset =
        hacbind::truncateTo<std::int32_t>((transducer.m_transDepthMeter + heave) / spacing).value;

    // Example offset: depth 5 m, heave 1 m, spacing 0.5 m give rowOffset 12, so rows 0 to 12 stay
    // 0 and row 13 reads depth row 1.
    const MemoryGrid<std::int16_t>* amp = memory.GetAmplitude();
    const MemoryGrid<std::int8_t>* filter = memory.GetFilterFlag();
    // The sample count of this ping's grid is passed to getIndex so the index matches this grid's
    // layout.
    const std::size_t samples = amp->GetInnerCount();
    // Filter flags are used only when their grid has the amplitude grid's shape; otherwise every
    // cell shows the raw amplitude.
    const bool filtered = filter->GetInnerCount() == samples && filter->GetOuterCount() == amp->GetOuterCount();
    for (std::size_t r = 0; r < H; ++r) {
        const std::int64_t d = static_cast<std::int64_t>(r) - rowOffset;
        for (std::size_t c = 0; c < W; ++c) {
            double v = 0;
            // Rows at or above the transducer (d <= 0) stay 0. The upper bound keeps d inside the
            // int that Vector2 holds.
            if (d > 0 && d <= INT32_MAX) {
                // Each fan's grid is as deep as its own ping: index it with that depth.
                const int k = map.getIndex(Tarsil::Vector2<int>(static_cast<int>(c), static_cast<int>(d)), samples);
                // An index outside the amplitude grid leaves the cell at 0.
                if (k >= 0 && static_cast<std::size_t>(k) < amp->GetSize()) {
                    const std::size_t ku = static_cast<std::size_t>(k);
                    v = (filtered && filter->GetData()[ku] > 0) ? hacbind::kFilteredSample : amp->GetData()[ku];
                }
            }
            // MATLAB stores by column, so cell (r, c) lives at c*H + r.
            out[c * H + r] = v;
        }
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 2, "Two Input argument needed : the pingFan id, the Transducer Index");
    const double id = hacbind::readDouble(prhs, 0);
    const double index = hacbind::readDouble(prhs, 1);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvScreenMatrixRead:outOfMemory", [&] {
        PingFan& fan = hacbind::requireFan(hacbind::fanWithId(id));
        unsigned int t = 0;
        // t is filled here and then selects both the transform map and the memory grids of the
        // same transducer.
        Transducer& transducer = hacbind::requireTransducer(fan, index, "Transducer not found Check Index", t);
        TransformMap* map = fan.GetSounder()->GetTransformSet()->GetTransformMap(t);
        if (!map)
            mexutil::raiseError("Transform Map not found Check transducer index");
        const Tarsil::Vector2<int> size = map->getCartesianSize2();
        // A negative size is an empty screen.
        const std::size_t W = size.x > 0 ? static_cast<std::size_t>(size.x) : 0;
        // With W or H at 0, the output is an empty matrix and fillScreen writes nothing.
        const std::size_t H = size.y > 0 ? static_cast<std::size_t>(size.y) : 0;
        MemoryStruct& memory = hacbind::requireMemory(fan, t);
        mxArray* out = mxCreateDoubleMatrix(static_cast<mwSize>(H), static_cast<mwSize>(W), mxREAL);
        fillScreen(fan, transducer, *map, memory, mxGetPr(out), W, H);
        // plhs[0] is set only after the fill, so an error raised inside fillScreen returns no
        // output.
        plhs[0] = out;
    });
}
