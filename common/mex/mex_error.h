#pragma once
// Raising MATLAB errors with an exact text and identifier.
//
// Octave's mexErrMsgTxt puts "NAME: " in front of the message; calling the
// interpreter's own `error` with a {message, identifier} structure gives the
// text unchanged. The call does not return: the interpreter unwinds through
// the gateway as a C++ exception, so destructors of RAII scratch run.

#include <new>

namespace mexutil {

[[noreturn]] void raiseError(const char* identifier, const char* message);
[[noreturn]] void raiseError(const char* message);

// Runs a gateway body and turns the failures a body may throw besides a
// MATLAB error (memory exhaustion) into a MATLAB error, so that no foreign
// exception leaves mexFunction.
template <typename Body>
void guard(const char* outOfMemoryId, Body&& body)
{
    bool outOfMemory = false;
    try {
        body();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;  // raise outside the handler: the error unwinds itself
    }
    if (outOfMemory)
        raiseError(outOfMemoryId, "Out of memory.");
}

}  // namespace mexutil
