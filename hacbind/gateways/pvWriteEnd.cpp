// pvWriteEnd: closes the HAC output file; the output stays enabled, so the
// next ping fan read opens a new file.
#include <mex.h>

#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Reader.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int, const mxArray*[])
{
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvWriteEnd:outOfMemory", [] { ReaderCtrl::getInstance()->GetWriteAlgorithm()->CloseFile(); });
}
