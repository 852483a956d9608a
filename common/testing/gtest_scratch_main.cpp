// The main of every GoogleTest binary: GoogleTest's own, run with a scratch
// folder of this process (TEST_TMPDIR, which ::testing::TempDir() returns), so
// that two runs of one binary at once never write the same file. The folder is
// made inside TEST_TMPDIR (or TMPDIR, or /tmp) and removed when no test failed;
// a run with a failed test leaves it for a look.
//
// CTest sees only the exit code, so the code says what really happened:
// - 1 when a test failed, or when the run selected no test at all (a filter
//   that matches nothing would otherwise pass without a check);
// - 77 when a test skipped and none failed: CTest reports it as skipped where
//   the test's entry says so (SKIP_RETURN_CODE, see sonar_add_gtest), and as
//   failed everywhere else;
// - 0 when every test that ran passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace {

// The exit code CTest reads as "skipped" (SONAR_SKIP_RETURN_CODE of cmake/Testing.cmake).
constexpr int kSkipped = SONAR_SKIP_RETURN_CODE;

// Names every skipped test with the reason it gave.
void listSkips(const ::testing::UnitTest& unit)
{
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            const ::testing::TestResult& result = *info.result();
            if (!info.should_run() || !result.Skipped())
                continue;
            std::string reason;
            for (int p = 0; p < result.total_part_count(); ++p) {
                const ::testing::TestPartResult& part = result.GetTestPartResult(p);
                if (part.skipped() && part.message() != nullptr)
                    reason += part.message();
            }
            std::printf("SKIPPED %s.%s: %s\n", suite.name(), info.name(), reason.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* base = std::getenv("TEST_TMPDIR");
    if (base == nullptr || *base == '\0')
        base = std::getenv("TMPDIR");
    if (base == nullptr || *base == '\0')
        base = "/tmp";
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    std::string pattern = std::string(base) + "/run-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror(("cannot make a scratch folder in " + std::string(base)).c_str());
        return 1;
    }
    ::setenv("TEST_TMPDIR", pattern.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int ran = RUN_ALL_TESTS();
    int rc = ran;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (GTEST_FLAG_GET(list_tests)) {
        // Only listed, nothing ran.
    } else if (unit.test_to_run_count() == 0) {
        std::fprintf(stderr, "no test matches this run's filter '%s': a run without a check fails\n",
                     GTEST_FLAG_GET(filter).c_str());
        rc = 1;
    } else if (rc == 0 && unit.skipped_test_count() > 0) {
        listSkips(unit);
        std::printf("%d test(s) skipped, none failed: exit code %d\n", unit.skipped_test_count(), kSkipped);
        rc = kSkipped;
    }
    if (ran == 0)
        std::filesystem::remove_all(pattern, ec);
    return rc;
}
