#pragma once
// Helpers of the three system functions: their English string checks with
// MATLAB identifiers, and the converted texts freed on every way out.

#include <mex.h>

namespace imaging::gateway {

// A text converted from a character array, freed with mxFree.
class MatlabText {
public:
    explicit MatlabText(char* text) : text_(text) {}
    ~MatlabText()
    {
        if (text_ != nullptr)
            mxFree(text_);
    }
    MatlabText(const MatlabText&) = delete;
    MatlabText& operator=(const MatlabText&) = delete;
    const char* c_str() const { return text_; }

private:
    char* text_;
};

// Raises the count message of `function`'s table entry when input `index`
// is missing (it is not read), else the check text `what` when the input is
// not a character array.
void requireStringInput(const char* function, int nrhs, const mxArray* const* prhs, int index, const char* what);

// Raises the check text `what` of `function` (with its identifier).
[[noreturn]] void raiseCheckText(const char* function, const char* what);

}  // namespace imaging::gateway
