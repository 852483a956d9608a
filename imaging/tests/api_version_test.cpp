// Loads every MEX file of the family outside Octave and asks it which
// release it was built for and which array interface it needs.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> mexFiles()
{
    std::vector<std::string> files;
    std::ifstream list(IMAGING_MEX_LIST);
    for (std::string f; std::getline(list, f);)
        if (!f.empty())
            files.push_back(f);
    return files;
}

}  // namespace

TEST(MexApiVersion, EveryFileReportsTheSameTwoValues)
{
    const std::vector<std::string> files = mexFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        using Query = void (*)(unsigned int*, unsigned int*);
        auto query = reinterpret_cast<Query>(dlsym(handle, "mexfilerequiredapiversion"));
        ASSERT_NE(query, nullptr) << dlerror();
        EXPECT_NE(dlsym(handle, "mexFunction"), nullptr);
        unsigned int release = 0, api = 0;
        query(&release, &api);
        EXPECT_EQ(release, 0x0002020Bu);
        EXPECT_EQ(api, 0x07300000u);
        dlclose(handle);
    }
}
