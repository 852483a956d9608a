#include "hackernel/PingFan.h"

#include <algorithm>

#include "hackernel/Sounder.h"

MemoryStruct::MemoryStruct(std::size_t beams, std::size_t samples, bool withAngles, bool withOverlap)
    : m_amplitude(beams, samples, kBelowThresholdAmplitude), m_filter(beams, samples, 0)
{
    if (withAngles)
        m_angles = std::make_unique<MemoryGrid<std::uint32_t>>(beams, samples, 0u);
    if (withOverlap)
        m_overlap = std::make_unique<MemoryGrid<std::int16_t>>(beams, samples, 0);
}

MemoryStruct* MemorySet::GetMemoryStruct(unsigned int transducerIndex)
{
    return transducerIndex < m_structs.size() ? m_structs[transducerIndex].get() : nullptr;
}

PingFan::PingFan(std::shared_ptr<Sounder> sounder, std::size_t beamCount)
    : m_sounder(std::move(sounder)), m_beams(beamCount)
{
}

PingFan::~PingFan() = default;

void PingFan::SetNavigationAttribute(const NavAttributes& v) { m_attribute = std::make_unique<NavAttributes>(v); }
void PingFan::SetNavigationPosition(const NavPosition& v) { m_position = std::make_unique<NavPosition>(v); }
void PingFan::SetNavigationAttitude(const NavAttitude& v) { m_attitude = std::make_unique<NavAttitude>(v); }

BeamDataObject* PingFan::getRefBeamDataObject(std::uint32_t softChannelId, std::uint32_t beamDataIndex)
{
    if (beamDataIndex >= m_beams.size() || m_beams[beamDataIndex].m_hacChannelId != softChannelId)
        return nullptr;
    return &m_beams[beamDataIndex];
}

BeamDataObject* PingFan::GetBeamData(std::size_t index)
{
    return index < m_beams.size() ? &m_beams[index] : nullptr;
}

// Every channel of a ping shares the platform's heave.
double PingFan::getHeaveChan(std::uint16_t) const
{
    return m_attitude ? m_attitude->sensorHeaveMeter : 0.0;
}

double PingFan::getHeaveChanPelvar(std::uint16_t hacChannelId) const
{
    return getHeaveChan(hacChannelId);
}

void PingFan::OnBeamChange()
{
    std::int32_t maxRange = 0;
    bool found = false;
    for (const BeamDataObject& b : m_beams) {
        if (!b.m_bottomWasFound)
            continue;
        if (!found || b.m_bottomRange > maxRange)
            maxRange = b.m_bottomRange;
        found = true;
    }
    m_maxRange = maxRange;
    m_maxRangeWasFound = found;
}

void PingFan::ComputeMatrix()
{
    if (!m_sounder)
        return;
    TransformSet* set = m_sounder->GetTransformSet();
    for (unsigned int t = 0; t < m_sounder->m_numberOfTransducer; ++t) {
        Transducer* tr = m_sounder->GetTransducer(t);
        MemoryStruct* mem = m_memory.GetMemoryStruct(t);
        TransformMap* map = set->GetTransformMap(t);
        if (!tr || !mem || !map)
            continue;
        const std::size_t samples = mem->GetAmplitude()->GetInnerCount();
        if (samples > map->GetSampleCount() || map->getCartesianSize2().x == 0)
            map->Build(*tr, static_cast<std::uint32_t>(std::min<std::size_t>(samples, UINT32_MAX)));
    }
}
