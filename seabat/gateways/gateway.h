#pragma once
// Conventions shared by the MATLAB functions of the bottom detector:
// declarative input checks, the numeric conversions of inputs, and outputs
// written only where the caller has room for them.

#include <cstddef>
#include <cstdint>

#include <mex.h>

#include "mex/mex_args.h"

namespace seabat::gateway {

using mexutil::ArgClass;
using mexutil::ArgSpec;

// Checks inputs 0..count-1 against their table, before any work. A failure
// raises a MATLAB error with identifier "seabat:<function>:<argument name>".
void checkInputs(const char* function, int nrhs, const mxArray* const* prhs, const ArgSpec* table, int count);

// Double to integer by truncation toward zero, formed in 64 bits and kept in
// 32: NaN, infinities and values beyond the 64-bit range give 0.
std::uint32_t toU32Bits(double v);
// Double to int32 by truncation toward zero; NaN and out-of-range values give
// the most negative 32-bit integer.
std::int32_t toInt32(double v);

// Output k as a 1x1 double, created only when the caller has room for it.
void setScalarOutput(int nlhs, mxArray** plhs, int k, double value);

inline bool wantsOutput(int nlhs, int k) { return k < (nlhs > 1 ? nlhs : 1); }

}  // namespace seabat::gateway
