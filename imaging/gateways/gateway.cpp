#include "gateway.h"

#include <cstdio>
#include <string>

#include "mex/mex_error.h"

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
    if (rule == nullptr)
        fail(function, "counts", "Fonction inconnue");
    char text[128];
    // The count texts carry no identifier.
    if (!imaging::checkCounts(*rule, nlhs, nrhs, text, sizeof text))
        mexutil::raiseError("", text);
}

void fail(const char* function, const char* name, const char* message)
{
    const std::string id = std::string("imaging:") + function + ":" + name;
    mexutil::raiseError(id.c_str(), message);
}

namespace {

const char* className(Want want)
{
    switch (want) {
    case Want::Uint8: return "uint8";
    case Want::Single: return "single";
    case Want::Double: return "double";
    case Want::Cell: return "cellule";
    }
    return "?";
}

bool hasClass(const mxArray* a, Want want)
{
    switch (want) {
    case Want::Uint8: return mxIsUint8(a);
    case Want::Single: return mxIsSingle(a);
    case Want::Double: return mxIsDouble(a);
    case Want::Cell: return mxIsCell(a);
    }
    return false;
}

}  // namespace

void requireArray(const char* function, const mxArray* const* prhs, int index, const char* name, Want want,
                  std::size_t minElements)
{
    const mxArray* a = prhs[index];
    char text[192];
    if (a == nullptr || !hasClass(a, want)) {
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit être de type %s", index + 1, name,
                      className(want));
        fail(function, name, text);
    }
    if (want != Want::Cell && mxIsComplex(a)) {
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit être réel", index + 1, name);
        fail(function, name, text);
    }
    if (mxIsSparse(a)) {
        std::snprintf(text, sizeof text, "L'argument %d (%s) ne doit pas être creux", index + 1, name);
        fail(function, name, text);
    }
    const std::size_t count = static_cast<std::size_t>(mxGetNumberOfElements(a));
    if (count < minElements) {
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit contenir au moins %zu éléments", index + 1,
                      name, minElements);
        fail(function, name, text);
    }
}

double scalarInput(const char* function, const mxArray* const* prhs, int index, const char* name)
{
    const mxArray* a = prhs[index];
    if (a == nullptr || !(mxIsNumeric(a) || mxIsLogical(a)) || mxIsComplex(a) || mxIsSparse(a) ||
        mxGetNumberOfElements(a) < 1) {
        char text[192];
        std::snprintf(text, sizeof text, "L'argument %d (%s) doit être un scalaire numérique réel", index + 1,
                      name);
        fail(function, name, text);
    }
    return mxGetScalar(a);
}

}  // namespace imaging::gateway
