/*
 * Runs a print job on a PrintDevice. It starts the document, then calls StartPage, RenderPage and
 * EndPage for each page until the device reports no further page or a page fails. A failed job is
 * aborted, and the job is ended. The final result picks the message shown through the prompt.
 */
#include "daskel/Print.h"

namespace daskel {

const char* const PRINT_JOB_NAME = "HELLO";

// Ok and the two aborts give no text, so PrintPages shows no message for them.
std::string PrintFailureText(PageResult result) {
    switch (result) {
    case PageResult::Error:
        return "There was a general printing error, please check printer is working properly, connected, on line etc.";
    case PageResult::OutOfDisk:
        return "The print spooler is out of disk space, free up some disk space and try again.";
    case PageResult::OutOfMemory:
        return "Your computer is out of memory, shut down some applications and/or some windows and try again.";
    case PageResult::Ok:
    case PageResult::AppAbort:
    case PageResult::UserAbort:
        break;
    }
    return {};
}

bool PrintPages(PrintDevice& device, Prompt& prompt) {
    PageResult result = PageResult::Ok;
    if (!device.StartDoc(PRINT_JOB_NAME)) {
        // A job that never started is neither aborted nor ended.
        result = PageResult::Error;
    } else {
        // Every page is checked: a failed page stops the job instead of being lost.
        for (int page = 0;; ++page) {
            if (!device.StartPage()) {
                result = PageResult::Error;
                break;
            }
            const bool more = device.RenderPage(page);
            result = device.EndPage();
            // EndPage's result is checked together with the last-page test, so a failing last page
            // is still reported.
            if (result != PageResult::Ok || !more) break;
        }
        if (result != PageResult::Ok) device.AbortDoc();
        device.EndDoc();
    }
    const std::string text = PrintFailureText(result);
    if (!text.empty()) prompt.Message(text, MessageIcon::Exclamation);
    return result == PageResult::Ok;
}

}  // namespace daskel
