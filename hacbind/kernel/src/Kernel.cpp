#include "hackernel/Corvane.h"
#include "hackernel/HLog.h"
#include "hackernel/Kernel.h"

#include <filesystem>

HacTime HacTime::FromTicks(std::int64_t ticks)
{
    if (ticks < 0)
        ticks = 0;
    const std::int64_t maxTicks = static_cast<std::int64_t>(UINT32_MAX) * 10000 + 9999;
    if (ticks > maxTicks)
        ticks = maxTicks;
    return HacTime(static_cast<std::uint32_t>(ticks / 10000), static_cast<std::uint16_t>(ticks % 10000));
}

// Singletons are created on first use and never destroyed, so that a MEX
// file unloaded at exit never meets a kernel already torn down.
Kernel* Kernel::GetInstance()
{
    static Kernel* instance = new Kernel();
    return instance;
}

CCorvane* CCorvane::getInstance()
{
    static CCorvane* instance = new CCorvane();
    return instance;
}

bool CCorvane::IsTreatmentEnabled(std::string& names) const
{
    names.clear();
    const ProcessModule* modules[] = {&m_echoIntegration, &m_velmora};
    for (const ProcessModule* m : modules) {
        if (!m->IsRunning())
            continue;
        if (!names.empty())
            names += ", ";
        names += m->GetName();
    }
    return !names.empty();
}

void CCorvane::ChangeConfigurationCurrentDirectory(const char* directory, const char* name)
{
    m_configDir = directory ? directory : "";
    m_configName = name ? name : "";
}

// A configuration is the folder <directory>/<name>; each module's settings
// would sit there in one file per module. The stand-in only checks that the
// folder exists.
bool CCorvane::LoadConfiguration(ProcessModule* module)
{
    std::string path = m_configDir;
    if (!m_configName.empty() && m_configName != m_configDir)
        path += "/" + m_configName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        HLog::Warning("Configuration not found: " + path);
        return false;
    }
    HLog::Text(std::string("Configuration loaded for ") + (module ? module->GetName() : "every module") +
               " from " + path);
    return true;
}
