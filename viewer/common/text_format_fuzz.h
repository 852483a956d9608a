// The body of the text formats' libFuzzer targets: the bytes read as a file
// of the format, listed, every line shown with its hex dump while the displays
// stay below the character bound of fuzz_support.h, every column sorted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "daskel/Output.h"
#include "daskel/Testing.h"
#include "fuzz_support.h"

namespace daskel {

template <class Handler, class Document, class View>
int FuzzTextFormat(const uint8_t* data, size_t size, const char* name) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    RecordingPrompt prompt;
    NullProgress progress;
    auto handler = std::make_unique<Handler>();
    handler->ReadLines(file, name, prompt, progress);
    std::fclose(file);

    Document doc(std::move(handler));
    NullSink sink;
    NullProgressHost progressHost;
    View view(doc, sink, prompt, progressHost);
    view.m_bShowRaw = true;
    view.OnInitialUpdate();
    // Row 0 was shown when the view was first shown.
    fuzz::ShowRowsBelowCharBound(view, 1, sink);
    for (size_t column = 0; column < view.Columns().size(); ++column) view.SortByColumn(static_cast<int>(column));
    return 0;
}

}  // namespace daskel
