// The factory by which the XTF document type registers.
#pragma once

#include <memory>

#include "daskel/Document.h"

namespace daskel {

// An XTF document owning a CXtfHandler.
std::unique_ptr<CDaskelDoc> MakeXtfDocument();

}  // namespace daskel
