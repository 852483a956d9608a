#pragma once
// The five document types of the viewer, registered in their fixed order.
#include "daskel/Document.h"

namespace daskel {

// Registers XTF, text log, EM, P2/94 and 7k, in this order.
void RegisterDaskelFormats(FormatRegistry& registry);

}  // namespace daskel
