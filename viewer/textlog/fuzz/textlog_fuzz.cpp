// libFuzzer target: any bytes read as a text log, listed, sorted by every
// column, and every line displayed with its hex dump.
#include "raw_handler.h"
#include "raw_view.h"
#include "text_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return daskel::FuzzTextFormat<daskel::CRawHandler, daskel::CRawDaskelDoc, daskel::CRawDaskel>(data, size,
                                                                                                  "fuzz.raw");
}
