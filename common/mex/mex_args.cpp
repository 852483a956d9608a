/*
 * Classifies one MATLAB gateway input against a spec table. checkArg tests, in order, whether the
 * input is present, its class through hasClass, sparse and complex storage, and its element count,
 * and returns the first fault it finds. Callers word their own messages, using className for the
 * class text.
 */
#include "mex/mex_args.h"

namespace mexutil {

const char* className(ArgClass c)
{
    switch (c) {
    case ArgClass::Double: return "double";
    case ArgClass::Single: return "single";
    case ArgClass::Uint8: return "uint8";
    case ArgClass::Int32: return "int32";
    case ArgClass::Logical: return "logical";
    case ArgClass::Char: return "char";
    case ArgClass::Struct: return "struct";
    case ArgClass::Cell: return "cell";
    case ArgClass::Numeric: return "numeric";
    case ArgClass::Any: return "any";
    }
    // Reached only by a value outside the enumerators, which the switch has no case for.
    return "?";
}

bool hasClass(const mxArray* a, ArgClass c)
{
    switch (c) {
    case ArgClass::Double: return mxIsDouble(a);
    case ArgClass::Single: return mxIsSingle(a);
    case ArgClass::Uint8: return mxIsUint8(a);
    case ArgClass::Int32: return mxIsInt32(a);
    case ArgClass::Logical: return mxIsLogical(a);
    case ArgClass::Char: return mxIsChar(a);
    case ArgClass::Struct: return mxIsStruct(a);
    case ArgClass::Cell: return mxIsCell(a);
    case ArgClass::Numeric: return mxIsNumeric(a);
    case ArgClass::Any: return true;
    }
    return false;
}

ArgFault checkArg(int nrhs, const mxArray* const* prhs, int index, const ArgSpec* specs)
{
    // The bound is tested first, so prhs is never read at or past nrhs.
    if (index >= nrhs || prhs[index] == nullptr)
        return ArgFault::Missing;
    const mxArray* a = prhs[index];
    const ArgSpec& s = specs[index];
    if (!hasClass(a, s.cls))
        return ArgFault::WrongClass;
    // A position whose data is not read takes any value, complex and sparse included.
    if (s.cls != ArgClass::Any) {
        if (mxIsSparse(a))
            return ArgFault::Sparse;
        if (mxIsNumeric(a) && mxIsComplex(a))
            return ArgFault::Complex;
    }
    std::size_t need = s.minElements;
    // Example: minElements 1 with sameLengthAs naming a 1x5 row vector gives need 5, so a
    // 3-element input is TooFew. An absent or out-of-range other input leaves minElements alone.
    if (s.sameLengthAs >= 0 && s.sameLengthAs < nrhs && prhs[s.sameLengthAs] != nullptr) {
        std::size_t other = vectorLength(prhs[s.sameLengthAs]);
        if (other > need)
            need = other;
    }
    if (elementCount(a) < need)
        return ArgFault::TooFew;
    return ArgFault::None;
}

}  // namespace mexutil
