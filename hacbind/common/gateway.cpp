#include "gateway.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mex/mex_error.h"

namespace hacbind {

const char* const kNotAString = "Input must be a string.";
const char* const kNotARow = "Input 1 must be a row vector.";
const char* const kNotConvertible = "Could not convert input to string.";
const char* const kBadStructure = "Bad Structure";

void requireInputCount(int nrhs, int count, const char* message)
{
    if (nrhs != count)
        mexutil::raiseError(message);
}

double readDouble(const mxArray* const* prhs, int index)
{
    const mxArray* a = prhs[index];
    // An empty [] passes mxIsDouble but holds nothing to read.
    if (a == nullptr || !mxIsDouble(a) || mxGetNumberOfElements(a) == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Input %d must be a number (double in fact).", index + 1);
        mexutil::raiseError(text);
    }
    if (mxIsSparse(a)) {
        // Only the stored non-zeros are in the data block: element (1,1) is
        // the first of them when it lies in row 0 of column 0, else 0.
        const mwIndex* jc = mxGetJc(a);
        const mwIndex* ir = mxGetIr(a);
        if (jc[1] > 0 && ir[0] == 0)
            return mxGetPr(a)[0];
        return 0.0;
    }
    double value = 0.0;
    std::memcpy(&value, mxGetData(a), sizeof value);
    return value;
}

TextInput::~TextInput()
{
    if (text_ != nullptr)
        mxFree(text_);
}

TextInput readText(const mxArray* input, const char* rowMessage)
{
    if (input == nullptr || !mxIsChar(input))
        mexutil::raiseError(kNotAString);
    if (mxGetM(input) != 1)
        mexutil::raiseError(rowMessage);
    char* text = mxArrayToString(input);
    if (text == nullptr)
        mexutil::raiseError(kNotConvertible);
    return TextInput(text);
}

const mxArray* requireStruct(const mxArray* input, const char* message)
{
    // Element 1 is read: a 0-element structure array has none.
    if (input == nullptr || !mxIsStruct(input))
        mexutil::raiseError(message);
    if (mxGetNumberOfElements(input) == 0)
        mexutil::raiseError(kBadStructure);
    return input;
}

const double* optionalDoubleField(const mxArray* s, const char* name, std::size_t minElements, std::size_t element)
{
    if (s == nullptr || !mxIsStruct(s) || static_cast<std::size_t>(mxGetNumberOfElements(s)) <= element)
        return nullptr;
    const mxArray* f = mxGetField(s, static_cast<mwIndex>(element), name);
    if (f == nullptr || mxGetClassID(f) != mxDOUBLE_CLASS || mxIsSparse(f))
        return nullptr;
    if (static_cast<std::size_t>(mxGetNumberOfElements(f)) < minElements)
        return nullptr;
    return mxGetPr(f);
}

const double* requireDoubleField(const mxArray* s, const char* name, std::size_t minElements, std::size_t element)
{
    const double* values = optionalDoubleField(s, name, minElements, element);
    if (values == nullptr)
        mexutil::raiseError(kBadStructure);
    return values;
}

mxArray* makeScalar(double value)
{
    mxArray* a = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(a) = value;
    return a;
}

mxArray* makeFlag(bool value)
{
    return makeScalar(value ? 1.0 : 0.0);
}

mxArray* makePoint3(double x, double y, double z)
{
    const mwSize dims[2] = {3, 1};
    mxArray* a = mxCreateNumericArray(2, dims, mxDOUBLE_CLASS, mxREAL);
    double* p = mxGetPr(a);
    p[0] = x;
    p[1] = y;
    p[2] = z;
    return a;
}

mxArray* makeText(const char* text)
{
    return text != nullptr ? mxCreateString(text) : nullptr;
}

mxArray* makeCharRows(const char* const* rows, std::size_t count)
{
    if (count == 0)
        return nullptr;
    std::vector<const char*> safe(rows, rows + count);
    for (const char*& r : safe)
        if (r == nullptr)
            r = "";
    return mxCreateCharMatrixFromStrings(static_cast<mwSize>(count), safe.data());
}

StructArray::StructArray(std::size_t count, std::initializer_list<const char*> fields)
    : StructArray(count, fields.begin(), static_cast<int>(fields.size()))
{
}

StructArray::StructArray(std::size_t count, const char* const* fields, int fieldCount) : array_(nullptr), count_(count)
{
    const mwSize dims[2] = {1, static_cast<mwSize>(count)};
    array_ = mxCreateStructArray(2, dims, fieldCount, const_cast<const char**>(fields));
}

StructArray::~StructArray()
{
    if (array_ != nullptr)
        mxDestroyArray(array_);
}

void StructArray::set(std::size_t element, const char* field, mxArray* value)
{
    const int number = mxGetFieldNumber(array_, field);
    if (number < 0 || element >= count_) {
        // A field name or index outside the table is a fault of the binding.
        if (value != nullptr)
            mxDestroyArray(value);
        const std::string text = std::string("Internal error: no field ") + field + " at this index.";
        mexutil::raiseError("hacbind:internal", text.c_str());
    }
    mxSetFieldByNumber(array_, static_cast<mwIndex>(element), number, value);
}

mxArray* StructArray::release()
{
    mxArray* a = array_;
    array_ = nullptr;
    return a;
}

}  // namespace hacbind
