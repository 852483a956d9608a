// The HAC output: the tuple subset the reader reads, written back.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <sys/stat.h>

#include "TupleBytes.h"
#include "hackernel/HLog.h"
#include "hackernel/ObjectMgr.h"
#include "hackernel/Reader.h"

using namespace hacread;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;

class TupleOut {
public:
    explicit TupleOut(std::uint16_t type) : m_type(type) {}
    std::uint16_t type() const { return m_type; }
    TupleOut& u16(std::uint16_t v)
    {
        m_data.push_back(static_cast<std::uint8_t>(v));
        m_data.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    TupleOut& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
    TupleOut& u32(std::uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            m_data.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        return *this;
    }
    TupleOut& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    TupleOut& text(const char* s, std::size_t width)
    {
        const std::size_t n = s ? std::strlen(s) : 0;
        for (std::size_t k = 0; k < width; ++k)
            m_data.push_back(k < n ? static_cast<std::uint8_t>(s[k]) : 0);
        return *this;
    }
    TupleOut& time(const HacTime& t) { return u16(t.m_TimeFraction).u32(t.m_TimeCpu); }

    // Size, type, data padded to a multiple of 4 bytes in all, attribute 0, backlink.
    bool writeTo(std::FILE* f)
    {
        // Pads the data so the whole tuple is a multiple of 4 bytes: size, type, attribute and
        // backlink add 14. For example, 5 data bytes are padded to 6, giving 20 bytes in all, a
        // size field of 10 and a backlink of 20.
        while ((m_data.size() + 14) % 4 != 0)
            m_data.push_back(0);
        // Head and tail are built with scratch TupleOut objects so they get the same little-endian
        // encoding as the data. The backlink (size + 10) equals the tuple's total byte count.
        std::vector<std::uint8_t> all;
        const std::uint32_t size = static_cast<std::uint32_t>(m_data.size() + 4);
        TupleOut head(0);
        head.u32(size).u16(m_type);
        all = head.m_data;
        all.insert(all.end(), m_data.begin(), m_data.end());
        TupleOut tail(0);
        tail.i32(0).u32(size + 10);
        all.insert(all.end(), tail.m_data.begin(), tail.m_data.end());
        // Returns false on a short write; put keeps that result in Impl::ok.
        return std::fwrite(all.data(), 1, all.size(), f) == all.size();
    }

private:
    std::uint16_t m_type;
    std::vector<std::uint8_t> m_data;
};

// A trailing "/" or "\\" of the directory is the separator before the
// name; a directory made of separators only is the root when it starts with
// "/", else the current folder.
std::string joinPath(const std::string& directory, const std::string& name)
{
    // Strips every trailing separator, so "out//" and "out" both give "out/name".
    std::string dir = directory;
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    // A directory of separators only, such as "//", gives "/name". An empty directory gives the
    // bare name, which is relative to the current folder.
    if (dir.empty())
        return (!directory.empty() && directory.front() == '/') ? "/" + name : name;
    return dir + "/" + name;
}

std::string fileStamp(const HacTime& t)
{
    // The stamp uses the fan's whole seconds in UTC, and the fraction is dropped. So two first
    // fans within the same second get the same stem, and chooseFile then adds a suffix.
    const std::time_t secs = static_cast<std::time_t>(t.m_TimeCpu);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "D%Y%m%d-T%H%M%S", &tm);
    return buf;
}

}  // namespace

// Per-file writer state. It is reset where WritePingFan opens a new file, and it carries the
// sticky write status that stops output after the first failed write.
struct WriteAlgorithm::Impl {
    // The open output, or null. WritePingFan opens it for the first fan, and CloseFile, the
    // destructor or a write failure closes it.
    std::FILE* file = nullptr;
    // Becomes false on the first failed tuple write and stays false until a new file is opened.
    // After that, put writes nothing more to the file.
    bool ok = true;
    // The time of the last fan written, which CloseFile puts in the end-of-file tuple.
    HacTime lastTime;
    // The sounders whose definition the open file holds, by owner: a sounder
    // freed while the file stays open (a new run accepted, a sounder dropped)
    // stays apart from one built later at its address.
    std::set<std::weak_ptr<const Sounder>, std::owner_less<std::weak_ptr<const Sounder>>> defined;
    // Position and attitude already written to this file, with their times, so a fan repeating the
    // same navigation writes no new tuple.
    bool hasPosition = false;
    HacTime positionTime;
    bool hasAttitude = false;
    HacTime attitudeTime;

    // Values a tuple field cannot hold are written as its nearest limit (NaN
    // as 0); each tuple type is reported once per file.
    bool clamped = false;
    std::set<std::uint16_t> clampReported;
    std::vector<std::uint16_t> clampedNow;  // reported once the fan is written

    // Scaled integer fields: rounded, NaN as 0, saturated to the field's range.
    template <typename T>
    T scaled(double value, double unit)
    {
        // Example: a sound velocity of 1500.34 with unit 0.1 gives 15003.4, rounded to 15003. A
        // velocity of 7000 gives 70000, which is beyond the uint16 maximum of 65535, so 65535 is
        // written and the tuple is flagged.
        double v = value / unit;
        if (std::isnan(v)) {
            clamped = true;
            return 0;
        }
        // Rounds halves upward: 2.5 becomes 3 and -2.5 becomes -2.
        v = std::floor(v + 0.5);
        const double lo = static_cast<double>(std::numeric_limits<T>::min());
        const double hi = static_cast<double>(std::numeric_limits<T>::max());
        if (v < lo || v > hi) {
            clamped = true;
            return v < lo ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        }
        return static_cast<T>(v);
    }

    // A sample value as C-16 holds it (15 bits, two's complement).
    std::uint16_t c16(int v)
    {
        // The range is kept to 15 bits so that bit 0x8000 stays clear. writePings uses that bit to
        // mark runs of below-threshold samples.
        if (v < -16384 || v > 16383) {
            clamped = true;
            v = std::clamp(v, -16384, 16383);
        }
        // Negative values keep their two's-complement low 15 bits; for example, -1 becomes 0x7FFF.
        return static_cast<std::uint16_t>(v & 0x7FFF);
    }

    void put(TupleOut& t)
    {
        // Only the first clamped tuple of each type in a file is queued for a warning. Clearing
        // the flag afterwards means the next tuple starts unflagged.
        if (clamped && clampReported.insert(t.type()).second)
            clampedNow.push_back(t.type());
        clamped = false;
        // Once a write has failed, later tuples are still built and checked for clamping, but they
        // are not written.
        if (file && ok)
            ok = t.writeTo(file);
    }

    void writeEk60(Sounder& s)
    {
        // The sounder tuple comes first, then one channel tuple for each soft channel of each
        // transducer, in transducer order. Angles are converted from radians to degrees before
        // scaling, and the absorption coefficient is multiplied by 1000.
        TupleOut t(kEk60Sounder);
        t.u16(static_cast<std::uint16_t>(s.m_nbBeamPerFan)).u32(s.m_SounderId)
            .u16(scaled<std::uint16_t>(s.m_soundVelocity, 0.1)).u16(s.m_triggerMode)
            .u16(scaled<std::uint16_t>(s.m_pingInterval, 0.01)).u16(0).text("", 40);
        put(t);
        // GetTransducer and getSoftChannelPolarX are dereferenced without checks, so every index
        // below the sounder's counts must yield an object.
        for (unsigned k = 0; k < s.m_numberOfTransducer; ++k) {
            Transducer* tr = s.GetTransducer(k);
            for (unsigned c = 0; c < tr->m_numberOfSoftChannel; ++c) {
                SoftChannel* ch = tr->getSoftChannelPolarX(c);
                TupleOut u(kEk60Channel);
                u.u16(ch->m_softChannelId).u32(s.m_SounderId).text(ch->m_channelName, 48)
                    .text(tr->m_transSoftVersion, 30).text(tr->m_transName, 30)
                    .u32(scaled<std::uint32_t>(tr->m_timeSampleInterval, 1e-6)).u16(ch->m_dataType)
                    .u16(ch->m_beamType).u32(scaled<std::uint32_t>(ch->m_acousticFrequency, 1))
                    .u32(scaled<std::uint32_t>(tr->m_transDepthMeter, 1e-4)).u32(ch->m_startSample)
                    .u16(tr->m_platformId).u16(tr->m_transShape)
                    .i32(scaled<std::int32_t>(tr->m_transFaceAlongAngleOffsetRad * kRadToDeg, 1e-4))
                    .i32(scaled<std::int32_t>(tr->m_transFaceAthwarAngleOffsetRad * kRadToDeg, 1e-4))
                    .i32(scaled<std::int32_t>(tr->m_transRotationAngleRad * kRadToDeg, 1e-4))
                    .i32(scaled<std::int32_t>(ch->m_mainBeamAlongSteeringAngleRad * kRadToDeg, 1e-4))
                    .i32(scaled<std::int32_t>(ch->m_mainBeamAthwartSteeringAngleRad * kRadToDeg, 1e-4))
                    .u32(scaled<std::uint32_t>(ch->m_absorptionCoef * 1000.0, 1e-4))
                    .u32(scaled<std::uint32_t>(tr->m_pulseDuration, 1e-6))
                    .u32(scaled<std::uint32_t>(ch->m_bandWidth, 1))
                    .u32(scaled<std::uint32_t>(ch->m_transmissionPower, 1))
                    .u32(scaled<std::uint32_t>(ch->m_beamAlongAngleSensitivity, 1e-4))
                    .u32(scaled<std::uint32_t>(ch->m_beamAthwartAngleSensitivity, 1e-4))
                    .u32(scaled<std::uint32_t>(ch->m_beam3dBWidthAlongRad * kRadToDeg, 1e-4))
                    .u32(scaled<std::uint32_t>(ch->m_beam3dBWidthAthwartRad * kRadToDeg, 1e-4))
                    .i32(scaled<std::int32_t>(ch->m_beamEquTwoWayAngle, 1e-4))
                    .u32(scaled<std::uint32_t>(ch->m_beamGain, 1e-4))
                    .i32(scaled<std::int32_t>(ch->m_beamSACorrection, 1e-4))
                    .u32(scaled<std::uint32_t>(ch->m_bottomDetectionMinDepth, 1e-4))
                    .u32(scaled<std::uint32_t>(ch->m_bottomDetectionMaxDepth, 1e-4))
                    .i32(scaled<std::int32_t>(ch->m_bottomDetectionMinLevel, 1e-4))
                    .text("", 40);
                put(u);
            }
        }
    }

    void writeGeneric(Sounder& s)
    {
        // Same layout as writeEk60: one sounder tuple followed by a tuple per soft channel. In
        // this tuple, ping interval precedes trigger mode, and most fields use coarser units.
        TupleOut t(kGenericSounder);
        t.u16(static_cast<std::uint16_t>(s.m_nbBeamPerFan)).u32(s.m_SounderId)
            .u16(scaled<std::uint16_t>(s.m_soundVelocity, 0.1)).u16(scaled<std::uint16_t>(s.m_pingInterval, 0.01))
            .u16(s.m_triggerMode).u16(0).text("", 100);
        put(t);
        for (unsigned k = 0; k < s.m_numberOfTransducer; ++k) {
            Transducer* tr = s.GetTransducer(k);
            // Without a platform, the three offsets are written as 0.
            const Platform* pf = tr->GetPlatform();
            for (unsigned c = 0; c < tr->m_numberOfSoftChannel; ++c) {
                SoftChannel* ch = tr->getSoftChannelPolarX(c);
                TupleOut u(kGenericChannel);
                // A non-positive sample interval gives a written rate of 0 instead of a division
                // by zero.
                const double rate = tr->m_timeSampleInterval > 0 ? 1.0 / tr->m_timeSampleInterval : 0.0;
                u.u16(ch->m_softChannelId).u32(s.m_SounderId).u32(scaled<std::uint32_t>(rate, 1))
                    .u32(scaled<std::uint32_t>(tr->m_beamsSamplesSpacing, 1e-6))
                    .u32(scaled<std::uint32_t>(ch->m_acousticFrequency, 1))
                    .u16(static_cast<std::uint16_t>(ch->m_groupId)).u16(ch->m_dataType)
                    .u16(0).u16(0).u16(0).u16(0).u32(0).u32(0)
                    .u32(scaled<std::uint32_t>(tr->m_transDepthMeter, 1e-4)).u16(tr->m_platformId).u16(0)
                    .i32(scaled<std::int32_t>(pf ? pf->along_ship_offset : 0.0, 1e-4))
                    .i32(scaled<std::int32_t>(pf ? pf->athwart_ship_offset : 0.0, 1e-4))
                    .i32(scaled<std::int32_t>(pf ? pf->depth_offset : 0.0, 1e-4))
                    .i16(scaled<std::int16_t>(tr->m_transFaceAlongAngleOffsetRad * kRadToDeg, 0.01))
                    .i16(scaled<std::int16_t>(tr->m_transFaceAthwarAngleOffsetRad * kRadToDeg, 0.01))
                    .i16(scaled<std::int16_t>(tr->m_transRotationAngleRad * kRadToDeg, 0.01))
                    .i16(scaled<std::int16_t>(ch->m_mainBeamAlongSteeringAngleRad * kRadToDeg, 0.01))
                    .i16(scaled<std::int16_t>(ch->m_mainBeamAthwartSteeringAngleRad * kRadToDeg, 0.01))
                    .u16(scaled<std::uint16_t>(ch->m_absorptionCoef * 1000.0, 0.01))
                    .u32(scaled<std::uint32_t>(tr->m_pulseDuration, 1e-7)).u16(tr->m_pulseShape)
                    .u16(scaled<std::uint16_t>(ch->m_bandWidth, 10.0)).u16(tr->m_transShape)
                    .u16(scaled<std::uint16_t>(ch->m_beam3dBWidthAlongRad * kRadToDeg, 0.1))
                    .u16(scaled<std::uint16_t>(ch->m_beam3dBWidthAthwartRad * kRadToDeg, 0.1))
                    .i16(scaled<std::int16_t>(ch->m_beamEquTwoWayAngle, 0.01)).u16(0).i16(0).i16(0)
                    .i16(scaled<std::int16_t>(ch->m_bottomDetectionMinLevel, 1))
                    .u32(scaled<std::uint32_t>(ch->m_bottomDetectionMinDepth, 0.01))
                    .u32(scaled<std::uint32_t>(ch->m_bottomDetectionMaxDepth, 0.01))
                    .text(ch->m_channelName, 40);
                put(u);
            }
        }
    }

    void writeParameters(Sounder& s)
    {
        for (unsigned k = 0; k < s.m_numberOfTransducer; ++k) {
            Transducer* tr = s.GetTransducer(k);
            for (unsigned c = 0; c < tr->m_numberOfSoftChannel; ++c) {
                SoftChannel* ch = tr->getSoftChannelPolarX(c);
                const SingleTargetParameter* p = ch->GetSingleTargetParameter();
                // Channels without single-target parameters write no parameter tuple.
                if (!p)
                    continue;
                TupleOut t(kSingleTargetParameter);
                t.time(p->m_startLogTime).u16(ch->m_softChannelId).u16(p->m_splitBeamParameterChannelId)
                    .i16(scaled<std::int16_t>(p->m_minimumValue, 0.01))
                    .u16(scaled<std::uint16_t>(p->m_minimumEchoLength, 0.01))
                    .u16(scaled<std::uint16_t>(p->m_maximumEchoLenght, 0.01))
                    .u16(scaled<std::uint16_t>(p->m_maximumGainCompensation, 0.01))
                    .u16(scaled<std::uint16_t>(p->m_maximumPhaseCompensation, 0.01)).text("", 30);
                put(t);
            }
        }
    }

    void writeNavigation(PingFan& fan)
    {
        if (const NavPosition* p = fan.GetNavigationPosition()) {
            // The position is written when this file has none yet, or when its time differs from
            // the last one written. Fans sharing one fix produce a single tuple.
            if (!hasPosition || p->m_ObjectTime != positionTime) {
                TupleOut t(kPosition);
                t.time(p->m_ObjectTime).u32(p->m_gpsTime).u16(p->m_positionningSystem).u16(0)
                    .i32(scaled<std::int32_t>(p->m_lattitudeDeg, 1e-6))
                    .i32(scaled<std::int32_t>(p->m_longitudeDeg, 1e-6));
                put(t);
                hasPosition = true;
                positionTime = p->m_ObjectTime;
            }
        }
        if (const NavAttitude* a = fan.GetNavigationAttitude()) {
            // Attitude follows the same rule as position. Pitch, roll and yaw are converted to
            // degrees in units of 0.1, and heave to units of 0.01.
            if (!hasAttitude || a->m_ObjectTime != attitudeTime) {
                TupleOut t(kAttitude);
                t.time(a->m_ObjectTime).u16(0)
                    .i16(scaled<std::int16_t>(a->pitchRad * kRadToDeg, 0.1))
                    .i16(scaled<std::int16_t>(a->rollRad * kRadToDeg, 0.1))
                    .i16(scaled<std::int16_t>(a->sensorHeaveMeter, 0.01))
                    .i16(scaled<std::int16_t>(a->yawRad * kRadToDeg, 0.1)).u16(0);
                put(t);
                hasAttitude = true;
                attitudeTime = a->m_ObjectTime;
            }
        }
    }

    void writePings(PingFan& fan)
    {
        Sounder& s = *fan.GetSounder();
        // k counts channels across all transducers and is used to index the fan's beam data. The
        // memory struct is per transducer, and its grids are indexed by the channel within that
        // transducer.
        std::size_t k = 0;
        for (unsigned ti = 0; ti < s.m_numberOfTransducer; ++ti) {
            Transducer* tr = s.GetTransducer(ti);
            MemoryStruct* mem = fan.GetMemorySet()->GetMemoryStruct(ti);
            for (unsigned c = 0; c < tr->m_numberOfSoftChannel; ++c, ++k) {
                SoftChannel* ch = tr->getSoftChannelPolarX(c);
                BeamDataObject* bd = fan.GetBeamData(k);
                // A channel lacking beam data or memory writes neither an amplitude nor an angle
                // tuple, but it still advances k.
                if (!bd || !mem)
                    continue;
                const MemoryGrid<std::int16_t>& amp = *mem->GetAmplitude();
                // Never reads past the sample count or the grid's inner size, whichever is
                // smaller.
                const std::size_t n = std::min<std::size_t>(bd->m_sampleCount, amp.GetInnerCount());
                // A missing bottom is written as kBottomNotFound instead of the stored range.
                const std::int32_t bottom = bd->m_bottomWasFound ? bd->m_bottomRange : kBottomNotFound;
                // C-16: values, and runs of samples below threshold.
                std::vector<std::uint16_t> entries;
                for (std::size_t i = 0; i < n;) {
                    if (amp.at(c, i) == kBelowThresholdAmplitude) {
                        std::size_t run = 0;
                        // A run is capped at 32768 so that run - 1 fits the 15 low bits: 5
                        // below-threshold samples give 0x8004, and 32768 give 0xFFFF. A longer
                        // stretch continues in a new entry.
                        while (i < n && run < 32768 && amp.at(c, i) == kBelowThresholdAmplitude) {
                            ++run;
                            ++i;
                        }
                        entries.push_back(static_cast<std::uint16_t>(0x8000 | (run - 1)));
                    } else {
                        entries.push_back(c16(amp.at(c, i)));
                        ++i;
                    }
                }
                TupleOut t(kPingC16);
                // The entry count goes before the entries, so the tuple length follows from the
                // samples actually encoded, not from n.
                t.time(fan.m_ObjectTime).u16(ch->m_softChannelId).u16(0).u32(fan.m_pingHacId).i32(bottom)
                    .u32(static_cast<std::uint32_t>(entries.size()));
                for (std::uint16_t e : entries)
                    t.u16(e);
                put(t);
                const MemoryGrid<std::uint32_t>* ang = mem->GetPhase();
                // The angle tuple is written only when a phase grid exists and at least one sample
                // was encoded.
                if (!ang || n == 0)
                    continue;
                // Mechanical angles in 0.01 degree back to electrical angles in 0.1 degree.
                const double sAlong = ch->m_beamAlongAngleSensitivity > 0 ? ch->m_beamAlongAngleSensitivity : 1.0;
                const double sAthwart =
                    ch->m_beamAthwartAngleSensitivity > 0 ? ch->m_beamAthwartAngleSensitivity : 1.0;
                TupleOut a(kPingU16Angles);
                a.time(fan.m_ObjectTime).u16(ch->m_softChannelId).u16(0).u32(fan.m_pingHacId).i32(bottom);
                for (std::size_t i = 0; i < n && i < ang->GetInnerCount(); ++i) {
                    const std::uint32_t v = ang->at(c, i);
                    // Each phase word packs the along angle in its high 16 bits and the athwart
                    // angle in its low 16 bits, both signed. Each angle entry is a sample index
                    // followed by the two angles.
                    const double along = static_cast<std::int16_t>(v >> 16) * 0.01 * sAlong;
                    const double athwart = static_cast<std::int16_t>(v & 0xFFFF) * 0.01 * sAthwart;
                    a.u16(static_cast<std::uint16_t>(i)).i16(scaled<std::int16_t>(along, 0.1))
                        .i16(scaled<std::int16_t>(athwart, 0.1));
                }
                put(a);
            }
        }
    }

    void writeTargets(PingFan& fan, PingFanContainer& fans)
    {
        // The targets are found by the fan's time and its sounder id. A fan with no matching
        // target fan writes nothing.
        PingFanSingleTarget* st = fans.GetPingFanSingleTarget(fan.m_ObjectTime, fan.GetSounder()->m_SounderId);
        if (!st)
            return;
        for (unsigned g = 0; g < st->GetNumberOfTarget(); ++g) {
            SingleTargetDataObject* group = st->GetTarget(g);
            // Each target group becomes one tuple: header fields, a count, then 12 bytes per
            // target.
            TupleOut t(kSingleTarget);
            t.time(st->m_ObjectTime).u16(group->m_parentSTId).u16(0).u32(fan.m_pingHacId)
                .u32(scaled<std::uint32_t>(group->m_selectStartRange, 1e-4))
                .u32(scaled<std::uint32_t>(group->m_selectEndRange, 1e-4))
                .i32(scaled<std::int32_t>(group->m_detectedBottom, 1e-4)).u32(group->GetSingleTargetDataCount());
            for (unsigned j = 0; j < group->GetSingleTargetDataCount(); ++j) {
                // Each target is passed the fan to resolve its data, and the returned pointer is
                // used without a null check.
                const SingleTargetData* d = group->GetSingleTargetData(j, &fan);
                t.i32(scaled<std::int32_t>(d->m_targetRange, 1e-4))
                    .i16(scaled<std::int16_t>(d->m_compensatedTS, 0.01))
                    .i16(scaled<std::int16_t>(d->m_unCompensatedTS, 0.01))
                    .i16(scaled<std::int16_t>(d->m_AlongShipAngleRad * kRadToDeg, 0.01))
                    .i16(scaled<std::int16_t>(d->m_AthwartShipAngleRad * kRadToDeg, 0.01));
            }
            put(t);
        }
    }
};

// The writer starts with no file open. Output begins once it is enabled and a fan arrives.
WriteAlgorithm::WriteAlgorithm() : m_impl(std::make_unique<Impl>()) {}

WriteAlgorithm::~WriteAlgorithm()
{
    // Closes the stream directly; only CloseFile appends the end-of-file tuple.
    if (m_impl->file)
        std::fclose(m_impl->file);
}

bool WriteAlgorithm::IsFileOpen() const { return m_impl->file != nullptr; }

void WriteAlgorithm::CloseFile()
{
    Impl& im = *m_impl;
    if (!im.file)
        return;
    // The end-of-file tuple carries the time of the last fan written.
    TupleOut t(kEndOfFile);
    t.time(im.lastTime).u16(0);
    im.put(t);
    // One error message covers both an earlier failed write and a failed close.
    const bool ok = im.ok && std::fclose(im.file) == 0;
    im.file = nullptr;
    if (!ok)
        HLog::Error("Could not write HAC file " + m_path);
}

namespace {

using FileId = WriteAlgorithm::FileId;

// Files are identified by device and inode, so different spellings of a path, or hard links to one
// file, compare equal. A path that does not exist gives no id.
std::optional<FileId> fileIdOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The id of the open output, or none when no file is open or fstat fails.
std::optional<FileId> fileIdOf(std::FILE* file)
{
    struct stat st {};
    if (!file || ::fstat(fileno(file), &st) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool contains(const std::vector<FileId>& ids, const std::optional<FileId>& id)
{
    // A missing id never matches.
    return id && std::find(ids.begin(), ids.end(), *id) != ids.end();
}

// The folder a directory text names from the current folder, as joinPath
// reads the text; the text itself when the current folder is unknown.
std::string resolveDirectory(const std::string& directory)
{
    // Trims separators exactly as joinPath does, so the resolved path and the path as given name
    // the same file.
    std::string dir = directory;
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    std::error_code ec;
    // For an empty or separator-only text, the root is used when it starts with "/"; otherwise the
    // current folder is used.
    if (dir.empty()) {
        if (!directory.empty() && directory.front() == '/')
            return "/";
        const std::filesystem::path here = std::filesystem::current_path(ec);
        return ec ? directory : here.string();
    }
    const std::filesystem::path resolved = std::filesystem::absolute(dir, ec);
    return ec ? directory : resolved.string();
}

}  // namespace

void WriteAlgorithm::SetDirectory(const char* dir)
{
    // A null directory means the current folder. It is resolved immediately, so a later change of
    // the current folder does not move the output.
    m_directory = dir ? dir : "";
    m_resolvedDirectory = resolveDirectory(m_directory);
    m_directoryGiven = true;
}

void WriteAlgorithm::setEnable(bool enable)
{
    // Without an explicit directory, the current folder is taken when output is enabled.
    if (enable && !m_directoryGiven)
        m_resolvedDirectory = resolveDirectory(m_directory);
    m_enable = enable;
}

void WriteAlgorithm::SetFilesRead(const std::vector<std::string>& files)
{
    m_filesRead.clear();
    // Files that cannot be stat'ed are left out, and so can never block an output name.
    for (const std::string& f : files)
        if (const auto id = fileIdOf(f))
            m_filesRead.push_back(*id);
    // Names written during the previous run may be reused in the new one.
    m_writtenInRun.clear();
    // The open file goes on with the new run's first fans: no later fan of
    // that run replaces it.
    if (const auto open = fileIdOf(m_impl->file))
        m_writtenInRun.push_back(*open);
    // A new run gets a fresh chance to write, even if the previous run was refused.
    m_runRefused = false;
    m_refusedPath.clear();
}

bool WriteAlgorithm::isFileRead(const std::string& resolved) const
{
    return contains(m_filesRead, fileIdOf(resolved));
}

bool WriteAlgorithm::isWrittenInRun(const std::string& resolved) const
{
    return contains(m_writtenInRun, fileIdOf(resolved));
}

bool WriteAlgorithm::CloseFileOf(const std::vector<std::string>& files)
{
    // Returns true only when a file is open and it is one of the given files; only then is that
    // file closed.
    const auto open = fileIdOf(m_impl->file);
    if (!open)
        return false;
    for (const std::string& f : files) {
        if (fileIdOf(f) == open) {
            CloseFile();
            return true;
        }
    }
    return false;
}

bool WriteAlgorithm::chooseFile(const HacTime& firstFanTime, std::string& text, std::string& resolved) const
{
    // Example: if stem.hac was written earlier in this run, stem_0001.hac is tried next, then
    // stem_0002.hac. The search stops at the first name that is neither written in this run nor
    // read.
    const std::string stem = m_prefix + fileStamp(firstFanTime);
    // Each name after the first is one the output wrote itself during this
    // run, so there are never more than those.
    for (std::size_t k = 0;; ++k) {
        char suffix[32] = "";
        if (k)
            std::snprintf(suffix, sizeof suffix, "_%04zu", k);
        const std::string name = stem + suffix + ".hac";
        text = joinPath(m_directory, name);
        resolved = joinPath(m_resolvedDirectory, name);
        // A candidate that is one of the files being read refuses the whole run, even if an
        // earlier suffix was free.
        if (isFileRead(resolved))
            return false;
        if (!isWrittenInRun(resolved))
            return true;
    }
}

void WriteAlgorithm::WritePingFan(PingFan& fan, PingFanContainer& fans, std::string* heldError)
{
    Impl& im = *m_impl;
    // Errors go to the caller's string when one is given; otherwise they are logged.
    auto raise = [heldError](const std::string& text) {
        if (heldError)
            *heldError = text;
        else
            HLog::Error(text);
    };
    if (!m_enable || !fan.GetSounder())
        return;
    std::string path, resolved;
    // A file is chosen only at the first fan written while no file is open. A refused run skips
    // this until SetFilesRead resets it.
    if (!m_runRefused && !im.file) {
        // Reading a written file back names it again: the reading goes on.
        if (!chooseFile(fan.m_ObjectTime, path, resolved))
            RefuseRun(path);
    }
    if (m_runRefused) {
        // The refused path is moved out and cleared, so the warning is logged once per refusal.
        if (!m_refusedPath.empty()) {
            const std::string named = std::move(m_refusedPath);
            m_refusedPath.clear();
            HLog::Warning("Could not create HAC file " + named + ": it is a file of the run being read");
        }
        return;
    }
    if (!im.file) {
        m_path = path;
        // The file is opened with "wb", which truncates any file of that name not excluded by
        // chooseFile.
        im.file = std::fopen(resolved.c_str(), "wb");
        im.ok = true;
        // A new file holds no definition or navigation yet, also after one
        // given up on a write error.
        im.defined.clear();
        im.hasPosition = im.hasAttitude = false;
        im.clampReported.clear();
        if (!im.file) {
            // A failed create disables output; later fans are ignored until the writer is enabled
            // again.
            m_enable = false;
            raise("Could not create HAC file " + m_path);
            return;
        }
        // The new file joins the names used in this run, so the next file in the run takes another
        // suffix.
        if (const auto id = fileIdOf(im.file))
            m_writtenInRun.push_back(*id);
        TupleOut sig(kSignature);
        // The signature tuple opens every file, ahead of any sounder definition.
        sig.u16(0xACAC).u16(160).u16(100).u32(0);
        im.put(sig);
    }
    Sounder& s = *fan.GetSounder();
    // The sounder definition and its parameters are written once per sounder per file, before its
    // first pings. The set holds weak pointers, so a freed sounder does not match one built later
    // at the same address.
    if (im.defined.insert(fan.GetSharedSounder()).second) {
        if (s.m_hacSounderTuple == kGenericSounder)
            im.writeGeneric(s);
        else
            im.writeEk60(s);
        im.writeParameters(s);
    }
    // Navigation precedes the pings, and single targets follow them.
    im.writeNavigation(fan);
    im.writePings(fan);
    im.writeTargets(fan, fans);
    im.lastTime = fan.m_ObjectTime;
    const bool failed = !im.ok;
    // After a write failure the file is closed without an end-of-file tuple, and output stops.
    if (failed) {
        std::fclose(im.file);
        im.file = nullptr;
        m_enable = false;
    }
    std::vector<std::uint16_t> clamped;
    // Warnings for the types that were clamped first in this fan are logged, and the queue is
    // emptied for the next fan.
    clamped.swap(im.clampedNow);
    for (std::uint16_t type : clamped)
        HLog::Warning("HAC output " + m_path + ": values of tuple " + std::to_string(type) +
                      " beyond the range of their fields written clamped, first in ping " +
                      std::to_string(fan.m_pingHacId) + " of sounder " + std::to_string(s.m_SounderId));
    // The write error is raised after the clamp warnings, so both are reported.
    if (failed)
        raise("Could not write HAC file " + m_path);
}

std::string WriteAlgorithm::NextFilePath(const HacTime& firstFanTime) const
{
    std::string text, resolved;
    // The path as given is returned even when chooseFile refuses it because it is a file being
    // read.
    chooseFile(firstFanTime, text, resolved);
    return text;
}
