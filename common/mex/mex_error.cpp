/*
 * Raises interpreter errors with exact text by calling the interpreter's error function on a
 * {message, identifier} structure. It also turns an exception caught by guard into such an error,
 * chosen by the exception's type.
 */
#include "mex/mex_error.h"

#include <mex.h>

#include <octave/octave-config.h>
#include <octave/quit.h>

#include <cstdlib>
#include <new>
#include <string>

namespace mexutil {

void raiseError(const char* identifier, const char* message)
{
    const char* fields[] = {"message", "identifier"};
    mxArray* s = mxCreateStructMatrix(1, 1, 2, fields);
    mxSetField(s, 0, "message", mxCreateString(message));
    // A null identifier is sent as an empty string, both here and in the fallback call below.
    mxSetField(s, 0, "identifier", mxCreateString(identifier ? identifier : ""));
    mexCallMATLAB(0, nullptr, 1, &s, "error");
    // `error` never returns; keep the promise of [[noreturn]] should it do so.
    mexErrMsgIdAndTxt(identifier ? identifier : "", "%s", message);
    std::abort();
}

void raiseError(const char* message)
{
    raiseError("", message);
}

void raiseFailure(const char* outOfMemoryId, std::exception_ptr failure)
{
    const char* identifier = "";
    std::string text;
    try {
        // Rethrowing lets the catch clauses sort the failure by type; Octave's execution,
        // interrupt and exit exceptions leave unchanged so they keep unwinding.
        std::rethrow_exception(failure);
    } catch (const octave::execution_exception&) {
        throw;
    } catch (const octave::interrupt_exception&) {
        throw;
    } catch (const octave::exit_exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        identifier = outOfMemoryId;
        text = "Out of memory.";
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unexpected failure.";
    }
    raiseError(identifier, text.c_str());
}

}  // namespace mexutil
