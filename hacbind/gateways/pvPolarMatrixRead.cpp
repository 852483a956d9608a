// pvPolarMatrixRead: the polar memory of one transducer of a ping fan.
#include <mex.h>

#include "common/gateway.h"
#include "common/log_routing.h"
#include "common/polar_matrix.h"
#include "gateways/fan_lookup.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 2, "Two Input argument needed : the pingFan id, the Transducer Index");
    const double id = hacbind::readDouble(prhs, 0);
    const double index = hacbind::readDouble(prhs, 1);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvPolarMatrixRead:outOfMemory", [&] {
        // Unlike pvPolarMatrixWrite, the whole 64-bit id names the fan here.
        PingFan& fan = hacbind::requireFan(hacbind::fanWithId(id));
        // requireTransducer fills t with the truncated index; its returned reference is not used,
        // only its check.
        unsigned int t = 0;
        hacbind::requireTransducer(fan, index, "Transducer not found check index", t);
        // A transducer that exists but has no data in this ping still ends with kNoMemory.
        plhs[0] = hacbind::polarMatrixStruct(hacbind::requireMemory(fan, t));
    });
}
