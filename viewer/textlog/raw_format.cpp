/*
 * Builds the text-log document, a CRawDaskelDoc owning a new CRawHandler, and the CRawDaskel view
 * over a given document.
 */
#include "raw_format.h"

#include "raw_handler.h"
#include "raw_view.h"

namespace daskel {

std::unique_ptr<CDaskelDoc> MakeRawDocument() { return std::make_unique<CRawDaskelDoc>(std::make_unique<CRawHandler>()); }

std::unique_ptr<CBaseDaskel> MakeRawView(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress) {
    return std::make_unique<CRawDaskel>(document, sink, prompt, progress);
}

}  // namespace daskel
