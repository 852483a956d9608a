// A 7k view over records held by a test, and helpers that pick a display apart.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "s7k_fixture.h"
#include "s7k_view.h"

namespace daskel::s7k_test {

using daskel::fixture::S7kRecord;

// A view with no records of its own, showing records held by the test.
struct Pane {
    Pane() : doc(std::make_unique<EmptyHandler>()), view(doc, sink, prompt, progress) {}
    // The whole pane after showing the record's bytes.
    std::string show(const std::vector<uint8_t>& bytes) {
        const C7kData record(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
        view.Show7kRecord(record);
        return sink.Text();
    }
    C7kDaskelDoc doc;
    RecordingSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    C7kDaskel view;
};

inline std::vector<uint8_t> bytesOf(S7kRecord r) {
    r.flags = 0;  // no checksum line: the header block is the same at every length
    return fixture::build7kRecord(r);
}

// What follows the "Data section" heading.
inline std::string dataSection(const std::string& pane) {
    const std::string heading = "Data section\r\n";
    const size_t at = pane.find(heading);
    return at == std::string::npos ? "<no data section>" : pane.substr(at + heading.size());
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) out.push_back(text.substr(from, at - from));
    if (from < text.size()) out.push_back(text.substr(from));
    return out;
}

// Lines of a table's rows: those after the line that starts with `header` and
// any empty lines that follow it, up to the next empty line or a note.
inline std::vector<std::string> rowsAfter(const std::string& text, const std::string& header) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : lines(text)) {
        if (in && out.empty() && line.empty()) continue;
        if (in && (line.empty() || line.rfind("-- ", 0) == 0)) break;
        if (in) out.push_back(line);
        if (line.rfind(header, 0) == 0) in = true;
    }
    return out;
}

inline S7kRecord with(S7kRecord r, const std::function<void(std::vector<uint8_t>&)>& change) {
    change(r.data);
    return r;
}

// Shows each case's record (name, record, check) and hands its data section,
// which must end without the note, to the case's check.
template <typename Case, std::size_t N>
void checkDataSections(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pane p;
        const std::string pane = p.show(bytesOf(c.record));
        EXPECT_EQ(pane.find("-- record ends"), std::string::npos);
        c.check(dataSection(pane));
    }
}

}  // namespace daskel::s7k_test
