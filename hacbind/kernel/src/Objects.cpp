/*
 * Keeps the sounder definitions, the ping fans and their single-target records in one place.
 * Sounders are shared pointers in add order, and a lookup by id prefers the newest one.
 * PingFanContainer owns its fans in a vector and exposes them through a time-indexed view over
 * that same vector. It keeps a running byte total of the fans and a map of target records keyed by
 * sounder id and HAC ping id. HacObjectMgr looks up channels across all of these, and its Clear
 * empties fans, ping ids and sounders together.
 */
#include "hackernel/ObjectMgr.h"

#include <algorithm>
#include <cmath>

// ---- CurrentSounderDefinition

Sounder* CurrentSounderDefinition::GetSounder(unsigned int index)
{
    // The index is a position in add order, not a sounder id; an index past the end gives nullptr.
    return index < m_sounders.size() ? m_sounders[index].get() : nullptr;
}

std::shared_ptr<Sounder> CurrentSounderDefinition::GetSharedSounderWithId(std::uint32_t sounderId)
{
    // Searching newest first means a redefined sounder shadows older entries with the same id: for
    // ids [3, 5, 3], id 3 returns the third entry.
    for (auto it = m_sounders.rbegin(); it != m_sounders.rend(); ++it)
        if ((*it)->m_SounderId == sounderId)
            return *it;
    return nullptr;
}

Sounder* CurrentSounderDefinition::GetSounderWithId(std::uint32_t sounderId)
{
    // The returned shared_ptr is a temporary, so the raw pointer stays usable only while another
    // owner, such as the vector entry, still holds the sounder.
    return GetSharedSounderWithId(sounderId).get();
}

void CurrentSounderDefinition::RemoveSounder(Sounder* sounder)
{
    // Matching is by address and only the first match is erased; an unknown pointer leaves
    // m_removals unchanged.
    auto it = std::find_if(m_sounders.begin(), m_sounders.end(),
                           [sounder](const std::shared_ptr<Sounder>& s) { return s.get() == sounder; });
    if (it != m_sounders.end()) {
        m_sounders.erase(it);
        ++m_removals;
    }
}

void CurrentSounderDefinition::AddSounder(std::shared_ptr<Sounder> sounder)
{
    // No duplicate check: a sounder whose id is already present is appended and then wins every id
    // lookup.
    m_sounders.push_back(std::move(sounder));
}

// ---- TimeObjectContainer

PingFan* TimeObjectContainer::GetObjectWithIndex(std::uint64_t index)
{
    // The bound check comes before the cast, so a large 64-bit index cannot be narrowed to a valid
    // position.
    return index < m_fans.size() ? m_fans[static_cast<std::size_t>(index)].get() : nullptr;
}

// ---- PingFanContainer

PingFanContainer::PingFanContainer() : m_timeView(m_fans) {}

// An exact id always wins; otherwise, when exactMatch is false, the smallest id above pingId is
// kept. For ids 4, 9, 7 and pingId 5 this gives 7; with no larger id it gives nullptr.
PingFan* PingFanContainer::GetPingFanWithId(std::uint64_t pingId, bool exactMatch)
{
    PingFan* best = nullptr;
    for (auto& f : m_fans) {
        if (f->m_pingId == pingId)
            return f.get();
        if (!exactMatch && f->m_pingId > pingId && (!best || f->m_pingId < best->m_pingId))
            best = f.get();
    }
    return best;
}

PingFanSingleTarget* PingFanContainer::GetPingFanSingleTarget(HacTime fanTime, std::uint32_t sounderId)
{
    for (auto& f : m_fans) {
        if (f->m_ObjectTime == fanTime && f->GetSounder() && f->GetSounder()->m_SounderId == sounderId) {
            // Only the first fan matching time and sounder is tried: if it has no target record,
            // nullptr is returned without checking later fans.
            auto it = m_targets.find({sounderId, f->m_pingHacId});
            return it == m_targets.end() ? nullptr : &it->second;
        }
    }
    return nullptr;
}

void PingFanContainer::RemoveAllFan()
{
    // The ping id counter is left as it is here; HacObjectMgr::Clear resets it separately.
    m_heldBytes = 0;
    m_fans.clear();
    m_targets.clear();
}

void PingFanContainer::RemoveAllFan(std::uint32_t sounderId)
{
    m_fans.erase(std::remove_if(m_fans.begin(), m_fans.end(),
                                [sounderId](const std::unique_ptr<PingFan>& f) {
                                    return f->GetSounder()->m_SounderId == sounderId;
                                }),
                 m_fans.end());
    // Erase-remove keeps the surviving fans in order, and the byte total is rebuilt from them
    // rather than subtracted.
    m_heldBytes = 0;
    for (auto& f : m_fans)
        m_heldBytes += f->GetByteCount();
    // Target records are keyed by (sounder id, HAC ping id), so all records of that sounder go,
    // whatever ping they belong to.
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        if (it->first.first == sounderId)
            it = m_targets.erase(it);
        else
            ++it;
    }
}

bool PingFanContainer::RemovePing(std::uint64_t pingId)
{
    auto it = std::find_if(m_fans.begin(), m_fans.end(),
                           [pingId](const std::unique_ptr<PingFan>& f) { return f->m_pingId == pingId; });
    if (it == m_fans.end())
        return false;
    // Clamping keeps the unsigned total from wrapping if the fan now reports more bytes than were
    // added for it.
    m_heldBytes -= std::min(m_heldBytes, (*it)->GetByteCount());
    m_fans.erase(it);
    return true;
}

PingFan& PingFanContainer::AddFan(std::unique_ptr<PingFan> fan)
{
    // Bytes are counted as the fan is added; growth after that shows only when a per-sounder
    // removal recomputes the total.
    m_heldBytes += fan->GetByteCount();
    m_fans.push_back(std::move(fan));
    // The fan lives on the heap, so this reference survives later growth of the vector.
    return *m_fans.back();
}

PingFanSingleTarget& PingFanContainer::SingleTargetsFor(std::uint32_t sounderId, std::uint32_t pingHacId)
{
    // try_emplace default-constructs a record only when the key is absent, so the ids are written
    // once and existing targets are kept.
    auto [it, inserted] = m_targets.try_emplace({sounderId, pingHacId});
    if (inserted) {
        it->second.m_sounderId = sounderId;
        it->second.m_pingHacId = pingHacId;
    }
    return it->second;
}

std::size_t PingFanContainer::CountTargets() const
{
    std::size_t n = 0;
    for (const auto& kv : m_targets)
        n += kv.second.CountTargets();
    return n;
}

// ---- HacObjectMgr

bool HacObjectMgr::GetChannelParentSplitBeam(std::uint16_t splitBeamChannelId, SplitBeamPair& pair)
{
    // The latest definitions first, as they describe the data being read.
    for (unsigned int s = m_sounders.GetNbSounder(); s-- > 0;) {
        Sounder* sounder = m_sounders.GetSounder(s);
        for (unsigned int t = 0; t < sounder->m_numberOfTransducer; ++t) {
            Transducer* tr = sounder->GetTransducer(t);
            if (!tr)
                continue;
            // Sounders are walked from last to first, and the first channel whose split-beam
            // parameter matches wins; pair is written only on success.
            for (unsigned int c = 0; c < tr->m_numberOfSoftChannel; ++c) {
                SoftChannel* ch = tr->getSoftChannelPolarX(c);
                const SingleTargetParameter* p = ch ? ch->GetSingleTargetParameter() : nullptr;
                if (p && p->m_splitBeamParameterChannelId == splitBeamChannelId) {
                    pair.m_sounderId = sounder->m_SounderId;
                    pair.m_channelId = ch->m_softChannelId;
                    return true;
                }
            }
        }
    }
    return false;
}

Sounder* HacObjectMgr::GetLastValidSounder(std::uint32_t sounderId)
{
    return m_sounders.GetSounderWithId(sounderId);
}

// Fans and their target records go first, then ping numbering restarts, then the sounder
// definitions are dropped.
void HacObjectMgr::Clear()
{
    m_fans.RemoveAllFan();
    m_fans.ResetPingIds();
    m_sounders.Clear();
}

// ---- single targets

SingleTargetData* SingleTargetDataObject::GetSingleTargetData(unsigned int index, PingFan*)
{
    return index < m_targets.size() ? &m_targets[index] : nullptr;
}

Tarsil::Vector3<double> SingleTargetDataObject::GetTargetPositionSoftChannelCoord(unsigned int index, SoftChannel*,
                                                                                  Sounder*, PingFan*)
{
    // An out-of-range index gives the origin rather than failing.
    if (index >= m_targets.size())
        return Tarsil::Vector3<double>(0, 0, 0);
    const SingleTargetData& t = m_targets[index];
    const double sa = std::sin(t.m_AlongShipAngleRad);
    const double sb = std::sin(t.m_AthwartShipAngleRad);
    // Angles become direction cosines: x = R·sin(along), y = R·sin(athwart), and z uses the
    // remaining component, clamped to 0. With R = 10 and both angles 30°, sa = sb = 0.5, c2 = 0.5,
    // and the result is (5, 5, 7.07).
    const double c2 = 1.0 - sa * sa - sb * sb;
    const double c = c2 > 0 ? std::sqrt(c2) : 0.0;
    return Tarsil::Vector3<double>(t.m_targetRange * sa, t.m_targetRange * sb, t.m_targetRange * c);
}

SingleTargetDataObject* PingFanSingleTarget::GetTarget(unsigned int index)
{
    return index < m_groups.size() ? &m_groups[index] : nullptr;
}

std::size_t PingFanSingleTarget::CountTargets() const
{
    std::size_t n = 0;
    for (const auto& g : m_groups)
        n += g.GetSingleTargetDataCount();
    return n;
}
