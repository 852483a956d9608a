#pragma once
// Processing modules: echo integration and the target tracker.

#include <cstdint>
#include <map>
#include <string>

class MatlabModuleConsumer {
public:
    std::uint32_t m_consumerId = 0;
};

class ProcessModule {
public:
    virtual ~ProcessModule() = default;
    virtual const char* GetName() const = 0;
    MatlabModuleConsumer* GetMatlabModuleConsumer() { return &m_consumer; }
    // A treatment runs while its module is enabled.
    virtual bool IsRunning() const { return false; }

private:
    MatlabModuleConsumer m_consumer;
};

class EchoAlgorithmInterface {
public:
    virtual ~EchoAlgorithmInterface() = default;
    bool getEnable() const { return m_enable; }

protected:
    bool m_enable = false;
};

class EchoIntegrationModule : public ProcessModule, public EchoAlgorithmInterface {
public:
    const char* GetName() const override { return "EchoIntegration"; }
    void setEnable(bool enable) { m_enable = enable; }
    bool IsRunning() const override { return m_enable; }
};

class TSTrack {
public:
    std::uint64_t m_label = 0;
    std::uint32_t m_targetCount = 0;
};

class VelmoraModule : public ProcessModule {
public:
    const char* GetName() const override { return "Velmora"; }
    std::map<std::uint64_t, TSTrack>& GetTrackMap() { return m_tracks; }
    // A track is valid once it holds this many targets.
    bool IsValidTrack(const TSTrack& track) const { return track.m_targetCount >= m_minTargets; }

    std::uint32_t m_minTargets = 3;

private:
    std::map<std::uint64_t, TSTrack> m_tracks;
};

class CCorvane {
public:
    static CCorvane* getInstance();

    EchoIntegrationModule* GetEchoIntegrationModule() { return &m_echoIntegration; }
    VelmoraModule* GetVelmoraModule() { return &m_velmora; }
    // True when a treatment runs; names then holds their names, ", " between two.
    bool IsTreatmentEnabled(std::string& names) const;
    void ChangeConfigurationCurrentDirectory(const char* directory, const char* name);
    // Loads the configuration of one module, or of every module and the
    // reader settings (null); false when the folder is missing (an error).
    bool LoadConfiguration(ProcessModule* module);

    // The folder LoadConfiguration reads: <directory>/<name>, or the
    // directory alone when the name is empty or is the same text (unless
    // <directory>/<name> is a folder).
    std::string GetConfigurationPath() const;
    const std::string& GetConfigurationDirectory() const { return m_configDir; }
    const std::string& GetConfigurationName() const { return m_configName; }

private:
    CCorvane() = default;

    EchoIntegrationModule m_echoIntegration;
    VelmoraModule m_velmora;
    std::string m_configDir;
    std::string m_configName;
};
