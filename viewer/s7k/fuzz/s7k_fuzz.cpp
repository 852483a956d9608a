// libFuzzer target: any bytes read as a 7k file, listed, and every record displayed.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "s7k_handler.h"
#include "s7k_view.h"

namespace {

class NullSink : public daskel::TextSink {
public:
    void Clear() override {}
    void Insert(daskel::CharFormat, bool, const std::string&) override {}
};

// Opens the bytes as a regular file (sizes checked against its length) or as
// a stream of unknown length (read in bounded pieces).
std::FILE* openBytes(const uint8_t* data, size_t size, bool asStream) {
    if (asStream) return fmemopen(const_cast<uint8_t*>(data), size, "rb");
    const int fd = memfd_create("s7k", 0);
    if (fd < 0) return nullptr;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

void readAndShow(const uint8_t* data, size_t size, bool asStream) {
    std::FILE* file = openBytes(data, size, asStream);
    if (!file) return;
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    auto handler = std::make_unique<daskel::C7kHandler>();
    handler->ReadRecords(file, "fuzz.s7k", prompt, progress);
    std::fclose(file);

    daskel::C7kDaskelDoc doc(std::move(handler));
    NullSink sink;
    daskel::NullProgressHost progressHost;
    daskel::C7kDaskel view(doc, sink, prompt, progressHost);
    view.OnInitialUpdate();
    for (size_t i = 0; i < view.Rows().size(); ++i) {
        view.m_nSelected = -1;
        view.SetCurrentRow(static_cast<int>(i));
    }
    for (int column = 0; column < 3; ++column) view.SortByColumn(column);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    readAndShow(data, size, false);
    readAndShow(data, size, true);
    return 0;
}
