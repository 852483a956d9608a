#pragma once
// Inputs and output shared by the coordinate bindings.

#include <mex.h>

namespace hacbind {

// Index inputs as the kernel's 32-bit types; a number no such index can be
// (NaN, out of range) becomes one the kernel refuses as unknown (-1, or the
// largest unsigned value).
int signedIndexOf(double value);
unsigned int unsignedIndexOf(double value);

// pvPolarToWorld (geographic false) and pvPolarToGeo (true): four double
// inputs (fan id, transducer, beam, depth index), a 3 x 1 output.
void polarToCoordinates(mxArray* plhs[], int nrhs, const mxArray* prhs[], bool geographic);

}  // namespace hacbind
