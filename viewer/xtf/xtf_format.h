// The factories by which the XTF document type registers.
#pragma once

#include <memory>

#include "daskel/BaseDaskel.h"
#include "daskel/Document.h"

namespace daskel {

// An XTF document owning a CXtfHandler.
std::unique_ptr<CDaskelDoc> MakeXtfDocument();
// Its view, CXtfDaskel.
std::unique_ptr<CBaseDaskel> MakeXtfView(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);

}  // namespace daskel
