// pvSeek: positions the reader at the first ping at or after a time (s).
#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Reader.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 1, "1 Input argument needed : the target time");
    const double t = hacbind::readDouble(prhs, 0);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvSeek:outOfMemory", [&] {
        const hacbind::SecondsAndFraction time = hacbind::secondsToHacTime(t);
        GoToTarget target;
        target.m_byPingId = false;
        target.m_time = HacTime(time.seconds, time.fraction);
        target.m_pingId = 0;  // a seek by time names no ping number
        ReaderCtrl::getInstance()->GoTo(target);
    });
}
