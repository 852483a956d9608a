// pvChannelToWorld: a point in a beam's coordinates in ship coordinates.
#include <mex.h>

#include "common/gateway.h"
#include "common/log_routing.h"
#include "gateways/coordinates.h"
#include "gateways/fan_lookup.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 4,
                               "4 Input argument needed : the FanId,TransducerIndex,BeamIndex, and a row vector "
                               "containing [X Y Z] the position in beam coordinate  ");
    const double id = hacbind::readDouble(prhs, 0);
    const double transducer = hacbind::readDouble(prhs, 1);
    const double beam = hacbind::readDouble(prhs, 2);
    // The value is discarded; only readDouble's own checks on input 4 matter here.
    hacbind::readDouble(prhs, 3);
    // Three rows and one column: a 1 x 3 row is refused.
    const mxArray* v = prhs[3];
    // Sparse storage is refused because mxGetPr would then point at nonzero values only, not three
    // values in order.
    if (mxGetNumberOfDimensions(v) != 2 || mxGetM(v) != 3 || mxGetN(v) != 1 || mxIsSparse(v))
        mexutil::raiseError("Input must be a row vector[3]");
    const double* xyz = mxGetPr(v);
    // The point is built before the guard, so only the lookup and conversion run inside it.
    const Tarsil::Vector3<double> point(xyz[0], xyz[1], xyz[2]);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvChannelToWorld:outOfMemory", [&] {
        PingFan* fan = hacbind::fanWithId(id);
        Sounder* sounder = fan ? fan->GetSounder() : nullptr;
        // A missing fan and a fan without a sounder give the same message.
        if (!sounder)
            mexutil::raiseError("Sounder Not Found");
        // An input that no index can be reaches the kernel as -1 or UINT32_MAX rather than as a
        // wrapped value.
        const Tarsil::Vector3<double> p = sounder->BeamToWorldCoord(fan, hacbind::signedIndexOf(transducer),
                                                                    hacbind::unsignedIndexOf(beam), point);
        plhs[0] = hacbind::makePoint3(p.x, p.y, p.z);
    });
}
