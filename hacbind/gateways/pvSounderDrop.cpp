// pvSounderDrop: deletes every definition of a sounder id and its ping fans;
// an unknown id does nothing. Does not route the kernel's log.
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/kernel_structs.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>
#include "gateways/sounder_lookup.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 1, "One Input argument needed : the sounder id");
    const double value = hacbind::readDouble(prhs, 0);
    mexutil::guard("hacbind:pvSounderDrop:outOfMemory", [&] {
        HacObjectMgr* objects = Kernel::GetInstance()->GetObjectMgr();
        std::uint32_t id = 0;
        if (!hacbind::sounderIdOf(value, id))
            return;
        CurrentSounderDefinition* defs = objects->GetSounderDefinition();
        // Each pass removes one definition; one that stays is not met twice.
        for (unsigned int passes = defs->GetNbSounder() + 1; passes > 0; --passes) {
            Sounder* s = objects->GetLastValidSounder(id);
            if (!s)
                break;
            objects->GetPingFanContainer()->RemoveAllFan(id);
            const unsigned int before = defs->GetNbSounder();
            defs->RemoveSounder(s);
            if (defs->GetNbSounder() == before)
                break;
        }
    });
}
