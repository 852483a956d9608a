#pragma once
// The kernel singleton: created once per process, never destroyed.

#include <cstdint>
#include <memory>

#include "HLog.h"
#include "HacTime.h"
#include "ObjectMgr.h"

class ESUParameter {
public:
    HacTime GetESUTime() const { return m_time; }
    void SetESUTime(HacTime t) { m_time = t; }

private:
    HacTime m_time;
};

// Cutting of the echo-integration sound units: 0 by distance, 1 by time,
// 2 by ping count.
class ESUManager {
public:
    std::uint32_t GetESUCutType() const { return m_cutType; }
    double GetESUDistance() const { return m_distance; }
    std::uint64_t GetESUPingNumber() const { return m_pingNumber; }
    ESUParameter& GetESUParameters() { return m_parameters; }

    std::uint32_t m_cutType = 0;
    double m_distance = 0;  // nautical miles
    std::uint64_t m_pingNumber = 0;

private:
    ESUParameter m_parameters;
};

// Sounder clock corrections. The reader adds each sounder's m_timeShift to
// the time of its pings; in automatic mode a full kernel would estimate the
// shift from GPS time, a manual shift switches that off.
class TimeShiftModule {
public:
    virtual bool IsAutomatic() const { return m_automatic; }
    virtual void SetAutomatic(bool automatic) { m_automatic = automatic; }
    virtual ~TimeShiftModule() = default;

private:
    bool m_automatic = true;
};

class Kernel {
public:
    static Kernel* GetInstance();

    HacObjectMgr* GetObjectMgr() { return &m_objects; }
    // Null: no echo-integration settings loaded.
    ESUManager* GetESUManager() { return m_esu.get(); }
    TimeShiftModule* GetTimeShiftModule() { return &m_timeShift; }

    void SetESUManager(std::unique_ptr<ESUManager> esu) { m_esu = std::move(esu); }

private:
    Kernel() = default;

    HacObjectMgr m_objects;
    std::unique_ptr<ESUManager> m_esu;
    TimeShiftModule m_timeShift;
};
