#pragma once
// Conventions shared by the seventeen image, signal and system MATLAB
// functions: their argument counts and fixed texts, the two values of
// mexfilerequiredapiversion, the loop split of the _omp functions and the
// conversions of scalar inputs. No Octave include: the gateways raise what
// this table returns.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// Written by mexfilerequiredapiversion in every file.
constexpr std::uint32_t kBuiltByRelease = 0x0002020Bu;
constexpr std::uint32_t kTargetApiVersion = 0x07300000u;

constexpr int kAnyCount = -1;

// Argument counts of one function. A count is accepted when it lies in
// [min, max] (kAnyCount: no bound on that side). When the message holds "%d"
// it is formatted with `messageValue`.
struct CountRule {
    int min;
    int max;
    const char* message;
    int messageValue;
};

struct GatewayRule {
    const char* function;
    CountRule inputs;
    CountRule outputs;
};

// The seventeen functions, in a fixed order.
extern const GatewayRule kGatewayRules[];
extern const std::size_t kGatewayRuleCount;

// nullptr when the function is not in the table.
const GatewayRule* findGatewayRule(const char* function);

// The fixed texts of the checks that follow the counts: French type texts of
// the texture and interpolation functions, English texts and MATLAB
// identifiers of the system functions.
struct CheckText {
    const char* function;
    const char* what;        // which check, for lookups
    const char* identifier;  // "" when raised without one
    const char* message;
};
extern const CheckText kCheckTexts[];
extern const std::size_t kCheckTextCount;
const CheckText* findCheckText(const char* function, const char* what);

// Checks the input count, then the output count. Returns false and writes
// the message into `text` (always terminated) at the first failure.
bool checkCounts(const GatewayRule& rule, int nlhs, int nrhs, char* text, std::size_t size);

// Slice of thread t among T over n items: [t*floor(n/T), (t+1)*floor(n/T)),
// the last thread running to n. A thread count below 1 counts as 1 and a
// thread number outside 0..T-1 gets an empty slice.
struct Slice {
    std::int64_t begin;
    std::int64_t end;
};
Slice threadSlice(std::int64_t n, int t, int T);

// Per-thread scratch of the _omp functions, sized by the runtime's thread
// count (at least one slot), never by the caller's nbThreads: a bad input
// cannot make it index a slot that does not exist.
template <typename T>
class PerThreadScratch {
public:
    PerThreadScratch(int runtimeThreads, std::size_t slotSize)
        : slots_(runtimeThreads > 1 ? static_cast<std::size_t>(runtimeThreads) : 1u),
          slotSize_(slotSize), data_(slots_ * slotSize, T{})
    {
    }
    std::size_t slots() const { return slots_; }
    T* slot(int t) { return data_.data() + static_cast<std::size_t>(t) % slots_ * slotSize_; }

private:
    std::size_t slots_;
    std::size_t slotSize_;
    std::vector<T> data_;
};

// Double to int32 by truncation toward zero, clamped in floating point
// first: NaN gives 0, values beyond the range give its nearest end.
std::int32_t toInt32(double v);
// Double to single; values beyond the single range give +-inf, NaN stays NaN.
float toSingle(double v);

}  // namespace imaging
