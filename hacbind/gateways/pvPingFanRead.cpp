// pvPingFanRead: one ping fan, by its 0-based index in time order.
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/kernel_structs.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 1, "One Input argument needed :  the pingFan index looked for ");
    const double index = hacbind::readDouble(prhs, 0);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvPingFanRead:outOfMemory", [&] {
        HacObjectMgr* objects = Kernel::GetInstance()->GetObjectMgr();
        // The raw MATLAB index, fraction or NaN included, is compared with the count before
        // truncation.
        const double count = static_cast<double>(objects->GetPingFanContainer()->GetNbFan());
        // NaN fails the comparison, so it is refused like an index past the end.
        if (!(count > index))
            mexutil::raiseError("PingFan index is greater than PingFan Num");
        // Values at or past the count and NaN were refused above, so only a value below zero can
        // fail ok() here. For example, 2.9 with three fans reads fan 2.
        const hacbind::Truncated<std::uint64_t> i = hacbind::truncateTo<std::uint64_t>(index);
        if (!i.ok())
            mexutil::raiseError("PingFan index is negative");
        // The index counts fans in the time container's order, not by id.
        PingFan* fan = objects->GetPingFanTimeContainer()->GetObjectWithIndex(i.value);
        if (!fan)
            mexutil::raiseError("Ping Fan not found in memory, check the PingFan index");
        // This is the structure that pvPingFanWrite reads back.
        plhs[0] = hacbind::pingFanStruct(*fan);
    });
}
