#pragma once
// Raising MATLAB errors with an exact text and identifier.
//
// Octave's mexErrMsgTxt puts "NAME: " in front of the message; calling the
// interpreter's own `error` with a {message, identifier} structure gives the
// text unchanged. The call does not return: the interpreter unwinds through
// the gateway as a C++ exception, so destructors of RAII scratch run.

#include <exception>

namespace mexutil {

[[noreturn]] void raiseError(const char* identifier, const char* message);
[[noreturn]] void raiseError(const char* message);

// Ends the call after a failure caught by guard: a MATLAB error (or an
// interrupt) goes on unwinding as it is; memory exhaustion becomes the error
// "Out of memory." with `outOfMemoryId`; any other C++ exception becomes an
// error with its own text.
[[noreturn]] void raiseFailure(const char* outOfMemoryId, std::exception_ptr failure);

// Runs a gateway body so that no exception but a MATLAB error leaves
// mexFunction.
template <typename Body>
void guard(const char* outOfMemoryId, Body&& body)
{
    std::exception_ptr failure;
    try {
        body();
    } catch (...) {
        failure = std::current_exception();  // handled outside: a MATLAB error unwinds itself
    }
    if (failure)
        raiseFailure(outOfMemoryId, failure);
}

}  // namespace mexutil
