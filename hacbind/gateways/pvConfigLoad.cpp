// pvConfigLoad: loads the kernel configuration of a folder (reader settings
// and every module), unless a treatment is running.
#include <string>

#include <mex.h>

#include "common/gateway.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Corvane.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 1, "One Input argument needed : folder path");
    const hacbind::TextInput path = hacbind::readText(prhs[0]);
    std::string refusal;
    mexutil::guard("hacbind:pvConfigLoad:outOfMemory", [&] {
        std::string running;
        if (CCorvane::getInstance()->IsTreatmentEnabled(running))
            refusal = "Could not load config while treatment(s) running : " + running;
    });
    if (!refusal.empty())
        mexutil::raiseError(refusal.c_str());
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvConfigLoad:outOfMemory", [&] {
        // Split at the last "/" only; a path without one is both directory and name.
        const std::string text = path.c_str();
        const std::string::size_type slash = text.rfind('/');
        const std::string directory = slash == std::string::npos ? text : text.substr(0, slash);
        const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
        CCorvane* corvane = CCorvane::getInstance();
        corvane->ChangeConfigurationCurrentDirectory(directory.c_str(), name.c_str());
        corvane->LoadConfiguration(nullptr);
    });
}
