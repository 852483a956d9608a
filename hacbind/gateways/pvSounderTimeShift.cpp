// pvSounderTimeShift: sets a sounder's clock correction (seconds), which the
// reader adds to the times of the pings it reads afterwards.
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/kernel_structs.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>
#include "gateways/sounder_lookup.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 2, "2 Input argument needed : the sounder Id and the offset value");
    const double id = hacbind::readDouble(prhs, 0);
    const double offset = hacbind::readDouble(prhs, 1);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvSounderTimeShift:outOfMemory", [&] {
        Sounder& s = hacbind::requireSounder(id);
        // Ticks of 1/10000 s, truncated toward zero; NaN or a shift past the
        // 64-bit count is refused before anything changes.
        const hacbind::Truncated<std::int64_t> ticks = hacbind::truncateTo<std::int64_t>(offset * 10000.0);
        if (!ticks.ok())
            mexutil::raiseError("The offset value must be a finite number of seconds");
        Kernel::GetInstance()->GetTimeShiftModule()->SetAutomatic(false);
        s.m_timeShift = TimeElapse(ticks.value);
    });
}
