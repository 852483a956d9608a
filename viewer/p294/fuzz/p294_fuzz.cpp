// libFuzzer target: any bytes read as a P2/94 file, listed, sorted by both
// columns, and every line displayed with its hex dump.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "p294_handler.h"
#include "p294_view.h"

namespace {

class NullSink : public daskel::TextSink {
public:
    void Clear() override {}
    void Insert(daskel::CharFormat, bool, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    auto handler = std::make_unique<daskel::CP294Handler>();
    handler->ReadLines(file, "fuzz.294", prompt, progress);
    std::fclose(file);

    daskel::CP294DaskelDoc doc(std::move(handler));
    NullSink sink;
    daskel::NullProgressHost progressHost;
    daskel::CP294Daskel view(doc, sink, prompt, progressHost);
    view.m_bShowRaw = true;
    view.OnInitialUpdate();
    for (size_t i = 0; i < view.Rows().size(); ++i) {
        view.m_nSelected = -1;
        view.SetCurrentRow(static_cast<int>(i));
    }
    for (int column = 0; column < 2; ++column) view.SortByColumn(column);
    return 0;
}
