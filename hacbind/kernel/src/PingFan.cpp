/*
 * Holds the data of one ping. Per-transducer grids carry amplitude, a filter and optional angles
 * and overlap. Beams are stored as (index, object) pairs, and navigation records are optional.
 * Both pair lists are searched by binary search, so entries must be added in ascending index
 * order. Byte counts combine fixed overheads with per-sample sizes. ComputeMatrix grows the
 * sounder's transform maps when this ping needs more samples or a deeper heave.
 */
#include "hackernel/PingFan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hackernel/Sounder.h"

// Amplitude starts at kBelowThresholdAmplitude, so unwritten samples read as below threshold; the
// optional grids are allocated only when requested.
MemoryStruct::MemoryStruct(std::size_t beams, std::size_t samples, bool withAngles, bool withOverlap)
    : m_amplitude(beams, samples, kBelowThresholdAmplitude), m_filter(beams, samples, 0)
{
    if (withAngles)
        m_angles = std::make_unique<MemoryGrid<std::uint32_t>>(beams, samples, 0u);
    if (withOverlap)
        m_overlap = std::make_unique<MemoryGrid<std::int16_t>>(beams, samples, 0);
}

std::size_t MemoryStruct::ElementBytes(bool withAngles, bool withOverlap)
{
    // Each sample costs 2 + 1 bytes, plus 4 with angles and 2 with overlap, so 9 bytes with both.
    return sizeof(std::int16_t) + sizeof(std::int8_t) + (withAngles ? sizeof(std::uint32_t) : 0) +
           (withOverlap ? sizeof(std::int16_t) : 0);
}

std::size_t MemoryStruct::GetElementBytes() const
{
    return ElementBytes(m_angles != nullptr, m_overlap != nullptr);
}

namespace {

template <typename Pairs>
auto findIndex(Pairs& pairs, std::uint32_t index) -> decltype(&pairs.front().second)
{
    // lower_bound needs pairs sorted by index; with duplicate indices the first one is found.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), index,
                               [](const auto& p, std::uint32_t i) { return p.first < i; });
    return (it != pairs.end() && it->first == index) ? &it->second : nullptr;
}

}  // namespace

MemoryStruct* MemorySet::GetMemoryStruct(unsigned int transducerIndex)
{
    auto* p = findIndex(m_structs, transducerIndex);
    return p ? p->get() : nullptr;
}

void MemorySet::Add(unsigned int transducerIndex, std::unique_ptr<MemoryStruct> s)
{
    // Appends without sorting, so GetMemoryStruct finds entries only if transducer indices arrive
    // in ascending order.
    m_structs.emplace_back(transducerIndex, std::move(s));
}

std::uint64_t MemorySet::EntryBytes()
{
    return sizeof(MemoryStruct) + sizeof(std::pair<unsigned int, std::unique_ptr<MemoryStruct>>);
}

std::uint64_t MemorySet::GetByteCount() const
{
    std::uint64_t n = 0;
    // The amplitude grid's size stands for every grid's sample count. For example, 2 beams × 100
    // samples with both optional grids cost the entry overhead plus 9 × 200 = 1800 bytes.
    for (const auto& p : m_structs)
        n += EntryBytes() +
             static_cast<std::uint64_t>(p.second->GetElementBytes()) * p.second->GetAmplitude()->GetSize();
    return n;
}

PingFan::PingFan(std::shared_ptr<Sounder> sounder, std::size_t beamCount)
    : m_sounder(std::move(sounder)), m_beamCount(beamCount)
{
}

std::uint64_t PingFan::BaseByteCount(std::size_t beamsWithData)
{
    return sizeof(PingFan) + beamsWithData * sizeof(std::pair<std::uint32_t, BeamDataObject>);
}

std::uint64_t PingFan::GetByteCount() const
{
    // Navigation records add their size only once they have been set.
    std::uint64_t n = BaseByteCount(m_beams.size()) + m_memory.GetByteCount();
    if (m_attribute)
        n += sizeof(NavAttributes);
    if (m_position)
        n += sizeof(NavPosition);
    if (m_attitude)
        n += sizeof(NavAttitude);
    return n;
}

BeamDataObject& PingFan::AddBeamData(std::uint32_t beamDataIndex)
{
    // Appends, so indices must rise to keep lookups valid; the returned reference may be
    // invalidated by the next AddBeamData.
    m_beams.emplace_back(beamDataIndex, BeamDataObject());
    return m_beams.back().second;
}

PingFan::~PingFan() = default;

void PingFan::SetNavigationAttribute(const NavAttributes& v) { m_attribute = std::make_unique<NavAttributes>(v); }
void PingFan::SetNavigationPosition(const NavPosition& v) { m_position = std::make_unique<NavPosition>(v); }
void PingFan::SetNavigationAttitude(const NavAttitude& v) { m_attitude = std::make_unique<NavAttitude>(v); }

BeamDataObject* PingFan::getRefBeamDataObject(std::uint32_t softChannelId, std::uint32_t beamDataIndex)
{
    BeamDataObject* b = findIndex(m_beams, beamDataIndex);
    // A beam found at that index but belonging to another channel gives nullptr.
    return (b && b->m_hacChannelId == softChannelId) ? b : nullptr;
}

BeamDataObject* PingFan::GetBeamData(std::size_t index)
{
    // Indices above UINT32_MAX can never be keys, so they give nullptr instead of being truncated
    // onto another beam.
    return index <= UINT32_MAX ? findIndex(m_beams, static_cast<std::uint32_t>(index)) : nullptr;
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

void PingFan::SetMaxRangeFromBottoms()
{
    // If no beam has a bottom, the range stays 0 and found stays false. Bottoms of 120, none and
    // 80 give 120 with found true.
    std::int32_t maxRange = 0;
    bool found = false;
    for (const auto& entry : m_beams) {
        const BeamDataObject& b = entry.second;
        if (!b.m_bottomWasFound)
            continue;
        if (!found || b.m_bottomRange > maxRange)
            maxRange = b.m_bottomRange;
        found = true;
    }
    m_maxRange = maxRange;
    m_maxRangeWasFound = found;
}

// Nothing else the stand-in holds is derived from the bottoms.
void PingFan::OnBeamChange() {}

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
        // The count never drops below the map's own and is capped at UINT32_MAX, so the later cast
        // for Build fits.
        const std::size_t samples =
            std::max<std::size_t>(std::min<std::size_t>(mem->GetAmplitude()->GetInnerCount(), UINT32_MAX),
                                  map->GetSampleCount());
        // The screen shifts the ping down by its heave as its first channel has it.
        const SoftChannel* first = tr->getSoftChannelPolarX(0);
        double heave = first ? getHeaveChan(first->m_softChannelId) : 0.0;
        // Heave is never lowered below the map's, and a non-finite value falls back to the map's
        // heave.
        if (!std::isfinite(heave) || heave < map->GetHeave())
            heave = map->GetHeave();
        // Rebuilds only when the map must grow or is still empty. A map built for 500 samples at
        // heave 1.0, met by a ping with 600 samples at heave 0.8, is rebuilt with 600 samples at
        // 1.0.
        if (samples > map->GetSampleCount() || heave > map->GetHeave() || map->getCartesianSize2().x == 0)
            map->Build(*tr, static_cast<std::uint32_t>(samples), heave);
    }
}
