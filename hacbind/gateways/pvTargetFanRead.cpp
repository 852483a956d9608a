// pvTargetFanRead: the single targets of one ping fan, by ping fan id.
#include <cstdint>

#include <mex.h>

#include "common/gateway.h"
#include "common/kernel_structs.h"
#include "common/log_routing.h"
#include "gateways/fan_lookup.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 1, "One input argument needed :   the pingFan id looked for ");
    const double value = hacbind::readDouble(prhs, 0);
    hacbind::routeKernelLog();
    mexutil::guard("hacbind:pvTargetFanRead:outOfMemory", [&] {
        // requireFan ends the call when no fan has this id.
        PingFanContainer* fans = Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer();
        PingFan& fan = hacbind::requireFan(hacbind::fanWithId(value));
        PingFanSingleTarget* targets = nullptr;
        // A fan without a sounder passes null targets to singleTargetFanStruct.
        if (Sounder* s = fan.GetSounder()) {
            const HacTime time = fan.m_ObjectTime;
            // The single targets are found by the fan's object time together with its sounder id.
            targets = fans->GetPingFanSingleTarget(time, s->m_SounderId);
        }
        // The Velmora module is handed over along with the fan and its targets.
        plhs[0] = hacbind::singleTargetFanStruct(fan, targets, *CCorvane::getInstance()->GetVelmoraModule());
    });
}
