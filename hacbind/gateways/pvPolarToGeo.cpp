// pvPolarToGeo: one polar sample of a ping fan in geographic coordinates (latitude, longitude, depth).
#include <mex.h>

#include "gateways/coordinates.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    hacbind::polarToCoordinates(plhs, nrhs, prhs, true);
}
