// pvPingDrop: deletes one ping fan by id; an id the kernel cannot delete
// gives a warning only.
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/kernel_structs.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 1, "One Input argument needed : the ping id");
    // Read as a double like every input: another class would be read past its bytes.
    const double value = hacbind::readDouble(prhs, 0);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvPingDrop:outOfMemory", [&] {
        const hacbind::Truncated<std::uint32_t> id = hacbind::truncateTo<std::uint32_t>(value);
        PingFanContainer* fans = Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer();
        if (!id.ok() || !fans->RemovePing(id.value))
            hacbind::logWarningToMatlab("Unable to delete ping from given id");
    });
}
