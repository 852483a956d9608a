// pvEchoIntegrationState: whether echo integration is enabled, as 1 or 0; inputs are ignored.
#include <mex.h>

#include "echo_integration.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int, const mxArray*[])
{
    hacbind::echoIntegration(hacbind::EchoIntegrationAction::State, plhs);
}
