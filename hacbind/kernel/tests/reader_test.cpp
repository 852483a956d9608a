// The HAC reader over fixture files built from the tuple tables, and over
// the real EK60 sample when it is present.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "KernelTestSupport.h"
#include "samples.h"

using namespace kerneltest;
using namespace hacfixture;

namespace {

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with its own log record; the damaged-file, output and folder tests
        // compare the whole record, so nothing from an earlier test may remain in it.
        recordLog();
        // A chunk of 100 fans is larger than every fixture here, so one chunk reads a whole
        // fixture unless a test sets a smaller size. MultibeamSounderFromGenericTuples' sister
        // test relies on this when the first chunk count equals kMultibeamPings.
        setChunk(100);
    }
    // Clears all three log callbacks with the comma operator. Several tests install an error
    // callback that throws, and it must not fire in a later test.
    void TearDown() override { HLog::setCBText(nullptr), HLog::setCBWarning(nullptr), HLog::setCBError(nullptr); }
};

TEST_F(ReaderTest, MultibeamSounderFromGenericTuples)
{
    open(fixture("multibeam.hac"));
    // Reads only the sounder definitions. The ping tuples stay unread, as the fan count checked at
    // the end shows.
    ReaderCtrl::getInstance()->ReadSounderConfig();
    ASSERT_EQ(sounders().GetNbSounder(), 1u);
    Sounder* s = sounders().GetSounderWithId(kMultibeamSounderId);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_numberOfTransducer, 1u);
    EXPECT_EQ(s->m_nbBeamPerFan, static_cast<std::uint32_t>(kMultibeamChannels));
    EXPECT_TRUE(s->m_isMultiBeam);
    EXPECT_DOUBLE_EQ(s->m_soundVelocity, 1500.0);
    Transducer* t = s->GetTransducer(0);
    ASSERT_NE(t, nullptr);
    // The sample spacing comes from the generic sounder tuple of the fixture. The test compares it
    // to 1e-12 rather than exactly because it is a derived double.
    EXPECT_NEAR(t->m_beamsSamplesSpacing, 0.075, 1e-12);
    EXPECT_NEAR(t->m_transDepthMeter, 2.5, 1e-12);
    ASSERT_NE(t->GetPlatform(), nullptr);
    // The four athwart steering angles are in degrees. Beam c is expected at steering[c] converted
    // to radians, so the beams keep the order of their channel ids.
    const double steering[] = {-45, -15, 15, 45};
    for (unsigned c = 0; c < 4; ++c) {
        SoftChannel* ch = t->getSoftChannelPolarX(c);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->m_softChannelId, kMultibeamFirstChannel + c);
        // The beam data index equals the position among the polar channels. BeamDataObject lookups
        // in C16PingsBecomeFansWithPolarMemory use this index.
        EXPECT_EQ(ch->GetBeamDataIndex(), c);
        EXPECT_NEAR(ch->m_mainBeamAthwartSteeringAngleRad, steering[c] * M_PI / 180, 1e-12);
        EXPECT_EQ(ch->GetSingleTargetParameter(), nullptr);
    }
    // Only four channels exist, so asking for a fifth polar channel yields nullptr rather than a
    // bad pointer.
    EXPECT_EQ(t->getSoftChannelPolarX(4), nullptr);
    // A channel id of this transducer maps back to the same transducer object, not to a copy.
    EXPECT_EQ(s->GetTransducerOfChannel(13), t);
    EXPECT_EQ(fans().GetNbFan(), 0u) << "the configuration read keeps the pings for the chunks";
    EXPECT_TRUE(log().warnings.empty());
}

TEST_F(ReaderTest, C16PingsBecomeFansWithPolarMemory)
{
    open(fixture("multibeam.hac"));
    // readAll returns the number of fans produced by each chunk, in reading order.
    const auto chunks = readAll();
    ASSERT_EQ(fans().GetNbFan(), static_cast<std::uint64_t>(kMultibeamPings));
    EXPECT_EQ(chunks.front(), static_cast<std::uint64_t>(kMultibeamPings));
    for (int p = 0; p < kMultibeamPings; ++p) {
        PingFan* f = fanAt(p);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->m_pingId, static_cast<std::uint64_t>(p + 1));
        EXPECT_EQ(f->m_pingHacId, static_cast<std::uint32_t>(p + 1));
        // Each ping is expected one second after the previous one, starting at kBaseSeconds + 1,
        // with the same sub-second part of 2500.
        EXPECT_EQ(f->m_ObjectTime, HacTime(kBaseSeconds + p + 1, 2500));
        MemoryStruct* m = f->GetMemorySet()->GetMemoryStruct(0);
        ASSERT_NE(m, nullptr);
        // Only one memory struct, for the single transducer, is built per fan.
        EXPECT_EQ(f->GetMemorySet()->GetMemoryStruct(1), nullptr);
        // The grid is beams by samples: 4 beams as the outer count, 8 samples as the inner count.
        // Phase and overlap grids are absent because these tuples carry amplitudes only.
        ASSERT_EQ(m->GetAmplitude()->GetOuterCount(), 4u);
        ASSERT_EQ(m->GetAmplitude()->GetInnerCount(), 8u);
        EXPECT_EQ(m->GetPhase(), nullptr);
        EXPECT_EQ(m->GetOverlap(), nullptr);
        for (unsigned c = 0; c < 4; ++c) {
            // Expected samples for beam c: a first value of -3000 - 100c, then five samples filled
            // with -32768 (the int16 minimum), -200, and 300 + ping number. For ping 1 on beam 2
            // that gives -3200, five -32768, -200, 301.
            const std::vector<std::int16_t> want = {static_cast<std::int16_t>(-3000 - 100 * int(c)), -32768, -32768,
                                                    -32768, -32768, -32768, -200,
                                                    static_cast<std::int16_t>(300 + p + 1)};
            for (unsigned i = 0; i < 8; ++i)
                EXPECT_EQ(m->GetAmplitude()->at(c, i), want[i]) << "beam " << c << " sample " << i;
            EXPECT_EQ(m->GetFilterFlag()->at(c, 0), 0);
            BeamDataObject* b = f->getRefBeamDataObject(kMultibeamFirstChannel + c, c);
            ASSERT_NE(b, nullptr);
            // Only beam 0 carries a bottom. Its range grows with the ping (12345 for ping 1, 24690
            // for ping 2); the other beams hold kBottomNotFound.
            EXPECT_EQ(b->m_bottomWasFound, c == 0);
            EXPECT_EQ(b->m_bottomRange, c == 0 ? 12345 * (p + 1) : kBottomNotFound);
        }
        // Looking up the channel id of beam 0 with beam index 1 must fail; a mismatched pair
        // returns nullptr rather than either beam.
        EXPECT_EQ(f->getRefBeamDataObject(kMultibeamFirstChannel, 1), nullptr) << "id and index must agree";
        EXPECT_TRUE(f->m_maxRangeWasFound);
        // The fan's max range equals beam 0's bottom range, the only bottom found.
        EXPECT_EQ(f->m_maxRange, 12345 * (p + 1));
        ASSERT_NE(f->GetNavigationPosition(), nullptr);
        ASSERT_NE(f->GetNavigationAttitude(), nullptr);
        EXPECT_NEAR(f->getHeaveChan(kMultibeamFirstChannel), 0.5, 1e-12);
        EXPECT_NEAR(f->GetNavigationAttitude()->pitchRad, M_PI / 180, 1e-12);
    }
    // The second position (0.001 degree north) comes before the second ping.
    EXPECT_EQ(fanAt(0)->GetNavigationAttribute(), nullptr);
    ASSERT_NE(fanAt(1)->GetNavigationAttribute(), nullptr);
    // Arc length of 0.001 degree of latitude on a 6371000 m sphere: 0.001 · π/180 · 6371000 ≈
    // 111.19 m. This is both the cumulated distance and the northward component of the cumulated
    // navigation.
    const double d = 0.001 * M_PI / 180 * 6371000.0;
    EXPECT_NEAR(fanAt(1)->m_cumulatedDistance, d, 1e-6);
    EXPECT_NEAR(fanAt(1)->m_cumulatedNav[0], d, 1e-6);
    // A purely northward move gives heading 0. The speed is the distance over 2.25, which the test
    // expects as the time between the two positions.
    EXPECT_NEAR(fanAt(1)->GetNavigationAttribute()->m_headingRad, 0.0, 1e-9);
    EXPECT_NEAR(fanAt(1)->GetNavigationAttribute()->m_speedMeter, d / 2.25, 1e-6);
    EXPECT_NEAR(fanAt(1)->GetNavigationPosition()->m_lattitudeDeg, 47.501, 1e-9);
    // After the last chunk the read service reports its stream closed.
    EXPECT_TRUE(ReaderCtrl::getInstance()->GetReadService()->IsStreamClosed());
    EXPECT_TRUE(log().warnings.empty());
    EXPECT_TRUE(log().errors.empty());
}

TEST_F(ReaderTest, SplitBeamWithPrefixAnglesAndTargets)
{
    open(fixture("splitbeam.hac"));
    readAll();
    // Checked before any fan is inspected, so a warning from a split-beam tuple fails here with
    // the fans still read.
    EXPECT_TRUE(log().warnings.empty());
    ASSERT_EQ(fans().GetNbFan(), static_cast<std::uint64_t>(kSplitPings));
    Sounder* s = sounders().GetSounderWithId(kSplitSounderId);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->m_isMultiBeam);
    SoftChannel* ch = s->GetTransducer(0)->getSoftChannel(kSplitChannel);
    ASSERT_NE(ch, nullptr);
    EXPECT_STREQ(ch->m_channelName, "GPT  38 kHz fixture");
    EXPECT_STREQ(s->GetTransducer(0)->m_transName, "ES38B");
    EXPECT_EQ(ch->m_beamType, 1);
    // Sample spacing is sound velocity times sample interval over two: 1500 · 256e-6 / 2 = 0.192
    // m.
    EXPECT_NEAR(s->GetTransducer(0)->m_beamsSamplesSpacing, 1500.0 * 256e-6 / 2, 1e-12);
    const SingleTargetParameter* stp = ch->GetSingleTargetParameter();
    ASSERT_NE(stp, nullptr);
    EXPECT_EQ(stp->m_splitBeamParameterChannelId, kSplitSubChannel);
    EXPECT_DOUBLE_EQ(stp->m_minimumValue, -50.0);
    EXPECT_DOUBLE_EQ(stp->m_maximumEchoLenght, 1.8);

    SplitBeamPair pair;
    // The sub-channel id resolves to its parent sounder and channel through the object manager. An
    // id not registered, such as 99, returns false.
    ASSERT_TRUE(Kernel::GetInstance()->GetObjectMgr()->GetChannelParentSplitBeam(kSplitSubChannel, pair));
    EXPECT_EQ(pair.m_sounderId, kSplitSounderId);
    EXPECT_EQ(pair.m_channelId, kSplitChannel);
    EXPECT_FALSE(Kernel::GetInstance()->GetObjectMgr()->GetChannelParentSplitBeam(99, pair));

    // U-16 amplitudes and U-16-angles of one ping share a fan.
    PingFan* f = fanAt(0);
    MemoryStruct* m = f->GetMemorySet()->GetMemoryStruct(0);
    ASSERT_NE(m->GetPhase(), nullptr);
    ASSERT_EQ(m->GetAmplitude()->GetInnerCount(), 10u);
    // Sample 3 of ping 1 is expected at -7000 + 300 + ping number, so -6699.
    EXPECT_EQ(m->GetAmplitude()->at(0, 3), -7000 + 300 + 1);
    // 21.9 and -43.8 electrical degrees at 21.9 electrical per mechanical degree.
    const std::uint32_t a = m->GetPhase()->at(0, 3);
    EXPECT_EQ(static_cast<std::int16_t>(a >> 16), 100);
    EXPECT_EQ(static_cast<std::int16_t>(a & 0xFFFF), -200);
    EXPECT_EQ(f->GetBeamData(0)->m_bottomRange, 5001);

    // Targets of pings 2 and 3 only.
    const std::size_t wantTargets[] = {0, 1, 2, 0};
    for (int p = 0; p < kSplitPings; ++p) {
        PingFan* fp = fanAt(p);
        // Target groups are found by the fan's time and sounder id, not by the fan pointer.
        PingFanSingleTarget* st = fans().GetPingFanSingleTarget(fp->m_ObjectTime, kSplitSounderId);
        if (wantTargets[p] == 0) {
            EXPECT_EQ(st, nullptr) << "ping " << p + 1;
            continue;
        }
        ASSERT_NE(st, nullptr) << "ping " << p + 1;
        ASSERT_EQ(st->GetNumberOfTarget(), 1u);
        SingleTargetDataObject* g = st->GetTarget(0);
        EXPECT_EQ(g->m_parentSTId, kSplitSubChannel);
        EXPECT_DOUBLE_EQ(g->m_selectEndRange, 80.0);
        EXPECT_EQ(g->GetSingleTargetDataCount(), wantTargets[p]);
    }
    // Ping 2's single target group holds exactly one target data entry, which is checked in full.
    SingleTargetDataObject* g = fans().GetPingFanSingleTarget(fanAt(1)->m_ObjectTime, kSplitSounderId)->GetTarget(0);
    SingleTargetData* t = g->GetSingleTargetData(0, fanAt(1));
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->m_targetRange, 53.2, 1e-9);
    EXPECT_NEAR(t->m_compensatedTS, -43.81, 1e-9);
    EXPECT_NEAR(t->m_unCompensatedTS, -44.19, 1e-9);
    // The along- and athwart-ship angles are stored in radians. The fixture gives them in degrees:
    // -0.78 and 1.35.
    EXPECT_NEAR(t->m_AlongShipAngleRad, -0.78 * M_PI / 180, 1e-12);
    EXPECT_NEAR(t->m_AthwartShipAngleRad, 1.35 * M_PI / 180, 1e-12);
    // Index 1 is past the one entry of ping 2, and the lookup returns nullptr.
    EXPECT_EQ(g->GetSingleTargetData(1, fanAt(1)), nullptr);
    // The target position in the soft channel's frame must lie at the target range, with its x
    // component equal to range times sin(along-ship angle): 53.2 · sin(-0.78°) ≈ -0.724 m.
    const auto pos = g->GetTargetPositionSoftChannelCoord(0, ch, s, fanAt(1));
    EXPECT_NEAR(std::sqrt(pos.x * pos.x + pos.y * pos.y + pos.z * pos.z), 53.2, 1e-9);
    EXPECT_NEAR(pos.x, 53.2 * std::sin(-0.78 * M_PI / 180), 1e-9);
}

// Each damaged tuple is reported and skipped or cut; the rest is read.
TEST_F(ReaderTest, DamagedTuplesAreReportedNeverReadOutside)
{
    open(fixture("damaged.hac"));
    readAll();
    // One warning per damaged tuple, matched as substrings of the recorded warnings.
    const char* expected[] = {
        "bad backlink in tuple 10040",
        "size below the minimum in tuple 20",
        "sample run overflows the ping in tuple 10040",
        "sample numbers out of order in tuple 10030",
        "sample count beyond the tuple in tuple 10040",
    };
    for (const char* w : expected)
        EXPECT_TRUE(log().anyWarningHas(w)) << w;
    // The exact count makes sure no damaged tuple is reported twice and no good tuple is reported
    // at all.
    EXPECT_EQ(log().warnings.size(), std::size(expected));
    // The one error is the truncation at the end of the file. It is reported as an error, the
    // damaged tuples as warnings.
    ASSERT_EQ(log().errors.size(), 1u);
    EXPECT_NE(log().errors[0].find("runs past the end of the file"), std::string::npos) << log().errors[0];

    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i)
        ids.push_back(fanAt(i)->m_pingHacId);
    // Ping 2 is absent: it is the one skipped tuple in the counters. Pings 3 and 4 remain, cut.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 3, 4, 5}));
    // Ping 3 is cut at the sample limit; ping 4 keeps the samples before the fault.
    EXPECT_EQ(fanAt(1)->GetBeamData(0)->m_sampleCount, 65536u);
    EXPECT_EQ(fanAt(2)->GetBeamData(0)->m_sampleCount, 6u);
    // Sample 5 of ping 4 is the last good value before the fault. It is -200 rather than the
    // -32768 fill, so the samples before the damage survive.
    EXPECT_EQ(fanAt(2)->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude()->at(0, 5), -200);
    EXPECT_EQ(ReaderCtrl::getInstance()->GetHacReader()->GetCounters().skipped, 1u);
}

// Truncations at every byte of a good file: never a crash, and the pings
// that lie wholly before the cut are all read.
TEST_F(ReaderTest, EveryTruncationOfAFileIsSafe)
{
    // splitBeamFile builds the same bytes as the splitbeam fixture, so every prefix of it is a
    // prefix of a well-formed file.
    const Bytes whole = splitBeamFile();
    const std::string path = fixture("truncated.hac");
    // A step of 7 bytes visits cuts at many offsets in and between tuples. n reaches whole.size(),
    // so the untruncated file is also read.
    for (std::size_t n = 0; n <= whole.size(); n += 7) {
        // The cast to long gives the iterator offset a signed type for the arithmetic.
        ASSERT_TRUE(writeFile(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(n))));
        // The log is reset for each prefix, so the check for a missing signature sees only that
        // prefix's errors.
        recordLog();
        open(path);
        // The test expects a prefix shorter than 10 bytes to be refused with an error, and then
        // does not read it.
        if (n < 10) {
            EXPECT_FALSE(log().errors.empty()) << "a file without signature is refused, n=" << n;
            continue;
        }
        readAll();
        // Only an upper bound is checked. A cut can lose a ping in progress, but no prefix may
        // yield more fans than the whole file.
        EXPECT_LE(fans().GetNbFan(), static_cast<std::uint64_t>(kSplitPings));
    }
}

// Many beams of long zero runs: the fan's grid stays within its element limit.
TEST_F(ReaderTest, HugePolarGridsAreCut)
{
    Bytes file = signature();
    const int beams = 300;
    auto add = [&file](const Bytes& b) { file.insert(file.end(), b.begin(), b.end()); };
    add(genericSounder(40, beams, 1500.0));
    for (int c = 0; c < beams; ++c)
        add(genericChannel({static_cast<std::uint16_t>(100 + c), 40, 0.1, 100000, 0, 1, 0}));
    for (int c = 0; c < beams; ++c)
        add(pingC16({kBaseSeconds, 0}, static_cast<std::uint16_t>(100 + c), 1, 0, {c16Zeros(32768), c16Zeros(32768)}, 2));
    const std::string path = fixture("huge.hac");
    ASSERT_TRUE(writeFile(path, file));
    open(path);
    readAll();
    ASSERT_EQ(fans().GetNbFan(), 1u);
    const auto* amp = fanAt(0)->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude();
    EXPECT_EQ(amp->GetOuterCount(), static_cast<std::size_t>(beams));
    // The inner count is the limit divided by the beam count: 16777216 / 300 = 55924 samples per
    // beam (integer division drops 16 elements).
    EXPECT_EQ(amp->GetInnerCount(), (std::size_t(1) << 24) / beams);
    EXPECT_TRUE(log().anyWarningHas("samples per beam"));
    // The beam data keeps its true count of 65536 even though the grid holds fewer samples.
    EXPECT_EQ(fanAt(0)->GetBeamData(0)->m_sampleCount, 65536u);
}

// A far sample number makes that fan deep, not the fans after it.
TEST_F(ReaderTest, EachFanIsAsDeepAsItsOwnPing)
{
    Bytes file = signature();
    auto add = [&file](const Bytes& b) { file.insert(file.end(), b.begin(), b.end()); };
    add(genericSounder(41, 2, 1500.0));
    for (int c = 0; c < 2; ++c)
        add(genericChannel({static_cast<std::uint16_t>(200 + c), 41, 0.1, 100000, 0, 1, 0}));
    struct Ping {
        // Fan depth is one more than the deepest sample number over both channels. Channel 201's
        // three samples set a floor of 3.
        std::uint16_t lastSample;  // on channel 200; channel 201 has 3 samples
        std::size_t depth;
    };
    // For ping 3, last sample 1 alone would give depth 2, but channel 201 makes it 3. Ping 2's
    // 65535 gives 65536, and the fans after it return to their own depths.
    const Ping pings[] = {{4, 5}, {65535, 65536}, {1, 3}, {9, 10}};
    std::uint32_t p = 1;
    for (const Ping& g : pings) {
        add(pingU16({kBaseSeconds + p, 0}, 200, p, 0, {{0, -100}, {g.lastSample, -200}}));
        add(pingU16({kBaseSeconds + p, 0}, 201, p, 0, {{0, -300}, {1, -300}, {2, -300}}));
        ++p;
    }
    add(endOfFile({kBaseSeconds + 60, 0}));
    const std::string path = fixture("deep.hac");
    ASSERT_TRUE(writeFile(path, file));
    open(path);
    readAll();
    ASSERT_EQ(fans().GetNbFan(), std::size(pings));
    for (std::size_t i = 0; i < std::size(pings); ++i) {
        const auto* amp = fanAt(i)->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude();
        EXPECT_EQ(amp->GetInnerCount(), pings[i].depth) << "fan " << i;
        // The last sample of channel 200 sits at its own index in each fan, whatever the depth of
        // the fan before it.
        EXPECT_EQ(amp->at(0, pings[i].lastSample), -200) << "fan " << i;
        EXPECT_EQ(amp->at(1, 2), -300) << "fan " << i;
    }
    EXPECT_TRUE(log().warnings.empty());
}

// The fans held stay within the kernel's memory limit: a later fan gets what
// is left, the next ones are dropped, each with a warning, and the room comes
// back once fans are removed.
TEST_F(ReaderTest, FansHeldStayWithinTheMemoryLimit)
{
    Bytes file = signature();
    const int beams = 16;
    const int pings = 10;
    auto add = [&file](const Bytes& b) { file.insert(file.end(), b.begin(), b.end()); };
    add(genericSounder(41, beams, 1500.0));
    for (int c = 0; c < beams; ++c)
        add(genericChannel({static_cast<std::uint16_t>(200 + c), 41, 0.1, 100000, 0, 1, 0}));
    for (int p = 1; p <= pings; ++p)
        add(pingU16({kBaseSeconds + std::uint32_t(p), 0}, 200, p, 0, {{65535, -100}}));
    add(endOfFile({kBaseSeconds + 60, 0}));
    const std::string path = fixture("deep.hac");
    ASSERT_TRUE(writeFile(path, file));
    // Bytes of one full fan grid: 16 beams by 65536 samples times the bytes of one element without
    // phase and overlap.
    const std::uint64_t gridBytes = std::uint64_t(beams) * 65536 * MemoryStruct::ElementBytes(false, false);
    struct Limit {
        // Sets the container's memory limit for this test only. The destructor restores
        // kDefaultMemoryLimit even when an ASSERT returns from the test early.
        explicit Limit(std::uint64_t n) { fans().SetMemoryLimit(n); }
        ~Limit() { fans().SetMemoryLimit(PingFanContainer::kDefaultMemoryLimit); }
    } scoped(3 * gridBytes + gridBytes / 2);
    open(path);
    readAll();
    // Four fans: three full and one cut. The six later pings are dropped, each with a warning.
    ASSERT_EQ(fans().GetNbFan(), 4u);
    EXPECT_LE(fans().GetHeldBytes(), fans().GetMemoryLimit());
    for (int p = 0; p < 4; ++p) {
        const std::size_t depth = fanAt(p)->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude()->GetInnerCount();
        if (p < 3)
            EXPECT_EQ(depth, 65536u) << "fan " << p;
        else
            EXPECT_TRUE(depth > 0 && depth <= 65536u / 2) << "fan 3 is cut to what is left: " << depth;
    }
    EXPECT_TRUE(log().anyWarningHas("samples per beam: the ping fans held fill the kernel's memory"));
    EXPECT_TRUE(log().anyWarningHas("HAC ping 5 of sounder 41 dropped: the ping fans held fill the kernel's memory"));
    // Removing every fan must return the held byte count to zero, or later reads would find the
    // memory still full.
    fans().RemoveAllFan();
    EXPECT_EQ(fans().GetHeldBytes(), 0u);
    log().clear();
    open(path);
    // Read one fan at a time after the fans were emptied. The first fan then gets a full grid
    // again.
    setChunk(1);
    readAll();
    EXPECT_EQ(fanAt(0)->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude()->GetInnerCount(), 65536u);
    const std::uint64_t before = fans().GetHeldBytes();
    ASSERT_TRUE(fans().RemovePing(fanAt(0)->m_pingId));
    // Removing one full fan frees at least one grid's bytes.
    EXPECT_LE(fans().GetHeldBytes(), before - gridBytes);
}

// A source that cannot be read is refused before anything is dropped: the
// run and its position, the fans and sounders read, and the output (here
// refusing the run, a file it wrote itself) stay as they were.
TEST_F(ReaderTest, RefusedSourceKeepsTheRunRead)
{
    const std::string notHac = fixture("not-a-hac.hac");
    ASSERT_TRUE(writeFile(notHac, Bytes(64, 0x41)));
    const std::string emptyFile = fixture("empty-file.hac");
    ASSERT_TRUE(writeFile(emptyFile, Bytes()));
    // The cases cover a missing path, an empty folder, a file without a signature, an empty file,
    // and a folder whose only file has no signature. Each case expects exactly one error text.
    const std::string emptyDir = fixtureDir() + "/empty";
    std::filesystem::create_directories(emptyDir);
    const std::string badDir = fixtureDir() + "/bad-only";
    std::filesystem::create_directories(badDir);
    ASSERT_TRUE(writeFile(badDir + "/b.hac", Bytes(40, 0x55)));
    const std::string missing = fixtureDir() + "/missing.hac";
    const struct {
        std::string source;
        std::string error;
    } cases[] = {
        {missing, "HAC source not found: " + missing},
        {emptyDir, "No HAC file in folder " + emptyDir},
        {notHac, "Not a HAC file (no signature tuple): " + notHac},
        {emptyFile, "Not a HAC file (no signature tuple): " + emptyFile},
        {badDir, "Not a HAC file (no signature tuple): " + badDir + "/b.hac"},
    };

    const std::string outDir = fixtureDir() + "/out-refused";
    // Output is written under outDir while the split-beam fixture is read. The closed output file
    // is then opened as the run itself.
    WriteAlgorithm* w = startOutput(outDir, "r");
    open(fixture("splitbeam.hac"));
    readAll();
    w->CloseFile();
    // The size and write time of the written file serve as proof, at the end of each case, that
    // nothing wrote to it again.
    const std::string copy = w->GetFilePath();
    const auto copySize = std::filesystem::file_size(copy);
    const auto copyTime = std::filesystem::last_write_time(copy);
    ReaderCtrl* r = ReaderCtrl::getInstance();
    for (const auto& c : cases) {
        open(copy);
        setChunk(3);
        // One chunk of 3 fans is read from the written file. The output warns that it will not
        // write into a file of the run being read.
        r->SyncReadChunk();
        ASSERT_EQ(fans().GetNbFan(), 3u);
        ASSERT_TRUE(log().anyWarningHas("it is a file of the run being read"));
        // The sounder pointer is kept to prove that the refused source does not rebuild the
        // sounder list.
        Sounder* sounder = sounders().GetSounder(0);
        log().clear();
        open(c.source);
        // Exactly one error, with the text of the case, and no warning: the source is refused
        // before the run is touched.
        EXPECT_EQ(log().errors, std::vector<std::string>{c.error});
        EXPECT_TRUE(log().warnings.empty()) << c.source;
        // The run, where it was.
        auto* service = dynamic_cast<PlvFileReadService*>(r->GetReadService());
        ASSERT_NE(service, nullptr) << c.source;
        // The earlier run remains open at its first and only file.
        EXPECT_FALSE(service->IsStreamClosed());
        EXPECT_EQ(service->getStreamDesc(), copy);
        EXPECT_EQ(service->GetCurrentFileIndex(), 0u);
        ASSERT_EQ(service->GetFileRun()->GetFileCount(), 1u);
        EXPECT_EQ(service->GetFileRun()->GetFileName(0), std::filesystem::path(copy).filename().string());
        EXPECT_EQ(fans().GetNbFan(), 3u);
        EXPECT_EQ(sounders().GetNbSounder(), 1u);
        EXPECT_EQ(sounders().GetSounder(0), sounder);
        // The output: on, no file open, still refusing the run.
        EXPECT_TRUE(w->getEnable());
        EXPECT_FALSE(w->IsFileOpen());
        EXPECT_EQ(w->GetFilePath(), copy);
        // The next chunk reads the last ping and writes nothing.
        log().clear();
        // The run continues where it was. Its next chunk holds only ping 4, so the fans are pings
        // 1 to 4 with none repeated or lost.
        EXPECT_EQ(readAll(), (std::vector<std::uint64_t>{1})) << c.source;
        std::vector<std::uint32_t> ids;
        for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i)
            ids.push_back(fanAt(i)->m_pingHacId);
        EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4})) << c.source;
        EXPECT_TRUE(log().warnings.empty() && log().errors.empty()) << c.source;
        // The output folder still holds one file, the run's own copy, so the refused output did
        // not start a new file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outDir), std::filesystem::directory_iterator()),
                  1);
        EXPECT_EQ(std::filesystem::file_size(copy), copySize);
        EXPECT_EQ(std::filesystem::last_write_time(copy), copyTime);
    }
    // Turns the output off once all cases are done.
    w->setEnable(false);
}

// A folder whose first file is not HAC replaces the run read before: its
// error is raised (the report does not return, as a MATLAB error), and the
// good files after it are read.
TEST_F(ReaderTest, FolderWhoseFirstFileIsBadReadsTheGoodOnes)
{
    const std::string dir = fixtureDir() + "/bad-first";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(writeFile(dir + "/a.hac", Bytes(40, 0x55)));
    ASSERT_TRUE(writeFile(dir + "/b.hac", runFileA()));
    ASSERT_TRUE(writeFile(dir + "/c.hac", runFileB()));
    open(fixture("multibeam.hac"));
    readAll();
    // An error callback that throws mimics a report that does not return.
    HLog::setCBError([](const char* t) { throw std::runtime_error(t); });
    try {
        open(dir);
        // Reached only when opening the folder raises no error.
        ADD_FAILURE() << "no error for a.hac";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Not a HAC file (no signature tuple): " + dir + "/a.hac");
    }
    // Back to the recording log before reading on, so the rest is checked against recorded errors
    // instead of exceptions.
    recordLog();
    // The fans of the earlier multibeam read are gone: the bad folder replaced the run even though
    // its first file failed.
    EXPECT_EQ(fans().GetNbFan(), 0u);
    readAll();
    EXPECT_TRUE(log().errors.empty());
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i)
        ids.push_back(fanAt(i)->m_pingHacId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // The run is the folder, read from its second file on.
    EXPECT_EQ(ReaderCtrl::getInstance()->GetReadService()->getStreamDesc(), dir);
}

TEST_F(ReaderTest, ChunksCountPingFans)
{
    open(fixture("splitbeam.hac"));
    setChunk(3);
    // Four pings in chunks of three give a chunk of 3 and then a chunk of 1.
    EXPECT_EQ(readAll(), (std::vector<std::uint64_t>{3, 1}));
    open(fixture("splitbeam.hac"));
    setChunk(1);
    // Chunks of one fan each.
    EXPECT_EQ(readAll(), (std::vector<std::uint64_t>{1, 1, 1, 1}));
    // By time: pings one second apart, a chunk closes on the fan 2 s after its first.
    open(fixture("splitbeam.hac"));
    // By time with a 2 s window: pings at t, t+1 and t+2 close the first chunk, and the fourth
    // ping forms the second.
    setChunk(100, true, 2);
    EXPECT_EQ(readAll(), (std::vector<std::uint64_t>{3, 1}));
}

TEST_F(ReaderTest, FolderRunLimitsAndSeek)
{
    open(fixture("run"));
    ReaderCtrl* r = ReaderCtrl::getInstance();
    PlvFileRun run;
    ASSERT_TRUE(r->HasPlvFileRun(run));
    ASSERT_EQ(run.GetFileCount(), 2u);
    EXPECT_STREQ(run.GetFileName(0), "a.hac");
    EXPECT_STREQ(run.GetFileName(1), "long_name.hac");
    // A file index past the run returns an empty name rather than failing.
    EXPECT_STREQ(run.GetFileName(2), "");
    HacTime first, last;
    std::uint32_t firstId = 0, lastId = 0;
    ASSERT_TRUE(run.GetLimits(first, firstId, last, lastId));
    EXPECT_EQ(first, HacTime(100, 2500));
    EXPECT_EQ(last, HacTime(103, 2500));
    EXPECT_EQ(firstId, 1u);
    EXPECT_EQ(lastId, 4u);
    // The reader's ping index holds one entry for each of the four ping tuples in the two files.
    EXPECT_EQ(r->GetHacReader()->GetPingIndex().size(), 4u);

    auto* service = dynamic_cast<PlvFileReadService*>(r->GetReadService());
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(service->IsStreamClosed());
    EXPECT_EQ(service->GetCurrentFileIndex(), 0u);

    GoToTarget target;
    // A time after ping 2 and before ping 3, so the seek lands on ping 3. That ping is the first
    // in the second file.
    target.m_time = HacTime(101, 5000);
    ASSERT_TRUE(r->GoTo(target));
    EXPECT_EQ(service->GetCurrentFileIndex(), 1u);
    setChunk(1);
    // One fan from the chunk and the rest from readAll: pings 3 and 4.
    r->SyncReadChunk();
    readAll();
    ASSERT_EQ(fans().GetNbFan(), 2u);
    EXPECT_EQ(fanAt(0)->m_pingHacId, 3u);
    EXPECT_EQ(fanAt(0)->m_ObjectTime, HacTime(102, 2500));
    // The second file repeats the first file's sounder definition. The identical definition reuses
    // the sounder instead of adding a second one.
    EXPECT_EQ(sounders().GetNbSounder(), 1u) << "a repeated identical definition is reused";

    target.m_byPingId = true;
    target.m_pingId = 2;
    // Seeking by ping id goes back to the first file. The fans already held are kept, and ping 2
    // is appended as the third fan.
    ASSERT_TRUE(r->GoTo(target));
    EXPECT_EQ(service->GetCurrentFileIndex(), 0u);
    r->SyncReadChunk();
    EXPECT_EQ(fans().GetNbFan(), 3u);
    EXPECT_EQ(fanAt(2)->m_pingHacId, 2u);

    target.m_byPingId = false;
    target.m_time = HacTime(500, 0);
    // A time after the last ping fails the seek and warns.
    EXPECT_FALSE(r->GoTo(target));
    EXPECT_TRUE(log().anyWarningHas("No ping at or after"));
}

// Fan times include their sounder's time shift: a seek to the time of any
// fan lands on that fan's first ping tuple (sounder 8 shifted back by 1.5 s
// interleaves with sounder 5, where the tuples' own times would land
// elsewhere), so the fans read after it are that fan and those whose pings
// follow it in the file. A shift of any size clamps the times without
// wrapping or overflowing; among fans of one time the seek lands on the first.
TEST_F(ReaderTest, SeekToAShiftedFanTimeLandsOnThatFan)
{
    struct Seen {
        std::uint32_t sounder, ping;
        HacTime time;
        // Position in the ping index of the fan's first tuple, or index.size() if none matches.
        std::size_t at;  // its first ping tuple in the reader's ping index
        // Orders by sounder, ping and tuple position, so the expected and read lists compare
        // element by element whatever order the fans were read in.
        bool operator<(const Seen& o) const { return std::tie(sounder, ping, at) < std::tie(o.sounder, o.ping, o.at); }
    };
    // Two moderate shifts of opposite sign, and both int64 extremes to check that the times clamp
    // instead of wrapping.
    for (const std::int64_t shift : {std::int64_t(-15000), std::int64_t(15000), INT64_MAX, INT64_MIN}) {
        open(fixture("redefined.hac"));
        ReaderCtrl* r = ReaderCtrl::getInstance();
        r->ReadSounderConfig();
        ASSERT_NE(sounders().GetSounderWithId(8), nullptr);
        // The shift is set after the configuration is read and before any ping, so every fan of
        // sounder 8 carries it.
        sounders().GetSounderWithId(8)->m_timeShift = TimeElapse(shift);
        readAll();
        const auto& index = r->GetHacReader()->GetPingIndex();
        auto firstTuple = [&index](PingFan* f) {
            // A fan's first tuple is the first index entry with its ping number on a channel of
            // its own sounder. Matching the ping number alone would confuse the two sounders.
            for (std::size_t i = 0; i < index.size(); ++i)
                if (index[i].pingNumber == f->m_pingHacId && f->GetSounder()->FindSoftChannel(index[i].channel))
                    return i;
            return index.size();
        };
        auto fansRead = [&]() {
            std::vector<Seen> out;
            for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i) {
                PingFan* f = fanAt(i);
                out.push_back({f->GetSounder()->m_SounderId, f->m_pingHacId, f->m_ObjectTime, firstTuple(f)});
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        const std::vector<Seen> all = fansRead();
        // The fixture yields eight fans over the two sounders.
        ASSERT_EQ(all.size(), 8u);
        for (const Seen& fan : all) {
            // Among fans of the same time the seek lands on the earliest tuple, so the landing is
            // the smallest position of any fan sharing that time.
            std::size_t landing = index.size();
            for (const Seen& o : all)
                if (o.time == fan.time)
                    landing = std::min(landing, o.at);
            // The fans expected after the seek are those whose first tuple is at or after the
            // landing, in file order, not time order.
            std::vector<Seen> expected;
            for (const Seen& o : all)
                if (o.at >= landing)
                    expected.push_back(o);
            // Fans are emptied before each seek, so only the fans read after it are compared.
            fans().RemoveAllFan();
            GoToTarget target;
            target.m_time = fan.time;
            ASSERT_TRUE(r->GoTo(target)) << shift;
            readAll();
            const std::vector<Seen> got = fansRead();
            ASSERT_EQ(got.size(), expected.size()) << "shift " << shift << ", sounder " << fan.sounder << " ping " << fan.ping;
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].at, expected[i].at) << shift;
                EXPECT_EQ(got[i].time, expected[i].time) << shift;
            }
        }
    }
}

// Pings read again after a seek keep the targets their tuples hold, once.
TEST_F(ReaderTest, TargetsReadAgainAfterASeekAreNotDoubled)
{
    open(fixture("splitbeam.hac"));
    readAll();
    // Target count after one whole read, kept to compare with the count after the seek.
    const std::size_t once = fans().CountTargets();
    ASSERT_GT(once, 0u);
    ReaderCtrl* r = ReaderCtrl::getInstance();
    GoToTarget target;
    target.m_byPingId = true;
    target.m_pingId = 1;
    ASSERT_TRUE(r->GoTo(target));
    readAll();
    // Seeking to ping 1 and reading again gives a second fan for every ping.
    EXPECT_EQ(fans().GetNbFan(), 2u * kSplitPings);
    // The total target count is unchanged, and each ping time keeps at most one target group, so
    // reading a ping again does not add its targets a second time.
    EXPECT_EQ(fans().CountTargets(), once);
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i) {
        PingFan* f = fanAt(i);
        PingFanSingleTarget* st = fans().GetPingFanSingleTarget(f->m_ObjectTime, kSplitSounderId);
        const std::uint64_t groups = st ? st->GetNumberOfTarget() : 0;
        EXPECT_LE(groups, 1u) << "ping " << f->m_pingHacId;
    }
}

// A whole run read chunk by chunk gives every fan once, in order.
TEST_F(ReaderTest, FolderRunReadsAcrossFiles)
{
    open(fixture("run"));
    setChunk(3);
    EXPECT_EQ(readAll(), (std::vector<std::uint64_t>{3, 1}));
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i)
        ids.push_back(fanAt(i)->m_pingHacId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // After the whole run the read service stands at the second file.
    EXPECT_EQ(dynamic_cast<PlvFileReadService*>(ReaderCtrl::getInstance()->GetReadService())->GetCurrentFileIndex(),
              1u);
}

// An error callback that throws (as a MATLAB error does) leaves the reader
// able to go on.
TEST_F(ReaderTest, ThrowingErrorCallbackLeavesAConsistentReader)
{
    open(fixture("damaged.hac"));
    HLog::setCBError([](const char* t) { throw std::runtime_error(t); });
    // Warnings go to a callback that ignores them, so only the error callback throws.
    HLog::setCBWarning([](const char*) {});
    // The damaged file's error escapes readAll as the exception thrown by the callback.
    EXPECT_THROW(readAll(), std::runtime_error);
    recordLog();
    // Reading on after the exception gives the same four fans as a read without one, and no error
    // is recorded again.
    readAll();
    EXPECT_EQ(fans().GetNbFan(), 4u);
    EXPECT_TRUE(log().errors.empty());
}

// A bad file inside a run is reported once and passed over, even when the
// report does not return.
TEST_F(ReaderTest, BadFileInsideARunIsSkippedOnce)
{
    const std::string dir = fixtureDir() + "/mixed";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(writeFile(dir + "/a.hac", runFileA()));
    ASSERT_TRUE(writeFile(dir + "/b.hac", Bytes(40, 0x55)));
    ASSERT_TRUE(writeFile(dir + "/c.hac", runFileB()));
    open(dir);
    setChunk(1000);
    int thrown = 0;
    HLog::setCBError([](const char* t) { throw std::runtime_error(t); });
    // At most ten tries, so a reader that kept throwing cannot loop forever. The loop stops once
    // readAll returns no chunk or the stream is closed.
    for (int k = 0; k < 10; ++k) {
        try {
            if (readAll().empty() || ReaderCtrl::getInstance()->GetReadService()->IsStreamClosed())
                break;
        } catch (const std::runtime_error& e) {
            ++thrown;
            EXPECT_NE(std::string(e.what()).find("b.hac"), std::string::npos) << e.what();
        }
    }
    // The bad file is reported by exactly one exception; later reads pass over it.
    EXPECT_EQ(thrown, 1);
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i)
        ids.push_back(fanAt(i)->m_pingHacId);
    // Pings 1 and 2 from a.hac and 3 and 4 from c.hac, each once.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

// The real EK60 recording: 631 ping tuples of 2 channels (315 ping numbers
// with both channels, one with a single channel) make 316 ping fans; 26
// target tuples with one target each.
TEST_F(ReaderTest, RealEk60SampleReadsToItsEnd)
{
    const std::string sample = sonar::testing::samplePath("hac/D20150510-T202221.hac");
    // The test fails rather than skips when the sample file is absent.
    ASSERT_TRUE(std::filesystem::exists(sample)) << "sample missing: " << sample;
    open(sample);
    ReaderCtrl::getInstance()->ReadSounderConfig();
    ASSERT_EQ(sounders().GetNbSounder(), 1u);
    Sounder* s = sounders().GetSounder(0);
    EXPECT_EQ(s->m_nbBeamPerFan, 2u);
    EXPECT_EQ(s->m_numberOfTransducer, 2u);
    EXPECT_NEAR(s->m_soundVelocity, 1522.1, 1e-9);
    readAll();
    const HacReader::Counters& c = ReaderCtrl::getInstance()->GetHacReader()->GetCounters();
    // 631 ping tuples on 2 channels: 315 ping numbers with both channels give 630 tuples, plus one
    // ping with a single channel.
    EXPECT_EQ(c.pingTuples, 631u);
    EXPECT_EQ(c.targetTuples, 26u);
    EXPECT_EQ(c.targets, 26u);
    EXPECT_EQ(c.damaged, 0u);
    EXPECT_EQ(fans().GetNbFan(), 316u);
    EXPECT_EQ(fans().CountTargets(), 26u);
    EXPECT_TRUE(log().warnings.empty());
    EXPECT_TRUE(log().errors.empty());
    std::set<std::uint32_t> numbers;
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i)
        numbers.insert(fanAt(i)->m_pingHacId);
    // The 316 fans carry 316 distinct ping numbers, so no ping number produced two fans.
    EXPECT_EQ(numbers.size(), 316u);
    // Both channels carry single-target parameters; ping 201 has targets on both.
    SplitBeamPair pair;
    // Channels 1 and 2 are both registered as split-beam sub-channels.
    EXPECT_TRUE(Kernel::GetInstance()->GetObjectMgr()->GetChannelParentSplitBeam(1, pair));
    EXPECT_TRUE(Kernel::GetInstance()->GetObjectMgr()->GetChannelParentSplitBeam(2, pair));
    PingFan* f201 = nullptr;
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i)
        if (fanAt(i)->m_pingHacId == 201)
            f201 = fanAt(i);
    ASSERT_NE(f201, nullptr);
    // The target group for ping 201 is found by its time and sounder id. It holds two targets, one
    // from each channel.
    PingFanSingleTarget* st = fans().GetPingFanSingleTarget(f201->m_ObjectTime, s->m_SounderId);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->GetNumberOfTarget(), 2u);
    PlvFileRun run;
    ASSERT_TRUE(ReaderCtrl::getInstance()->HasPlvFileRun(run));
    HacTime first, last;
    std::uint32_t firstId = 0, lastId = 0;
    ASSERT_TRUE(run.GetLimits(first, firstId, last, lastId));
    EXPECT_EQ(firstId, 1u);
    // The run's limits start at ping 1 and the first ping's time.
    EXPECT_EQ(first, HacTime(1431289341, 9450));
    // The stream is closed after reading to the end of the recording.
    EXPECT_TRUE(ReaderCtrl::getInstance()->GetReadService()->IsStreamClosed());
}

}  // namespace
