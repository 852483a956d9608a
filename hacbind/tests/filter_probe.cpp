// Test-only MEX: marks one sample of a fan's polar memory as filtered, which
// no binding can do.   hacbind_filter_probe(fanId, transducer, beam, sample, value)
#include <cstdint>

#include <mex.h>

#include "common/gateway.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
    hacbind::requireInputCount(nrhs, 5, "fanId, transducer, beam, sample, value");
    double v[5];
    for (int k = 0; k < 5; ++k)
        v[k] = hacbind::readDouble(prhs, k);
    PingFan* fan = Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer()->GetPingFanWithId(
        static_cast<std::uint64_t>(v[0]), true);
    MemoryStruct* m = fan ? fan->GetMemorySet()->GetMemoryStruct(static_cast<unsigned int>(v[1])) : nullptr;
    if (!m || v[2] >= m->GetFilterFlag()->GetOuterCount() || v[3] >= m->GetFilterFlag()->GetInnerCount())
        mexutil::raiseError("no such sample");
    m->GetFilterFlag()->at(static_cast<std::size_t>(v[2]), static_cast<std::size_t>(v[3])) = static_cast<std::int8_t>(v[4]);
}
