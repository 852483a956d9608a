// The runner of a libFuzzer target's slowest inputs: NAME_cpu FILE=MS...
// calls the target on each file as the fuzzer would (an exact-size copy), at
// least three times and until 3 s of CPU have gone into it (100 times at
// most), and times each call by the process's CPU clock (user + system). Fails
// when the least of these runs takes more milliseconds than the file's budget,
// four times its idle figure, grown by as much as a fixed reference work runs
// slower than on an idle core: under load the CPU time of a run grows too (up
// to four times and more with 16 copies on 8 cores, for the inputs that are
// mostly memory traffic), and the reference, timed before each run, grows
// about as much. A sanitizer report or abort() ends the process. Process start
// and the reading of the files are not counted: the figure is the work of one
// input.
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

constexpr int kRuns = 3;
constexpr int kMaxRuns = 100;
constexpr double kSpentMs = 3000;
constexpr int kReferenceRounds = 16;
// The reference work's least CPU time on an idle core, as the budgets' idle
// figures (load 2 on 8 cores): 56 ms.
constexpr double kReferenceIdleMs = 56;

volatile long g_sink = 0;  // keeps the reference work

// Work of the kinds the targets do, apart from them: fresh large blocks
// filled, and many small allocations of formatted numbers.
long referenceWork() {
    long sum = 0;
    for (int i = 0; i < kReferenceRounds; ++i) {
        std::vector<char> block(std::size_t(1) << 20, static_cast<char>(i));
        sum += block[static_cast<std::size_t>(i) * 4099 % block.size()];
        std::string text;
        for (int k = 0; k < 400; ++k) {
            char number[48];
            std::snprintf(number, sizeof number, "%d\t%.3f\r\n", k, k * 0.25);
            text += number;
        }
        sum += static_cast<long>(text.size());
    }
    return sum;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE=MILLISECONDS...\n", argv[0]);
        return 2;
    }
    struct Input {
        std::string path;
        long budget;
    };
    std::vector<Input> inputs;
    long total = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.rfind('=');
        char* end = nullptr;
        const long budget = eq == std::string::npos ? 0 : std::strtol(arg.c_str() + eq + 1, &end, 10);
        if (eq == std::string::npos || eq == 0 || budget <= 0 || *end != '\0') {
            std::fprintf(stderr, "not FILE=MILLISECONDS: %s\n", arg.c_str());
            return 2;
        }
        inputs.push_back({arg.substr(0, eq), budget});
        total += budget;
    }
    // A run that hangs is ended (SIGXCPU) once the runs have taken twice their
    // budgets, the time small inputs are run for and 10 s.
    const rlim_t limit =
        static_cast<rlim_t>((2 * kRuns * total + static_cast<long>(inputs.size() * kSpentMs)) / 1000 + 10);
    const rlimit cpu{limit, limit + 5};
    setrlimit(RLIMIT_CPU, &cpu);
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    int failed = 0;
    for (const Input& input : inputs) {
        std::ifstream in(input.path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read\n", input.path.c_str());
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The least of a few runs: the work of the input, less what other
        // processes took from one run (caches, memory bandwidth). Each run
        // follows one of the reference work, whose least time says how much
        // slower than idle the machine runs: the budget grows by as much
        // (never shrinks). Each run is shown as it ends, so that a run the
        // CPU limit ends is seen too.
        std::printf("%s (%zu bytes), ms of CPU a run:", input.path.c_str(), bytes.size());
        std::fflush(stdout);
        long ms = 0;
        double reference = 0;
        double spent = 0;
        for (int run = 0; run < kMaxRuns && (run < kRuns || spent < kSpentMs); ++run) {
            double start = cpuMs();
            g_sink += referenceWork();
            double end = cpuMs();
            reference = run == 0 ? end - start : std::min(reference, end - start);
            spent += end - start;
            std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
            start = cpuMs();
            LLVMFuzzerTestOneInput(copy.data(), copy.size());
            end = cpuMs();
            spent += end - start;
            const long took = static_cast<long>(end - start + 0.5);
            ms = run == 0 ? took : std::min(ms, took);
            std::printf(" %ld", took);
            std::fflush(stdout);
        }
        const double slower = std::max(1.0, reference / kReferenceIdleMs);
        const long budget = static_cast<long>(static_cast<double>(input.budget) * slower + 0.5);
        const bool over = ms > budget;
        std::printf("; least %ld ms; reference %.0f ms (idle %.0f): budget %ld ms x %.2f = %ld ms%s\n", ms,
                    reference, kReferenceIdleMs, input.budget, slower, budget, over ? ": OVER" : "");
        std::fflush(stdout);
        if (over) ++failed;
    }
    return failed ? 1 : 0;
}
