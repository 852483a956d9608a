// Showing a 512-beam x 2000-sample water-column record (7008) into the recording
// sink and into the shell's Qt pane, against the floor: snprintf of the same
// numbers into one string, in the same run. Then 4 MiB records whose counts the
// bytes do not bound, against a real 4 MiB beamformed record (7041) in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QtOutput.h"
#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "s7k_fixture.h"
#include "s7k_view.h"

namespace {

constexpr uint16_t kBeams = 512;
constexpr uint32_t kSamples = 2000;

// 16-bit amplitudes in beam order (row column flag 0) or sample order (1).
const std::vector<uint8_t>& recordBytes(uint8_t order) {
    static std::vector<uint8_t> bytes[2];
    std::vector<uint8_t>& b = bytes[order ? 1 : 0];
    if (b.empty()) {
        const std::vector<daskel::fixture::WaterColumnBeam> beams(kBeams, {100, kSamples});
        b = daskel::fixture::build7kRecord(daskel::fixture::record7008(beams, order, 2, false));
    }
    return b;
}

// The data rows alone, "%3d\t" and "%5d " per value (beam order's "%5d\t"), with no
// header block, no fields and no sink: what any display of the record must at least format.
void BM_SnprintfFloor(benchmark::State& state) {
    const uint8_t order = static_cast<uint8_t>(state.range(0));
    const std::vector<uint8_t>& bytes = recordBytes(order);
    const uint8_t* samples = bytes.data() + 64 + 30 + 10 * kBeams;
    const uint32_t rows = order ? kSamples : kBeams;
    const uint32_t perRow = order ? kBeams : kSamples;
    const char* item = order ? "%5d " : "%5d\t";
    std::string out;
    for (auto _ : state) {
        out.clear();
        char buffer[32];
        const uint8_t* p = samples;
        for (uint32_t row = 0; row < rows; ++row) {
            out.append(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%3d\t", static_cast<int>(row))));
            for (uint32_t v = 0; v < perRow; ++v, p += 2) {
                const int value = p[0] | (p[1] << 8);
                out.append(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, item, value)));
            }
            out += " \r\n";
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

// The whole display (header block, fields, descriptors, samples) through a view.
template <typename Sink, typename After>
void ShowInto(benchmark::State& state, Sink& sink, After after) {
    const std::vector<uint8_t>& bytes = recordBytes(static_cast<uint8_t>(state.range(0)));
    daskel::C7kDaskelDoc doc(std::make_unique<daskel::EmptyHandler>());
    daskel::RecordingPrompt prompt;
    daskel::NullProgressHost progress;
    daskel::C7kDaskel view(doc, sink, prompt, progress);
    const daskel::C7kData record(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    for (auto _ : state) {
        view.Show7kRecord(record);
        sink.ScrollToTop();  // as the view does after every display
        after();
    }
}

void BM_RecordingSink(benchmark::State& state) {
    daskel::RecordingSink sink;
    ShowInto(state, sink, [] {});
    std::size_t bytes = 0;
    for (const auto& run : sink.runs) bytes += run.text.size();
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Until the pane shows the display (the view returns to the event loop); with
// range(1) set, until the pane has also laid the whole text out.
void BM_QtPane(benchmark::State& state) {
    QTextEdit edit;
    edit.setReadOnly(true);
    edit.resize(800, 600);
    edit.show();
    daskel::TextEditSink sink(&edit);
    const bool toTheEnd = state.range(1) != 0;
    ShowInto(state, sink, [&] {
        if (!toTheEnd) return;
        // The bounding rectangle of the last block needs every block laid out.
        QTextDocument* document = edit.document();
        benchmark::DoNotOptimize(document->documentLayout()->blockBoundingRect(document->lastBlock()));
    });
    state.counters["chars"] = static_cast<double>(edit.document()->characterCount());
}

// 4 MiB records: 0, a real 7041 (256 beams of 16384 one-byte samples), the baseline;
// 1, a 7027 of 26-byte entries whose count says 2^31 - 1 and entry size 0; 2, a 7068
// without beams whose rows number 65535 x (2^31 - 1). Then 3, a 182-byte 7027 with one
// 15-byte entry, count 2^31 - 1 and entry size 0 (its rows' 16 bytes are held).
const std::vector<uint8_t>& fourMiBRecord(int kind) {
    static std::vector<uint8_t> bytes[4];
    std::vector<uint8_t>& b = bytes[kind];
    if (!b.empty()) return b;
    constexpr size_t kFourMiB = size_t(4) << 20;
    daskel::fixture::S7kRecord r;
    if (kind == 0) {
        r = daskel::fixture::record7041(0, std::vector<uint32_t>(256, 16384));
    } else if (kind == 1) {
        r = daskel::fixture::record7027(static_cast<uint32_t>((kFourMiB - 64 - 99 - 4) / 26), 26, false);
        daskel::fixture::setU32(r.data, 14, 0x7FFFFFFFu);
        daskel::fixture::setU32(r.data, 18, 0);
    } else if (kind == 2) {
        r = daskel::fixture::record7068(0, 0xFFFF, 0x7FFFFFFFu);
    } else {
        r = daskel::fixture::record7027(1, 15, false);
        daskel::fixture::setU32(r.data, 14, 0x7FFFFFFFu);
        daskel::fixture::setU32(r.data, 18, 0);
    }
    if (kind != 3) r.data.resize(std::max(r.data.size(), kFourMiB - 64 - 4), 0x5A);
    b = daskel::fixture::build7kRecord(r);
    return b;
}

void BM_FourMiBRecord(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = fourMiBRecord(static_cast<int>(state.range(0)));
    daskel::C7kDaskelDoc doc(std::make_unique<daskel::EmptyHandler>());
    daskel::RecordingSink sink;
    daskel::RecordingPrompt prompt;
    daskel::NullProgressHost progress;
    daskel::C7kDaskel view(doc, sink, prompt, progress);
    const daskel::C7kData record(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    for (auto _ : state) view.Show7kRecord(record);
    std::size_t text = 0;
    for (const auto& run : sink.runs) text += run.text.size();
    state.counters["record"] = static_cast<double>(bytes.size());
    state.counters["text"] = static_cast<double>(text);
}

}  // namespace

BENCHMARK(BM_FourMiBRecord)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SnprintfFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordingSink)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtPane)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// Usage: QT_QPA_PLATFORM=offscreen build/viewer/s7k/s7k_display_bench [benchmark flags].
// First argument 0: beam order, 1: sample order; BM_QtPane's second: 1 to wait for the whole layout.
// BM_FourMiBRecord/0 is the baseline of /1, /2 and /3 (--benchmark_filter=FourMiB).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
