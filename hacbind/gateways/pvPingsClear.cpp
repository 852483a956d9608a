// pvPingsClear: deletes every ping fan the kernel holds; inputs are ignored.
#include <mex.h>

#include "common/log_routing.h"
#include <hackernel/Kernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int, const mxArray*[])
{
    hacbind::routeKernelLog();
    Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer()->RemoveAllFan();
}
