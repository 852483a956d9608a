// pvChunkRead: reads the next chunk of the opened HAC run; inputs are ignored.
#include <mex.h>

#include "common/log_routing.h"
#include "kernel/Reader.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int, const mxArray*[])
{
    hacbind::routeKernelLog();
    ReaderCtrl* reader = ReaderCtrl::getInstance();
    reader->SyncReadChunk();
    ChunckEventList events;  // filled by the reader, not used here
    reader->WaitEndChunck(&events);
}
