// pvPolarMatrixWrite: writes amplitudes (and angles) back into the polar
// memory of one transducer of a ping fan.
#include <mex.h>

#include "common/gateway.h"
#include "common/log_routing.h"
#include "common/polar_matrix.h"
#include "gateways/fan_lookup.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 3,
                               "3 Input argument needed : the PingFanId, the Transducer Index and the matrix structure");
    const double id = hacbind::readDouble(prhs, 0);
    const double index = hacbind::readDouble(prhs, 1);
    const mxArray* s = hacbind::requireStruct(prhs[2], "Input 3 must be the matrix structure (Bad Structure argument)");
    // m_Amplitude must be there before anything is routed or looked up.
    hacbind::requireDoubleField(s, "m_Amplitude", 0);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvPolarMatrixWrite:outOfMemory", [&] {
        PingFan& fan = hacbind::requireFan(hacbind::fanWithLow32Id(id));
        unsigned int t = 0;
        hacbind::requireTransducer(fan, index, "Transducer not found check index", t);
        hacbind::writePolarMatrix(s, hacbind::requireMemory(fan, t));
    });
}
