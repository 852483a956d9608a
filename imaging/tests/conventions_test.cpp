/*
 * Tests the conventions helpers against literal expectations: the gateway rule table and its count
 * messages, the check texts, how threadSlice splits n items over T threads, how PerThreadScratch
 * sizes its slots, and how toInt32 and toSingle clamp. Each case table lists inputs with the exact
 * value or text expected, and each failure message names the inputs.
 */
#include "imaging/conventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

using namespace imaging;

namespace {

// Empty string: the counts are accepted.
std::string countMessage(const char* function, int nlhs, int nrhs)
{
    // A missing function is reported as a test failure and returns "?", so it cannot pass as
    // accepted.
    const GatewayRule* rule = findGatewayRule(function);
    EXPECT_NE(rule, nullptr) << function;
    if (rule == nullptr)
        return "?";
    char text[128];
    // checkCounts returns true on acceptance, otherwise it writes its message into text.
    return checkCounts(*rule, nlhs, nrhs, text, sizeof text) ? std::string() : std::string(text);
}

}  // namespace

// Inserting every table entry into a set shows no function appears twice when the sizes match;
// each listed name must be present, and an unlisted one is not found.
TEST(GatewayTable, HoldsTheSeventeenFunctionsOnce)
{
    const char* names[] = {"texture_classify_v4_omp", "texture_classify_v3_omp", "texture_classify_v2_omp",
                           "simrad_beam_reflectivity_omp", "row_span_masks_omp", "level_quantize_omp",
                           "nan_fill_mean_omp", "cooccurrence_levels_omp", "gabor_kernel2", "kl_divergence_omp",
                           "histogram_freq_omp", "bin_average", "nearest_resample", "linear_resample",
                           "physical_memory_kib", "disk_space_mib", "file_relocate"};
    std::set<std::string> seen;
    for (std::size_t i = 0; i < kGatewayRuleCount; ++i)
        seen.insert(kGatewayRules[i].function);
    EXPECT_EQ(seen.size(), kGatewayRuleCount);
    for (const char* name : names)
        EXPECT_EQ(seen.count(name), 1u) << name;
    EXPECT_EQ(findGatewayRule("seabat_centroid"), nullptr);
}

// Messages are compared verbatim, including the gateway name each rule reports. Some rules accept
// a range: row_span_masks_omp takes 3 or 4 inputs, and physical_memory_kib rejects only extra
// outputs.
TEST(GatewayTable, CountMessages)
{
    struct Case {
        const char* function;
        int nlhs;
        int nrhs;
        const char* message;  // "" when accepted
    };
    const Case cases[] = {
        {"texture_classify_v4_omp", 3, 16, "texture_classify_v3_omp requiert 17 arguments"},
        {"texture_classify_v4_omp", 2, 17, "texture_classify_v3_omp requiert 3 arguments en sortie"},
        {"texture_classify_v4_omp", 3, 17, ""},
        {"texture_classify_v3_omp", 3, 18, "texture_classify_v3_omp requiert 17 arguments"},
        {"texture_classify_v2_omp", 3, 10, "texture_classify_v2_omp requiert 11 arguments"},
        {"texture_classify_v2_omp", 0, 11, "texture_classify_v2_omp requiert 3 arguments en sortie"},
        // The input count is tested before the output count.
        {"texture_classify_v2_omp", 0, 0, "texture_classify_v2_omp requiert 11 arguments"},
        {"texture_classify_v2_omp", 3, 11, ""},
        {"simrad_beam_reflectivity_omp", 2, 5, "simrad_beam_reflectivity_omp requiert un argument en sortie"},
        {"row_span_masks_omp", 2, 3, ""},
        {"row_span_masks_omp", 2, 4, ""},
        {"row_span_masks_omp", 2, 5, "row_gap_interp_omp requiert 3 a 4 arguments"},
        {"row_span_masks_omp", 1, 3, "row_gap_interp_omp requiert 2 arguments en sortie"},
        {"level_quantize_omp", 1, 5, "level_quantize_mx requiert 6 arguments"},
        {"level_quantize_omp", 2, 6, "level_quantize_mx requiert un argument en sortie"},
        {"nan_fill_mean_omp", 1, 2, "nan_fill_avg_omp requiert 3 arguments"},
        {"nan_fill_mean_omp", 0, 3, "nan_fill_avg_omp requiert 1 argument en sortie"},
        {"cooccurrence_levels_omp", 1, 4, "cooccurrence_levels_omp requiert 5 arguments"},
        {"gabor_kernel2", 2, 5, "gabor_kernel2 requiert 1 argument en sortie"},
        {"kl_divergence_omp", 1, 2, "kl_divergence_omp requiert 3 arguments"},
        {"histogram_freq_omp", 1, 2, "cooccurrence_levels_omp requiert 3 arguments"},
        {"histogram_freq_omp", 2, 3, "cooccurrence_levels_omp requiert un argument en sortie"},
        {"bin_average", 2, 6, "bin_average_omp requiert 7 arguments"},
        {"bin_average", 1, 7, "bin_average_omp requiert 2 arguments en sortie"},
        {"nearest_resample", 1, 2, "nearest_resample requiert 3 arguments"},
        {"linear_resample", 0, 3, "linear_resample requiert un argument en sortie"},
        {"physical_memory_kib", 3, 0, "Too many output arguments."},
        {"physical_memory_kib", 2, 9, ""},
        {"physical_memory_kib", 0, 0, ""},
        {"disk_space_mib", 2, 0, "bin_average_omp requiert 1 arguments"},
        {"disk_space_mib", 1, 1, "bin_average_omp requiert 2 arguments"},
        {"disk_space_mib", 2, 1, ""},
        {"file_relocate", 1, 3, "bin_average_omp requiert 2 arguments"},
        {"file_relocate", 5, 2, ""},
    };
    // Each mismatch reports its function and both counts.
    for (const Case& c : cases)
        EXPECT_EQ(countMessage(c.function, c.nlhs, c.nrhs), c.message)
            << c.function << " nlhs=" << c.nlhs << " nrhs=" << c.nrhs;
}

// Lookups are by function and check key; a pair with no entry gives nullptr.
TEST(GatewayTable, CheckTexts)
{
    const CheckText* t = findCheckText("disk_space_mib", "input string");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->identifier, "MATLAB:diskSpaceQuery:inputNotString");
    EXPECT_STREQ(t->message, "Input must be a string.");
    t = findCheckText("file_relocate", "output string");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->identifier, "MATLAB:fileRelocate:outputNotString");
    t = findCheckText("kl_divergence_omp", "same class");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->message, "Les matrices d'entrée doivent être de meme type (single ou double)");
    t = findCheckText("linear_resample", "double");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->message, "L'argument %d doit etre de type double\n.");
    EXPECT_EQ(findCheckText("gabor_kernel2", "class"), nullptr);
}

// Each thread gets n/T items and the last takes the remainder: n 10, T 3 gives 0..3, 3..6, 6..10.
// With n 2 and T 4 the first three are empty and the last takes both. T at most 0 acts as one
// thread; a thread index outside 0..T-1 or negative n gives an empty slice.
TEST(ThreadSlice, SplitsAsTheRuleSays)
{
    struct Case {
        std::int64_t n;
        int t, T;
        std::int64_t begin, end;
    };
    const Case cases[] = {
        {10, 0, 1, 0, 10},  {10, 0, 3, 0, 3},  {10, 1, 3, 3, 6},   {10, 2, 3, 6, 10},
        {2, 0, 4, 0, 0},    {2, 3, 4, 0, 2},   {0, 0, 1, 0, 0},    {7, 0, 0, 0, 7},
        {7, 0, -3, 0, 7},   {7, 5, 2, 0, 0},   {7, -1, 2, 0, 0},   {-4, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const Slice s = threadSlice(c.n, c.t, c.T);
        EXPECT_EQ(s.begin, c.begin) << c.n << " " << c.t << "/" << c.T;
        EXPECT_EQ(s.end, c.end) << c.n << " " << c.t << "/" << c.T;
    }
}

// The slot count follows the thread count with a minimum of 1; slots start zeroed and are
// independent.
TEST(PerThreadScratch, SizedByTheRuntimeNotTheInput)
{
    PerThreadScratch<double> none(0, 4);
    EXPECT_EQ(none.slots(), 1u);
    PerThreadScratch<double> three(3, 4);
    EXPECT_EQ(three.slots(), 3u);
    three.slot(2)[3] = 1.0;
    EXPECT_EQ(three.slot(2)[3], 1.0);
    EXPECT_EQ(three.slot(0)[0], 0.0);
}

// toInt32 truncates toward zero, maps NaN to 0 and saturates at the int32 limits. toSingle rounds
// to nearest, overflowing to infinity; 3.4028235e38 rounds to the largest float.
TEST(Conversions, ClampBeforeConverting)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        std::int32_t expected;
    };
    const Case ints[] = {{2.9, 2},          {-2.9, -2},          {nan, 0},     {inf, 2147483647},
                         {-inf, -2147483647 - 1}, {1e300, 2147483647}, {-1e12, -2147483647 - 1}, {2147483647.5, 2147483647}};
    for (const Case& c : ints)
        EXPECT_EQ(toInt32(c.v), c.expected) << c.v;
    EXPECT_EQ(toSingle(0.1), 0.1f);
    EXPECT_EQ(toSingle(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(toSingle(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(toSingle(3.4028235e38), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isnan(toSingle(nan)));
}
