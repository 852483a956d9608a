// pvEsuInfo: how the echo-integration sound units are cut; no output when no
// ESU settings are loaded. Inputs are ignored; does not route the kernel's log.
#include <mex.h>

#include "common/gateway.h"
#include "mex/mex_error.h"
#include <hackernel/Kernel.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int, const mxArray*[])
{
    mexutil::guard("hacbind:pvEsuInfo:outOfMemory", [&] {
        ESUManager* esu = Kernel::GetInstance()->GetESUManager();
        if (!esu)
            return;
        double length = 0;
        switch (esu->GetESUCutType()) {
        case 0:
            length = esu->GetESUDistance();
            break;
        case 1:
            length = esu->GetESUParameters().GetESUTime().m_TimeCpu;  // whole seconds only
            break;
        case 2:
            length = static_cast<double>(esu->GetESUPingNumber());
            break;
        default:
            break;
        }
        hacbind::StructArray s(1, hacbind::fieldTable(hacbind::fields::kEsu));
        s.set(0, "ESUCutType", hacbind::makeScalar(esu->GetESUCutType()));
        s.set(0, "ESULength", hacbind::makeScalar(length));
        plhs[0] = s.release();
    });
}
