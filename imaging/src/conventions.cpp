/*
 * Holds the fixed tables that the gateways look up by function name, and the small helpers they
 * share. findGatewayRule and findCheckText scan their tables linearly with strcmp and return the
 * first match. checkCounts applies a rule's input count, then its output count, and formats the
 * first failing message into the caller's buffer. threadSlice splits n items among threads.
 * toInt32 and toSingle convert scalar doubles, handling NaN and out-of-range values explicitly
 * instead of leaving them to the cast.
 */
#include "imaging/conventions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace imaging {

namespace {
// The system functions format their counts from one text naming another function.
const char kCountFormat[] = "bin_average_omp requiert %d arguments";
}  // namespace

// Each entry pairs an input rule with an output rule. A rule with kAnyCount on both sides accepts
// every count, so its null message is never read. A non-zero messageValue fills the %d of
// kCountFormat: disk_space_mib called with three outputs fails its {2, 2} rule and reports
// "requiert 2 arguments".
const GatewayRule kGatewayRules[] = {
    {"texture_classify_v4_omp",
     {17, 17, "texture_classify_v3_omp requiert 17 arguments", 0},
     {3, 3, "texture_classify_v3_omp requiert 3 arguments en sortie", 0}},
    {"texture_classify_v3_omp",
     {17, 17, "texture_classify_v3_omp requiert 17 arguments", 0},
     {3, 3, "texture_classify_v3_omp requiert 3 arguments en sortie", 0}},
    {"texture_classify_v2_omp",
     {11, 11, "texture_classify_v2_omp requiert 11 arguments", 0},
     {3, 3, "texture_classify_v2_omp requiert 3 arguments en sortie", 0}},
    {"simrad_beam_reflectivity_omp",
     {5, 5, "simrad_beam_reflectivity_omp requiert 5 arguments", 0},
     {1, 1, "simrad_beam_reflectivity_omp requiert un argument en sortie", 0}},
    {"row_span_masks_omp",
     {3, 4, "row_gap_interp_omp requiert 3 a 4 arguments", 0},
     {2, 2, "row_gap_interp_omp requiert 2 arguments en sortie", 0}},
    {"level_quantize_omp",
     {6, 6, "level_quantize_mx requiert 6 arguments", 0},
     {1, 1, "level_quantize_mx requiert un argument en sortie", 0}},
    {"nan_fill_mean_omp",
     {3, 3, "nan_fill_avg_omp requiert 3 arguments", 0},
     {1, 1, "nan_fill_avg_omp requiert 1 argument en sortie", 0}},
    {"cooccurrence_levels_omp",
     {5, 5, "cooccurrence_levels_omp requiert 5 arguments", 0},
     {1, 1, "cooccurrence_levels_omp requiert un argument en sortie", 0}},
    {"gabor_kernel2",
     {5, 5, "gabor_kernel2 requiert 5 arguments", 0},
     {1, 1, "gabor_kernel2 requiert 1 argument en sortie", 0}},
    {"kl_divergence_omp",
     {3, 3, "kl_divergence_omp requiert 3 arguments", 0},
     {1, 1, "kl_divergence_omp requiert un argument en sortie", 0}},
    {"histogram_freq_omp",
     {3, 3, "cooccurrence_levels_omp requiert 3 arguments", 0},
     {1, 1, "cooccurrence_levels_omp requiert un argument en sortie", 0}},
    {"bin_average",
     {7, 7, "bin_average_omp requiert 7 arguments", 0},
     {2, 2, "bin_average_omp requiert 2 arguments en sortie", 0}},
    {"nearest_resample",
     {3, 3, "nearest_resample requiert 3 arguments", 0},
     {1, 1, "nearest_resample requiert un argument en sortie", 0}},
    {"linear_resample",
     {3, 3, "linear_resample requiert 3 arguments", 0},
     {1, 1, "linear_resample requiert un argument en sortie", 0}},
    {"physical_memory_kib",
     {kAnyCount, kAnyCount, nullptr, 0},
     {kAnyCount, 2, "Too many output arguments.", 0}},
    {"disk_space_mib",
     {1, 1, kCountFormat, 1},
     {2, 2, kCountFormat, 2}},
    {"file_relocate",
     {2, 2, kCountFormat, 2},
     {kAnyCount, kAnyCount, nullptr, 0}},
};
// Derived from the array itself, so adding an entry needs no second edit; both lookups stop at
// this bound.
const std::size_t kGatewayRuleCount = sizeof kGatewayRules / sizeof kGatewayRules[0];

// Keyed by function and check name together, so one function can hold several texts. findCheckText
// matches both strings.
const CheckText kCheckTexts[] = {
    {"cooccurrence_levels_omp", "image class", "", "La matrice d'entrée doit être de type uint8"},
    {"kl_divergence_omp", "sizes", "", "Les matrices en entrée doit être de mêmes dimensions"},
    {"kl_divergence_omp", "same class", "", "Les matrices d'entrée doivent être de meme type (single ou double)"},
    {"kl_divergence_omp", "class", "", "Les matrices d'entrée doivent de type single ou double"},
    {"histogram_freq_omp", "image class", "", "La matrice d'entrée doit être de type single"},
    // Formatted with the 0-based input number.
    {"nearest_resample", "double", "", "L'argument %d doit etre de type double\n."},
    {"linear_resample", "double", "", "L'argument %d doit etre de type double\n."},
    {"disk_space_mib", "input string", "MATLAB:diskSpaceQuery:inputNotString", "Input must be a string."},
    {"disk_space_mib", "conversion", "MATLAB:revord:conversionFailed", "Could not convert input to string."},
    {"file_relocate", "input string", "MATLAB:fileRelocate:inputNotString", "Input must be a string."},
    {"file_relocate", "output string", "MATLAB:fileRelocate:outputNotString", "Output must be a string."},
};
const std::size_t kCheckTextCount = sizeof kCheckTexts / sizeof kCheckTexts[0];

// Linear scan in table order; the first entry whose name compares equal wins, and an unknown name
// gives nullptr.
const GatewayRule* findGatewayRule(const char* function)
{
    for (std::size_t i = 0; i < kGatewayRuleCount; ++i)
        if (std::strcmp(kGatewayRules[i].function, function) == 0)
            return &kGatewayRules[i];
    return nullptr;
}

const CheckText* findCheckText(const char* function, const char* what)
{
    for (std::size_t i = 0; i < kCheckTextCount; ++i)
        if (std::strcmp(kCheckTexts[i].function, function) == 0 && std::strcmp(kCheckTexts[i].what, what) == 0)
            return &kCheckTexts[i];
    return nullptr;
}

namespace {

// Returns true only when the count falls outside the bounds, checking a side only when it is not
// kAnyCount: {kAnyCount, 2} rejects 3 and accepts 0. A message holding %d is formatted with
// messageValue. Any other message is printed through "%s", so it is copied as it stands and never
// read as a format. With size 0 nothing is written.
bool countFails(const CountRule& rule, int count, char* text, std::size_t size)
{
    const bool low = rule.min != kAnyCount && count < rule.min;
    const bool high = rule.max != kAnyCount && count > rule.max;
    if (!low && !high)
        return false;
    if (size > 0) {
        if (std::strstr(rule.message, "%d") != nullptr)
            std::snprintf(text, size, rule.message, rule.messageValue);
        else
            std::snprintf(text, size, "%s", rule.message);
    }
    return true;
}

}  // namespace

// The input rule is tried first, so a call wrong in both counts reports only the input message;
// text is written only on failure.
bool checkCounts(const GatewayRule& rule, int nlhs, int nrhs, char* text, std::size_t size)
{
    if (countFails(rule.inputs, nrhs, text, size))
        return false;
    if (countFails(rule.outputs, nlhs, text, size))
        return false;
    return true;
}

// Worked case: n = 10, T = 3 gives share 3 and slices [0,3), [3,6), [6,10), the last thread taking
// the remainder. A negative n is read as 0, so every slice is empty.
Slice threadSlice(std::int64_t n, int t, int T)
{
    if (n < 0)
        n = 0;
    if (T < 1)
        T = 1;
    if (t < 0 || t >= T)
        return {0, 0};
    const std::int64_t share = n / T;
    // t is promoted to int64 by share, so the product is computed in 64 bits.
    const std::int64_t begin = t * share;
    const std::int64_t end = t == T - 1 ? n : begin + share;
    return {begin, end};
}

std::int32_t toInt32(double v)
{
    // NaN is tested first because every comparison with NaN is false and would otherwise reach the
    // cast.
    if (std::isnan(v))
        return 0;
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    // Reached only strictly inside the range, where the cast truncates toward zero: -3.7 gives -3,
    // 2147483646.9 gives 2147483646.
    return static_cast<std::int32_t>(v);
}

float toSingle(double v)
{
    constexpr double maxSingle = static_cast<double>(std::numeric_limits<float>::max());
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    // Values that round to the largest single stay finite, as the conversion does.
    if (v > maxSingle || v < -maxSingle) {
        // The largest single has an ulp of 2^104 at its exponent, so values below this limit round
        // down to it. A value exactly on the limit is a tie and goes to the even neighbour,
        // infinity, hence >=.
        const double limit = maxSingle + std::ldexp(1.0, 103);  // half an ulp above the largest single
        if (v >= limit)
            return std::numeric_limits<float>::infinity();
        if (v <= -limit)
            return -std::numeric_limits<float>::infinity();
        return v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    // Only values within the single range reach this cast, so it rounds to nearest and never
    // overflows.
    return static_cast<float>(v);
}

}  // namespace imaging
