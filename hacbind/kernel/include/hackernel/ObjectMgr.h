#pragma once
// The kernel's objects in memory: sounder definitions, ping fans (in reading
// order) and their single targets.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HacTime.h"
#include "PingFan.h"
#include "SingleTarget.h"
#include "Sounder.h"

class CurrentSounderDefinition {
public:
    unsigned int GetNbSounder() const { return static_cast<unsigned int>(m_sounders.size()); }
    // Sounder by index in definition order; null past the end.
    Sounder* GetSounder(unsigned int index);
    // Latest definition of a sounder id; null when unknown.
    Sounder* GetSounderWithId(std::uint32_t sounderId);
    std::shared_ptr<Sounder> GetSharedSounderWithId(std::uint32_t sounderId);
    // Removes one definition; ping fans that use it keep it alive.
    void RemoveSounder(Sounder* sounder);
    void AddSounder(std::shared_ptr<Sounder> sounder);
    void Clear() { m_sounders.clear(); }
    // Grows with every definition removed, so a reader sees that it must
    // forget the sounders it knew.
    std::uint64_t GetRemovalCount() const { return m_removals; }

private:
    std::vector<std::shared_ptr<Sounder>> m_sounders;
    std::uint64_t m_removals = 0;
};

// Ping fans in reading order (their time order within one sounder).
class TimeObjectContainer {
public:
    explicit TimeObjectContainer(std::vector<std::unique_ptr<PingFan>>& fans) : m_fans(fans) {}
    std::uint64_t GetObjectCount() const { return m_fans.size(); }
    // Ping fan by index; null past the end.
    PingFan* GetObjectWithIndex(std::uint64_t index);

private:
    std::vector<std::unique_ptr<PingFan>>& m_fans;
};

class PingFanContainer {
public:
    PingFanContainer();

    std::uint64_t GetNbFan() const { return m_fans.size(); }
    // Ping fan by m_pingId: with exactMatch true only that id, else the
    // first fan whose id is not below it. Null: none.
    PingFan* GetPingFanWithId(std::uint64_t pingId, bool exactMatch = true);
    // Single targets of the fan of a sounder at a time; null: none.
    PingFanSingleTarget* GetPingFanSingleTarget(HacTime fanTime, std::uint32_t sounderId);
    void RemoveAllFan();
    void RemoveAllFan(std::uint32_t sounderId);
    // False when no fan has that id.
    bool RemovePing(std::uint64_t pingId);

    PingFan& AddFan(std::unique_ptr<PingFan> fan);
    // Bytes held by the fans (PingFan::GetByteCount, as each fan was added).
    std::uint64_t GetHeldBytes() const { return m_heldBytes; }
    // The kernel's memory limit: the reader fits every new fan into what the
    // fans held leave of it, cutting or dropping data with a warning.
    std::uint64_t GetMemoryLimit() const { return m_memoryLimit; }
    void SetMemoryLimit(std::uint64_t bytes) { m_memoryLimit = bytes; }
    static constexpr std::uint64_t kDefaultMemoryLimit = std::uint64_t(512) << 20;
    // Targets of (sounder id, HAC ping number), created on first use.
    PingFanSingleTarget& SingleTargetsFor(std::uint32_t sounderId, std::uint32_t pingHacId);
    void RemoveSingleTargets(std::uint32_t sounderId, std::uint32_t pingHacId)
    {
        m_targets.erase({sounderId, pingHacId});
    }
    std::uint64_t NextPingId() { return m_nextPingId++; }
    void ResetPingIds() { m_nextPingId = 1; }
    TimeObjectContainer* GetTimeContainer() { return &m_timeView; }
    std::size_t CountTargets() const;
    void RemoveAllTargets() { m_targets.clear(); }

private:
    std::vector<std::unique_ptr<PingFan>> m_fans;
    TimeObjectContainer m_timeView;
    std::map<std::pair<std::uint32_t, std::uint32_t>, PingFanSingleTarget> m_targets;
    std::uint64_t m_nextPingId = 1;
    std::uint64_t m_heldBytes = 0;
    std::uint64_t m_memoryLimit = kDefaultMemoryLimit;
};

struct SplitBeamPair {
    std::uint32_t m_sounderId = 0;
    std::uint16_t m_channelId = 0;
};

class HacObjectMgr {
public:
    PingFanContainer* GetPingFanContainer() { return &m_fans; }
    CurrentSounderDefinition* GetSounderDefinition() { return &m_sounders; }
    TimeObjectContainer* GetPingFanTimeContainer() { return m_fans.GetTimeContainer(); }
    // The sounder and soft channel that a split-beam parameter sub-channel
    // belongs to; false when no channel declares that sub-channel.
    bool GetChannelParentSplitBeam(std::uint16_t splitBeamChannelId, SplitBeamPair& pair);
    // Latest definition of a sounder id; null once none is left.
    Sounder* GetLastValidSounder(std::uint32_t sounderId);
    // Everything read so far.
    void Clear();

private:
    PingFanContainer m_fans;
    CurrentSounderDefinition m_sounders;
};
