/*
 * Tests physicalMemory, volumeSpace and relocateFile against real files and folders.
 * physicalMemory reads a meminfo-style text file, either at a given path or by default, and gives
 * total and available memory in bytes, or nothing when a field or the file is missing. volumeSpace
 * is checked against statvfs readings taken just before and just after the call. The Relocate
 * fixture gives each test a fresh folder under /tmp with a sub folder and removes every name the
 * tests may create. Those tests cover renames, refusal to overwrite, refusal of folders, empty
 * names and missing target folders, and copying across file systems with permission bits kept.
 */
#include "imaging/system_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string makeTempDir(const char* base)
{
    std::string pattern = std::string(base) + "/imaging-sys-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place in pattern's own buffer; failure returns an empty
    // string that callers can assert on.
    const char* made = ::mkdtemp(pattern.data());
    return made != nullptr ? pattern : std::string();
}

void writeFile(const std::string& path, const std::string& text)
{
    // The stream is a temporary, so the file is closed and flushed before the statement ends and
    // any read that follows.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path)
{
    struct stat s {};
    // lstat sees a symbolic link itself rather than its target.
    return ::lstat(path.c_str(), &s) == 0;
}

TEST(PhysicalMemory, ReadsTotalAndAvailableInBytes)
{
    const std::string dir = makeTempDir("/tmp");
    const std::string path = dir + "/meminfo";
    // kB values are scaled by 1024, so 16384 kB is 16777216 bytes; MemFree must not be taken for
    // the available figure.
    writeFile(path, "MemTotal:       16384 kB\nMemFree:  100 kB\nMemAvailable:    2048 kB\n");
    const auto memory = imaging::physicalMemory(path.c_str());
    ASSERT_TRUE(memory.has_value());
    EXPECT_EQ(memory->total, 16384u * 1024u);
    EXPECT_EQ(memory->available, 2048u * 1024u);

    writeFile(path, "MemTotal:       16384 kB\n");  // no MemAvailable line
    EXPECT_FALSE(imaging::physicalMemory(path.c_str()).has_value());
    EXPECT_FALSE(imaging::physicalMemory((dir + "/missing").c_str()).has_value());
    std::remove(path.c_str());
    ::rmdir(dir.c_str());

    // With no path, the running system's figures are read.
    const auto real = imaging::physicalMemory();
    ASSERT_TRUE(real.has_value());
    EXPECT_GT(real->total, 0u);
    EXPECT_LE(real->available, real->total);
}

TEST(VolumeSpace, CountsAllFreeBlocks)
{
    // Other processes write to the volume meanwhile: the free bytes are
    // checked against readings taken around the query, with some slack.
    struct statvfs before {}, after {};
    ASSERT_EQ(::statvfs("/tmp", &before), 0);
    const auto space = imaging::volumeSpace("/tmp");
    ASSERT_EQ(::statvfs("/tmp", &after), 0);
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(space->total, static_cast<std::uint64_t>(after.f_blocks) * after.f_frsize);
    const std::uint64_t free1 = static_cast<std::uint64_t>(before.f_bfree) * before.f_frsize;
    const std::uint64_t free2 = static_cast<std::uint64_t>(after.f_bfree) * after.f_frsize;
    // 64 MiB of slack for writes by other processes.
    const std::uint64_t slack = std::uint64_t{64} << 20;
    EXPECT_GE(space->free + slack, std::min(free1, free2));
    EXPECT_LE(space->free, std::max(free1, free2) + slack);
    // Not the bytes available to the caller, where the volume reserves some.
    if (after.f_bfree > after.f_bavail + (slack / after.f_frsize) * 2)
        EXPECT_GT(space->free, static_cast<std::uint64_t>(after.f_bavail) * after.f_frsize + slack);
    EXPECT_FALSE(imaging::volumeSpace("/no/such/folder/anywhere").has_value());
}

class Relocate : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = makeTempDir("/tmp");
        // A failed mkdtemp stops the test before any path built on an empty name is used.
        ASSERT_FALSE(dir_.empty());
        ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0700), 0);
    }
    void TearDown() override
    {
        // std::remove fails quietly for names a test never created; folders are removed innermost
        // first, because rmdir only removes empty ones.
        for (const char* name : {"/a", "/b", "/sub/a", "/sub/b", "/d/x"})
            std::remove((dir_ + name).c_str());
        ::rmdir((dir_ + "/d").c_str());
        ::rmdir((dir_ + "/sub").c_str());
        ::rmdir(dir_.c_str());
    }
    std::string dir_;
};

TEST_F(Relocate, RenamesInTheSameFolderAndIntoAnother)
{
    writeFile(dir_ + "/a", "alpha");
    EXPECT_TRUE(imaging::relocateFile(dir_ + "/a", dir_ + "/b"));
    EXPECT_FALSE(exists(dir_ + "/a"));
    EXPECT_EQ(readFile(dir_ + "/b"), "alpha");
    // Moving into another folder on the same file system.
    EXPECT_TRUE(imaging::relocateFile(dir_ + "/b", dir_ + "/sub/a"));
    EXPECT_EQ(readFile(dir_ + "/sub/a"), "alpha");
    // Again: the source is gone.
    EXPECT_FALSE(imaging::relocateFile(dir_ + "/b", dir_ + "/sub/a"));
}

TEST_F(Relocate, NeverReplacesAnExistingFile)
{
    writeFile(dir_ + "/a", "alpha");
    writeFile(dir_ + "/b", "beta");
    // The target exists, so the call fails and both files keep their contents.
    EXPECT_FALSE(imaging::relocateFile(dir_ + "/a", dir_ + "/b"));
    EXPECT_EQ(readFile(dir_ + "/a"), "alpha");
    EXPECT_EQ(readFile(dir_ + "/b"), "beta");
}

TEST_F(Relocate, RefusesDirectoriesAndEmptyNames)
{
    ASSERT_EQ(::mkdir((dir_ + "/d").c_str(), 0700), 0);
    // A folder as source is refused and stays where it was.
    EXPECT_FALSE(imaging::relocateFile(dir_ + "/d", dir_ + "/e"));
    EXPECT_TRUE(exists(dir_ + "/d"));
    EXPECT_FALSE(imaging::relocateFile("", dir_ + "/e"));
    writeFile(dir_ + "/a", "alpha");
    EXPECT_FALSE(imaging::relocateFile(dir_ + "/a", ""));
    // The target's parent folder does not exist, so the source must stay put.
    EXPECT_FALSE(imaging::relocateFile(dir_ + "/a", dir_ + "/missing-folder/a"));
    EXPECT_TRUE(exists(dir_ + "/a"));
}

// /dev/shm is a tmpfs of its own on Linux: the rename there copies.
TEST_F(Relocate, CopiesAcrossFileSystems)
{
    struct stat shm {}, here {};
    // The test only makes sense when /dev/shm is on a different device from the temporary folder.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir_.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string other = makeTempDir("/dev/shm");
    ASSERT_FALSE(other.empty());
    // 3 MiB with one byte changed at offset 12345, so a copy that loses or shifts data compares
    // unequal.
    std::string big(3u << 20, 'x');  // several copy chunks
    big[12345] = 'y';
    writeFile(dir_ + "/a", big);
    ::chmod((dir_ + "/a").c_str(), 0640);
    EXPECT_TRUE(imaging::relocateFile(dir_ + "/a", other + "/moved"));
    EXPECT_FALSE(exists(dir_ + "/a"));
    EXPECT_EQ(readFile(other + "/moved"), big);
    struct stat moved {};
    ASSERT_EQ(::stat((other + "/moved").c_str(), &moved), 0);
    // The permission bits set on the source carry over to the copy.
    EXPECT_EQ(moved.st_mode & 0777, 0640u);

    // Onto an existing file there: refused, both untouched.
    writeFile(dir_ + "/b", "beta");
    // Across file systems the overwrite is refused too, and neither file changes.
    EXPECT_FALSE(imaging::relocateFile(dir_ + "/b", other + "/moved"));
    EXPECT_EQ(readFile(dir_ + "/b"), "beta");
    EXPECT_EQ(readFile(other + "/moved").size(), big.size());
    std::remove((other + "/moved").c_str());
    ::rmdir(other.c_str());
}

}  // namespace
