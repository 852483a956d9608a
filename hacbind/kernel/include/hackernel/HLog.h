#pragma once
// The kernel's log: every message goes through one of three callbacks, which
// a host (a MATLAB binding, a test) may replace at any time. Without a
// callback, text goes to stdout and warnings and errors to stderr.
//
// A callback may leave by throwing (a MATLAB error unwinds as a C++
// exception): the kernel logs only once its state is consistent.

#include <string>

class HLog {
public:
    using Callback = void (*)(const char* text);

    static Callback m_TextCB;
    static Callback m_ErrorCB;
    static Callback m_WarningCB;

    static void setCBText(Callback cb);
    static void setCBError(Callback cb);
    static void setCBWarning(Callback cb);

    // The text is passed on as it is, never used as a format.
    static void Text(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
};
