/*
 * Factories given to the format registry: the document owns a new CP294Handler, and the view is
 * built over the document it receives.
 */
#include "p294_format.h"

#include "p294_handler.h"
#include "p294_view.h"

namespace daskel {

std::unique_ptr<CDaskelDoc> MakeP294Document() {
    return std::make_unique<CP294DaskelDoc>(std::make_unique<CP294Handler>());
}

std::unique_ptr<CBaseDaskel> MakeP294View(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress) {
    return std::make_unique<CP294Daskel>(document, sink, prompt, progress);
}

}  // namespace daskel
