// libFuzzer target: any bytes read as an EM file twice, as a regular file and as
// a stream of unknown length, and listed; the two reads must agree (results,
// byte order, prompts, list rows, every datagram's bytes, the installation
// fields). The datagrams of one read are displayed without and with Show Raw
// until the displays have written kRowBound lines, then every column is
// sorted in both lists, which must still agree.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "em_handler.h"
#include "em_view.h"
#include "fuzz_support.h"

namespace {

// Datagrams are displayed until their displays have written this many lines,
// as in the 7k target. An EM display writes lines only for bytes it holds: the
// inputs of -max_len bytes found to write the most wrote 22,247 (the most
// datagrams) and 8,226 (the most installation fields), so the bound stops none
// of them. The slowest input found (depth-beams.all of em_fuzz_seeds --slowest)
// takes 0.04 s per run on an idle core (libFuzzer's figure, load 2 on 8 cores),
// 20 ms of CPU idle and 66 ms (median) with 16 copies on 8 cores.
constexpr std::size_t kRowBound = 65536;

struct Read {
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    daskel::fuzz::LineCountingSink sink;
    daskel::NullProgressHost progressHost;
    bool opened = false;
    bool result = false;
    daskel::CEM3Handler* handler = nullptr;
    std::unique_ptr<daskel::CEM3DaskelDoc> doc;
    std::unique_ptr<daskel::CEM3Daskel> view;

    Read(const uint8_t* data, size_t size, bool asStream) {
        std::FILE* file = daskel::OpenBytes(data, size, asStream);
        if (!file) return;
        opened = true;
        auto reader = std::make_unique<daskel::CEM3Handler>(nullptr, nullptr);
        handler = reader.get();
        doc = std::make_unique<daskel::CEM3DaskelDoc>(std::move(reader));
        result = handler->ReadRecords(file, "fuzz.all", doc->m_bSwap, prompt, progress);
        std::fclose(file);
        view = std::make_unique<daskel::CEM3Daskel>(*doc, sink, prompt, progressHost);
        view->OnInitialUpdate();
    }

    // Field 2 of every datagram read as an installation datagram, with its label.
    std::vector<std::string> installFields() const {
        std::vector<std::string> fields;
        std::string field, label;
        for (const daskel::CEM3Data& d : handler->records()) {
            field.clear();
            label.clear();
            fields.push_back(handler->GetInstallField(2, d, field, label) ? field + '\n' + label : "-");
        }
        return fields;
    }
};

void expectSame(const Read& a, const Read& b) {
    daskel::fuzz::Expect(a.result == b.result, "read results");
    daskel::fuzz::Expect(a.doc->m_bSwap == b.doc->m_bSwap, "byte orders");
    daskel::fuzz::ExpectSamePrompts(a.prompt, b.prompt);
    daskel::fuzz::ExpectSameRecords(a.handler->records(), b.handler->records(),
                                    [](const daskel::CEM3Data& d) { return d.m_nHeld; });
    for (size_t i = 0; i < a.handler->records().size(); ++i) {
        const daskel::CEM3Data& x = a.handler->records()[i];
        const daskel::CEM3Data& y = b.handler->records()[i];
        daskel::fuzz::Expect(x.m_nLength == y.m_nLength && x.m_bSwap == y.m_bSwap, "a datagram's length word");
    }
    daskel::fuzz::ExpectSameRows(*a.view, *b.view);
    daskel::fuzz::Expect(a.installFields() == b.installFields(), "installation fields");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    Read file(data, size, false);
    Read stream(data, size, true);
    if (!file.opened || !stream.opened) return 0;
    expectSame(file, stream);
    daskel::CEM3Daskel& view = *file.view;
    for (bool raw : {false, true}) {
        view.m_bShowRaw = raw;
        for (size_t i = 0; i < view.Rows().size() && file.sink.lines < kRowBound; ++i) {
            view.m_nSelected = -1;
            view.SetCurrentRow(static_cast<int>(i));
        }
    }
    daskel::fuzz::SortBothAndExpectSameRows(view, *stream.view);
    return 0;
}
