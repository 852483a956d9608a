// pvSounderCelerity: sets a sounder's sound velocity (m/s).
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
    hacbind::requireInputCount(nrhs, 2, "2 Input argument needed : the sounder Id and the sound velocity");
    const double id = hacbind::readDouble(prhs, 0);
    const double velocity = hacbind::readDouble(prhs, 1);
    hacbind::routeKernelLog();
    // requireSounder raises kUnknownSounder before anything changes when the id is NaN, negative,
    // too large or matches no definition. The velocity itself is stored as given.
    mexutil::guard("hacbind:pvSounderCelerity:outOfMemory", [&] { hacbind::requireSounder(id).m_soundVelocity = velocity; });
}
