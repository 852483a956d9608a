// pvSounderInfo: one sounder definition by id; an unknown id gives a
// structure whose fields are all empty. Does not route the kernel's log.
#include <cstdint>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "common/kernel_structs.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>
#include "gateways/sounder_lookup.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 1, "One Input argument needed : the sounder id");
    const double value = hacbind::readDouble(prhs, 0);
    mexutil::guard("hacbind:pvSounderInfo:outOfMemory", [&] {
        Kernel* kernel = Kernel::GetInstance();
        std::uint32_t id = 0;
        Sounder* s = nullptr;
        if (hacbind::sounderIdOf(value, id))
            s = kernel->GetObjectMgr()->GetSounderDefinition()->GetSounderWithId(id);
        plhs[0] = hacbind::sounderStruct(s);
    });
}
