// The "Processing" dialog's cost per list row (one Step and one Cancelled),
// against setting a bare progress bar once a row, in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProgressBar>

#include "QtOutput.h"

namespace {

constexpr int kRows = 1000000;

void BM_BarSetValuePerRow(benchmark::State& state) {
    QProgressBar bar;
    bar.resize(400, 20);
    bar.setTextVisible(false);
    bar.show();
    for (auto _ : state) {
        bar.setRange(0, kRows);
        bar.setValue(0);
        for (int i = 0; i < kRows; ++i) bar.setValue(bar.value() + 1);
    }
    state.counters["s_per_million_rows"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProgressDlgPerRow(benchmark::State& state) {
    daskel::CProgressDlg dialog;
    for (auto _ : state) {
        dialog.SetRange(0, kRows);
        for (int i = 0; i < kRows; ++i) {
            dialog.Step();
            if (dialog.Cancelled()) break;
        }
    }
    state.counters["s_per_million_rows"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BarSetValuePerRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProgressDlgPerRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Usage: QT_QPA_PLATFORM=offscreen progress_bench [benchmark flags].
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
