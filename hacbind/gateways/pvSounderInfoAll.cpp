// pvSounderInfoAll: every sounder definition, 1 x N. Inputs are ignored; does
// not route the kernel's log.
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/kernel_structs.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int, const mxArray*[])
{
    mexutil::guard("hacbind:pvSounderInfoAll:outOfMemory", [&] { plhs[0] = hacbind::allSoundersStruct(); });
}
