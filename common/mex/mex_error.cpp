#include "mex/mex_error.h"

#include <mex.h>

#include <cstdlib>

namespace mexutil {

void raiseError(const char* identifier, const char* message)
{
    const char* fields[] = {"message", "identifier"};
    mxArray* s = mxCreateStructMatrix(1, 1, 2, fields);
    mxSetField(s, 0, "message", mxCreateString(message));
    mxSetField(s, 0, "identifier", mxCreateString(identifier ? identifier : ""));
    mexCallMATLAB(0, nullptr, 1, &s, "error");
    // `error` never returns; keep the promise of [[noreturn]] should it do so.
    mexErrMsgIdAndTxt(identifier ? identifier : "", "%s", message);
    std::abort();
}

void raiseError(const char* message)
{
    raiseError("", message);
}

}  // namespace mexutil
