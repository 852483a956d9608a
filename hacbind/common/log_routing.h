#pragma once
// Routing of the kernel's log to MATLAB.
//
// Each binding that routes compiles its own copy of the three adapters (the
// MEX files bind their symbols to themselves), installs them in the kernel's
// HLog and leaves them there after the call: a later kernel message goes to
// the binding that routed last. When MATLAB clears that binding its code is
// unloaded, so an exit handler takes back every callback that still points
// into it first.

namespace hacbind {

// Prints the kernel's text with "%s\n"; the text is never a format.
void logTextToMatlab(const char* text);
// Ends the MATLAB call with exactly the kernel's text as the error message.
void logErrorToMatlab(const char* text);
// Issues the kernel's text, unchanged, as a MATLAB warning.
void logWarningToMatlab(const char* text);

// Assigns the three adapters to the HLog callback members, then creates the
// kernel (the routing of most bindings).
void routeKernelLog();
// Passes the three adapters to the HLog setters, then creates the kernel.
void installMatlabLog();

// Clears each HLog callback that still points at this MEX file's adapters.
void releaseKernelLog();

}  // namespace hacbind
