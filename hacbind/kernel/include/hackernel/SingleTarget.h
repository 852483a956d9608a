#pragma once
// Split-beam single targets of one ping fan, grouped by parent sub-channel.

#include <cstdint>
#include <vector>

#include <tarsil/Vector.h>

#include "HacTime.h"

class PingFan;
class Sounder;
class SoftChannel;

class SingleTargetData {
public:
    double m_targetRange = 0;  // m
    double m_compensatedTS = 0;    // dB
    double m_unCompensatedTS = 0;  // dB
    double m_AlongShipAngleRad = 0;
    double m_AthwartShipAngleRad = 0;
    std::uint64_t m_trackLabel = 0;
};

class SingleTargetDataObject {
public:
    std::uint16_t m_parentSTId = 0;  // split-beam parameter sub-channel id
    double m_selectStartRange = 0;   // m
    double m_selectEndRange = 0;     // m
    double m_detectedBottom = 0;     // m

    std::uint32_t GetSingleTargetDataCount() const { return static_cast<std::uint32_t>(m_targets.size()); }
    // Target j of the group; null past the end.
    SingleTargetData* GetSingleTargetData(unsigned int index, PingFan* fan);
    // Target j in the beam coordinates of its channel (x along, y athwart,
    // z along the beam axis, metres).
    Tarsil::Vector3<double> GetTargetPositionSoftChannelCoord(unsigned int index, SoftChannel* channel,
                                                              Sounder* sounder, PingFan* fan);
    void AddTarget(const SingleTargetData& t) { m_targets.push_back(t); }

private:
    std::vector<SingleTargetData> m_targets;
};

class PingFanSingleTarget {
public:
    HacTime m_ObjectTime;
    std::uint32_t m_sounderId = 0;
    std::uint32_t m_pingHacId = 0;

    std::uint32_t GetNumberOfTarget() const { return static_cast<std::uint32_t>(m_groups.size()); }
    // Target group i; null past the end.
    SingleTargetDataObject* GetTarget(unsigned int index);
    SingleTargetDataObject& AddGroup() { m_groups.emplace_back(); return m_groups.back(); }
    std::size_t CountTargets() const;

private:
    std::vector<SingleTargetDataObject> m_groups;
};
