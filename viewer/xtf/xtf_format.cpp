/*
 * Factory functions that pair an XTF document, which owns a new CXtfHandler, with a CXtfDaskel
 * view built over that document.
 */
#include "xtf_format.h"

#include "xtf_handler.h"
#include "xtf_view.h"

namespace daskel {

std::unique_ptr<CDaskelDoc> MakeXtfDocument() { return std::make_unique<CXtfDaskelDoc>(std::make_unique<CXtfHandler>()); }

std::unique_ptr<CBaseDaskel> MakeXtfView(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress) {
    return std::make_unique<CXtfDaskel>(document, sink, prompt, progress);
}

}  // namespace daskel
