// pvPingFanCount: number of ping fans the kernel holds.
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/log_routing.h"
#include <hackernel/Kernel.h>
#include "mex/mex_error.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray*[])
{
    hacbind::requireInputCount(nrhs, 0, "No Input argument needed ");
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvPingFanCount:outOfMemory", [&] {
        PingFanContainer* fans = Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer();
        // lowBits keeps the low 32 bits of GetNbFan's value before it is handed to MATLAB as a
        // double.
        const std::uint32_t count = hacbind::lowBits<std::uint32_t>(fans->GetNbFan());
        // The count reaches MATLAB as a double scalar, even when no fan is held.
        plhs[0] = hacbind::makeScalar(static_cast<double>(count));
    });
}
