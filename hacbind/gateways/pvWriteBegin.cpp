// pvWriteBegin: starts HAC output, into a new directory and file prefix or,
// without inputs, into the previous ones. The file open is closed first.
#include <optional>
#include <string>

#include <mex.h>

#include "common/gateway.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Reader.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    if (nrhs != 0 && nrhs != 2)
        mexutil::raiseError("Either Zero or Two Input argument needed : the dest directory and the file Name prefix");
    std::optional<hacbind::TextInput> directory, prefix;
    if (nrhs == 2) {
        directory.emplace(hacbind::readText(prhs[0]));
        prefix.emplace(hacbind::readText(prhs[1], "Input 2 must be a row vector."));
    }
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvWriteBegin:outOfMemory", [&] {
        WriteAlgorithm* writer = ReaderCtrl::getInstance()->GetWriteAlgorithm();
        writer->CloseFile();
        if (directory) {
            writer->SetFilePrefix(prefix->c_str());
            // The kernel takes the trailing backslash as the separator.
            writer->SetDirectory((std::string(directory->c_str()) + "\\").c_str());
        }
        writer->setEnable(true);
    });
}
