// The main of every GoogleTest binary: GoogleTest's own, run with a scratch
// folder of this process (TEST_TMPDIR, which ::testing::TempDir() returns), so
// that two runs of one binary at once never write the same file. The folder is
// made inside TEST_TMPDIR (or TMPDIR, or /tmp) and removed when every test
// passed; a failed run leaves it for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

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
    const int rc = RUN_ALL_TESTS();
    if (rc == 0)
        std::filesystem::remove_all(pattern, ec);
    return rc;
}
