#pragma once
// The page loop of printing a record pane, apart from any print system.
#include <string>

#include "daskel/Output.h"

namespace daskel {

enum class PageResult { Ok, Error, AppAbort, UserAbort, OutOfDisk, OutOfMemory };

// One print job on a device.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual bool StartDoc(const std::string& name) = 0;
    virtual bool StartPage() = 0;
    // Render page `page` (from 0); true while pages remain after it.
    virtual bool RenderPage(int page) = 0;
    virtual PageResult EndPage() = 0;
    virtual void AbortDoc() = 0;
    virtual void EndDoc() = 0;
};

// The print job's name.
extern const char* const PRINT_JOB_NAME;  // "HELLO"

// Prints every page; the first failing page stops the job, which is aborted
// and reported through the prompt. True when every page went out.
bool PrintPages(PrintDevice& device, Prompt& prompt);

// The message for a failed page, or "" for none.
std::string PrintFailureText(PageResult result);

}  // namespace daskel
