// The factories by which the EM document type registers.
#pragma once

#include <memory>

#include "daskel/BaseDaskel.h"
#include "daskel/Document.h"

namespace daskel {

// An EM document owning a CEM3Handler that sets the document's byte-order flag.
std::unique_ptr<CDaskelDoc> MakeEmDocument();
// A CEM3Daskel over a document made by MakeEmDocument.
std::unique_ptr<CBaseDaskel> MakeEmView(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);

}  // namespace daskel
