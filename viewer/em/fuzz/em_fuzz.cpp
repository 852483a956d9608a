// libFuzzer target: any bytes read as an EM file twice, as a regular file and as
// a stream of unknown length, and listed; the two reads must agree (results,
// byte order, prompts, list rows, every datagram's bytes, the installation
// fields). The datagrams of one read are displayed without and with Show Raw
// while the displays of both stay below the character bound of
// fuzz_support.h, then every column is sorted in both lists, which must still
// agree.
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

struct Read {
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    daskel::NullProgressHost progressHost;
    bool opened = false;
    bool result = false;
    daskel::CEM3Handler* handler = nullptr;
    std::unique_ptr<daskel::CEM3DaskelDoc> doc;
    std::unique_ptr<daskel::CEM3Daskel> view;

    // Displays write into `sink`, which the two reads share.
    Read(const uint8_t* data, size_t size, bool asStream, daskel::NullSink& sink) {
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
    daskel::NullSink sink;
    Read file(data, size, false, sink);
    Read stream(data, size, true, sink);
    if (!file.opened || !stream.opened) return 0;
    expectSame(file, stream);
    daskel::CEM3Daskel& view = *file.view;
    // Row 0 was shown without Show Raw when the view was first shown.
    daskel::fuzz::ShowRowsBelowCharBound(view, 1, sink);
    view.m_bShowRaw = true;
    daskel::fuzz::ShowRowsBelowCharBound(view, 0, sink);
    daskel::fuzz::SortBothAndExpectSameRows(view, *stream.view);
    return 0;
}
