// pvHacOpen: opens a HAC file run (a file or a folder of .hac files) and reads
// its sounder configuration.
#include <mex.h>

#include "common/gateway.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Reader.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 1, "One Input argument needed : file Name");
    const hacbind::TextInput name = hacbind::readText(prhs[0]);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvHacOpen:outOfMemory", [&] {
        PlvFileRun run;
        run.SetSourceName(name.c_str());
        ReaderCtrl* reader = ReaderCtrl::getInstance();
        reader->OpenHACFileStream(run);
        reader->ReadSounderConfig();
    });
}
