// pvRunBounds: first and last ping (time and ping number) of the opened run;
// inputs are ignored.
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Reader.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int, const mxArray*[])
{
    hacbind::routeKernelLog();
    // Set inside the guard but tested after it, so the missing-run error is raised outside the
    // guarded body.
    bool loaded = false;
    mexutil::guard("hacbind:pvRunBounds:outOfMemory", [&] {
        PlvFileRun run;
        // run is passed for HasPlvFileRun to fill; without a run the structure is never built.
        loaded = ReaderCtrl::getInstance()->HasPlvFileRun(run);
        if (!loaded)
            return;
        HacTime first(0, 0), last(0, 0);
        std::uint32_t firstId = 0, lastId = 0;
        run.GetLimits(first, firstId, last, lastId);  // a run without pings keeps the zeros
        hacbind::StructArray limits(1, hacbind::fieldTable(hacbind::fields::kRunLimits));
        // hacTimeToSeconds joins whole seconds and the fraction into one double for MATLAB.
        limits.set(0, "MinTime", hacbind::makeScalar(hacbind::hacTimeToSeconds(first.m_TimeCpu, first.m_TimeFraction)));
        limits.set(0, "MinPingID", hacbind::makeScalar(firstId));
        limits.set(0, "MaxTime", hacbind::makeScalar(hacbind::hacTimeToSeconds(last.m_TimeCpu, last.m_TimeFraction)));
        limits.set(0, "MaxPingID", hacbind::makeScalar(lastId));
        plhs[0] = limits.release();
    });
    // No output is set on this path; the call ends with the message.
    if (!loaded)
        mexutil::raiseError("No FileRun loaded.");
}
