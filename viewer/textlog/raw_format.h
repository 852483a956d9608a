// The factories by which the text-log document type registers.
#pragma once

#include <memory>

#include "daskel/BaseDaskel.h"
#include "daskel/Document.h"

namespace daskel {

// A ".raw" document owning a CRawHandler.
std::unique_ptr<CDaskelDoc> MakeRawDocument();
// A CRawDaskel over a document made by MakeRawDocument.
std::unique_ptr<CBaseDaskel> MakeRawView(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);

}  // namespace daskel
