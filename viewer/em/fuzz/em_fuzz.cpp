// libFuzzer target: any bytes read as an EM file, listed, sorted, and every datagram displayed with and without Show Raw.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "em_handler.h"
#include "em_view.h"

namespace {

void readAndShow(const uint8_t* data, size_t size, bool asStream) {
    std::FILE* file = daskel::OpenBytes(data, size, asStream);
    if (!file) return;
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    auto handler = std::make_unique<daskel::CEM3Handler>(nullptr, nullptr);
    daskel::CEM3Handler& reader = *handler;
    daskel::CEM3DaskelDoc doc(std::move(handler));
    reader.ReadRecords(file, "fuzz.all", doc.m_bSwap, prompt, progress);
    std::fclose(file);

    daskel::NullSink sink;
    daskel::NullProgressHost progressHost;
    daskel::CEM3Daskel view(doc, sink, prompt, progressHost);
    view.OnInitialUpdate();
    for (bool raw : {false, true}) {
        view.m_bShowRaw = raw;
        for (size_t i = 0; i < view.Rows().size(); ++i) {
            view.m_nSelected = -1;
            view.SetCurrentRow(static_cast<int>(i));
        }
    }
    std::string field, label;
    for (const daskel::CEM3Data& d : reader.records()) reader.GetInstallField(2, d, field, label);
    for (int column = 0; column < 3; ++column) view.SortByColumn(column);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    readAndShow(data, size, false);
    readAndShow(data, size, true);
    return 0;
}
