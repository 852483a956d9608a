// daskel-dump: reads one file with the viewer's readers, chosen by extension
// as the shell chooses, and prints every list row, then every record's
// display as plain text, then a line counting records, notes and prompts.
// With --formats each run not in the normal format is marked <format>...</format>
// ("raw bold" for bold raw text).
// A test driver: built, not installed.
#include <cstdio>
#include <cstring>
#include <string>

#include "daskel/BaseDaskel.h"
#include "daskel/Formats.h"
#include "daskel/Testing.h"

using namespace daskel;

namespace {

// Line ends as "\n", so that transcripts read and diff as ordinary text files.
std::string plainLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

size_t countOf(const std::string& text, const char* what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The pane's runs as text, each run not in the normal format between markers.
std::string markedRuns(const RecordingSink& sink) {
    std::string out;
    for (const RecordingSink::Run& run : sink.runs) {
        if (run.format == CharFormat::Normal) {
            out += run.text;
            continue;
        }
        const std::string name = std::string(CharFormatName(run.format)) + (run.bold ? " bold" : "");
        out += "<" + name + ">" + run.text + "</" + name + ">";
    }
    return out;
}

void printPrompts(const RecordingPrompt& prompt, size_t from) {
    for (size_t i = from; i < prompt.messages.size(); ++i) std::printf("prompt: %s\n", prompt.messages[i].c_str());
}

}  // namespace

int main(int argc, char** argv) {
    bool raw = false;
    bool formats = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0) raw = true;
        else if (std::strcmp(argv[i], "--formats") == 0) formats = true;
        else if (!path) path = argv[i];
        else path = nullptr, i = argc;
    }
    if (!path) {
        std::fprintf(stderr, "usage: daskel-dump [--raw] [--formats] FILE\n");
        return 2;
    }

    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    const FormatEntry* entry = registry.ForPath(path);
    if (!entry) {
        std::fprintf(stderr, "daskel-dump: no format registered\n");
        return 2;
    }

    RecordingSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    std::unique_ptr<CDaskelDoc> doc = entry->makeDocument();
    doc->SetPathName(path);
    const bool read = doc->Serialize(path, prompt, progress);
    std::unique_ptr<CBaseDaskel> view = entry->makeView(*doc, sink, prompt, progress);
    view->m_bShowRaw = raw;
    view->OnInitialUpdate();

    std::printf("format: %s\n", entry->fileNewName.c_str());
    std::printf("read: %s\n", read ? "true" : "false");
    printPrompts(prompt, 0);
    size_t prompts = prompt.messages.size();

    std::string headings;
    for (const ListColumn& c : view->Columns()) headings += (headings.empty() ? "" : "\t") + c.heading;
    std::printf("columns: %s\n", headings.c_str());
    const ListRows& rows = view->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string line;
        for (size_t c = 0; c < rows[i].TextCount(); ++c) (line += "\t") += rows[i].Text(c);
        std::printf("row %zu: image %d%s\n", i, rows[i].Image(), line.c_str());
    }

    size_t notes = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        view->m_nSelected = -1;  // show even the row already shown by the first update
        view->SetCurrentRow(static_cast<int>(i));
        std::printf("== row %zu ==\n", i);
        const std::string text = plainLines(formats ? markedRuns(sink) : sink.Text());
        std::fputs(text.c_str(), stdout);
        if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
        printPrompts(prompt, prompts);
        prompts = prompt.messages.size();
        notes += countOf(text, "-- record ends after ");
    }
    std::printf("records: %zu, notes: %zu, prompts: %zu\n", rows.size(), notes, prompt.messages.size());
    return 0;
}
