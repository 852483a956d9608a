// libFuzzer target: any bytes read as a 7k file twice, as a regular file and as
// a stream of unknown length, and listed; the two reads must agree (results,
// prompts, list rows, every record's bytes). The records of one read are
// displayed until the displays have written kRowBound lines, then every column
// is sorted in both lists, which must still agree.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "fuzz_support.h"
#include "s7k_handler.h"
#include "s7k_view.h"

namespace {

// Records are displayed until their displays have written this many lines. The
// display of a 7027 of entry size 0 at the rows' cap writes 65,572, so an input
// shows at most one such, after displays of fewer lines in all. Measured in the fuzz build on the
// slowest input found (below-bound-7027.s7k of s7k_fuzz_seeds --slowest, 16 KB:
// a 7027 of 65,408 rows, then a full-cap one shown too): 0.57 s per run on an
// idle core (libFuzzer's figure, load 2 on 8 cores), 1.2 to 2.1 s with 16 copies
// on 8 cores; 0.52 s of CPU idle, 0.86 s (median) under that load. Without the
// bound, and with both reads shown, one run of 16 KB of full-cap 7027 took
// more than 30 s of CPU.
constexpr std::size_t kRowBound = 65536;

struct Read {
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    daskel::fuzz::LineCountingSink sink;
    daskel::NullProgressHost progressHost;
    bool opened = false;
    bool result = false;
    const daskel::C7kHandler* handler = nullptr;
    std::unique_ptr<daskel::C7kDaskelDoc> doc;
    std::unique_ptr<daskel::C7kDaskel> view;

    Read(const uint8_t* data, size_t size, bool asStream) {
        std::FILE* file = daskel::OpenBytes(data, size, asStream);
        if (!file) return;
        opened = true;
        auto reader = std::make_unique<daskel::C7kHandler>();
        result = reader->ReadRecords(file, "fuzz.s7k", prompt, progress);
        std::fclose(file);
        handler = reader.get();
        doc = std::make_unique<daskel::C7kDaskelDoc>(std::move(reader));
        view = std::make_unique<daskel::C7kDaskel>(*doc, sink, prompt, progressHost);
        view->OnInitialUpdate();
    }
};

void expectSame(const Read& a, const Read& b) {
    daskel::fuzz::Expect(a.result == b.result, "read results");
    daskel::fuzz::ExpectSamePrompts(a.prompt, b.prompt);
    daskel::fuzz::ExpectSameRecords(a.handler->records(), b.handler->records(),
                                    [](const daskel::C7kData& r) { return r.m_nLength; });
    daskel::fuzz::ExpectSameRows(*a.view, *b.view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    Read file(data, size, false);
    Read stream(data, size, true);
    if (!file.opened || !stream.opened) return 0;
    expectSame(file, stream);
    daskel::C7kDaskel& view = *file.view;
    for (size_t i = 0; i < view.Rows().size() && file.sink.lines < kRowBound; ++i) {
        view.m_nSelected = -1;
        view.SetCurrentRow(static_cast<int>(i));
    }
    daskel::fuzz::SortBothAndExpectSameRows(view, *stream.view);
    return 0;
}
