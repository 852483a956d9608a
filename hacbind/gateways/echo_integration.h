#pragma once
// The three echo-integration switches share one body.
#include <mex.h>

namespace hacbind {

enum class EchoIntegrationAction { State, On, Off };

// Routes the log (installMatlabLog), then reads or switches the module.
void echoIntegration(EchoIntegrationAction action, mxArray* plhs[]);

}  // namespace hacbind
