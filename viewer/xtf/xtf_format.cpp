#include "xtf_format.h"

#include "xtf_handler.h"

namespace daskel {

std::unique_ptr<CDaskelDoc> MakeXtfDocument() { return std::make_unique<CXtfDaskelDoc>(std::make_unique<CXtfHandler>()); }

}  // namespace daskel
