// A test binary with the project's test main, run by sample_skips under the
// registrations of real tests: a skip for a condition of the machine, a
// required tool (SONAR_PROBE_TOOL, a shell command) that fails or works, and
// filters that match no test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(Probe, MachineCondition)
{
    GTEST_SKIP() << "no probe condition on this machine";
}

TEST(Probe, RequiredTool)
{
    const char* tool = std::getenv("SONAR_PROBE_TOOL");
    ASSERT_NE(tool, nullptr) << "SONAR_PROBE_TOOL not set";
    const int status = std::system(tool);
    ASSERT_EQ(status, 0) << "required tool " << tool << " failed (status " << status << ")";
}
