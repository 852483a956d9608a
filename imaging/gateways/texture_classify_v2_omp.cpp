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

constexpr const char* kName = "texture_classify_v2_omp";
// Bounds the L x L scratch matrices (64 MiB each at the limit).
constexpr std::int32_t kMaxLevels = 4096;

using Want = mexutil::ArgClass;

// Element (1, column+1) of a cell array, or nullptr when the cell has no such element.
const mxArray* cellElement(const mxArray* cell, std::int64_t column)
{
    const std::int64_t rows = static_cast<std::int64_t>(mxGetM(cell));
    const std::int64_t index = column * rows;
    if (rows < 1 || index >= static_cast<std::int64_t>(mxGetNumberOfElements(cell)))
        return nullptr;
    return mxGetCell(cell, static_cast<mwIndex>(index));
}

// Reference of class k (1-based in messages) at angle a; the class of an
// array is checked only when its values are going to be read.
imaging::ReferenceEntry referenceOf(const mxArray* classCell, std::int32_t k, std::int64_t a, std::int32_t L,
                                    bool withAngles)
{
    imaging::ReferenceEntry entry;
    const mxArray* ref = cellElement(classCell, a);
    if (ref == nullptr)
        return entry;
    entry.rows = static_cast<std::int64_t>(mxGetM(ref));
    entry.count = static_cast<std::int64_t>(mxGetNumberOfElements(ref));
    const bool read = !(withAngles && entry.rows == 1) && entry.count >= static_cast<std::int64_t>(L) * L;
    if (!read)
        return entry;  // missing: its class gets the missing distance
    if (!mxIsSingle(ref) || mxIsComplex(ref) || mxIsSparse(ref)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "La référence de la classe %d (angle %lld) doit être une matrice réelle de type single", k + 1,
                      static_cast<long long>(a + 1));
        imaging::gateway::fail(kName, "classes", text);
    }
    entry.data = mxGetData(ref);
    return entry;
}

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
    p.levels = toInt32(gateway::scalarInput(kName, prhs, 3, "L"));
    gateway::requireArray(kName, prhs, 4, "classes", Want::Cell, 0);
    const std::size_t classCount = static_cast<std::size_t>(mxGetNumberOfElements(prhs[4]));
    p.t1 = toSingle(gateway::scalarInput(kName, prhs, 5, "T1"));
    p.t2 = toSingle(gateway::scalarInput(kName, prhs, 6, "T2"));
    p.halfWindow = toInt32(gateway::scalarInput(kName, prhs, 7, "W"));
    const bool withAngles = mxGetNumberOfElements(prhs[8]) != 1;
    if (withAngles)
        gateway::requireArray(kName, prhs, 8, "angle", Want::Single, static_cast<std::size_t>(in.N));
    else
        gateway::scalarInput(kName, prhs, 8, "angle");
    p.smooth = toInt32(gateway::scalarInput(kName, prhs, 9, "smooth"));
    p.nbThreads = toInt32(gateway::scalarInput(kName, prhs, 10, "nbThreads"));

    if (p.levels < 1 || p.levels > kMaxLevels)
        gateway::fail(kName, "L", "Le nombre de niveaux L doit être compris entre 1 et 4096");
    if (p.dr < 0 || p.dc < 0)
        gateway::fail(kName, "displacement", "Les déplacements dr et dc doivent être positifs ou nuls");
    if (classCount < 2 || classCount > static_cast<std::size_t>(kMaxClasses))
        gateway::fail(kName, "classes", "Le nombre de classes doit être compris entre 2 et 253");
    if (p.halfWindow < 1)
        gateway::fail(kName, "W", "La demi-fenêtre W doit être au moins égale à 1");
    p.classCount = static_cast<std::int32_t>(classCount);

    const mxArray* classes = prhs[4];
    for (std::int32_t k = 0; k < p.classCount; ++k) {
        const mxArray* classCell = mxGetCell(classes, static_cast<mwIndex>(k));
        if (classCell == nullptr || !mxIsCell(classCell)) {
            char text[96];
            std::snprintf(text, sizeof text, "La classe %d doit être un tableau de cellules", k + 1);
            gateway::fail(kName, "classes", text);
        }
    }
    std::int64_t angleCount = 1;
    if (withAngles) {
        in.angles = static_cast<const float*>(mxGetData(prhs[8]));
        angleCount = static_cast<std::int64_t>(mxGetNumberOfElements(mxGetCell(classes, 1)));
        if (angleCount > 0x7FFFFFFF)
            gateway::fail(kName, "classes", "Trop d'angles dans la deuxième classe");
    }
    in.angleCount = static_cast<std::int32_t>(angleCount);

    std::vector<ReferenceEntry> references(classCount * static_cast<std::size_t>(angleCount));
    for (std::int32_t k = 0; k < p.classCount; ++k) {
        const mxArray* classCell = mxGetCell(classes, static_cast<mwIndex>(k));
        for (std::int64_t a = 0; a < angleCount; ++a)
            references[static_cast<std::size_t>(k * angleCount + a)] =
                referenceOf(classCell, k, a, p.levels, withAngles);
    }
    in.references = references.data();
    in.eps = 1e-5;

    const mwSize n = static_cast<mwSize>(in.N);
    plhs[0] = mxCreateNumericArray(1, &n, mxUINT8_CLASS, mxREAL);
    plhs[1] = mxCreateNumericArray(1, &n, mxSINGLE_CLASS, mxREAL);
    plhs[2] = mxCreateNumericArray(1, &n, mxSINGLE_CLASS, mxREAL);
    SegmentationOutput out;
    out.label = static_cast<std::uint8_t*>(mxGetData(plhs[0]));
    out.d1 = static_cast<float*>(mxGetData(plhs[1]));
    out.margin = static_cast<float*>(mxGetData(plhs[2]));

    const Slice slice = gateway::callingThreadSlice(in.N);
    classifyColumns(in, out, slice.begin, slice.end);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("imaging:texture_classify_v2_omp:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
