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
#include "imaging/segmentation.h"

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

// Input `index` as a real numeric scalar converted to int32 by truncation,
// at least `min`; otherwise a French error naming it with `rangeText`.
// L x L scratch matrices stay within 64 MiB each.
constexpr std::int32_t kMaxLevels = 4096;

// The number of grey levels L (1..kMaxLevels) and the half window W (at
// least 1), read as int32 from input `index`.
std::int32_t levelsInput(const char* function, const mxArray* const* prhs, int index);
std::int32_t halfWindowInput(const char* function, const mxArray* const* prhs, int index);

// A 1 x K cell array of class cells, K in 2..253: returns K.
std::int32_t classCellsInput(const char* function, const mxArray* const* prhs, int index, const char* name);

// The angle input of the segmentation functions: nullptr for one value
// (mode A), else N single angle indices, one per column (mode B).
const float* anglesInput(const char* function, const mxArray* const* prhs, int index, std::int64_t N);

// Element (row, column), 0-based, of a cell array; nullptr where it has none.
const mxArray* cellAt(const mxArray* cell, std::int64_t row, std::int64_t column);

// A co-occurrence reference (L x L single values) taken from `ref`. With
// angles a row count of 1 marks it missing; a short one is missing too. Its
// class is checked only when its values are going to be read: otherwise
// `what` (such as "La référence de la classe 2 (angle 1)") starts the error.
ReferenceEntry singleReference(const char* function, const char* name, const mxArray* ref, std::int32_t L,
                               bool withAngles, const char* what);

// The three outputs of the segmentation functions, N elements each: label
// (uint8), best distance and margin (single), zero-filled.
SegmentationOutput createSegmentationOutputs(mxArray* plhs[], std::int64_t N);

// nbThreads where it sizes per-thread scratch: at least 1.
std::int32_t threadCountInput(const char* function, const mxArray* const* prhs, int index);

// Raises the fixed check text `what` of `function` (conventions table).
[[noreturn]] void failCheck(const char* function, const char* what);

// Items of the calling thread's slice, from the OpenMP runtime's thread
// number and count (outside a parallel region: all of them). Only in the
// _omp functions, which compile gateway_omp.cpp.
Slice callingThreadSlice(std::int64_t n);

// The runtime's thread number t and thread count T.
struct ThreadPlace {
    int t;
    int T;
};
ThreadPlace callingThread();

}  // namespace imaging::gateway
