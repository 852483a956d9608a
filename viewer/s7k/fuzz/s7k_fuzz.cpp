// libFuzzer target: any bytes read as a 7k file, listed, and every record displayed.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "s7k_handler.h"
#include "s7k_view.h"

namespace {

void readAndShow(const uint8_t* data, size_t size, bool asStream) {
    std::FILE* file = daskel::OpenBytes(data, size, asStream);
    if (!file) return;
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    auto handler = std::make_unique<daskel::C7kHandler>();
    handler->ReadRecords(file, "fuzz.s7k", prompt, progress);
    std::fclose(file);

    daskel::C7kDaskelDoc doc(std::move(handler));
    daskel::NullSink sink;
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
