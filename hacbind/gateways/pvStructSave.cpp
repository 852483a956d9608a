// pvStructSave: deprecated; every call is refused, whatever its inputs.
#include <mex.h>

#include "mex/mex_error.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int, const mxArray*[])
{
    mexutil::raiseError("Deprecated use pvReaderSettingsSave instead");
}
