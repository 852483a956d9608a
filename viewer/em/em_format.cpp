/*
 * Builds the EM document and view. The document owns the handler, whose swap flag is bound to the
 * document's m_bSwap so that its reads set it.
 */
#include "em_format.h"

#include "em_handler.h"
#include "em_view.h"

namespace daskel {

std::unique_ptr<CDaskelDoc> MakeEmDocument() {
    auto handler = std::make_unique<CEM3Handler>();
    CEM3Handler& reader = *handler;
    auto doc = std::make_unique<CEM3DaskelDoc>(std::move(handler));
    reader.BindSwapFlag(doc->m_bSwap);
    return doc;
}

std::unique_ptr<CBaseDaskel> MakeEmView(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress) {
    return std::make_unique<CEM3Daskel>(document, sink, prompt, progress);
}

}  // namespace daskel
