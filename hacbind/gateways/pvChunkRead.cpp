// pvChunkRead: reads the next chunk of the opened HAC run; inputs are ignored.
#include <mex.h>

#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Reader.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int, const mxArray*[])
{
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvChunkRead:outOfMemory", [] {
        ReaderCtrl* reader = ReaderCtrl::getInstance();
        reader->SyncReadChunk();
        ChunckEventList events;  // filled by the reader, not used here
        reader->WaitEndChunck(&events);
    });
}
