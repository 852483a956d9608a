#pragma once
// Operating-system queries behind the system MATLAB functions: physical
// memory, the size of a volume, and renaming a file without replacing one.

#include <cstdint>
#include <optional>
#include <string>

namespace imaging {

struct MemoryBytes {
    std::uint64_t total;
    std::uint64_t available;
};

// MemTotal and MemAvailable of /proc/meminfo (or of `meminfoPath`), in bytes;
// nothing when either line is missing or unreadable.
std::optional<MemoryBytes> physicalMemory(const char* meminfoPath = "/proc/meminfo");

struct VolumeBytes {
    std::uint64_t total;
    std::uint64_t free;  // all free bytes, not only those available to the caller
};

// The volume holding `path`; nothing when the query fails.
std::optional<VolumeBytes> volumeSpace(const std::string& path);

// Renames `from` to `to`, also into another folder or onto another file
// system (copied, then the source removed), never replacing an existing `to`
// and never running a shell. True when `from` is gone and `to` holds the file.
// A directory as source is refused.
bool relocateFile(const std::string& from, const std::string& to);

}  // namespace imaging
