// Where the tests over real sample files find them: $SONAR_SAMPLES_DIR (set by
// cmake/needs-samples, which runs every such test), or the folder the build was
// configured with.
#pragma once

#include <cstdlib>
#include <string>

namespace sonar::testing {

inline std::string samplesDir()
{
    const char* dir = std::getenv("SONAR_SAMPLES_DIR");
    return dir != nullptr && *dir != '\0' ? dir : SONAR_SAMPLES_DEFAULT;
}

// A path inside the samples folder, such as "xtf/scotsman-iver2.xtf".
inline std::string samplePath(const std::string& relative)
{
    return samplesDir() + "/" + relative;
}

}  // namespace sonar::testing
