#include "gateway.h"

#include <cstdio>
#include <string>

#include "mex/mex_args.h"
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
