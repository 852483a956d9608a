// The factories by which the 7k document type registers.
#pragma once

#include <memory>

#include "daskel/BaseDaskel.h"
#include "daskel/Document.h"

namespace daskel {

// A 7k document owning a C7kHandler.
std::unique_ptr<CDaskelDoc> MakeS7kDocument();
// A C7kDaskel over a document made by MakeS7kDocument.
std::unique_ptr<CBaseDaskel> MakeS7kView(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);

}  // namespace daskel
