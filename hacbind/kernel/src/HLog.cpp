/*
 * Sends text, warning and error messages to callbacks installed at run time; while a callback is
 * unset, text goes to stdout and warnings and errors go to stderr with a "warning: " or "error: "
 * prefix.
 */
#include "hackernel/HLog.h"

#include <cstdio>

// Null, also when set back to null, selects the default printing.
HLog::Callback HLog::m_TextCB = nullptr;
HLog::Callback HLog::m_ErrorCB = nullptr;
HLog::Callback HLog::m_WarningCB = nullptr;

void HLog::setCBText(Callback cb) { m_TextCB = cb; }
void HLog::setCBError(Callback cb) { m_ErrorCB = cb; }
void HLog::setCBWarning(Callback cb) { m_WarningCB = cb; }

void HLog::Text(const std::string& text)
{
    if (m_TextCB)
        m_TextCB(text.c_str());
    else
        std::fprintf(stdout, "%s\n", text.c_str());
}

void HLog::Warning(const std::string& text)
{
    if (m_WarningCB)
        m_WarningCB(text.c_str());
    else
        std::fprintf(stderr, "warning: %s\n", text.c_str());
}

void HLog::Error(const std::string& text)
{
    if (m_ErrorCB)
        m_ErrorCB(text.c_str());
    else
        std::fprintf(stderr, "error: %s\n", text.c_str());
}
