/*
 * Backs the three echo-integration gateways. Each call routes the log, then inside a guard takes
 * the singleton's module and either reports its enabled flag or sets it.
 */
#include "echo_integration.h"

#include "common/gateway.h"
#include "common/log_routing.h"
#include "mex/mex_error.h"
#include <hackernel/Corvane.h>

namespace hacbind {

void echoIntegration(EchoIntegrationAction action, mxArray* plhs[])
{
    installMatlabLog();
    mexutil::guard("hacbind:echoIntegration:outOfMemory", [&] {
        EchoIntegrationModule* module = CCorvane::getInstance()->GetEchoIntegrationModule();
        module->GetMatlabModuleConsumer();
        // Only State writes plhs[0]; On and Off return nothing to MATLAB.
        switch (action) {
        case EchoIntegrationAction::State:
            plhs[0] = makeFlag(module->getEnable());
            break;
        case EchoIntegrationAction::On:
            module->setEnable(true);
            break;
        case EchoIntegrationAction::Off:
            module->setEnable(false);
            break;
        }
    });
}

}  // namespace hacbind
