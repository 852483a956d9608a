#pragma once
// Conventions shared by the HAC kernel bindings: input checks with their
// fixed texts, reading of numeric, text and structure inputs, and builders of
// the MATLAB structures the bindings return. Every refusal ends the call with
// a MATLAB error carrying the exact text (no function-name prefix).

#include <cstddef>
#include <initializer_list>

#include <mex.h>

#include "fields.h"

namespace hacbind {

// Common refusal texts.
extern const char* const kNotAString;        // "Input must be a string."
extern const char* const kNotARow;           // "Input 1 must be a row vector."
extern const char* const kNotConvertible;    // "Could not convert input to string."
extern const char* const kBadStructure;      // "Bad Structure"

// Ends the call with `message` unless exactly `count` inputs were given.
void requireInputCount(int nrhs, int count, const char* message);

// The first element of input `index` (0-based), which must be a double
// holding at least one element; otherwise "Input N must be a number (double
// in fact)." with N the 1-based position. Sparse inputs give their (1,1)
// element. The caller has checked the input count.
double readDouble(const mxArray* const* prhs, int index);

// A text input converted by mxArrayToString, freed when this goes out of scope.
class TextInput {
public:
    explicit TextInput(char* text) : text_(text) {}
    TextInput(TextInput&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
    TextInput& operator=(TextInput&&) = delete;
    ~TextInput();
    const char* c_str() const { return text_; }

private:
    char* text_;
};

// Text checks in their fixed order: a char array, one row, convertible.
// `rowMessage` replaces the one-row text where a function words it its own way.
TextInput readText(const mxArray* input, const char* rowMessage = kNotARow);

// A structure input: refused with `message` unless it is a structure with at
// least one element (element 1 is the one read).
const mxArray* requireStruct(const mxArray* input, const char* message);

// Field `name` of element 1 of `s` (or of `element`, 0-based): it must
// exist, be of class double and hold at least `minElements` elements, else
// "Bad Structure".
const double* requireDoubleField(const mxArray* s, const char* name, std::size_t minElements = 1,
                                 std::size_t element = 0);
// The same, or null when the field is absent or not a double with enough
// elements (optional fields are ignored without a message).
const double* optionalDoubleField(const mxArray* s, const char* name, std::size_t minElements = 1,
                                  std::size_t element = 0);

// Output values.
mxArray* makeScalar(double value);
mxArray* makeFlag(bool value);
mxArray* makePoint3(double x, double y, double z);
mxArray* makeText(const char* text);                 // empty [] for a null text
// Rows of a char matrix, each as wide as the longest, shorter ones padded
// with blanks; empty [] for no row.
mxArray* makeCharRows(const char* const* rows, std::size_t count);

// A 1 x N structure array whose fields are created in the order given;
// fields never set stay empty.
class StructArray {
public:
    StructArray(std::size_t count, std::initializer_list<const char*> fields);
    StructArray(std::size_t count, const char* const* fields, int fieldCount);
    StructArray(std::size_t count, FieldTable fields) : StructArray(count, fields.names, fields.count) {}
    StructArray(const StructArray&) = delete;
    StructArray& operator=(const StructArray&) = delete;
    ~StructArray();
    std::size_t size() const { return count_; }
    // Takes ownership of `value` (may be null: the field stays empty).
    void set(std::size_t element, const char* field, mxArray* value);
    mxArray* get() const { return array_; }
    // Hands the array over (to an output slot or a parent field).
    mxArray* release();

private:
    mxArray* array_;
    std::size_t count_;
};

}  // namespace hacbind
