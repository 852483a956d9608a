// pvPingsClear: deletes every ping fan the kernel holds; inputs are ignored.
#include <mex.h>

#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Kernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int, const mxArray*[])
{
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvPingsClear:outOfMemory",
                   [] { Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer()->RemoveAllFan(); });
}
