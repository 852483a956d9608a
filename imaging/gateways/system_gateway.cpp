/*
 * Raises the check errors of the system gateways from their table entries. raiseCheckText reports
 * a failed check; requireStringInput reports a missing input with its function's count message, or
 * an input that is not a character array with a named check text.
 */
#include "system_gateway.h"

#include <cstdio>

#include "gateway.h"
#include "imaging/conventions.h"
#include "mex/mex_error.h"

namespace imaging::gateway {

void raiseCheckText(const char* function, const char* what)
{
    // The check message is raised as it stands, with no formatting arguments.
    const CheckText* check = findCheckText(function, what);
    mexutil::raiseError(check->identifier, check->message);
}

void requireStringInput(const char* function, int nrhs, const mxArray* const* prhs, int index, const char* what)
{
    // An input index at or beyond nrhs means the input is missing. The rule's count message is
    // formatted with its messageValue and raised with an empty identifier.
    if (index >= nrhs) {
        const GatewayRule* rule = findGatewayRule(function);
        char text[128];
        std::snprintf(text, sizeof text, rule->inputs.message, rule->inputs.messageValue);
        mexutil::raiseError("", text);
    }
    // This check runs only when the input exists, so prhs[index] is never read past nrhs.
    if (!mxIsChar(prhs[index]))
        raiseCheckText(function, what);
}

}  // namespace imaging::gateway
