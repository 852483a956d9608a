#include "hackernel/Corvane.h"
#include "hackernel/HLog.h"
#include "hackernel/Kernel.h"

#include "hackernel/Reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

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

// A configuration file is a few lines of settings: larger files are refused
// before they are read.
constexpr std::uintmax_t kMaxSettingsBytes = 64 * 1024;

// One "key = value" setting per line; "#" starts a comment. False (logged
// as an error) when the file cannot be read or is too large.
bool readSettings(const std::string& file, std::vector<std::pair<std::string, std::string>>& out)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxSettingsBytes) {
        HLog::Error("Could not read configuration file " + file +
                    (ec ? ": " + ec.message() : std::string(": larger than 64 KiB")));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        HLog::Error("Could not read configuration file " + file);
        return false;
    }
    auto trim = [](const std::string& t) {
        const auto b = t.find_first_not_of(" \t\r");
        const auto e = t.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
    };
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        out.emplace_back(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return true;
}

// A finite value >= 0 written in the C locale's form (from_chars ignores the
// process locale, which Octave may have changed).
bool toDouble(const std::string& text, double& v)
{
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    return !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(v) && v >= 0;
}

// Each file's keys: its value is checked against [0, max] (whole when
// `whole`) before `apply` sees it; anything else is a warning and is skipped.
struct Setting {
    const char* key;
    double max;
    bool whole;
    std::function<void(double)> apply;
};

void applySettings(const std::string& file, const std::vector<Setting>& known)
{
    std::vector<std::pair<std::string, std::string>> settings;
    if (!readSettings(file, settings))
        return;
    for (const auto& setting : settings) {
        const std::string& key = setting.first;
        const std::string& text = setting.second;
        const auto it = std::find_if(known.begin(), known.end(), [&key](const Setting& s) { return key == s.key; });
        if (it == known.end()) {
            HLog::Warning("Unknown setting " + key + " in " + file);
            continue;
        }
        double v = 0;
        if (!toDouble(text, v) || v > it->max || (it->whole && v != std::floor(v))) {
            HLog::Warning("Bad value of " + key + " in " + file + ": " + text);
            continue;
        }
        it->apply(v);
    }
}

constexpr double kMaxU32 = 4294967295.0;
constexpr double kMaxSeconds = 4294967295.0;
constexpr double kMaxCount = 1e15;

// Reader.cfg: ChunkUseTimeStamp (0/1), ChunkTimeStamp (s), ChunkSounderId
// (0: any), ChunkNumberOfPingFan, SortDataBeforeWrite (0/1).
void loadReaderSettings(const std::string& file)
{
    ReaderCtrl* reader = ReaderCtrl::getInstance();
    ReaderParameter p = reader->GetReaderParameter();
    const auto u32 = [](double v) { return static_cast<std::uint32_t>(v); };
    applySettings(file, {
        {"ChunkUseTimeStamp", 1, true, [&](double v) { p.m_chunkUseTimeStamp = v != 0; }},
        {"ChunkTimeStamp", kMaxU32, true, [&](double v) { p.m_chunkTimeStamp = u32(v); }},
        {"ChunkSounderId", kMaxU32, true, [&](double v) { p.m_chunkSounderId = u32(v); }},
        {"ChunkNumberOfPingFan", kMaxU32, true, [&](double v) { p.m_chunkNumberOfPingFan = u32(v); }},
        {"SortDataBeforeWrite", 1, true, [&](double v) { p.setSortDataBeforeWrite(v != 0); }},
    });
    reader->SetReaderParameter(p);
}

// EchoIntegration.cfg: Enable (0/1), ESUCutType (0 distance, 1 time, 2 pings),
// ESUDistance (nautical miles), ESUTime (s), ESUPingNumber. Any ESU key
// replaces the ESU settings.
void loadEchoIntegration(const std::string& file, EchoIntegrationModule& module)
{
    std::unique_ptr<ESUManager> esu;
    auto esuOf = [&esu]() -> ESUManager& {
        if (!esu)
            esu = std::make_unique<ESUManager>();
        return *esu;
    };
    applySettings(file, {
        {"Enable", 1, true, [&](double v) { module.setEnable(v != 0); }},
        {"ESUCutType", kMaxU32, true, [&](double v) { esuOf().m_cutType = static_cast<std::uint32_t>(v); }},
        {"ESUDistance", kMaxCount, false, [&](double v) { esuOf().m_distance = v; }},
        {"ESUTime", kMaxSeconds, false,
         [&](double v) {
             esuOf().GetESUParameters().SetESUTime(
                 HacTime::FromTicks(static_cast<std::int64_t>(std::floor(v * 10000.0 + 0.5))));
         }},
        {"ESUPingNumber", kMaxCount, true, [&](double v) { esuOf().m_pingNumber = static_cast<std::uint64_t>(v); }},
    });
    if (esu)
        Kernel::GetInstance()->SetESUManager(std::move(esu));
}

// Tracker.cfg: MinTargets, the targets a track needs to be valid.
void loadTracker(const std::string& file, VelmoraModule& module)
{
    applySettings(file, {
        {"MinTargets", kMaxU32, true, [&](double v) { module.m_minTargets = static_cast<std::uint32_t>(v); }},
    });
}

}  // namespace

std::string CCorvane::GetConfigurationPath() const
{
    // "/survey" and "/" split into an empty directory: both stay under the root.
    const std::string dir = m_configDir.empty() ? std::string("/") : m_configDir;
    if (m_configName.empty())
        return dir;
    const std::string joined = dir.back() == '/' ? dir + m_configName : dir + "/" + m_configName;
    // A path without "/" comes as the same text twice: the folder is that text,
    // unless a folder of that name holds one of the same name ("a/a").
    std::error_code ec;
    if (m_configName == m_configDir && !std::filesystem::is_directory(joined, ec))
        return m_configDir;
    return joined;
}

// A configuration is a folder with one settings file per part: Reader.cfg,
// EchoIntegration.cfg and Tracker.cfg; a missing file leaves its part as it is.
bool CCorvane::LoadConfiguration(ProcessModule* module)
{
    const std::string path = GetConfigurationPath();
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        HLog::Error("Configuration not found: " + path);
        return false;
    }
    auto load = [&](const char* name, auto&& read) {
        const std::string file = path + "/" + name;
        std::error_code fec;
        if (std::filesystem::exists(file, fec))
            read(file);
    };
    if (!module)
        load("Reader.cfg", [](const std::string& f) { loadReaderSettings(f); });
    if (!module || module == &m_echoIntegration)
        load("EchoIntegration.cfg", [this](const std::string& f) { loadEchoIntegration(f, m_echoIntegration); });
    if (!module || module == &m_velmora)
        load("Tracker.cfg", [this](const std::string& f) { loadTracker(f, m_velmora); });
    HLog::Text(std::string("Configuration loaded for ") + (module ? module->GetName() : "every module") +
               " from " + path);
    return true;
}
