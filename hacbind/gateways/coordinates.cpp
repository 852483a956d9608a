/*
 * Turns MATLAB doubles into the kernel's 32-bit index types and runs the polar-to-coordinate
 * conversion that pvPolarToWorld and pvPolarToGeo share. signedIndexOf and unsignedIndexOf send
 * any number outside the target type to a sentinel index instead of a wrapped value.
 * polarToCoordinates reads all four inputs before routing the log. Inside a guard it then finds
 * the fan and its sounder, checks the depth and asks the sounder for world or geographic
 * coordinates.
 */
#include "gateways/coordinates.h"

#include <cstdint>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/log_routing.h"
#include "gateways/fan_lookup.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

namespace hacbind {

int signedIndexOf(double value)
{
    // A number that fits gives its truncated value; NaN or 3e9, which is past the int32 maximum,
    // fails ok() and gives -1.
    const Truncated<std::int32_t> t = truncateTo<std::int32_t>(value);
    return t.ok() ? t.value : -1;
}

unsigned int unsignedIndexOf(double value)
{
    const Truncated<std::uint32_t> t = truncateTo<std::uint32_t>(value);
    // A negative number fails ok() here and becomes UINT32_MAX.
    return t.ok() ? t.value : UINT32_MAX;
}

void polarToCoordinates(mxArray* plhs[], int nrhs, const mxArray* prhs[], bool geographic)
{
    requireInputCount(nrhs, 4, "4 Input argument needed : the FanId,TransducerIndex,BeamIndex,DepthPolar");
    const double id = readDouble(prhs, 0);
    const double transducer = readDouble(prhs, 1);
    const double beam = readDouble(prhs, 2);
    const double depth = readDouble(prhs, 3);
    routeKernelLog();
    // The identifier follows the calling gateway, so each MATLAB function reports its own memory
    // failure.
    mexutil::guard(geographic ? "hacbind:pvPolarToGeo:outOfMemory" : "hacbind:pvPolarToWorld:outOfMemory", [&] {
        PingFan* fan = fanWithId(id);
        Sounder* sounder = fan ? fan->GetSounder() : nullptr;
        if (!sounder)
            mexutil::raiseError("Sounder Not Found");
        // A depth index is any 32-bit integer; NaN names no sample.
        const Truncated<std::int32_t> d = truncateTo<std::int32_t>(depth);
        // Only the NotANumber range stops the call; any other outcome passes d.value to the
        // kernel.
        if (d.range == Range::NotANumber)
            mexutil::raiseError("DepthPolar index is not a number");
        const unsigned int t = unsignedIndexOf(transducer);
        const int b = signedIndexOf(beam);
        const Tarsil::Vector3<double> p = geographic ? sounder->PolarToGeoCoord(fan, t, b, d.value)
                                                     : sounder->PolarToWorldCoord(fan, t, b, d.value);
        // The output is assigned only after the conversion returns, so a raised error leaves
        // plhs[0] unset.
        plhs[0] = makePoint3(p.x, p.y, p.z);
    });
}

}  // namespace hacbind
