#pragma once
// Gateway helpers of the image, signal and system MATLAB functions: the
// argument counts of the shared table, French input checks that come before
// any typed pointer is taken, and the loop slice of the calling thread.
// Every file compiling this also exports mexfilerequiredapiversion.

#include <cstddef>
#include <cstdint>

#include <mex.h>

#include "mex/mex_args.h"

#include "imaging/conventions.h"

namespace imaging::gateway {

// Raises the table's count message of `function` when nlhs or nrhs is refused.
void checkCounts(const char* function, int nlhs, int nrhs);

// Input `index` (0-based) of class `cls`, real, full and holding at least
// `minElements` elements; otherwise a French error naming the input.
void requireArray(const char* function, const mxArray* const* prhs, int index, const char* name,
                  mexutil::ArgClass cls, std::size_t minElements);

// Input `index` as a real numeric or logical value with at least one
// element: its first element as a double.
double scalarInput(const char* function, const mxArray* const* prhs, int index, const char* name);

// Raises a French error with the identifier "imaging:<function>:<name>".
[[noreturn]] void fail(const char* function, const char* name, const char* message);

// Items of the calling thread's slice, from the OpenMP runtime's thread
// number and count (outside a parallel region: all of them). Only in the
// _omp functions, which compile gateway_omp.cpp.
Slice callingThreadSlice(std::int64_t n);

}  // namespace imaging::gateway
