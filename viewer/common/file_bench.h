// What the format benchmarks share: one generated file, the `cat` baseline on
// it, opening it as a document with its list rows, the list rows alone, and a
// main that writes the file, warms it, runs the benchmarks and deletes it.
// Header-only; include it in one benchmark program.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "daskel/BaseDaskel.h"
#include "daskel/Document.h"
#include "daskel/Testing.h"

namespace daskel::bench {

class SilentPrompt : public Prompt {
public:
    void Message(const std::string&, MessageIcon) override {}
    Answer OkCancel(const std::string&) override { return Answer::Ok; }
};

// The generated file, and what the documents and views of the benchmarks talk to.
inline std::string g_path;
inline uint64_t g_bytes = 0;
inline SilentPrompt g_prompt;
inline NullProgress g_progress;
inline NullProgressHost g_progressHost;
inline NullSink g_sink;

using MakeDocument = std::function<std::unique_ptr<CDaskelDoc>()>;
using MakeView = std::function<std::unique_ptr<CBaseDaskel>(CDaskelDoc&, TextSink&, Prompt&, ProgressHost&)>;

inline void BM_CatToDevNull(benchmark::State& state) {
    const std::string command = "cat '" + g_path + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
}

// What opening a document costs: the read, then the view's list rows.
// Closing it (freeing records and rows) is left out of the time.
inline void ReadFileAndFillList(benchmark::State& state, const MakeDocument& makeDocument, const MakeView& makeView) {
    size_t rows = 0;
    for (auto _ : state) {
        std::unique_ptr<CDaskelDoc> doc = makeDocument();
        if (!doc->LoadFile(g_path, g_prompt, g_progressHost)) state.SkipWithError("read failed");
        std::unique_ptr<CBaseDaskel> view = makeView(*doc, g_sink, g_prompt, g_progressHost);
        view->FillList();
        rows = view->Rows().size();
        state.PauseTiming();
        view.reset();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
    state.counters["rows"] = static_cast<double>(rows);
}

// The list rows alone, records already in memory; reported per million rows.
inline void FillList(benchmark::State& state, const MakeDocument& makeDocument, const MakeView& makeView) {
    std::unique_ptr<CDaskelDoc> doc = makeDocument();
    doc->LoadFile(g_path, g_prompt, g_progressHost);
    std::unique_ptr<CBaseDaskel> view = makeView(*doc, g_sink, g_prompt, g_progressHost);
    for (auto _ : state) view->FillList();
    const double rows = static_cast<double>(view->Rows().size());
    state.counters["rows"] = rows;
    state.counters["s_per_million_rows"] =
        benchmark::Counter(rows / 1e6 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Registers the two document benchmarks of a format, after its own.
inline void RegisterDocumentBenchmarks(MakeDocument makeDocument, MakeView makeView) {
    benchmark::RegisterBenchmark("BM_ReadFileAndFillList", ReadFileAndFillList, makeDocument, makeView)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("BM_FillList", FillList, makeDocument, makeView)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

// Usage: NAME [--NAME_file=PATH] [--NAME_mb=N] [benchmark flags]. Writes the
// file of about N MB with write(path, bytes), warms it once with cat, runs
// every registered benchmark and deletes the file.
inline int RunFileBenchmarks(int argc, char** argv, const std::string& name, const std::string& extension,
                             uint64_t megabytes, void (*write)(const std::string& path, uint64_t bytes)) {
    const char* tmp = std::getenv("TMPDIR");
    g_path = std::string(tmp ? tmp : "/tmp") + "/" + name + "_" + std::to_string(getpid()) + extension;
    const std::string fileFlag = "--" + name + "_file=", mbFlag = "--" + name + "_mb=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind(fileFlag, 0) == 0) g_path = a.substr(fileFlag.size());
        else if (a.rfind(mbFlag, 0) == 0) megabytes = std::strtoull(a.c_str() + mbFlag.size(), nullptr, 10);
        else argv[kept++] = argv[i];
    }
    argc = kept;
    write(g_path, megabytes << 20);
    struct stat st;
    stat(g_path.c_str(), &st);
    g_bytes = static_cast<uint64_t>(st.st_size);
    if (std::system(("cat '" + g_path + "' > /dev/null").c_str()) != 0) std::fprintf(stderr, "cat failed\n");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(g_path.c_str());
    return 0;
}

}  // namespace daskel::bench
