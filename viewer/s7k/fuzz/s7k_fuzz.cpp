// libFuzzer target: any bytes read as a 7k file, then every record displayed.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "s7k_fuzz_display.h"
#include "s7k_handler.h"

namespace {

// Reads the bytes once as a regular file (sizes checked against its length)
// and once as a stream of unknown length (read in bounded pieces).
void readAndShow(const uint8_t* data, size_t size, bool asStream) {
    std::FILE* file = nullptr;
    if (asStream) {
        file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    } else {
        const int fd = memfd_create("s7k", 0);
        if (fd < 0) return;
        if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
            close(fd);
            return;
        }
        file = fdopen(fd, "rb");
        if (!file) close(fd);
    }
    if (!file) return;
    daskel::C7kHandler handler;
    handler.ReadRecords(file, "fuzz.s7k", [](const std::string&) {});
    std::fclose(file);
    daskel::fuzzDisplay(handler);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    readAndShow(data, size, false);
    readAndShow(data, size, true);
    return 0;
}
