/*
 * Implements the shared gateway helpers: most checkers read one MATLAB input and, on refusal,
 * build a French message and raise it through fail. Count rules and fixed check texts are looked
 * up by function name, and an unknown name raises its own error instead of passing. Readers return
 * plain values or pointers into the MATLAB arrays, and createSegmentationOutputs allocates the
 * three arrays the segmentation kernels write into.
 */
#include "gateway.h"

#include <cstdio>
#include <string>

#include "mex/mex_args.h"
#include "mex/mex_error.h"

// MATLAB queries this export for the release and API version the file was built for; either
// pointer may be null, and that value is then skipped.
extern "C" __attribute__((visibility("default"))) void mexfilerequiredapiversion(unsigned int* builtByRelease,
                                                                                 unsigned int* targetApiVersion)
{
    if (builtByRelease != nullptr)
        *builtByRelease = imaging::kBuiltByRelease;
    if (targetApiVersion != nullptr)
        *targetApiVersion = imaging::kTargetApiVersion;
}

namespace imaging::gateway {

void checkCounts(const char* function, int nlhs, int nrhs)
{
    const GatewayRule* rule = findGatewayRule(function);
    // A name missing from the rule table is refused with the identifier imaging:<function>:counts.
    if (rule == nullptr)
        fail(function, "counts", "Fonction inconnue");
    char text[128];
    // The count texts carry no identifier.
    if (!imaging::checkCounts(*rule, nlhs, nrhs, text, sizeof text))
        mexutil::raiseError("", text);
}

void fail(const char* function, const char* name, const char* message)
{
    // For example fail("gabor_kernel2", "N", ...) raises with the identifier
    // imaging:gabor_kernel2:N.
    const std::string id = std::string("imaging:") + function + ":" + name;
    mexutil::raiseError(id.c_str(), message);
}

namespace {

// The class names of the French messages.
const char* frenchClassName(mexutil::ArgClass cls)
{
    return cls == mexutil::ArgClass::Cell ? "cellule" : mexutil::className(cls);
}

}  // namespace

void requireArray(const char* function, const mxArray* const* prhs, int index, const char* name,
                  mexutil::ArgClass cls, std::size_t minElements)
{
    // Only input `index` of the table is looked at: a one-entry view of it.
    mexutil::ArgSpec specs[1] = {{name, cls, minElements}};
    char text[192];
    switch (mexutil::checkArg(1, prhs + index, 0, specs)) {
    case mexutil::ArgFault::None:
        return;
    // A missing input gets the same message as a wrong class; None returns before any text is
    // built.
    case mexutil::ArgFault::Missing:
    case mexutil::ArgFault::WrongClass:
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit être de type %s", index + 1, name,
                      frenchClassName(cls));
        break;
    case mexutil::ArgFault::Complex:
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit être réel", index + 1, name);
        break;
    case mexutil::ArgFault::Sparse:
        std::snprintf(text, sizeof text, "L'argument %d (%s) ne doit pas être creux", index + 1, name);
        break;
    case mexutil::ArgFault::TooFew:
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit contenir au moins %zu éléments", index + 1,
                      name, minElements);
        break;
    }
    fail(function, name, text);
}

double scalarInput(const char* function, const mxArray* const* prhs, int index, const char* name)
{
    const mxArray* a = prhs[index];
    // Accepts any real, full numeric or logical array with at least one element, so a vector
    // passes and only its first element is used; logical true reads as 1.0.
    if (a == nullptr || !(mxIsNumeric(a) || mxIsLogical(a)) || mxIsComplex(a) || mxIsSparse(a) ||
        mxGetNumberOfElements(a) < 1) {
        char text[192];
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit être un scalaire numérique réel", index + 1,
                      name);
        fail(function, name, text);
    }
    return mxGetScalar(a);
}

std::int32_t threadCountInput(const char* function, const mxArray* const* prhs, int index)
{
    const std::int32_t threads = toInt32(scalarInput(function, prhs, index, "nbThreads"));
    // Zero and negative counts are refused after truncation to int32, so 0.5 becomes 0 and fails.
    if (threads < 1)
        fail(function, "nbThreads", "Le nombre de threads nbThreads doit être au moins égal à 1");
    return threads;
}

void failCheck(const char* function, const char* what)
{
    const CheckText* check = findCheckText(function, what);
    // A check name absent from the table raises under imaging:<function>:<what> instead of a table
    // identifier.
    if (check == nullptr)
        fail(function, what, "Vérification inconnue");
    mexutil::raiseError(check->identifier, check->message);
}

const mxArray* cellAt(const mxArray* cell, std::int64_t row, std::int64_t column)
{
    const std::int64_t rows = static_cast<std::int64_t>(mxGetM(cell));
    const std::int64_t count = static_cast<std::int64_t>(mxGetNumberOfElements(cell));
    // rows < 1 covers an empty cell and keeps count / rows from dividing by zero; indexing is
    // column-major, so in a 2 x 3 cell (1, 2) is element 1 + 2 * 2 = 5.
    if (rows < 1 || row < 0 || column < 0 || row >= rows || column >= count / rows)
        return nullptr;
    return mxGetCell(cell, static_cast<mwIndex>(row + column * rows));
}

ReferenceEntry singleReference(const char* function, const char* name, const mxArray* ref, std::int32_t L,
                               bool withAngles, const char* what)
{
    ReferenceEntry entry;
    if (ref == nullptr)
        return entry;
    entry.rows = static_cast<std::int64_t>(mxGetM(ref));
    entry.count = static_cast<std::int64_t>(mxGetNumberOfElements(ref));
    // The product is taken in 64 bits; with L = 16 at least 256 elements are needed, and with
    // angles a single-row array is never read.
    const bool read = !(withAngles && entry.rows == 1) && entry.count >= static_cast<std::int64_t>(L) * L;
    if (!read)
        return entry;  // missing: its class gets the missing distance
    // The class is checked only now, so a missing reference of any class passes without error.
    if (!mxIsSingle(ref) || mxIsComplex(ref) || mxIsSparse(ref)) {
        const std::string text = std::string(what) + " doit être une matrice réelle de type single";
        fail(function, name, text.c_str());
    }
    // The entry points at the MATLAB array's own data, so it is valid only while that input lives.
    entry.data = mxGetData(ref);
    return entry;
}

std::int32_t levelsInput(const char* function, const mxArray* const* prhs, int index)
{
    const std::int32_t L = toInt32(scalarInput(function, prhs, index, "L"));
    if (L < 1 || L > kMaxLevels)
        fail(function, "L", "Le nombre de niveaux L doit être compris entre 1 et 4096");
    return L;
}

std::int32_t halfWindowInput(const char* function, const mxArray* const* prhs, int index)
{
    const std::int32_t W = toInt32(scalarInput(function, prhs, index, "W"));
    if (W < 1)
        fail(function, "W", "La demi-fenêtre W doit être au moins égale à 1");
    return W;
}

std::int32_t classCellsInput(const char* function, const mxArray* const* prhs, int index, const char* name)
{
    requireArray(function, prhs, index, name, mexutil::ArgClass::Cell, 0);
    const mxArray* classes = prhs[index];
    const std::size_t count = static_cast<std::size_t>(mxGetNumberOfElements(classes));
    // The count covers every element of the cell array, whatever its shape, and must lie within
    // 2..kMaxClasses.
    if (count < 2 || count > static_cast<std::size_t>(kMaxClasses))
        fail(function, name, "Le nombre de classes doit être compris entre 2 et 253");
    for (std::size_t k = 0; k < count; ++k) {
        const mxArray* classCell = mxGetCell(classes, static_cast<mwIndex>(k));
        if (classCell == nullptr || !mxIsCell(classCell)) {
            char text[96];
            std::snprintf(text, sizeof text, "La classe %zu doit être un tableau de cellules", k + 1);
            fail(function, name, text);
        }
    }
    return static_cast<std::int32_t>(count);
}

const float* anglesInput(const char* function, const mxArray* const* prhs, int index, std::int64_t N)
{
    // A one-element input selects mode A: it must still be a real numeric scalar, but its value is
    // not kept.
    if (prhs[index] != nullptr && mxGetNumberOfElements(prhs[index]) == 1) {
        scalarInput(function, prhs, index, "angle");
        return nullptr;
    }
    // Otherwise the input must be a single array with at least N elements, one angle per column.
    requireArray(function, prhs, index, "angle", mexutil::ArgClass::Single, static_cast<std::size_t>(N));
    return static_cast<const float*>(mxGetData(prhs[index]));
}

SegmentationOutput createSegmentationOutputs(mxArray* plhs[], std::int64_t N)
{
    const mwSize n = static_cast<mwSize>(N);
    // Each output holds N elements, zero-filled by mxCreateNumericArray, and the returned pointers
    // write straight into them.
    plhs[0] = mxCreateNumericArray(1, &n, mxUINT8_CLASS, mxREAL);
    plhs[1] = mxCreateNumericArray(1, &n, mxSINGLE_CLASS, mxREAL);
    plhs[2] = mxCreateNumericArray(1, &n, mxSINGLE_CLASS, mxREAL);
    SegmentationOutput out;
    out.label = static_cast<std::uint8_t*>(mxGetData(plhs[0]));
    out.d1 = static_cast<float*>(mxGetData(plhs[1]));
    out.margin = static_cast<float*>(mxGetData(plhs[2]));
    return out;
}

}  // namespace imaging::gateway
