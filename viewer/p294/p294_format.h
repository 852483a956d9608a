// The factories by which the P2/94 document type registers.
#pragma once

#include <memory>

#include "daskel/BaseDaskel.h"
#include "daskel/Document.h"

namespace daskel {

// A ".294" document owning a CP294Handler.
std::unique_ptr<CDaskelDoc> MakeP294Document();
// A CP294Daskel over a document made by MakeP294Document.
std::unique_ptr<CBaseDaskel> MakeP294View(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);

}  // namespace daskel
