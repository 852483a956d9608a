// [label, d1, margin] = texture_classify_v2_omp(image, dc, dr, L, classes, T1, T2, W, angle, smooth, nbThreads)
// Labels every image column with the class whose co-occurrence reference is
// nearest to the co-occurrence matrix of a window around the column.

#include <mex.h>

#include <cstdio>
#include <vector>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/segmentation.h"
#include "mex/mex_error.h"

namespace {

// kName keys every check and failure message of this gateway.
constexpr const char* kName = "texture_classify_v2_omp";
using Want = mexutil::ArgClass;

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);

    gateway::requireArray(kName, prhs, 0, "image", Want::Uint8, 1);
    SegmentationInput in;
    in.image = static_cast<const std::uint8_t*>(mxGetData(prhs[0]));
    in.M = static_cast<std::int64_t>(mxGetM(prhs[0]));
    in.N = static_cast<std::int64_t>(mxGetN(prhs[0]));

    SegmentationParams& p = in.params;
    p.dc = toInt32(gateway::scalarInput(kName, prhs, 1, "dc"));
    p.dr = toInt32(gateway::scalarInput(kName, prhs, 2, "dr"));
    // A displacement of 0 in either direction is allowed; only negative values are rejected.
    if (p.dr < 0 || p.dc < 0)
        gateway::fail(kName, "displacement", "Les déplacements dr et dc doivent être positifs ou nuls");
    p.levels = gateway::levelsInput(kName, prhs, 3);
    p.classCount = gateway::classCellsInput(kName, prhs, 4, "classes");
    // The class count is kept as a size_t so it can size the reference table.
    const std::size_t classCount = static_cast<std::size_t>(p.classCount);
    p.t1 = toSingle(gateway::scalarInput(kName, prhs, 5, "T1"));
    p.t2 = toSingle(gateway::scalarInput(kName, prhs, 6, "T2"));
    p.halfWindow = gateway::halfWindowInput(kName, prhs, 7);
    // anglesInput is given the column count N, and its null result means no angles were given;
    // withAngles records which case applies.
    in.angles = gateway::anglesInput(kName, prhs, 8, in.N);
    const bool withAngles = in.angles != nullptr;
    p.smooth = toInt32(gateway::scalarInput(kName, prhs, 9, "smooth"));
    p.nbThreads = toInt32(gateway::scalarInput(kName, prhs, 10, "nbThreads"));

    const mxArray* classes = prhs[4];
    // Without angles, each class has exactly one reference.
    std::int64_t angleCount = 1;
    if (withAngles) {
        // The angle count is read from the second class cell (index 1) and is then used for every
        // class.
        angleCount = static_cast<std::int64_t>(mxGetNumberOfElements(mxGetCell(classes, 1)));
        // The bound keeps the count within std::int32_t before the narrowing cast into
        // in.angleCount.
        if (angleCount > 0x7FFFFFFF)
            gateway::fail(kName, "classes", "Trop d'angles dans la deuxième classe");
    }
    in.angleCount = static_cast<std::int32_t>(angleCount);

    // The table is flat, one entry per class and angle, at k*angleCount + a. With 3 angles, class
    // k=1 at angle a=0 sits at index 3.
    std::vector<ReferenceEntry> references(classCount * static_cast<std::size_t>(angleCount));
    for (std::int32_t k = 0; k < p.classCount; ++k) {
        const mxArray* classCell = mxGetCell(classes, static_cast<mwIndex>(k));
        for (std::int64_t a = 0; a < angleCount; ++a) {
            char what[96];
            // The text names the class and angle counted from 1, for messages about this
            // reference.
            std::snprintf(what, sizeof what, "La référence de la classe %d (angle %lld)", k + 1,
                          static_cast<long long>(a + 1));
            // Each reference is the cell at row 0, column a of its class cell, checked against the
            // number of levels.
            references[static_cast<std::size_t>(k * angleCount + a)] =
                gateway::singleReference(kName, "classes", gateway::cellAt(classCell, 0, a), p.levels, withAngles,
                                         what);
        }
    }
    in.references = references.data();
    // This gateway fixes eps at 1e-5.
    in.eps = 1e-5;

    // The outputs are created with one entry per image column, N in all.
    const SegmentationOutput out = gateway::createSegmentationOutputs(plhs, in.N);

    // This call classifies only the calling thread's share of the columns.
    const Slice slice = gateway::callingThreadSlice(in.N);
    classifyColumns(in, out, slice.begin, slice.end);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    // run executes inside mexutil::guard with this function's memory identifier.
    mexutil::guard("imaging:texture_classify_v2_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
