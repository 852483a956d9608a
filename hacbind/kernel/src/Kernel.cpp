#include "hackernel/Corvane.h"
#include "hackernel/HLog.h"
#include "hackernel/Kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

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

namespace {

// One "key = value" setting per line; "#" starts a comment.
std::map<std::string, std::string> readSettings(const std::string& file)
{
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    auto trim = [](std::string t) {
        const auto b = t.find_first_not_of(" \t\r");
        const auto e = t.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
    };
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        out[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return out;
}

bool toDouble(const std::string& text, double& v)
{
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(v) && v >= 0;
}

// EchoIntegration.cfg: Enable (0/1), ESUCutType (0 distance, 1 time, 2 pings),
// ESUDistance (nautical miles), ESUTime (s), ESUPingNumber.
void loadEchoIntegration(const std::string& file, EchoIntegrationModule& module)
{
    const auto settings = readSettings(file);
    std::unique_ptr<ESUManager> esu;
    auto esuOf = [&esu]() -> ESUManager& {
        if (!esu)
            esu = std::make_unique<ESUManager>();
        return *esu;
    };
    for (const auto& [key, text] : settings) {
        double v = 0;
        if (!toDouble(text, v) || v > 1e15) {
            HLog::Warning("Bad value of " + key + " in " + file + ": " + text);
            continue;
        }
        if (key == "Enable")
            module.setEnable(v != 0);
        else if (key == "ESUCutType")
            esuOf().m_cutType = static_cast<std::uint32_t>(std::min(v, 4294967295.0));
        else if (key == "ESUDistance")
            esuOf().m_distance = v;
        else if (key == "ESUTime")
            esuOf().GetESUParameters().SetESUTime(
                HacTime::FromTicks(static_cast<std::int64_t>(std::floor(v * 10000.0 + 0.5))));
        else if (key == "ESUPingNumber")
            esuOf().m_pingNumber = static_cast<std::uint64_t>(v);
        else
            HLog::Warning("Unknown setting " + key + " in " + file);
    }
    if (esu)
        Kernel::GetInstance()->SetESUManager(std::move(esu));
}

}  // namespace

// A configuration is the folder <directory>/<name> (or <directory> when both
// are the same text), with one settings file per module; only the echo
// integration has settings in the stand-in (EchoIntegration.cfg).
bool CCorvane::LoadConfiguration(ProcessModule* module)
{
    std::string path = m_configDir;
    if (!m_configName.empty() && m_configName != m_configDir)
        path += "/" + m_configName;
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        HLog::Warning("Configuration not found: " + path);
        return false;
    }
    if (!module || module == &m_echoIntegration) {
        const std::string file = path + "/EchoIntegration.cfg";
        if (std::filesystem::exists(file, ec))
            loadEchoIntegration(file, m_echoIntegration);
    }
    HLog::Text(std::string("Configuration loaded for ") + (module ? module->GetName() : "every module") +
               " from " + path);
    return true;
}
