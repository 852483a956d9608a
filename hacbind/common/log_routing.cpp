#include "log_routing.h"

#include <mex.h>

#include <hackernel/HLog.h>
#include <hackernel/Kernel.h>
#include "mex/mex_error.h"

namespace hacbind {

namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

void registerRelease()
{
    // Registering again on every call is harmless: MATLAB keeps one handler per MEX file.
    mexAtExit(releaseKernelLog);
}

}  // namespace

void logTextToMatlab(const char* text)
{
    mexPrintf("%s\n", orEmpty(text));
}

void logErrorToMatlab(const char* text)
{
    mexutil::raiseError(orEmpty(text));
}

void logWarningToMatlab(const char* text)
{
    // warning('%s', text): the text is an argument, never a format, and no
    // function-name prefix is added (mexWarnMsgTxt would add one).
    mxArray* args[2] = {mxCreateString("%s"), mxCreateString(orEmpty(text))};
    mexCallMATLAB(0, nullptr, 2, args, "warning");
    mxDestroyArray(args[0]);
    mxDestroyArray(args[1]);
}

void routeKernelLog()
{
    registerRelease();
    HLog::m_TextCB = logTextToMatlab;
    HLog::m_ErrorCB = logErrorToMatlab;
    HLog::m_WarningCB = logWarningToMatlab;
    Kernel::GetInstance();
}

void installMatlabLog()
{
    registerRelease();
    HLog::setCBText(logTextToMatlab);
    HLog::setCBError(logErrorToMatlab);
    HLog::setCBWarning(logWarningToMatlab);
    Kernel::GetInstance();
}

void releaseKernelLog()
{
    if (HLog::m_TextCB == logTextToMatlab)
        HLog::m_TextCB = nullptr;
    if (HLog::m_ErrorCB == logErrorToMatlab)
        HLog::m_ErrorCB = nullptr;
    if (HLog::m_WarningCB == logWarningToMatlab)
        HLog::m_WarningCB = nullptr;
}

}  // namespace hacbind
