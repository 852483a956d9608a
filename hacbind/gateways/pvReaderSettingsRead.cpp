// pvReaderSettingsRead: the reader's chunk and writer settings; inputs are ignored.
#include <mex.h>

#include "common/gateway.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Reader.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int, const mxArray*[])
{
    // Uses installMatlabLog, as echoIntegration does, not routeKernelLog.
    hacbind::installMatlabLog();
    mexutil::guard("hacbind:pvReaderSettingsRead:outOfMemory", [&] {
        // The parameters are held by value, so the fields below all come from one read.
        const ReaderParameter p = ReaderCtrl::getInstance()->GetReaderParameter();
        hacbind::StructArray s(1, hacbind::fieldTable(hacbind::fields::kReaderParameter));
        // Switches come back as flags, the chunk settings as double scalars.
        s.set(0, "m_chunkUseTimeStamp", hacbind::makeFlag(p.m_chunkUseTimeStamp));
        s.set(0, "m_chunkTimeStamp", hacbind::makeScalar(p.m_chunkTimeStamp));
        s.set(0, "m_chunkSounderId", hacbind::makeScalar(p.m_chunkSounderId));
        s.set(0, "m_chunkNumberOfPingFan", hacbind::makeScalar(p.m_chunkNumberOfPingFan));
        // The sort setting is read through its getter, unlike the public chunk members.
        s.set(0, "m_sortDataBeforeWrite", hacbind::makeFlag(p.getSortDataBeforeWrite()));
        plhs[0] = s.release();
    });
}
