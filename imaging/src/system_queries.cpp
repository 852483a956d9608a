/*
 * Linux queries and file moves. physicalMemory reads total and available memory from a
 * meminfo-format file, and volumeSpace reads the total and free bytes of the volume holding a
 * path. relocateFile moves a file without replacing an existing target: it tries renameat2, then
 * link and unlink, and across file systems copies and then removes the source.
 */
#include "imaging/system_queries.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>  // RENAME_NOREPLACE
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace imaging {

namespace {

// "Key:   12345 kB" -> bytes; false when the line is not that key or holds no number.
bool meminfoValue(const char* line, const char* key, std::uint64_t& bytes)
{
    const std::size_t keyLength = std::strlen(key);
    // The ':' check keeps a key from matching a longer one, so MemTotal does not match MemTotalX.
    // A value with no unit is read as kB.
    if (std::strncmp(line, key, keyLength) != 0 || line[keyLength] != ':')
        return false;
    unsigned long long kib = 0;
    char unit[8] = "";
    const int got = std::sscanf(line + keyLength + 1, "%llu %7s", &kib, unit);
    if (got < 1 || (got == 2 && std::strcmp(unit, "kB") != 0))
        return false;
    if (kib > UINT64_MAX / 1024)
        return false;
    bytes = static_cast<std::uint64_t>(kib) * 1024u;
    return true;
}

// Closes a descriptor on every way out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Loops over partial writes and retries on EINTR.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies a regular file into a new file `to` (created exclusively, so an
// existing file is never touched), then removes `from`. A failed step
// removes the copy it made and leaves `from` as it was.
bool copyThenRemove(const std::string& from, const std::string& to, const struct stat& source)
{
    // O_NOFOLLOW also refuses a path that has become a symbolic link since the lstat.
    if (!S_ISREG(source.st_mode))
        return false;
    FileDescriptor in;
    in.fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in.fd < 0)
        return false;
    bool ok = true;
    {
        FileDescriptor out;
        out.fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, source.st_mode & 07777);
        // Returns before the cleanup at the end, so a target that O_EXCL found existing is never
        // unlinked.
        if (out.fd < 0)
            return false;
        static constexpr std::size_t kChunk = 1 << 20;
        std::string buffer(kChunk, '\0');
        for (;;) {
            const ssize_t n = ::read(in.fd, buffer.data(), kChunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            if (!writeAll(out.fd, buffer.data(), static_cast<std::size_t>(n))) {
                ok = false;
                break;
            }
        }
        // The fsync and an explicit close, whose errors count, come before from is unlinked. fd is
        // then set to -1 so the destructor does not close it again.
        ok = ok && ::fsync(out.fd) == 0;
        const int closed = ::close(out.fd);
        out.fd = -1;
        ok = ok && closed == 0;
    }
    if (ok && ::unlink(from.c_str()) == 0)
        return true;
    ::unlink(to.c_str());
    return false;
}

}  // namespace

std::optional<MemoryBytes> physicalMemory(const char* meminfoPath)
{
    std::FILE* f = std::fopen(meminfoPath, "r");
    if (f == nullptr)
        return std::nullopt;
    MemoryBytes memory{};
    bool haveTotal = false;
    bool haveAvailable = false;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // The first matching line of each key wins, and both keys are required.
        haveTotal = haveTotal || meminfoValue(line, "MemTotal", memory.total);
        haveAvailable = haveAvailable || meminfoValue(line, "MemAvailable", memory.available);
    }
    std::fclose(f);
    if (!haveTotal || !haveAvailable)
        return std::nullopt;
    return memory;
}

std::optional<VolumeBytes> volumeSpace(const std::string& path)
{
    struct statvfs s {};
    if (::statvfs(path.c_str(), &s) != 0)
        return std::nullopt;
    // The 128-bit products catch totals that do not fit in uint64. f_bfree also counts blocks
    // reserved for privileged users.
    const unsigned __int128 unit = s.f_frsize != 0 ? s.f_frsize : s.f_bsize;
    const unsigned __int128 total = unit * s.f_blocks;
    const unsigned __int128 free = unit * s.f_bfree;
    if (total > UINT64_MAX || free > UINT64_MAX)
        return std::nullopt;
    return VolumeBytes{static_cast<std::uint64_t>(total), static_cast<std::uint64_t>(free)};
}

bool relocateFile(const std::string& from, const std::string& to)
{
    struct stat source {};
    // lstat makes a symbolic link itself the thing moved, not its target; directories are refused.
    if (from.empty() || to.empty() || ::lstat(from.c_str(), &source) != 0 || S_ISDIR(source.st_mode))
        return false;
    // RENAME_NOREPLACE makes an existing target fail with EEXIST, which returns false below.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    const int error = errno;
    if (error == EXDEV)
        return copyThenRemove(from, to, source);
    if (error != EINVAL && error != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link fails on an
    // existing target just as well.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno == EXDEV && copyThenRemove(from, to, source);
    // After the link, both names exist. If the old one cannot be removed, the new one is, leaving
    // things as they were.
    if (::unlink(from.c_str()) == 0)
        return true;
    ::unlink(to.c_str());
    return false;
}

}  // namespace imaging
