// libFuzzer target: any bytes read as a P2/94 file, listed, sorted by both
// columns, and every line displayed with its hex dump.
#include "p294_handler.h"
#include "p294_view.h"
#include "text_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return daskel::FuzzTextFormat<daskel::CP294Handler, daskel::CP294DaskelDoc, daskel::CP294Daskel>(data, size,
                                                                                                     "fuzz.294");
}
