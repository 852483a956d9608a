#pragma once
// Declarative checks of MATLAB inputs, shared by the gateways of every
// subsystem. Each subsystem words its own messages; this only classifies.

#include <cstddef>

#include <mex.h>

namespace mexutil {

// Any: a position whose data is not read; every value is taken (complex,
// sparse, cell, struct...), only its presence and element count are checked.
enum class ArgClass { Double, Single, Uint8, Int32, Logical, Char, Struct, Cell, Numeric, Any };

struct ArgSpec {
    const char* name;        // what the argument is, for messages
    ArgClass cls;
    std::size_t minElements; // 0: may be empty
    int sameLengthAs = -1;   // >= 0: needs at least vectorLength() of that input
};

enum class ArgFault { None, Missing, WrongClass, Complex, Sparse, TooFew };

const char* className(ArgClass c);
bool hasClass(const mxArray* a, ArgClass c);

// Classifies input `index` against its spec; `prhs` is read only below `nrhs`.
ArgFault checkArg(int nrhs, const mxArray* const* prhs, int index, const ArgSpec* specs);

// Number of elements of a vector or matrix, 64-bit.
inline std::size_t elementCount(const mxArray* a)
{
    return static_cast<std::size_t>(mxGetNumberOfElements(a));
}

// Length of a vector input: its row count, or its column count when it has
// one row. Never more than elementCount().
inline std::size_t vectorLength(const mxArray* a)
{
    const std::size_t m = static_cast<std::size_t>(mxGetM(a));
    return m == 1 ? static_cast<std::size_t>(mxGetN(a)) : m;
}

}  // namespace mexutil
