// libFuzzer target: any bytes read as a 7k file twice, as a regular file and as
// a stream of unknown length, and listed; the two reads must agree (results,
// prompts, list rows, every record's bytes). The records of one read are
// displayed while the displays of both stay below the character bound of
// fuzz_support.h, then every column is sorted in both lists, which must still
// agree.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "fuzz_support.h"
#include "s7k_handler.h"
#include "s7k_view.h"

namespace {

struct Read {
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    daskel::NullProgressHost progressHost;
    bool opened = false;
    bool result = false;
    const daskel::C7kHandler* handler = nullptr;
    std::unique_ptr<daskel::C7kDaskelDoc> doc;
    std::unique_ptr<daskel::C7kDaskel> view;

    // Displays write into `sink`, which the two reads share.
    Read(const uint8_t* data, size_t size, bool asStream, daskel::NullSink& sink) {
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
    daskel::NullSink sink;
    Read file(data, size, false, sink);
    Read stream(data, size, true, sink);
    if (!file.opened || !stream.opened) return 0;
    expectSame(file, stream);
    daskel::C7kDaskel& view = *file.view;
    // Row 0 was shown when the view was first shown.
    daskel::fuzz::ShowRowsBelowCharBound(view, 1, sink);
    daskel::fuzz::SortBothAndExpectSameRows(view, *stream.view);
    return 0;
}
