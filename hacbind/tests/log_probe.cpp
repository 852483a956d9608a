// Test-only MEX: sends messages through the kernel's log without routing it
// (a binding that does not route), or routes it first when asked.
//   hacbind_log_probe(kind, text)          kind: 'text', 'warning', 'error'
//   hacbind_log_probe('route', kind, text) routes (form A) to its own adapters first
// Kinds 'filesystem', 'alloc' and 'foreign' throw a C++ exception instead, as
// a kernel call might; the gateway's guard must turn each into a MATLAB error.
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <mex.h>

#include "common/gateway.h"
#include "common/log_routing.h"
#include <hackernel/HLog.h>
#include "mex/mex_error.h"

namespace {

void emit(const char* kind, const char* text)
{
    if (std::strcmp(kind, "text") == 0)
        HLog::Text(text);
    else if (std::strcmp(kind, "warning") == 0)
        HLog::Warning(text);
    else if (std::strcmp(kind, "error") == 0)
        HLog::Error(text);
    else if (std::strcmp(kind, "filesystem") == 0)
        throw std::filesystem::filesystem_error(text, std::make_error_code(std::errc::permission_denied));
    else if (std::strcmp(kind, "alloc") == 0)
        throw std::bad_alloc();
    else if (std::strcmp(kind, "foreign") == 0)
        throw 42;
    else
        mexutil::raiseError("unknown message kind");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    if (nrhs == 3) {
        const hacbind::TextInput route = hacbind::readText(prhs[0]);
        if (std::strcmp(route.c_str(), "route") != 0)
            mexutil::raiseError("usage: probe('route', kind, text)");
        hacbind::routeKernelLog();
        const hacbind::TextInput kind = hacbind::readText(prhs[1]);
        const hacbind::TextInput text = hacbind::readText(prhs[2]);
        mexutil::guard("hacbind:probe:outOfMemory", [&] { emit(kind.c_str(), text.c_str()); });
    } else if (nrhs == 2) {
        const hacbind::TextInput kind = hacbind::readText(prhs[0]);
        const hacbind::TextInput text = hacbind::readText(prhs[1]);
        mexutil::guard("hacbind:probe:outOfMemory", [&] { emit(kind.c_str(), text.c_str()); });
    } else {
        mexutil::raiseError("usage: probe(kind, text)");
    }
}
