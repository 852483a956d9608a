// [label, d1, margin] = texture_classify_v4_omp(image, weights, codes, displacements, L, classes, T1, T2, W,
//                                               Dc, featureImages, nbins, hist, unused, angle, smooth, nbThreads)
// Labels every image column with the class nearest by a weighted sum of
// per-feature distances: co-occurrence matrices for several displacements
// and histograms of feature images. Built twice from this file, as
// texture_classify_v4_omp and texture_classify_v3_omp, which differ only by
// the epsilon of their distances (TEXTURE_CLASSIFY_EPS).

#include <mex.h>

#include <cstdio>
#include <vector>

#include "gateway.h"
#include "imaging/conventions.h"
#include "imaging/segmentation.h"
#include "mex/mex_error.h"

#ifndef TEXTURE_CLASSIFY_NAME
#error "TEXTURE_CLASSIFY_NAME names the MATLAB function built from this file"
#endif
#ifndef TEXTURE_CLASSIFY_EPS
#error "TEXTURE_CLASSIFY_EPS is the epsilon of the function's distances"
#endif

namespace {

// The name and epsilon come from the build macros, so each build of this file reports under its
// own name.
constexpr const char* kName = TEXTURE_CLASSIFY_NAME;
constexpr double kEpsilon = TEXTURE_CLASSIFY_EPS;

using Want = mexutil::ArgClass;

// Formats up to three long long values into a 256-byte buffer, then fails under this gateway's
// name; it never returns. Callers that pass int32 values get them widened to long long, which
// keeps them in step with the %lld format.
[[noreturn]] void failf(const char* name, const char* format, long long a, long long b = 0, long long c = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    imaging::gateway::fail(kName, name, text);
}

// The class cells of the "Hist" field of element 1 of input 13, one per class.
const mxArray* histogramClasses(const mxArray* const* prhs, std::int32_t K)
{
    using namespace imaging;
    // Input 12 (argument 13 counted from 1) must be a struct, and only its first element is read.
    gateway::requireArray(kName, prhs, 12, "hist", Want::Struct, 1);
    const mxArray* hist = mxGetField(prhs[12], 0, "Hist");
    if (hist == nullptr || !mxIsCell(hist))
        gateway::fail(kName, "hist", "Le champ Hist de l'argument 13 doit être un tableau de cellules");
    // There must be at least K cells; any extra cells are ignored.
    if (static_cast<std::int64_t>(mxGetNumberOfElements(hist)) < K)
        failf("hist", "Le champ Hist de l'argument 13 doit contenir une cellule par classe (%lld)", K);
    // Each class entry must itself be a cell, because references are later read from it by row and
    // column.
    for (std::int32_t k = 0; k < K; ++k) {
        const mxArray* classCell = mxGetCell(hist, static_cast<mwIndex>(k));
        if (classCell == nullptr || !mxIsCell(classCell))
            failf("hist", "L'élément %lld du champ Hist doit être un tableau de cellules", k + 1);
    }
    return hist;
}

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace imaging;
    gateway::checkCounts(kName, nlhs, nrhs);

    MultiFeatureInput in;
    SegmentationParams& p = in.params;
    gateway::requireArray(kName, prhs, 0, "image", Want::Uint8, 1);
    in.image = static_cast<const std::uint8_t*>(mxGetData(prhs[0]));
    in.M = static_cast<std::int64_t>(mxGetM(prhs[0]));
    in.N = static_cast<std::int64_t>(mxGetN(prhs[0]));

    gateway::requireArray(kName, prhs, 1, "weights", Want::Double, 0);
    const double* weightValues = mxGetPr(prhs[1]);
    // The weights are converted one by one from double to float. An empty weights array leaves
    // weightCount at 0.
    std::vector<float> weights(mxGetNumberOfElements(prhs[1]));
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = toSingle(weightValues[i]);
    in.weights = weights.data();
    in.weightCount = static_cast<std::int64_t>(weights.size());

    // F is the column count of the codes; an empty array has no feature.
    gateway::requireArray(kName, prhs, 2, "codes", Want::Uint8, 0);
    in.codes = static_cast<const std::uint8_t*>(mxGetData(prhs[2]));
    // An empty codes array gives 0 features, even when it has columns, such as a 0x5 array.
    in.featureCount = mxGetNumberOfElements(prhs[2]) == 0 ? 0 : static_cast<std::int64_t>(mxGetN(prhs[2]));

    gateway::requireArray(kName, prhs, 3, "displacements", Want::Uint8, 0);
    in.displacements = static_cast<const std::uint8_t*>(mxGetData(prhs[3]));
    in.displacementRows = static_cast<std::int64_t>(mxGetM(prhs[3]));
    // The element count must be at least twice the row count, which means at least two columns. A
    // 4x2 table has 8 elements, so it passes.
    if (static_cast<std::int64_t>(mxGetNumberOfElements(prhs[3])) < 2 * in.displacementRows)
        gateway::fail(kName, "displacements", "La table des déplacements doit avoir deux colonnes (dc, dr)");

    p.levels = gateway::levelsInput(kName, prhs, 4);
    p.classCount = gateway::classCellsInput(kName, prhs, 5, "classes");
    p.t1 = toSingle(gateway::scalarInput(kName, prhs, 6, "T1"));
    p.t2 = toSingle(gateway::scalarInput(kName, prhs, 7, "T2"));
    p.halfWindow = gateway::halfWindowInput(kName, prhs, 8);
    // Dc is the number of codes that name co-occurrence features; codes above it name histograms.
    in.cooccurrenceCodes = toInt32(gateway::scalarInput(kName, prhs, 9, "Dc"));
    gateway::requireArray(kName, prhs, 10, "featureImages", Want::Cell, 0);
    in.nbins = toInt32(gateway::scalarInput(kName, prhs, 11, "nbins"));
    // The histogram classes are checked only after classCount is known, because they need one cell
    // per class.
    const mxArray* histClasses = histogramClasses(prhs, p.classCount);
    // The unused input is still checked as a scalar.
    gateway::scalarInput(kName, prhs, 13, "unused");
    in.angles = gateway::anglesInput(kName, prhs, 14, in.N);
    const bool withAngles = in.angles != nullptr;
    p.smooth = toInt32(gateway::scalarInput(kName, prhs, 15, "smooth"));
    p.nbThreads = toInt32(gateway::scalarInput(kName, prhs, 16, "nbThreads"));

    // D, A and H come from the second class.
    const mxArray* classes = prhs[5];
    const mxArray* second = mxGetCell(classes, 1);
    // D is the number of reference rows in the second class. A is its column count when angles are
    // given, and 1 otherwise. H is the row count of the second histogram class cell.
    const std::int64_t D = static_cast<std::int64_t>(mxGetM(second));
    const std::int64_t A = withAngles ? static_cast<std::int64_t>(mxGetN(second)) : 1;
    const std::int64_t H = static_cast<std::int64_t>(mxGetM(mxGetCell(histClasses, 1)));
    // The bound keeps A within std::int32_t before the cast into angleCount.
    if (A > 0x7FFFFFFF)
        gateway::fail(kName, "classes", "Trop d'angles dans la deuxième classe");
    in.angleCount = static_cast<std::int32_t>(A);
    in.referenceRows = D;
    in.featureImageCount = H;

    // Every code names a feature that has what it needs.
    const std::int64_t Dc = in.cooccurrenceCodes;
    // There are D+1 flags so that code c indexes its own flag directly; slot 0 stays unused.
    std::vector<bool> cooccurrenceUsed(static_cast<std::size_t>(D) + 1, false);
    std::vector<bool> histogramUsed(static_cast<std::size_t>(H), false);
    for (std::int64_t f = 0; f < in.featureCount; ++f) {
        // Only the first F values of codes are read, one code per feature.
        const std::int64_t c = in.codes[f];
        // Codes 1 to Dc name co-occurrence features and codes Dc+1 to Dc+H name histograms. With
        // Dc=3 and H=2, codes 1 to 5 are valid, and code 5 is histogram 5-3-1=1.
        if (c < 1 || c > Dc + H)
            failf("codes", "Le code de descripteur %lld doit être compris entre 1 et %lld", c, Dc + H);
        // Each code picks its weight by its own value, so the weights vector must reach the
        // largest code in use.
        if (c > in.weightCount)
            failf("weights", "Le vecteur des poids doit contenir au moins %lld éléments (code %lld)", c, c);
        if (c <= Dc) {
            // A co-occurrence code c needs displacement row c and reference row c in the class
            // cells.
            if (c > in.displacementRows)
                failf("displacements", "La table des déplacements doit contenir au moins %lld lignes (code %lld)", c,
                      c);
            if (c > D)
                failf("classes", "Les cellules de classe doivent contenir au moins %lld lignes de références (code %lld)",
                      c, c);
            // The flag marks reference row c-1 to be loaded for every class and angle.
            cooccurrenceUsed[static_cast<std::size_t>(c)] = true;
        } else {
            // Because c is at most Dc+H, the histogram index c-Dc-1 falls between 0 and H-1.
            histogramUsed[static_cast<std::size_t>(c - Dc - 1)] = true;
        }
    }

    // Co-occurrence references of the codes in use, entry (k*A + a)*D + c-1.
    const std::size_t K = static_cast<std::size_t>(p.classCount);
    // The table holds K*A*D entries. Entries of codes that are not in use keep their default value
    // and are never loaded.
    std::vector<ReferenceEntry> cooccurrenceRefs(K * static_cast<std::size_t>(A * D));
    for (std::int32_t k = 0; k < p.classCount; ++k) {
        const mxArray* classCell = mxGetCell(classes, static_cast<mwIndex>(k));
        for (std::int64_t a = 0; a < A; ++a)
            for (std::int64_t c = 1; c <= D; ++c) {
                if (!cooccurrenceUsed[static_cast<std::size_t>(c)])
                    continue;
                char what[128];
                std::snprintf(what, sizeof what, "La référence de cooccurrence %lld de la classe %d (angle %lld)",
                              static_cast<long long>(c), k + 1, static_cast<long long>(a + 1));
                // The reference is the cell at row c-1, column a. With A=2 and D=3, class k=1,
                // angle a=0, code c=2 lands at (1*2+0)*3+1 = 7.
                cooccurrenceRefs[static_cast<std::size_t>((k * A + a) * D + c - 1)] = gateway::singleReference(
                    kName, "classes", gateway::cellAt(classCell, c - 1, a), p.levels, withAngles, what);
            }
    }
    in.cooccurrenceRefs = cooccurrenceRefs.data();

    // Feature images and histogram references of the histogram features in use.
    const mxArray* featureCells = prhs[10];
    // The feature images and histogram references are indexed like the co-occurrence table, with H
    // in place of D.
    std::vector<FeatureImage> featureImages(static_cast<std::size_t>(H));
    std::vector<ReferenceEntry> histogramRefs(K * static_cast<std::size_t>(A * H));
    for (std::int64_t h = 0; h < H; ++h) {
        if (!histogramUsed[static_cast<std::size_t>(h)])
            continue;
        // nbins is checked only when at least one histogram feature is in use.
        if (in.nbins < 1)
            gateway::fail(kName, "nbins", "Le nombre de classes d'histogramme nbins doit être au moins égal à 1");
        const mxArray* image = gateway::cellAt(featureCells, 0, h);
        // The feature image must be real, non-sparse single data with at least M*N elements. Only
        // its row count is stored beside its data.
        if (image == nullptr || !mxIsSingle(image) || mxIsComplex(image) || mxIsSparse(image) ||
            static_cast<std::int64_t>(mxGetNumberOfElements(image)) < in.M * in.N)
            failf("featureImages",
                  "L'image de descripteur %lld doit être une matrice réelle de type single de %lld x %lld éléments",
                  h + 1, in.M, in.N);
        // Each entry holds the data pointer and row count of its image.
        featureImages[static_cast<std::size_t>(h)] = {static_cast<const float*>(mxGetData(image)),
                                                      static_cast<std::int64_t>(mxGetM(image))};
        for (std::int32_t k = 0; k < p.classCount; ++k)
            for (std::int64_t a = 0; a < A; ++a) {
                // The reference is the cell at row h, column a of class k in the Hist field.
                const mxArray* ref = gateway::cellAt(mxGetCell(histClasses, static_cast<mwIndex>(k)), h, a);
                if (ref == nullptr || !mxIsDouble(ref) || mxIsComplex(ref) || mxIsSparse(ref) ||
                    static_cast<std::int64_t>(mxGetNumberOfElements(ref)) < in.nbins) {
                    char text[192];
                    std::snprintf(text, sizeof text,
                                  "La référence d'histogramme %lld de la classe %d (angle %lld) doit être un vecteur "
                                  "réel de type double de %d valeurs",
                                  static_cast<long long>(h + 1), k + 1, static_cast<long long>(a + 1), in.nbins);
                    gateway::fail(kName, "hist", text);
                }
                // The index follows (k*A + a)*H + h. With A=2 and H=3, class 1, angle 1, histogram
                // 2 lands at (2+1)*3+2 = 11.
                ReferenceEntry& entry = histogramRefs[static_cast<std::size_t>((k * A + a) * H + h)];
                // The entry keeps the reference's data, row count and full element count as MATLAB
                // stores them.
                entry.data = mxGetData(ref);
                entry.rows = static_cast<std::int64_t>(mxGetM(ref));
                entry.count = static_cast<std::int64_t>(mxGetNumberOfElements(ref));
            }
    }
    in.featureImages = featureImages.data();
    in.histogramRefs = histogramRefs.data();
    // The epsilon comes from TEXTURE_CLASSIFY_EPS, the only setting that differs between the two
    // builds.
    in.eps = kEpsilon;

    // The outputs are created with one entry per image column, N in all.
    const SegmentationOutput out = gateway::createSegmentationOutputs(plhs, in.N);
    const Slice slice = gateway::callingThreadSlice(in.N);
    // This call classifies only the calling thread's share of the columns.
    classifyColumnsMultiFeature(in, out, slice.begin, slice.end);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    // The memory identifier is built at compile time by joining the string literals around the
    // name macro.
    mexutil::guard("imaging:" TEXTURE_CLASSIFY_NAME ":memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
