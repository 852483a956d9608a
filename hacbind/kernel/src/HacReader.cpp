/*
 * Reads HAC tuples from one file, or from every .hac file of a folder in name order, into the
 * object manager. Each tuple is a 4-byte size, a 2-byte type, a body and a 4-byte backlink equal
 * to the tuple's total length, and Impl checks and decodes one at a time from pos. Sounder and
 * channel tuples build sounders that are registered once all their declared channels are read.
 * Navigation tuples set the position and attitude that pings take, and ping tuples gather per
 * sounder into a pending fan, completed into a PingFan when another ping starts or the file ends.
 * Open checks the source and indexes every ping, ReadConfig reads up to the first ping, ReadChunk
 * reads until enough fans are complete and has them written, and GoTo replays a file up to an
 * indexed ping.
 */
#include "HacReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

#include "TupleBytes.h"
#include "hackernel/HLog.h"
#include "hackernel/Kernel.h"

using namespace hacread;
namespace fs = std::filesystem;

namespace {

// Mean earth radius in meters, for turning latitude and longitude steps into north and east meters
// in onPosition.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kEarthRadius = 6371000.0;
// A file with this many damaged tuples is abandoned: it is not a HAC file.
constexpr unsigned kMaxDamagedPerFile = 100;
// Elements of one transducer's polar grids in one ping fan (beams x samples).
constexpr std::size_t kMaxGridElements = std::size_t(1) << 24;

// One channel's ping as read: only the samples the tuples hold, so that a few
// bytes claiming a far sample number or a long run cost no more than they
// weigh; the dense grid is made once the fan is complete, within the limit.
struct ChannelPing {
    // Stays kBottomNotFound until a ping tuple gives one; hasBottom tells whether one did, so that
    // an angle tuple sets it only when no other tuple has.
    std::int32_t bottom = kBottomNotFound;
    bool hasBottom = false;
    std::uint32_t sampleCount = 0;  // below-threshold samples included
    // Sparse (sample number, amplitude) pairs with strictly rising numbers; compressed pings leave
    // out their below-threshold runs, which sampleCount still covers. Example: values at 2 and 9
    // give two pairs and sampleCount 10.
    std::vector<std::pair<std::uint32_t, std::int16_t>> samples;
    // One past the highest angle sample number read, 0 when the ping has no angle tuple.
    std::uint32_t angleCount = 0;
    // (sample number, packed angles) pairs: the along angle in the high 16 bits and the athwart
    // angle in the low 16, each a signed value in 0.01 degree.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> angles;
};

// One sounder's ping being gathered: its channels' data by soft channel id, plus the navigation
// taken when its first tuple arrived; completeFan turns it into a PingFan.
struct PendingFan {
    std::shared_ptr<Sounder> sounder;
    std::uint32_t pingNumber = 0;
    // The first tuple's time plus the sounder's time shift.
    HacTime time;
    std::map<std::uint16_t, ChannelPing> channels;
    // Navigation as it stood when the ping's first tuple was read.
    std::optional<NavPosition> position;
    std::optional<NavAttitude> attitude;
    std::optional<NavAttributes> attributes;
    // Cumulated north, east and distance in meters as they stood at the ping's first tuple, in
    // that order.
    double cumulated[3] = {0, 0, 0};
};

// A sounder whose channel tuples are still expected; channels counts those accepted, and the
// sounder is registered once it reaches declaredChannels.
struct SounderInProgress {
    std::shared_ptr<Sounder> sounder;
    std::uint32_t declaredChannels = 0;
    std::uint32_t channels = 0;
    // Set for the generic sounder tuple; only such a sounder can be multi-beam.
    bool generic = false;
};

// Location text for messages: type 20 at offset 512 of /data/a.hac gives "tuple 20 at byte 512 of
// a.hac".
std::string describe(const std::string& file, std::uint64_t offset, std::uint16_t type)
{
    return "tuple " + std::to_string(type) + " at byte " + std::to_string(offset) + " of " +
           fs::path(file).filename().string();
}

// Whether b defines the same sounder as a: transducer and beam counts and sound velocity, then per
// transducer its channel count and sample interval, and per channel its id, frequency and name.
// b's beam count must already be set, as finishSounder does before calling this, and every index
// below the counts must yield a transducer and a channel, as they are dereferenced.
bool sameDefinition(Sounder& a, Sounder& b)
{
    if (a.m_numberOfTransducer != b.m_numberOfTransducer || a.m_nbBeamPerFan != b.m_nbBeamPerFan ||
        a.m_soundVelocity != b.m_soundVelocity)
        return false;
    for (unsigned t = 0; t < a.m_numberOfTransducer; ++t) {
        Transducer* ta = a.GetTransducer(t);
        Transducer* tb = b.GetTransducer(t);
        if (ta->m_numberOfSoftChannel != tb->m_numberOfSoftChannel)
            return false;
        for (unsigned c = 0; c < ta->m_numberOfSoftChannel; ++c) {
            SoftChannel* ca = ta->getSoftChannelPolarX(c);
            SoftChannel* cb = tb->getSoftChannelPolarX(c);
            if (ca->m_softChannelId != cb->m_softChannelId || ca->m_acousticFrequency != cb->m_acousticFrequency ||
                ta->m_timeSampleInterval != tb->m_timeSampleInterval ||
                std::string(ca->m_channelName) != cb->m_channelName)
                return false;
        }
    }
    return true;
}

// Rounds half up and saturates: 2.5 gives 3, -2.5 gives -2, 40000 gives 32767 and -40000 gives
// -32768; NaN gives 0.
std::int16_t clampToInt16(double v)
{
    if (std::isnan(v))
        return 0;
    v = std::floor(v + 0.5);
    if (v > 32767.0)
        return 32767;
    if (v < -32768.0)
        return -32768;
    return static_cast<std::int16_t>(v);
}

}  // namespace

// All of the reader's state. HacReader keeps one for the stream, and Open builds throwaway ones to
// probe and to scan files, which share the object manager but have no counters or writer.
struct HacReader::Impl {
    explicit Impl(HacObjectMgr& o) : objects(o) {}
    ~Impl() { closeFile(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Where sounders, fans and single targets are stored; not owned.
    HacObjectMgr& objects;

    // Current file.
    std::FILE* fp = nullptr;
    // The file's name as shown in messages; the scan in Open also opens the file through it.
    std::string path;
    // Byte size of the file, 0 when it cannot be measured, which makes every read fail.
    std::uint64_t size = 0;
    // Offset of the next tuple; moved to size to end the file early.
    std::uint64_t pos = 0;
    // Damaged tuples in the current file; openFile resets it.
    unsigned damaged = 0;
    // The current tuple whole, header and backlink included, so decoder offsets count from the
    // size field.
    std::vector<std::uint8_t> buf;

    // Definitions.
    std::map<std::uint32_t, SounderInProgress> building;
    // Soft channel id to the registered sounder that holds it; pings find their sounder here.
    std::map<std::uint16_t, std::shared_ptr<Sounder>> channelOwner;
    std::map<std::uint16_t, SingleTargetParameter> waitingParameters;  // by parent soft channel
    // Ids already warned about, so each unknown channel or sub-channel is reported once per
    // stream.
    std::set<std::uint16_t> unknownChannels;
    std::set<std::uint16_t> unknownSubChannels;
    // Sounders removed from the definitions while the stream is open: their
    // tuples are ignored until another stream is opened.
    std::set<std::uint32_t> droppedSounders;
    std::set<std::uint16_t> droppedChannels;
    std::set<std::uint16_t> droppedSubChannels;
    // The definitions' removal count when last checked; forgetRemovedSounders acts only when it
    // has changed.
    std::uint64_t seenRemovals = 0;

    // Pings being gathered, by sounder id.
    std::map<std::uint32_t, PendingFan> pending;
    // Time of each (sounder id, ping number) read since the stream opened.
    std::map<std::pair<std::uint32_t, std::uint32_t>, HacTime> pingTimes;

    // Navigation.
    std::optional<NavPosition> position;
    // The position before the latest one.
    std::optional<NavPosition> previousPosition;
    std::optional<NavAttitude> attitude;
    std::optional<NavAttributes> attributes;
    // Sums of the legs between successive positions, in meters, since the stream opened.
    double cumulatedDistance = 0;
    double cumulatedNorth = 0;
    double cumulatedEast = 0;

    // The reader's counters; null in the probe and scan instances, so they count nothing.
    Counters* counters = nullptr;
    // Null when there is no output, as in the probe and scan instances.
    WriteAlgorithm* writer = nullptr;

    // Fans completed by the current chunk.
    std::vector<PingFan*> completed;
    // Fans to write once their targets, which follow their pings, are read.
    std::vector<std::uint64_t> pendingWrites;

    // Zeroing size and pos as well makes peek report the end for a closed file.
    void closeFile()
    {
        if (fp)
            std::fclose(fp);
        fp = nullptr;
        size = pos = 0;
    }

    // Forgets all that belongs to the stream. seenRemovals takes the current count, so only
    // removals made after this point drop sounders from it.
    void resetState()
    {
        closeFile();
        building.clear();
        channelOwner.clear();
        waitingParameters.clear();
        unknownChannels.clear();
        unknownSubChannels.clear();
        droppedSounders.clear();
        droppedChannels.clear();
        droppedSubChannels.clear();
        seenRemovals = objects.GetSounderDefinition()->GetRemovalCount();
        pending.clear();
        pingTimes.clear();
        pendingWrites.clear();
        position.reset();
        previousPosition.reset();
        attitude.reset();
        attributes.reset();
        cumulatedDistance = cumulatedNorth = cumulatedEast = 0;
        completed.clear();
    }

    // Opens the file at resolved (named shown in messages) and places pos
    // after the optional prefix; the error text when it cannot be read as
    // HAC (the caller logs it once its state is set).
    std::string openFile(const std::string& resolved, const std::string& shown)
    {
        closeFile();
        path = shown;
        damaged = 0;
        fp = std::fopen(resolved.c_str(), "rb");
        if (!fp)
            return "Could not open HAC file " + shown;
        std::error_code ec;
        size = fs::file_size(resolved, ec);
        // A size that cannot be read stays 0, so findSignature fails and the file is refused.
        if (ec)
            size = 0;
        std::uint64_t start = 0;
        if (!findSignature(start)) {
            closeFile();
            return "Not a HAC file (no signature tuple): " + shown;
        }
        pos = start;
        return std::string();
    }

    // False when the range ends past size, the seek fails or fewer bytes arrive; fseeko takes an
    // off_t offset rather than a long.
    bool readAt(std::uint64_t off, std::uint8_t* dst, std::size_t n)
    {
        if (off + n > size)
            return false;
        if (fseeko(fp, static_cast<off_t>(off), SEEK_SET) != 0)
            return false;
        return std::fread(dst, 1, n, fp) == n;
    }

    // The signature tuple opens the file, after a 4-byte prefix in some files.
    bool findSignature(std::uint64_t& start)
    {
        std::uint8_t h[10];
        // Tries offset 0, then 4; the type field, bytes 4 and 5 of a tuple, must be the
        // signature's.
        for (std::uint64_t off : {std::uint64_t(0), std::uint64_t(4)}) {
            if (readAt(off, h, 6) && u16(h, 4) == kSignature) {
                start = off;
                return true;
            }
        }
        return false;
    }

    // A tuple's type and total length: the size field plus 10 bytes, the 6-byte header and the
    // 4-byte backlink. Example: size field 20 gives total 30, so the next tuple starts 30 bytes
    // on.
    struct Header {
        std::uint16_t type = 0;
        std::uint64_t total = 0;
    };

    // Header of the tuple at pos. False at the end of the file; a tuple
    // running past the end ends the file with an error.
    bool peek(Header& h, bool logPastEnd)
    {
        // No file, or pos at or past size (also after an error moved it there), is the end.
        if (!fp || pos >= size)
            return false;
        std::uint8_t b[6];
        if (!readAt(pos, b, 6)) {
            if (logPastEnd) {
                // Located before pos moves to the end; later peeks on this file then return false.
                const std::string where = describe(path, pos, 0);
                pos = size;
                fail("Truncated HAC tuple header at the end of " + fs::path(path).filename().string() + " (" +
                     where + ")");
            }
            pos = size;
            return false;
        }
        h.type = u16(b, 4);
        h.total = static_cast<std::uint64_t>(u32(b, 0)) + 10;
        // pos moves to the end in both cases, so a bad size is met once and the reading of the
        // file stops there.
        if (pos + h.total > size) {
            const std::string where = describe(path, pos, h.type);
            pos = size;
            if (logPastEnd)
                fail("HAC tuple size runs past the end of the file: " + where);
            return false;
        }
        return true;
    }

    // Reads the tuple at pos into buf and advances; false when the tuple is
    // damaged (warned) and must not be decoded.
    bool load(const Header& h)
    {
        const std::uint64_t at = pos;
        // pos moves past the tuple first, so a damaged tuple is skipped and reading resumes at the
        // next one.
        pos += h.total;
        buf.resize(static_cast<std::size_t>(h.total));
        if (!readAt(at, buf.data(), buf.size())) {
            // A failed read ends the file.
            pos = size;
            fail("Could not read " + describe(path, at, h.type));
            return false;
        }
        const std::uint32_t sizeField = u32(buf.data(), 0);
        // The last 4 bytes must repeat the total length; tuples under 14 bytes are damaged too.
        if (h.total < 14 || u32(buf.data(), buf.size() - 4) != h.total) {
            damage("bad backlink in " + describe(path, at, h.type));
            return false;
        }
        // Decoders read fixed offsets of buf unchecked, so a tuple below its type's minimum is
        // skipped rather than decoded.
        if (sizeField < minimumSize(h.type)) {
            damage("size below the minimum in " + describe(path, at, h.type));
            return false;
        }
        return true;
    }

    // An error that ends the reading of a file. The fans completed before
    // it are written first: the error may not return. An error of the
    // output meanwhile is raised with it, the output's text first.
    void fail(const std::string& text)
    {
        std::string writerError;
        // Given a place for its error, the writer's failure joins this message instead of being
        // logged alone.
        writeCompleted(&writerError);
        HLog::Error(writerError.empty() ? text : writerError + "; " + text);
    }

    // Counts a damaged tuple in the totals and per file. The kMaxDamagedPerFile-th one ends the
    // file with an error in place of its warning; openFile resets the count, so the limit holds
    // per file.
    void damage(const std::string& what)
    {
        if (counters)
            ++counters->damaged;
        if (++damaged == kMaxDamagedPerFile) {
            pos = size;
            fail("Too many damaged tuples, rest of the file skipped: " + fs::path(path).filename().string());
            return;
        }
        HLog::Warning("Damaged HAC tuple: " + what);
    }

    // A HacTime from the 16-bit field at off and the 32-bit field after it, passed to HacTime in
    // the reverse order; by default at byte 6, just after the header.
    HacTime tupleTime(std::size_t off = 6) const
    {
        return HacTime(u32(buf.data(), off + 2), u16(buf.data(), off));
    }

    // ---- definitions

    void onSounder(bool generic)
    {
        const std::uint8_t* p = buf.data();
        auto s = std::make_shared<Sounder>();
        s->m_SounderId = u32(p, 8);
        s->m_hacSounderTuple = generic ? kGenericSounder : kEk60Sounder;
        // Sound velocity field in 0.1 units: 15000 gives 1500.
        s->m_soundVelocity = u16(p, 12) * 0.1;
        if (generic) {
            s->m_pingInterval = u16(p, 14) * 0.01;
            s->m_triggerMode = u16(p, 16);
        } else {
            s->m_triggerMode = u16(p, 14);
            s->m_pingInterval = u16(p, 16) * 0.01;
        }
        if (droppedSounders.count(s->m_SounderId))
            return;
        SounderInProgress b;
        b.sounder = s;
        b.declaredChannels = u16(p, 6);
        b.generic = generic;
        building[s->m_SounderId] = b;
        if (b.declaredChannels == 0)
            finishSounder(s->m_SounderId);
    }

    // Registers a completed sounder. Beam data indices run across transducers and channels in
    // order: two transducers with 1 and 3 channels get indices 0 to 3 and 4 beams per fan. An
    // equal definition already registered under the id is kept instead, so fans of a file read
    // again share it; either way each channel then maps to the kept sounder.
    void finishSounder(std::uint32_t id)
    {
        auto it = building.find(id);
        if (it == building.end())
            return;
        // Copied out before the erase invalidates the iterator; the copy's shared_ptr keeps the
        // sounder alive.
        SounderInProgress b = it->second;
        building.erase(it);
        Sounder& s = *b.sounder;
        std::uint32_t k = 0;
        for (unsigned t = 0; t < s.m_numberOfTransducer; ++t) {
            Transducer* tr = s.GetTransducer(t);
            for (unsigned c = 0; c < tr->m_numberOfSoftChannel; ++c)
                tr->getSoftChannelPolarX(c)->SetBeamDataIndex(k++);
        }
        s.m_nbBeamPerFan = k;
        // Multi-beam only for a generic sounder with more than one channel.
        s.m_isMultiBeam = b.generic && k > 1;
        auto existing = objects.GetSounderDefinition()->GetSharedSounderWithId(id);
        std::shared_ptr<Sounder> owner = b.sounder;
        if (existing && sameDefinition(*existing, s))
            owner = existing;
        else
            objects.GetSounderDefinition()->AddSounder(b.sounder);
        for (unsigned t = 0; t < owner->m_numberOfTransducer; ++t) {
            Transducer* tr = owner->GetTransducer(t);
            for (unsigned c = 0; c < tr->m_numberOfSoftChannel; ++c)
                channelOwner[tr->getSoftChannelPolarX(c)->m_softChannelId] = owner;
        }
    }

    // The record being built for the sounder a channel tuple names, or null. Channels arriving
    // after their sounder was registered, including those beyond its declared count, end up here
    // and are dropped; the warning is kept for channels that are neither known nor of a dropped
    // sounder.
    SounderInProgress* buildingFor(std::uint32_t docId, std::uint16_t channelId, std::uint16_t type)
    {
        auto it = building.find(docId);
        if (it != building.end())
            return &it->second;
        // A channel repeated after its sounder is complete (same file again)
        // is ignored, as are those of a dropped sounder.
        if (!channelOwner.count(channelId) && !droppedSounders.count(docId))
            HLog::Warning("HAC channel " + std::to_string(channelId) + " (tuple " + std::to_string(type) +
                          ") names unknown sounder " + std::to_string(docId));
        return nullptr;
    }

    // Hands the channel a single-target parameter that arrived before it, then forgets that
    // parameter.
    void attachWaitingParameter(SoftChannel& c)
    {
        auto it = waitingParameters.find(c.m_softChannelId);
        if (it != waitingParameters.end()) {
            c.SetSingleTargetParameter(it->second);
            waitingParameters.erase(it);
        }
    }

    void afterChannel(SounderInProgress& b)
    {
        ++b.channels;
        // Registered as soon as the declared count is reached; later channel tuples for it then
        // find no record.
        if (b.channels >= b.declaredChannels)
            finishSounder(b.sounder->m_SounderId);
    }

    // Decodes the other channel tuple: each adds a transducer of its own holding one soft channel,
    // the reference beam. Angle fields are in 0.0001 degree, so 15000 gives 1.5 degree or 0.02618
    // rad; the sample interval field is scaled by 1e-6.
    void onEk60Channel()
    {
        const std::uint8_t* p = buf.data();
        const std::uint16_t id = u16(p, 6);
        SounderInProgress* b = buildingFor(u32(p, 8), id, kEk60Channel);
        if (!b)
            return;
        Sounder& s = *b->sounder;
        auto t = std::make_unique<Transducer>();
        auto c = std::make_unique<SoftChannel>();
        c->m_softChannelId = id;
        text(p, 12, 48, c->m_channelName, kHacTextSize);
        text(p, 60, 30, t->m_transSoftVersion, kHacTextSize);
        text(p, 90, 30, t->m_transName, kHacTextSize);
        t->m_timeSampleInterval = u32(p, 120) * 1e-6;
        c->m_dataType = u16(p, 124);
        c->m_beamType = u16(p, 126);
        c->m_acousticFrequency = u32(p, 128);
        c->m_startFrequency = c->m_endFrequency = c->m_acousticFrequency;
        t->m_transDepthMeter = u32(p, 132) * 1e-4;
        c->m_startSample = u32(p, 136);
        t->m_platformId = u16(p, 140);
        t->m_transShape = u16(p, 142);
        t->m_transFaceAlongAngleOffsetRad = i32(p, 144) * 1e-4 * kDegToRad;
        t->m_transFaceAthwarAngleOffsetRad = i32(p, 148) * 1e-4 * kDegToRad;
        t->m_transRotationAngleRad = i32(p, 152) * 1e-4 * kDegToRad;
        c->m_mainBeamAlongSteeringAngleRad = i32(p, 156) * 1e-4 * kDegToRad;
        c->m_mainBeamAthwartSteeringAngleRad = i32(p, 160) * 1e-4 * kDegToRad;
        c->m_absorptionCoef = u32(p, 164) * 1e-4 / 1000.0;
        t->m_pulseDuration = u32(p, 168) * 1e-6;
        c->m_bandWidth = u32(p, 172);
        c->m_transmissionPower = u32(p, 176);
        t->m_transPower = c->m_transmissionPower;
        c->m_beamAlongAngleSensitivity = u32(p, 180) * 1e-4;
        c->m_beamAthwartAngleSensitivity = u32(p, 184) * 1e-4;
        c->m_beam3dBWidthAlongRad = u32(p, 188) * 1e-4 * kDegToRad;
        c->m_beam3dBWidthAthwartRad = u32(p, 192) * 1e-4 * kDegToRad;
        c->m_beamEquTwoWayAngle = i32(p, 196) * 1e-4;
        c->m_beamGain = u32(p, 200) * 1e-4;
        c->m_beamSACorrection = i32(p, 204) * 1e-4;
        c->m_bottomDetectionMinDepth = u32(p, 208) * 1e-4;
        c->m_bottomDetectionMaxDepth = u32(p, 212) * 1e-4;
        c->m_bottomDetectionMinLevel = i32(p, 216) * 1e-4;
        // Range per sample is half the distance sound travels in one interval, for the way out and
        // back: 1500 and an interval field of 100 give 0.075.
        t->m_beamsSamplesSpacing = s.m_soundVelocity * t->m_timeSampleInterval / 2.0;
        c->m_isReferenceBeam = true;
        attachWaitingParameter(*c);
        t->AddSoftChannel(std::move(c));
        s.AddTransducer(std::move(t));
        afterChannel(*b);
    }

    // Decodes a generic channel tuple. All channels of one sounder go to a single transducer,
    // built from the first channel's tuple; the transducer fields of later tuples are not read,
    // and that first channel is the reference beam.
    void onGenericChannel()
    {
        const std::uint8_t* p = buf.data();
        // The tuple length less its last 8 bytes; it bounds the channel name, which may stop short
        // of its 40 bytes or be absent.
        const std::size_t dataEnd = buf.size() - 8;
        const std::uint16_t id = u16(p, 6);
        SounderInProgress* b = buildingFor(u32(p, 8), id, kGenericChannel);
        if (!b)
            return;
        Sounder& s = *b->sounder;
        // The generic channels of a sounder are the beams of one transducer.
        Transducer* t = s.GetTransducer(0);
        const bool first = (t == nullptr);
        if (first) {
            auto nt = std::make_unique<Transducer>();
            const std::uint32_t rate = u32(p, 12);
            // A zero rate leaves the interval 0 rather than dividing by zero; otherwise 10000
            // gives 0.0001.
            nt->m_timeSampleInterval = rate ? 1.0 / rate : 0.0;
            nt->m_beamsSamplesSpacing = u32(p, 16) * 1e-6;
            nt->m_transDepthMeter = u32(p, 44) * 1e-4;
            nt->m_platformId = u16(p, 48);
            Platform pf;
            pf.along_ship_offset = i32(p, 52) * 1e-4;
            pf.athwart_ship_offset = i32(p, 56) * 1e-4;
            pf.depth_offset = i32(p, 60) * 1e-4;
            nt->SetPlatform(pf);
            nt->m_transFaceAlongAngleOffsetRad = i16(p, 64) * 0.01 * kDegToRad;
            nt->m_transFaceAthwarAngleOffsetRad = i16(p, 66) * 0.01 * kDegToRad;
            nt->m_transRotationAngleRad = i16(p, 68) * 0.01 * kDegToRad;
            nt->m_pulseDuration = u32(p, 76) * 1e-7;
            nt->m_pulseShape = u16(p, 80);
            nt->m_transShape = u16(p, 84);
            t = &s.AddTransducer(std::move(nt));
        }
        auto c = std::make_unique<SoftChannel>();
        c->m_softChannelId = id;
        c->m_acousticFrequency = u32(p, 20);
        c->m_startFrequency = c->m_endFrequency = c->m_acousticFrequency;
        c->m_groupId = u16(p, 24);
        c->m_dataType = u16(p, 26);
        c->m_mainBeamAlongSteeringAngleRad = i16(p, 70) * 0.01 * kDegToRad;
        c->m_mainBeamAthwartSteeringAngleRad = i16(p, 72) * 0.01 * kDegToRad;
        c->m_absorptionCoef = u16(p, 74) * 0.01 / 1000.0;
        c->m_bandWidth = u16(p, 82) * 10.0;
        c->m_beam3dBWidthAlongRad = u16(p, 86) * 0.1 * kDegToRad;
        c->m_beam3dBWidthAthwartRad = u16(p, 88) * 0.1 * kDegToRad;
        c->m_beamEquTwoWayAngle = i16(p, 90) * 0.01;
        c->m_bottomDetectionMinLevel = i16(p, 98);
        c->m_bottomDetectionMinDepth = u32(p, 100) * 0.01;
        c->m_bottomDetectionMaxDepth = u32(p, 104) * 0.01;
        c->m_isMultiBeam = true;
        c->m_isReferenceBeam = first;
        if (dataEnd >= 108)
            text(p, 108, std::min<std::size_t>(40, dataEnd - 108), c->m_channelName, kHacTextSize);
        attachWaitingParameter(*c);
        t->AddSoftChannel(std::move(c));
        afterChannel(*b);
    }

    // Looks in registered sounders first, then in those still being built, so a parameter can
    // attach to a channel whose sounder is incomplete.
    SoftChannel* findChannel(std::uint16_t id)
    {
        auto it = channelOwner.find(id);
        if (it != channelOwner.end())
            return it->second->FindSoftChannel(id);
        for (auto& kv : building)
            if (SoftChannel* c = kv.second.sounder->FindSoftChannel(id))
                return c;
        return nullptr;
    }

    // Decodes a single-target parameter and hands it to its parent soft channel, or keeps it by
    // parent id until that channel is defined; a later one for the same parent replaces the one
    // kept.
    void onSingleTargetParameter()
    {
        const std::uint8_t* p = buf.data();
        SingleTargetParameter st;
        st.m_startLogTime = tupleTime();
        st.m_parentSoftChannelId = u16(p, 12);
        st.m_splitBeamParameterChannelId = u16(p, 14);
        st.m_minimumValue = i16(p, 16) * 0.01;
        st.m_minimumEchoLength = u16(p, 18) * 0.01;
        st.m_maximumEchoLenght = u16(p, 20) * 0.01;
        st.m_maximumGainCompensation = u16(p, 22) * 0.01;
        st.m_maximumPhaseCompensation = u16(p, 24) * 0.01;
        if (SoftChannel* c = findChannel(st.m_parentSoftChannelId))
            c->SetSingleTargetParameter(st);
        else
            waitingParameters[st.m_parentSoftChannelId] = st;
    }

    // ---- navigation

    void onPosition()
    {
        const std::uint8_t* p = buf.data();
        NavPosition np;
        np.m_ObjectTime = tupleTime();
        np.m_gpsTime = u32(p, 12);
        np.m_positionningSystem = u16(p, 16);
        np.m_lattitudeDeg = i32(p, 20) * 1e-6;
        np.m_longitudeDeg = i32(p, 24) * 1e-6;
        // Each position after the first adds a leg in a flat approximation: north from the
        // latitude step, east from the longitude step shrunk by the cosine of the older latitude.
        // 0.001 degree of latitude gives about 111.2 m.
        if (position) {
            const double lat0 = position->m_lattitudeDeg * kDegToRad;
            const double north = (np.m_lattitudeDeg - position->m_lattitudeDeg) * kDegToRad * kEarthRadius;
            const double east =
                (np.m_longitudeDeg - position->m_longitudeDeg) * kDegToRad * kEarthRadius * std::cos(lat0);
            const double d = std::sqrt(north * north + east * east);
            cumulatedNorth += north;
            cumulatedEast += east;
            cumulatedDistance += d;
            // Ticks are scaled by 1e-4 for the interval; a zero or negative interval gives speed
            // 0.
            const double dt = static_cast<double>((np.m_ObjectTime - position->m_ObjectTime).m_timeElapse) * 1e-4;
            NavAttributes a;
            a.m_ObjectTime = np.m_ObjectTime;
            a.m_navigationSystem = np.m_positionningSystem;
            // Heading from north toward east, folded into 0 to 2 pi: a leg due west gives -pi/2,
            // stored as 3 pi/2.
            double heading = std::atan2(east, north);
            if (heading < 0)
                heading += 2 * kPi;
            a.m_headingRad = heading;
            a.m_speedMeter = dt > 0 ? d / dt : 0.0;
            // The derived heading and speed replace the attributes; the first position sets none.
            attributes = a;
        }
        previousPosition = position;
        position = np;
    }

    // Keeps only the latest attitude: angles in 0.1 degree converted to radians, heave in 0.01 m.
    void onAttitude()
    {
        const std::uint8_t* p = buf.data();
        NavAttitude a;
        a.m_ObjectTime = tupleTime();
        a.pitchRad = i16(p, 14) * 0.1 * kDegToRad;
        a.rollRad = i16(p, 16) * 0.1 * kDegToRad;
        a.sensorHeaveMeter = i16(p, 18) * 0.01;
        a.yawRad = i16(p, 20) * 0.1 * kDegToRad;
        attitude = a;
    }

    // ---- pings

    std::shared_ptr<Sounder> ownerOf(std::uint16_t channelId)
    {
        auto it = channelOwner.find(channelId);
        if (it != channelOwner.end())
            return it->second;
        // A sounder that declared more channels than it defined is completed
        // by its first ping.
        for (auto& kv : building) {
            if (kv.second.sounder->FindSoftChannel(channelId)) {
                const std::uint32_t id = kv.first;
                HLog::Warning("HAC sounder " + std::to_string(id) + " declares " +
                              std::to_string(kv.second.declaredChannels) + " channels but defines " +
                              std::to_string(kv.second.channels));
                // Registering the sounder maps its channels, so the lookup is made again.
                finishSounder(id);
                auto again = channelOwner.find(channelId);
                return again == channelOwner.end() ? nullptr : again->second;
            }
        }
        return nullptr;
    }

    // Adds one ping tuple to its sounder's pending fan. A different ping number, or a sounder
    // object that replaced the one the fan was started with, completes the pending fan first, so a
    // fan ends when the next ping begins.
    void onPing(std::uint16_t type, std::uint64_t at)
    {
        const std::uint8_t* p = buf.data();
        const HacTime time = tupleTime();
        const std::uint16_t channelId = u16(p, 12);
        const std::uint32_t pingNumber = u32(p, 16);
        const std::int32_t bottom = i32(p, 20);
        std::shared_ptr<Sounder> sounder = ownerOf(channelId);
        if (!sounder) {
            if (droppedChannels.count(channelId))
                return;
            if (unknownChannels.insert(channelId).second)
                HLog::Warning("HAC ping for unknown channel " + std::to_string(channelId) + " (" +
                              describe(path, at, type) + ")");
            return;
        }
        auto it = pending.find(sounder->m_SounderId);
        if (it != pending.end() && (it->second.pingNumber != pingNumber || it->second.sounder != sounder)) {
            // Out of the map first: a log callback that throws must not leave it to complete twice.
            PendingFan done = std::move(it->second);
            pending.erase(it);
            it = pending.end();
            completeFan(done);
        }
        if (it == pending.end()) {
            // Targets follow their ping: the same ping read again (after a
            // seek) drops those its earlier reading attached. A ping number
            // met again at another time (a restarted count) keeps them.
            // The tuple's own time: a time shift set in between changes nothing.
            auto [seenAt, first] = pingTimes.try_emplace({sounder->m_SounderId, pingNumber}, time);
            if (!first && seenAt->second == time)
                objects.GetPingFanContainer()->RemoveSingleTargets(sounder->m_SounderId, pingNumber);
            seenAt->second = time;
            // Navigation and cumulated values are taken now, at the ping's first tuple.
            PendingFan f;
            f.sounder = sounder;
            f.pingNumber = pingNumber;
            // The fan's time carries the sounder's time shift; pingTimes keeps the tuple's own.
            f.time = time + sounder->m_timeShift;
            f.position = position;
            f.attitude = attitude;
            f.attributes = attributes;
            f.cumulated[0] = cumulatedNorth;
            f.cumulated[1] = cumulatedEast;
            f.cumulated[2] = cumulatedDistance;
            it = pending.emplace(sounder->m_SounderId, std::move(f)).first;
        }
        // A second amplitude tuple for the same channel and ping replaces the first one's samples,
        // as the decoders clear them.
        ChannelPing& cp = it->second.channels[channelId];
        // An angle tuple sets the bottom only when no tuple has set it for this channel.
        if (type != kPingU16Angles || !cp.hasBottom) {
            cp.bottom = bottom;
            cp.hasBottom = true;
        }
        const std::size_t dataEnd = buf.size() - 8;
        // kPingC16 is the remaining case: dispatch routes only the three ping types here.
        if (type == kPingU16)
            decodeU16(cp, dataEnd, at);
        else if (type == kPingU16Angles)
            decodeAngles(cp, dataEnd, at, sounder->FindSoftChannel(channelId));
        else
            decodeC16(cp, dataEnd, at);
    }

    // Reads 4-byte (sample number, amplitude) pairs from byte 24. Numbers must rise strictly; the
    // first that does not is damage and ends the tuple, keeping the pairs before it. Example:
    // (3,-500) then (10,-400) gives two pairs and sampleCount 11, while 10 followed by 10 stops
    // after one.
    void decodeU16(ChannelPing& cp, std::size_t dataEnd, std::uint64_t at)
    {
        const std::uint8_t* p = buf.data();
        cp.samples.clear();
        cp.sampleCount = 0;
        long last = -1;
        for (std::size_t off = 24; off + 4 <= dataEnd; off += 4) {
            const std::uint16_t seq = u16(p, off);
            if (static_cast<long>(seq) <= last) {
                damage("sample numbers out of order in " + describe(path, at, kPingU16));
                break;
            }
            last = seq;
            cp.samples.emplace_back(seq, i16(p, off + 2));
            cp.sampleCount = static_cast<std::uint32_t>(seq) + 1;
        }
    }

    // Reads 6-byte (sample number, along, athwart) entries from byte 24, with the same
    // rising-number rule as decodeU16. A missing channel, or a sensitivity not above 0, uses 1.
    void decodeAngles(ChannelPing& cp, std::size_t dataEnd, std::uint64_t at, const SoftChannel* ch)
    {
        const std::uint8_t* p = buf.data();
        cp.angles.clear();
        cp.angleCount = 0;
        const double sAlong = (ch && ch->m_beamAlongAngleSensitivity > 0) ? ch->m_beamAlongAngleSensitivity : 1.0;
        const double sAthwart =
            (ch && ch->m_beamAthwartAngleSensitivity > 0) ? ch->m_beamAthwartAngleSensitivity : 1.0;
        long last = -1;
        for (std::size_t off = 24; off + 6 <= dataEnd; off += 6) {
            const std::uint16_t seq = u16(p, off);
            if (static_cast<long>(seq) <= last) {
                damage("sample numbers out of order in " + describe(path, at, kPingU16Angles));
                break;
            }
            last = seq;
            // Electrical angles in 0.1 degree to mechanical angles in 0.01 degree.
            const std::int16_t along = clampToInt16(i16(p, off + 2) * 0.1 / sAlong * 100.0);
            const std::int16_t athwart = clampToInt16(i16(p, off + 4) * 0.1 / sAthwart * 100.0);
            // Along goes in the high half: along -1 and athwart 25 give 0xFFFF0019.
            cp.angles.emplace_back(seq, (static_cast<std::uint32_t>(static_cast<std::uint16_t>(along)) << 16) |
                                            static_cast<std::uint16_t>(athwart));
            cp.angleCount = static_cast<std::uint32_t>(seq) + 1;
        }
    }

    // Reads a count at byte 24 and that many 16-bit entries from byte 28. An entry with the top
    // bit set is a run of its low 15 bits plus 1 below-threshold samples, only counted; any other
    // entry is one sample.
    void decodeC16(ChannelPing& cp, std::size_t dataEnd, std::uint64_t at)
    {
        const std::uint8_t* p = buf.data();
        cp.samples.clear();
        cp.sampleCount = 0;
        std::uint64_t count = u32(p, 24);
        // (dataEnd - 28) / 2 entries fit, none when dataEnd is 28 or less; a larger count is
        // damage and is clipped.
        const std::uint64_t room = dataEnd > 28 ? (dataEnd - 28) / 2 : 0;
        if (count > room) {
            damage("sample count beyond the tuple in " + describe(path, at, kPingC16));
            count = room;
        }
        for (std::uint64_t k = 0; k < count; ++k) {
            const std::uint16_t e = u16(p, static_cast<std::size_t>(28 + 2 * k));
            std::size_t n = 1;
            std::int16_t v;
            if (e & 0x8000) {
                n = static_cast<std::size_t>(e & 0x7FFF) + 1;
                v = kBelowThresholdAmplitude;
            } else {
                // 15-bit two's complement value.
                int x = e & 0x7FFF;
                // 0x4000 is the sign bit: 0x7FFF gives -1 and 0x0100 gives 256, while 0x8004 above
                // is a run of 5.
                if (x & 0x4000)
                    x -= 0x8000;
                v = static_cast<std::int16_t>(x);
            }
            // Past kMaxSamplesPerPing the ping is clipped at the limit and the rest of the tuple
            // is ignored.
            if (cp.sampleCount + n > kMaxSamplesPerPing) {
                damage("sample run overflows the ping in " + describe(path, at, kPingC16));
                cp.sampleCount = static_cast<std::uint32_t>(kMaxSamplesPerPing);
                break;
            }
            // A literal below-threshold value is not stored either.
            if (v != kBelowThresholdAmplitude)
                cp.samples.emplace_back(cp.sampleCount, v);
            cp.sampleCount += static_cast<std::uint32_t>(n);
        }
    }

    // Turns a complete ping into a fan. Everything the fan holds counts
    // against the kernel's memory limit: grids are cut to the room the fans
    // held leave, and a fan whose beam data does not fit is dropped. Only
    // transducers and beams with data in the ping get memory and beam data.
    void completeFan(PendingFan& f)
    {
        Sounder& s = *f.sounder;
        PingFanContainer& fans = *objects.GetPingFanContainer();
        const std::uint64_t limit = fans.GetMemoryLimit();
        const std::uint64_t held = fans.GetHeldBytes();
        const std::string what = "HAC ping " + std::to_string(f.pingNumber) + " of sounder " +
                                 std::to_string(s.m_SounderId);
        const std::string full = ": the ping fans held fill the kernel's memory";
        // held >= limit is tested first so that limit - held cannot wrap below zero.
        if (held >= limit || PingFan::BaseByteCount(f.channels.size()) > limit - held) {
            HLog::Warning(what + " dropped" + full);
            return;
        }
        auto fan = std::make_unique<PingFan>(f.sounder, s.m_nbBeamPerFan);
        fan->m_ObjectTime = f.time;
        fan->m_pingHacId = f.pingNumber;
        fan->m_cumulatedNav[0] = f.cumulated[0];
        fan->m_cumulatedNav[1] = f.cumulated[1];
        fan->m_cumulatedNav[2] = 0;
        fan->m_cumulatedDistance = f.cumulated[2];
        if (f.position)
            fan->SetNavigationPosition(*f.position);
        if (f.attitude)
            fan->SetNavigationAttitude(*f.attitude);
        if (f.attributes)
            fan->SetNavigationAttribute(*f.attributes);
        // Warnings wait until the fan is added: a log callback may not return.
        std::vector<std::string> warnings;
        // Beam data first: it is the fan's fixed part, checked above; the
        // grids then share what is left.
        struct GridNeed {
            unsigned transducer;
            // Most samples over the transducer's beams with data, amplitude or angle.
            std::size_t samples;
            // Whether any beam has angles, so the grid gets a phase part.
            bool angles;
        };
        std::vector<GridNeed> grids;
        // k follows finishSounder's beam data order and counts beams without data too, so each
        // BeamDataObject lands at its channel's index.
        std::uint32_t k = 0;
        for (unsigned t = 0; t < s.m_numberOfTransducer; ++t) {
            Transducer* tr = s.GetTransducer(t);
            if (!tr)
                continue;
            GridNeed need{t, 0, false};
            bool withData = false;
            for (unsigned c = 0; c < tr->m_numberOfSoftChannel; ++c, ++k) {
                SoftChannel* ch = tr->getSoftChannelPolarX(c);
                auto it = ch ? f.channels.find(ch->m_softChannelId) : f.channels.end();
                if (it == f.channels.end())
                    continue;
                const ChannelPing& cp = it->second;
                withData = true;
                need.samples = std::max<std::size_t>({need.samples, cp.sampleCount, cp.angleCount});
                need.angles = need.angles || cp.angleCount > 0;
                BeamDataObject& bd = fan->AddBeamData(k);
                bd.m_hacChannelId = ch->m_softChannelId;
                bd.m_sampleCount = std::max(cp.sampleCount, cp.angleCount);
                // A bottom counts only when a tuple set it, it is not negative and it is not the
                // not-found value.
                bd.m_bottomWasFound = cp.hasBottom && cp.bottom >= 0 && cp.bottom != kBottomNotFound;
                bd.m_bottomRange = bd.m_bottomWasFound ? cp.bottom : kBottomNotFound;
            }
            if (withData)
                grids.push_back(need);
        }
        for (const GridNeed& need : grids) {
            Transducer* tr = s.GetTransducer(need.transducer);
            const std::size_t beams = tr->m_numberOfSoftChannel;
            std::size_t gridSamples = need.samples;
            // Caps beams x samples at kMaxGridElements: with 16 beams, 1048576 samples per beam.
            if (gridSamples > kMaxGridElements / beams) {
                gridSamples = kMaxGridElements / beams;
                warnings.push_back(what + " cut to " + std::to_string(gridSamples) + " samples per beam");
            }
            // What the limit leaves after the fans held, this fan as counted so far and the memory
            // set's entry.
            const std::uint64_t used = held + fan->GetByteCount() + MemorySet::EntryBytes();
            const std::uint64_t room = used < limit ? limit - used : 0;
            const std::uint64_t perSample =
                static_cast<std::uint64_t>(beams) * MemoryStruct::ElementBytes(need.angles, false);
            // Example: with room 1000000 bytes and 10 beams, an element of 4 bytes would allow at
            // most 25000 samples per beam.
            if (gridSamples > room / perSample) {
                gridSamples = static_cast<std::size_t>(room / perSample);
                warnings.push_back(what + " cut to " + std::to_string(gridSamples) + " samples per beam" + full);
            }
            // With no room at all the grid is left out, yet the fan and its beam data are kept.
            if (used > limit)
                continue;
            auto mem = std::make_unique<MemoryStruct>(beams, gridSamples, need.angles, false);
            for (unsigned c = 0; c < beams; ++c) {
                SoftChannel* ch = tr->getSoftChannelPolarX(c);
                auto it = ch ? f.channels.find(ch->m_softChannelId) : f.channels.end();
                if (it == f.channels.end())
                    continue;
                // Samples past a cut grid are dropped.
                for (const auto& [index, value] : it->second.samples)
                    if (index < gridSamples)
                        mem->GetAmplitude()->at(c, index) = value;
                if (mem->GetPhase())
                    for (const auto& [index, value] : it->second.angles)
                        if (index < gridSamples)
                            mem->GetPhase()->at(c, index) = value;
            }
            fan->GetMemorySet()->Add(need.transducer, std::move(mem));
        }
        // Ids go only to fans that are kept, in completion order.
        fan->m_pingId = fans.NextPingId();
        fan->SetMaxRangeFromBottoms();
        fan->ComputeMatrix();
        PingFan& added = fans.AddFan(std::move(fan));
        completed.push_back(&added);
        if (counters)
            ++counters->fans;
        // Writing waits for writeCompleted, since the fan's single targets follow its pings in the
        // file.
        if (writer && writer->getEnable())
            pendingWrites.push_back(added.m_pingId);
        for (const std::string& w : warnings)
            HLog::Warning(w);
    }

    // Forgets the sounders that were removed from the definitions since the
    // last look: their channels, their pings being gathered, and any later
    // definition or tuple of theirs until another stream is opened.
    void forgetRemovedSounders()
    {
        CurrentSounderDefinition& defs = *objects.GetSounderDefinition();
        if (defs.GetRemovalCount() == seenRemovals)
            return;
        seenRemovals = defs.GetRemovalCount();
        std::set<const Sounder*> defined;
        for (unsigned int i = 0; i < defs.GetNbSounder(); ++i)
            defined.insert(defs.GetSounder(i));
        for (auto it = channelOwner.begin(); it != channelOwner.end();) {
            // Channels of a sounder still defined stay as they are.
            if (defined.count(it->second.get())) {
                ++it;
                continue;
            }
            const std::uint32_t id = it->second->m_SounderId;
            std::shared_ptr<Sounder> current = defs.GetSharedSounderWithId(id);
            // The same id redefined with this channel: the channel moves to the new definition.
            if (current && current->FindSoftChannel(it->first)) {
                it->second = current;
                ++it;
                continue;
            }
            // The id itself is dropped only when no sounder of that id is defined.
            if (!current)
                droppedSounders.insert(id);
            droppedChannels.insert(it->first);
            // Its split-beam sub-channel is dropped too, so that sub-channel's targets are ignored
            // without a warning.
            if (SoftChannel* ch = it->second->FindSoftChannel(it->first))
                if (const SingleTargetParameter* st = ch->GetSingleTargetParameter())
                    droppedSubChannels.insert(st->m_splitBeamParameterChannelId);
            it = channelOwner.erase(it);
        }
        // Fans being gathered for sounders no longer defined are discarded, not completed.
        for (auto it = pending.begin(); it != pending.end();) {
            if (!defined.count(it->second.sounder.get()))
                it = pending.erase(it);
            else
                ++it;
        }
        // Sounders still being built under a dropped id are discarded too.
        for (std::uint32_t id : droppedSounders)
            building.erase(id);
    }

    // Completes every pending fan, at the end of a file. pending is emptied before any completion,
    // so a log callback that does not return leaves none to complete twice.
    void flushPending()
    {
        std::map<std::uint32_t, PendingFan> done;
        done.swap(pending);
        for (auto& kv : done)
            completeFan(kv.second);
    }

    // Writes the fans completed so far; their targets have been read by now.
    // With heldError, an error of the output is put there instead of logged.
    void writeCompleted(std::string* heldError = nullptr)
    {
        // The ids are taken out first, so a write that does not return cannot repeat them; fans no
        // longer in the container are skipped.
        if (!writer || pendingWrites.empty())
            return;
        std::vector<std::uint64_t> ids;
        ids.swap(pendingWrites);
        PingFanContainer& fans = *objects.GetPingFanContainer();
        for (std::uint64_t id : ids)
            if (PingFan* f = fans.GetPingFanWithId(id))
                writer->WritePingFan(*f, fans, heldError);
    }

    // Adds a group of single targets to the container's record for one ping. The parent field
    // names a split-beam sub-channel, which the object manager maps to its sounder, and the ping
    // number is at byte 16. Unknown sub-channels are warned about once, dropped ones never.
    void onSingleTarget(std::uint64_t at)
    {
        const std::uint8_t* p = buf.data();
        const std::size_t dataEnd = buf.size() - 8;
        const std::uint16_t parent = u16(p, 12);
        SplitBeamPair pair;
        if (!objects.GetChannelParentSplitBeam(parent, pair)) {
            if (!droppedSubChannels.count(parent) && unknownSubChannels.insert(parent).second)
                HLog::Warning("HAC single targets for unknown split-beam sub-channel " + std::to_string(parent) +
                              " (" + describe(path, at, kSingleTarget) + ")");
            return;
        }
        PingFanSingleTarget& fanTargets =
            objects.GetPingFanContainer()->SingleTargetsFor(pair.m_sounderId, u32(p, 16));
        fanTargets.m_ObjectTime = tupleTime();
        SingleTargetDataObject& g = fanTargets.AddGroup();
        g.m_parentSTId = parent;
        g.m_selectStartRange = u32(p, 20) * 1e-4;
        g.m_selectEndRange = u32(p, 24) * 1e-4;
        g.m_detectedBottom = i32(p, 28) * 1e-4;
        // Targets are 12-byte records from byte 36; a count beyond the tuple is damage and is
        // clipped to the records that fit.
        std::uint64_t n = u32(p, 32);
        const std::uint64_t room = (dataEnd - 36) / 12;
        if (n > room) {
            damage("target count beyond the tuple in " + describe(path, at, kSingleTarget));
            n = room;
        }
        for (std::uint64_t j = 0; j < n; ++j) {
            const std::size_t off = static_cast<std::size_t>(36 + 12 * j);
            SingleTargetData t;
            // Range scaled by 0.0001, TS values by 0.01, angles from 0.01 degree to radians.
            t.m_targetRange = i32(p, off) * 1e-4;
            t.m_compensatedTS = i16(p, off + 4) * 0.01;
            t.m_unCompensatedTS = i16(p, off + 6) * 0.01;
            t.m_AlongShipAngleRad = i16(p, off + 8) * 0.01 * kDegToRad;
            t.m_AthwartShipAngleRad = i16(p, off + 10) * 0.01 * kDegToRad;
            g.AddTarget(t);
            if (counters)
                ++counters->targets;
        }
    }

    // Decodes the tuple in buf. Ping data and targets are skipped while
    // replaying a file up to a seek point.
    void dispatch(std::uint16_t type, std::uint64_t at, bool withData)
    {
        // Every tuple reaching here is counted, skipped ones too; ping and target tuples are
        // counted again by kind only when decoded.
        if (counters)
            ++counters->tuples;
        switch (type) {
        case kSignature: break;
        // An end-of-file tuple ends the file even if bytes follow it.
        case kEndOfFile: pos = size; break;
        case kPosition: onPosition(); break;
        case kAttitude: onAttitude(); break;
        case kEk60Sounder: onSounder(false); break;
        case kGenericSounder: onSounder(true); break;
        case kEk60Channel: onEk60Channel(); break;
        case kGenericChannel: onGenericChannel(); break;
        case kSingleTargetParameter: onSingleTargetParameter(); break;
        case kPingU16:
        case kPingU16Angles:
        case kPingC16:
            if (withData) {
                if (counters)
                    ++counters->pingTuples;
                onPing(type, at);
            }
            break;
        case kSingleTarget:
            if (withData) {
                if (counters)
                    ++counters->targetTuples;
                onSingleTarget(at);
            }
            break;
        // Unknown types are only counted.
        default:
            if (counters)
                ++counters->skipped;
            break;
        }
    }
};

// writer may be null; the counters the reader owns are shared with its Impl.
HacReader::HacReader(HacObjectMgr& objects, WriteAlgorithm* writer)
    : m_impl(std::make_unique<Impl>(objects)), m_objects(objects)
{
    m_impl->counters = &m_counters;
    m_impl->writer = writer;
}

HacReader::~HacReader() = default;

// Ends the stream and forgets its files, index, run and counters; the objects read stay in the
// object manager, which Open clears.
void HacReader::Close()
{
    m_impl->resetState();
    m_open = false;
    m_files.clear();
    m_shownFiles.clear();
    m_fileIndex = 0;
    m_index.clear();
    m_run = PlvFileRun();
    m_counters = Counters();
}

bool HacReader::Open(const std::string& source)
{
    // The new source is listed and checked before anything is dropped: a
    // source that cannot be read leaves the run, its position, the objects
    // read and the output as they were.
    //
    // The source names what it names now, from the current folder: its
    // files are opened later through that resolved path, whatever folder is
    // current then; the text is what is shown.
    std::error_code ec;
    // A path that cannot be made absolute is used as given.
    fs::path resolvedSource = fs::absolute(source, ec);
    if (ec)
        resolvedSource = source;
    struct Listed {
        std::string name, resolved, shown;
    };
    std::vector<Listed> listed;
    if (fs::is_directory(resolvedSource, ec)) {
        // error_code forms only: a folder that cannot be listed is a kernel
        // error, never an exception through the caller.
        fs::directory_iterator it(resolvedSource, ec);
        for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            std::string ext = it->path().extension().string();
            // The extension is compared in lower case, so .HAC matches too.
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            std::error_code fec;
            if (ext == ".hac" && it->is_regular_file(fec)) {
                const fs::path name = it->path().filename();
                // Opened by the resolved path, shown as the source as given joined with the file
                // name.
                listed.push_back({name.string(), it->path().string(), (fs::path(source) / name).string()});
            }
        }
        if (ec) {
            HLog::Error("Could not list HAC folder " + source + ": " + ec.message());
            return false;
        }
        // Files are read in file-name order.
        std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
        if (listed.empty()) {
            HLog::Error("No HAC file in folder " + source);
            return false;
        }
    } else if (fs::is_regular_file(resolvedSource, ec)) {
        listed.push_back({fs::path(source).filename().string(), resolvedSource.string(), source});
    } else {
        HLog::Error("HAC source not found: " + source);
        return false;
    }
    std::vector<std::string> files, shown, names;
    for (const Listed& l : listed) {
        files.push_back(l.resolved);
        shown.push_back(l.shown);
        names.push_back(l.name);
    }
    // A file the output is writing is ended first, so that it is read whole.
    const bool outputClosed = m_impl->writer && m_impl->writer->CloseFileOf(files);
    // At least one file must open with the signature. The check opens the
    // files on its own: the reader's own file stays open.
    std::vector<std::string> errors;
    // The first file that opens clears the errors of those before it; only when none opens are all
    // the errors logged.
    for (std::size_t i = 0; i < files.size(); ++i) {
        Impl probe(m_objects);
        std::string error = probe.openFile(files[i], shown[i]);
        if (error.empty()) {
            errors.clear();
            break;
        }
        errors.push_back(std::move(error));
    }
    if (!errors.empty()) {
        for (const auto& e : errors)
            HLog::Error(e);
        return false;
    }

    // From here the source is accepted: the old stream and all objects read are dropped.
    Close();
    m_objects.Clear();
    m_source = source;
    m_run.SetSourceName(source.c_str());
    m_files = files;
    m_shownFiles = shown;
    m_run.SetFiles(names);
    if (m_impl->writer) {
        m_impl->writer->SetFilesRead(m_files);
        // The writer is told to refuse its output path when it had one of these files open.
        if (outputClosed)
            m_impl->writer->RefuseRun(m_impl->writer->GetFilePath());
    }
    m_open = true;

    // One pass over the tuple headers indexes every ping for seek and limits.
    Impl scan(m_objects);
    std::uint8_t head[20];
    // The scan reads only headers: backlinks are not checked, and each file's scan stops at the
    // end-of-file tuple, at a tuple running past the end or at a failed read. Files that fail to
    // open or have no signature add no entries.
    for (std::uint32_t fi = 0; fi < m_files.size(); ++fi) {
        scan.path = m_files[fi];
        scan.fp = std::fopen(scan.path.c_str(), "rb");
        if (!scan.fp)
            continue;
        scan.size = fs::file_size(scan.path, ec);
        if (ec)
            scan.size = 0;
        std::uint64_t start = 0;
        if (!scan.findSignature(start)) {
            scan.closeFile();
            continue;
        }
        for (std::uint64_t off = start; off + 6 <= scan.size;) {
            if (!scan.readAt(off, head, 6))
                break;
            const std::uint16_t type = u16(head, 4);
            const std::uint64_t total = static_cast<std::uint64_t>(u32(head, 0)) + 10;
            if (off + total > scan.size || type == kEndOfFile)
                break;
            // A ping of at least 28 bytes indexes its file, offset, time (byte 6), ping number
            // (byte 16) and channel (byte 12), the fields onPing reads.
            if (isPing(type) && total >= 20 + 8 && scan.readAt(off, head, 20))
                m_index.push_back({fi, off, HacTime(u32(head, 8), u16(head, 6)), u32(head, 16), u16(head, 12)});
            off += total;
        }
        scan.closeFile();
    }
    // Limits come from the first and last entries in file-then-offset order, not from the earliest
    // and latest times.
    if (!m_index.empty())
        m_run.SetLimits(true, m_index.front().time, m_index.front().pingNumber, m_index.back().time,
                        m_index.back().pingNumber);

    // Files that cannot be opened or are not HAC are reported when reached.
    m_fileIndex = 0;
    // Files it cannot open are logged as errors, but Open still succeeds, since one file passed
    // the check.
    OpenReadableFile();
    return true;
}

// Opens the file at m_fileIndex, or the next one that can be read, logging each one passed over;
// false when none is left.
bool HacReader::OpenReadableFile()
{
    while (m_fileIndex < m_files.size()) {
        const std::string error = m_impl->openFile(m_files[m_fileIndex], m_shownFiles[m_fileIndex]);
        if (error.empty())
            return true;
        // Past the bad file before logging: the log may not return.
        ++m_fileIndex;
        // fail also writes the fans completed so far.
        m_impl->fail(error);
    }
    return false;
}

// m_fileIndex runs one past the last file at the end, so it is clamped: with 3 files, 3 reports 2.
std::uint32_t HacReader::GetCurrentFileIndex() const
{
    if (m_files.empty())
        return 0;
    return static_cast<std::uint32_t>(std::min(m_fileIndex, m_files.size() - 1));
}

// Reads definition and navigation tuples of the current file until the first ping or target tuple,
// leaving pos on it for ReadChunk, or until the file ends. Removed sounders are forgotten first,
// so none of their tuples is taken again.
void HacReader::ReadConfig()
{
    Impl& im = *m_impl;
    im.forgetRemovedSounders();
    while (m_fileIndex < m_files.size()) {
        if (!im.fp) {
            if (!OpenReadableFile())
                return;
            continue;
        }
        Impl::Header h;
        if (!im.peek(h, true)) {
            // End of this file: later files hold their own definitions.
            return;
        }
        if (isPing(h.type) || h.type == kSingleTarget)
            return;
        const std::uint64_t at = im.pos;
        if (im.load(h))
            im.dispatch(h.type, at, true);
    }
}

// Reads tuples until the chunk is full: prm's fan count (0 counts as 1), or, with
// m_chunkUseTimeStamp, a span of m_chunkTimeStamp x 10000 ticks from the first fan counted, so 2
// gives 20000. With m_chunkSounderId set, only that sounder's fans count. Returns all fans
// completed, counted or not, after writing those queued for the output.
std::uint64_t HacReader::ReadChunk(const ReaderParameter& prm)
{
    Impl& im = *m_impl;
    im.forgetRemovedSounders();
    im.completed.clear();
    std::uint64_t counted = 0;
    std::optional<HacTime> chunkStart;
    const std::uint32_t wanted = prm.m_chunkNumberOfPingFan ? prm.m_chunkNumberOfPingFan : 1;
    std::size_t seen = 0;
    // seen keeps each completed fan from being counted twice across checks.
    auto chunkDone = [&]() {
        for (; seen < im.completed.size(); ++seen) {
            PingFan* f = im.completed[seen];
            if (prm.m_chunkSounderId && f->GetSounder()->m_SounderId != prm.m_chunkSounderId)
                continue;
            ++counted;
            if (!chunkStart)
                chunkStart = f->m_ObjectTime;
            if (prm.m_chunkUseTimeStamp) {
                if ((f->m_ObjectTime - *chunkStart).m_timeElapse >=
                    static_cast<std::int64_t>(prm.m_chunkTimeStamp) * 10000)
                    return true;
            } else if (counted >= wanted) {
                return true;
            }
        }
        return false;
    };
    // A fan completes when its sounder's next ping begins, so the chunk usually ends on the tuple
    // that starts a new ping, already gathered into pending.
    while (m_fileIndex < m_files.size()) {
        if (!im.fp) {
            if (!OpenReadableFile())
                break;
            continue;
        }
        Impl::Header h;
        if (!im.peek(h, true)) {
            // End of a file: its pings are complete.
            im.flushPending();
            im.closeFile();
            ++m_fileIndex;
            if (chunkDone())
                break;
            continue;
        }
        const std::uint64_t at = im.pos;
        if (im.load(h))
            im.dispatch(h.type, at, true);
        if (chunkDone())
            break;
    }
    // Completed fans are written after the last tuple read, so targets that followed their pings
    // in this chunk are in place.
    im.writeCompleted();
    return im.completed.size();
}

// The time shift, in ticks, of the last defined sounder holding the channel; 0 when none does.
std::int64_t HacReader::channelTimeShift(std::uint16_t channel)
{
    // The latest definition that holds the channel, as the reader would take it.
    CurrentSounderDefinition& defs = *m_objects.GetSounderDefinition();
    for (unsigned int i = defs.GetNbSounder(); i-- > 0;) {
        Sounder* s = defs.GetSounder(i);
        if (s && s->FindSoftChannel(channel))
            return s->m_timeShift.m_timeElapse;
    }
    return 0;
}

// Moves reading to an indexed ping. By ping number it takes the first entry with that number in
// any sounder. By time it takes the earliest entry whose shifted time is at or after the target,
// with ties going to the entry first in the index. Fans being gathered are discarded, not
// completed.
bool HacReader::GoTo(const GoToTarget& target)
{
    const PingEntry* found = nullptr;
    if (target.m_byPingId) {
        for (const PingEntry& e : m_index) {
            if (e.pingNumber == target.m_pingId) {
                found = &e;
                break;
            }
        }
    } else {
        // Fan times include their sounder's time shift, the index holds the
        // tuples' times: compare as the fans show them.
        std::map<std::uint16_t, std::int64_t> shiftOfChannel;
        std::int64_t best = 0;
        for (const PingEntry& e : m_index) {
            // Each channel's shift is looked up once.
            auto [it, added] = shiftOfChannel.try_emplace(e.channel, 0);
            if (added)
                it->second = channelTimeShift(e.channel);
            const std::int64_t at = (e.time + TimeElapse(it->second)).Ticks();  // as the reader times the fan
            if (at >= target.m_time.Ticks() && (!found || at < best)) {
                found = &e;
                best = at;
            }
        }
    }
    if (!found) {
        HLog::Warning("No ping at or after the seek target");
        return false;
    }
    const PingEntry entry = *found;
    Impl& im = *m_impl;
    im.pending.clear();
    im.forgetRemovedSounders();
    m_fileIndex = entry.file;
    // Opening resets the damaged count and puts pos back after the signature.
    const std::string error = im.openFile(m_files[m_fileIndex], m_shownFiles[m_fileIndex]);
    if (!error.empty()) {
        HLog::Error(error);
        return false;
    }
    // Replay the definitions and navigation that precede the ping.
    while (im.pos < entry.offset) {
        Impl::Header h;
        // A tuple running past the end before the ping ends the seek with an error.
        if (!im.peek(h, true))
            return false;
        const std::uint64_t at = im.pos;
        // Replays with data off: definitions and navigation are decoded again, and pings and
        // targets are passed over.
        if (im.load(h))
            im.dispatch(h.type, at, false);
    }
    im.pos = entry.offset;
    return true;
}
