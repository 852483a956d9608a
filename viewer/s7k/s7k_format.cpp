/*
 * Builds the 7k document, which owns a new C7kHandler, and the C7kDaskel view that displays a
 * given document's records.
 */
#include "s7k_format.h"

#include "s7k_handler.h"
#include "s7k_view.h"

namespace daskel {

std::unique_ptr<CDaskelDoc> MakeS7kDocument() { return std::make_unique<C7kDaskelDoc>(std::make_unique<C7kHandler>()); }

std::unique_ptr<CBaseDaskel> MakeS7kView(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress) {
    return std::make_unique<C7kDaskel>(document, sink, prompt, progress);
}

}  // namespace daskel
