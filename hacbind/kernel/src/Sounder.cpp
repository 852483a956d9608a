/*
 * Holds the sounder model and maps beam samples to ship, world and geographic positions. A Sounder
 * owns its transducers and each transducer owns its soft channels, addressed by polar index, which
 * is their insertion order. AddTransducer grows the TransformSet in step, so each transducer index
 * has its own TransformMap. TransformMap::Build caches each beam's steering, half width and start
 * sample and a steering-sorted order that beamAt searches. The coordinate methods rotate a
 * beam-frame point onto the ship axes, add depth, platform offsets and heave, and PolarToGeoCoord
 * turns the result into latitude and longitude.
 */
#include "hackernel/Sounder.h"

#include <algorithm>
#include <cmath>

#include "hackernel/HLog.h"
#include "hackernel/PingFan.h"

using Vec3 = Tarsil::Vector3<double>;

void SoftChannel::SetSingleTargetParameter(const SingleTargetParameter& p)
{
    // Keeps its own copy, replacing any earlier one.
    m_singleTarget = std::make_unique<SingleTargetParameter>(p);
}

SoftChannel* Transducer::getSoftChannelPolarX(unsigned int polarIndex)
{
    return polarIndex < m_channels.size() ? m_channels[polarIndex].get() : nullptr;
}

const SoftChannel* Transducer::getSoftChannelPolarX(unsigned int polarIndex) const
{
    return polarIndex < m_channels.size() ? m_channels[polarIndex].get() : nullptr;
}

SoftChannel* Transducer::getSoftChannel(std::uint16_t softChannelId)
{
    // Linear search: with duplicate ids the first channel added wins.
    for (auto& c : m_channels)
        if (c->m_softChannelId == softChannelId)
            return c.get();
    return nullptr;
}

SoftChannel& Transducer::AddSoftChannel(std::unique_ptr<SoftChannel> channel)
{
    // The polar id is the index the channel takes, so getSoftChannelPolarX(m_PolarId) finds it
    // again; the third channel added gets 2.
    channel->m_PolarId = static_cast<std::uint32_t>(m_channels.size());
    m_channels.push_back(std::move(channel));
    // Build iterates up to this count, so it must match the vector.
    m_numberOfSoftChannel = static_cast<std::uint32_t>(m_channels.size());
    return *m_channels.back();
}

void Transducer::SetPlatform(const Platform& p) { m_platform = std::make_unique<Platform>(p); }

// ---- TransformMap

// The screen is a vertical slice athwart ship: column c at y = (c - W/2) *
// spacing, row d at depth d * spacing below the transducer; a cell shows the
// sample of the beam whose athwart steering is nearest, within its beam width.
// The screen shifts rows down by the transducer depth and the ping's heave,
// so the map has those rows too, below the ping's range.
void TransformMap::Build(const Transducer& transducer, std::uint32_t sampleCount, double heave)
{
    // Cleared so that a rebuild replaces the previous transducer's values instead of appending.
    m_angles.clear();
    m_halfWidths.clear();
    m_startSamples.clear();
    double maxAngle = 0;
    for (unsigned int b = 0; b < transducer.m_numberOfSoftChannel; ++b) {
        const SoftChannel* c = transducer.getSoftChannelPolarX(b);
        const double a = c->m_mainBeamAthwartSteeringAngleRad;
        // Zero or negative widths become 1e-6 rad; NaN survives std::max and is dropped below.
        const double hw = std::max(c->m_beam3dBWidthAthwartRad * 0.5, 1e-6);
        m_angles.push_back(a);
        m_halfWidths.push_back(hw);
        m_startSamples.push_back(c->m_startSample);
        // Each beam's outer edge, capped at 1.5 rad, bounds the screen width: steering 0.6 with
        // half width 0.05 gives 0.65. A NaN edge loses both comparisons and leaves maxAngle
        // unchanged.
        maxAngle = std::max(maxAngle, std::min(std::fabs(a) + hw, 1.5));
    }
    // A beam whose steering or width is NaN is never the nearest within its width.
    m_sortedBeams.clear();
    m_sortedAngles.clear();
    m_maxHalfWidth = 0;
    for (std::uint32_t b = 0; b < m_angles.size(); ++b)
        if (!std::isnan(m_angles[b]) && !std::isnan(m_halfWidths[b])) {
            m_sortedBeams.push_back(b);
            m_maxHalfWidth = std::max(m_maxHalfWidth, m_halfWidths[b]);
        }
    // Stable, so beams of equal steering stay in polar order.
    std::stable_sort(m_sortedBeams.begin(), m_sortedBeams.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return m_angles[a] < m_angles[b]; });
    for (std::uint32_t b : m_sortedBeams)
        m_sortedAngles.push_back(m_angles[b]);

    m_samples = sampleCount;
    m_heave = heave;
    // A zero, negative or NaN spacing falls back to 1.0, so the divisions below stay finite.
    m_sampleSpacing = transducer.m_beamsSamplesSpacing > 0 ? transducer.m_beamsSamplesSpacing : 1.0;
    // Range includes the first channel's start sample: spacing 0.2, 500 samples and start 10 give
    // 102 m.
    const double maxRange = m_sampleSpacing * (sampleCount + (m_startSamples.empty() ? 0 : m_startSamples[0]));
    // The screen's row offset (depth + heave) / spacing, truncated; an
    // offset upward or beyond any number shifts nothing into view.
    double above = transducer.m_transDepthMeter + heave;
    if (!(above > 0) || !std::isfinite(above))
        above = 0;
    // Screens stay below 4096 rows and 2048 columns whatever the file says.
    m_ySpacing = std::max(m_sampleSpacing, (maxRange + above) / 4096.0);
    // With spacing 0.2, range 102 and offset 5: 510 range rows plus 25 offset rows gives 535.
    const double rows = std::ceil(maxRange / m_ySpacing) + std::trunc(above / m_ySpacing);
    m_height = static_cast<int>(std::min(4096.0, rows));
    const double halfWidth = maxRange * std::sin(maxAngle);
    // Columns are odd with the middle one at y = 0: range 102 and maxAngle 0.65 give 61.7 m, so
    // 309 columns each side and a width of 619.
    m_width = static_cast<int>(std::min(2047.0, std::ceil(halfWidth / m_ySpacing)) * 2 + 1);
    // Without beams the screen is empty, even though rows were computed.
    if (m_angles.empty())
        m_width = m_height = 0;
}

// The beams by steering, walked outward from the angle in order of distance
// (each side's distances only grow): the first within its width wins, unless
// an equally near one comes first in polar order; none past the widest width.
long TransformMap::beamAt(double angle) const
{
    const std::size_t n = m_sortedAngles.size();
    // First sorted angle not below the query; the walk goes down from here on the left and up on
    // the right.
    std::size_t right =
        static_cast<std::size_t>(std::lower_bound(m_sortedAngles.begin(), m_sortedAngles.end(), angle) -
                                 m_sortedAngles.begin());
    std::size_t left = right;
    long best = -1;
    double bestDiff = 0;
    while (left > 0 || right < n) {
        // A side with no beams left gets distance 0, but takeLeft never picks it.
        const double dl = left > 0 ? std::fabs(angle - m_sortedAngles[left - 1]) : 0;
        const double dr = right < n ? std::fabs(angle - m_sortedAngles[right]) : 0;
        // Equal distances take the left, the lower steering, first.
        const bool takeLeft = left > 0 && (right >= n || dl <= dr);
        const double diff = takeLeft ? dl : dr;
        // Past the widest half width no beam can contain the angle; past the best distance nothing
        // nearer remains. Equal distances still go on, for the polar tie-break.
        if (diff > m_maxHalfWidth || (best >= 0 && diff > bestDiff))
            break;
        const std::uint32_t b = takeLeft ? m_sortedBeams[--left] : m_sortedBeams[right++];
        // Beams at -0.1 (polar 1) and 0.1 (polar 0), angle 0: polar 1 is taken first, then polar 0
        // at the same distance replaces it. The result is -1 when no beam covers the angle.
        if (diff <= m_halfWidths[b] && (best < 0 || diff < bestDiff || static_cast<long>(b) < best)) {
            best = static_cast<long>(b);
            bestDiff = diff;
        }
    }
    return best;
}

int TransformMap::getIndex(const Tarsil::Vector2<int>& cell) const
{
    // Uses the sample count of the last Build.
    return getIndex(cell, m_samples);
}

int TransformMap::getIndex(const Tarsil::Vector2<int>& cell, std::size_t samplesPerBeam) const
{
    return indexWith(cell, samplesPerBeam, [this](double angle) { return beamAt(angle); });
}

TransformMap* TransformSet::GetTransformMap(unsigned int transducerIndex)
{
    return transducerIndex < m_maps.size() ? m_maps[transducerIndex].get() : nullptr;
}

void TransformSet::Resize(std::size_t count)
{
    // Only grows: existing maps are kept, so pointers already handed out stay valid.
    while (m_maps.size() < count)
        m_maps.push_back(std::make_unique<TransformMap>());
}

// ---- Sounder

Sounder::Sounder() = default;
Sounder::~Sounder() = default;

Transducer* Sounder::GetTransducer(unsigned int index)
{
    return index < m_transducers.size() ? m_transducers[index].get() : nullptr;
}

Transducer& Sounder::AddTransducer(std::unique_ptr<Transducer> transducer)
{
    m_transducers.push_back(std::move(transducer));
    m_numberOfTransducer = static_cast<std::uint32_t>(m_transducers.size());
    // Keeps one transform map per transducer index.
    m_transforms.Resize(m_transducers.size());
    return *m_transducers.back();
}

SoftChannel* Sounder::FindSoftChannel(std::uint16_t softChannelId)
{
    // The first transducer holding the id wins.
    for (auto& t : m_transducers)
        if (SoftChannel* c = t->getSoftChannel(softChannelId))
            return c;
    return nullptr;
}

Transducer* Sounder::GetTransducerOfChannel(std::uint16_t softChannelId)
{
    for (auto& t : m_transducers)
        if (t->getSoftChannel(softChannelId))
            return t.get();
    return nullptr;
}

Vec3 Sounder::SoftChannelToWorldCoord(Transducer* transducer, SoftChannel* channel, PingFan* fan, Vec3 p)
{
    // A missing transducer or channel yields the origin, with nothing logged.
    if (!transducer || !channel)
        return Vec3(0, 0, 0);
    // Beam axis: athwart steering about x, then along steering about y, then
    // the transducer's rotation about z.
    const double b = channel->m_mainBeamAthwartSteeringAngleRad + transducer->m_transFaceAthwarAngleOffsetRad;
    const double a = channel->m_mainBeamAlongSteeringAngleRad + transducer->m_transFaceAlongAngleOffsetRad;
    const double r = transducer->m_transRotationAngleRad;
    // Example: p = (0, 0, 10), b = 0.1, a = r = 0 gives y ≈ 0.998 and z ≈ 9.95.
    const double y1 = p.y * std::cos(b) + p.z * std::sin(b);
    const double z1 = -p.y * std::sin(b) + p.z * std::cos(b);
    const double x2 = p.x * std::cos(a) + z1 * std::sin(a);
    const double z2 = -p.x * std::sin(a) + z1 * std::cos(a);
    const double x3 = x2 * std::cos(r) - y1 * std::sin(r);
    const double y3 = x2 * std::sin(r) + y1 * std::cos(r);
    // z grows downward: depth is added, and PolarToWorldCoord puts range along +z.
    double x = x3, y = y3, z = z2 + transducer->m_transDepthMeter;
    if (const Platform* pf = transducer->GetPlatform()) {
        x += pf->along_ship_offset;
        y += pf->athwart_ship_offset;
        z += pf->depth_offset;
    }
    // Heave is taken per channel from this fan; with no fan it is left out.
    if (fan)
        z += fan->getHeaveChan(channel->m_softChannelId);
    return Vec3(x, y, z);
}

Vec3 Sounder::BeamToWorldCoord(PingFan* fan, int transducerIndex, unsigned int beamIndex, Vec3 beamCoord)
{
    // A negative index takes the same error path as an unknown one.
    Transducer* t = transducerIndex >= 0 ? GetTransducer(static_cast<unsigned int>(transducerIndex)) : nullptr;
    SoftChannel* c = t ? t->getSoftChannelPolarX(beamIndex) : nullptr;
    if (!c) {
        HLog::Error("Beam not found check transducer and beam index");
        return Vec3(0, 0, 0);
    }
    return SoftChannelToWorldCoord(t, c, fan, beamCoord);
}

Vec3 Sounder::PolarToWorldCoord(PingFan* fan, unsigned int transducerIndex, int beamIndex, int depthIndex)
{
    Transducer* t = GetTransducer(transducerIndex);
    SoftChannel* c = (t && beamIndex >= 0) ? t->getSoftChannelPolarX(static_cast<unsigned int>(beamIndex)) : nullptr;
    if (!c) {
        HLog::Error("Beam not found check transducer and beam index");
        return Vec3(0, 0, 0);
    }
    // Range counts from the channel's start sample: depth index 0, start 10 and spacing 0.2 give 2
    // m.
    const double range = (static_cast<double>(depthIndex) + c->m_startSample) * t->m_beamsSamplesSpacing;
    return SoftChannelToWorldCoord(t, c, fan, Vec3(0, 0, range));
}

Vec3 Sounder::PolarToGeoCoord(PingFan* fan, unsigned int transducerIndex, int beamIndex, int depthIndex)
{
    const Vec3 w = PolarToWorldCoord(fan, transducerIndex, beamIndex, depthIndex);
    double lat0 = 0, lon0 = 0, heading = 0;
    // Without navigation data the origin is 0°, 0° and the heading is 0.
    if (fan && fan->GetNavigationPosition()) {
        lat0 = fan->GetNavigationPosition()->m_lattitudeDeg;
        lon0 = fan->GetNavigationPosition()->m_longitudeDeg;
    }
    if (fan && fan->GetNavigationAttribute())
        heading = fan->GetNavigationAttribute()->m_headingRad;
    // Ship x (along) and y (athwart) are turned by the heading into north and east metres.
    const double north = w.x * std::cos(heading) - w.y * std::sin(heading);
    const double east = w.x * std::sin(heading) + w.y * std::cos(heading);
    const double earth = 6378137.0;
    const double deg = 180.0 / 3.14159265358979323846;
    // Flat-earth offset on the WGS84 equatorial radius: 111.3 m north adds about 0.001°.
    const double lat = lat0 + north / earth * deg;
    const double cosLat = std::cos(lat0 / deg);
    // East metres shrink with the cosine of the origin latitude; near a pole they are ignored.
    const double lon = lon0 + (cosLat > 1e-9 ? east / (earth * cosLat) * deg : 0.0);
    // Returns latitude, longitude and world depth in x, y and z.
    return Vec3(lat, lon, w.z);
}
