// The HAC output: files written while reading read back to the same fans.

#include <algorithm>
#include <filesystem>

#include "KernelTestSupport.h"
#include "samples.h"

using namespace kerneltest;

namespace {

// Round-trip tests of the HAC writer. FanImage snapshots what one loaded fan holds: ping, time,
// sounder, bottom ranges, amplitudes clamped as the file can carry them, phase angles,
// single-target values, position and heave. images() builds one snapshot per fan. roundTrip reads
// a source with the output on, takes the snapshots, then reads the written copy and compares them
// fan by fan. Every test shares the reader singleton's write algorithm, so each closes or disables
// it before reading data it must not write, and enables it only after the directory and prefix are
// set.
struct FanImage {
    std::uint32_t ping;
    HacTime time;
    std::uint32_t sounder;
    std::vector<std::int32_t> bottoms;
    std::vector<std::int16_t> amplitudes;
    std::vector<std::uint32_t> angles;
    std::vector<double> targets;
    double lat = 0, lon = 0, heave = 0;

    bool operator==(const FanImage& o) const
    {
        return ping == o.ping && time == o.time && sounder == o.sounder && bottoms == o.bottoms &&
               amplitudes == o.amplitudes && angles == o.angles && targets == o.targets && lat == o.lat &&
               lon == o.lon && heave == o.heave;
    }
};

// What a fan holds, with amplitudes as C-16 can carry them.
std::vector<FanImage> images()
{
    std::vector<FanImage> out;
    // One image per loaded fan, in fanAt order, so two reads of the same data compare index by
    // index.
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i) {
        PingFan* f = fanAt(i);
        // The four vectors start empty. lat, lon and heave stay 0 when the fan has no position or
        // attitude, so those fields still compare equal after reading back.
        FanImage im{f->m_pingHacId, f->m_ObjectTime, f->GetSounder()->m_SounderId, {}, {}, {}, {}};
        // Beams and transducers without data in the ping hold nothing.
        for (std::size_t k = 0; k < f->GetBeamDataCount(); ++k)
            if (BeamDataObject* bd = f->GetBeamData(k))
                im.bottoms.push_back(bd->m_bottomRange);
        // Amplitudes and phases of every memory struct are appended in struct order into one flat
        // vector each; null structs are skipped.
        for (std::size_t t = 0; t < f->GetMemorySet()->GetMemoryStructCount(); ++t) {
            MemoryStruct* m = f->GetMemorySet()->GetMemoryStruct(static_cast<unsigned>(t));
            if (!m)
                continue;
            for (std::size_t e = 0; e < m->GetAmplitude()->GetSize(); ++e) {
                const std::int16_t v = m->GetAmplitude()->GetData()[e];
                // Values outside -16384..16383 become the nearest bound, e.g. 20000 becomes 16383,
                // which is what the file holds after writing; the below-threshold marker is kept
                // unchanged.
                im.amplitudes.push_back(v == kBelowThresholdAmplitude ? v : std::clamp<std::int16_t>(v, -16384, 16383));
            }
            if (m->GetPhase())
                im.angles.insert(im.angles.end(), m->GetPhase()->GetData(),
                                 m->GetPhase()->GetData() + m->GetPhase()->GetSize());
        }
        // The single-target fan is found by this fan's time and sounder. Each target datum adds
        // five doubles: range, compensated TS, uncompensated TS, along-ship angle and athwart-ship
        // angle.
        if (PingFanSingleTarget* st = fans().GetPingFanSingleTarget(f->m_ObjectTime, im.sounder))
            for (unsigned g = 0; g < st->GetNumberOfTarget(); ++g)
                for (unsigned j = 0; j < st->GetTarget(g)->GetSingleTargetDataCount(); ++j) {
                    const SingleTargetData* d = st->GetTarget(g)->GetSingleTargetData(j, f);
                    im.targets.insert(im.targets.end(), {d->m_targetRange, d->m_compensatedTS, d->m_unCompensatedTS,
                                                         d->m_AlongShipAngleRad, d->m_AthwartShipAngleRad});
                }
        if (f->GetNavigationPosition()) {
            im.lat = f->GetNavigationPosition()->m_lattitudeDeg;
            im.lon = f->GetNavigationPosition()->m_longitudeDeg;
        }
        if (f->GetNavigationAttitude())
            im.heave = f->GetNavigationAttitude()->sensorHeaveMeter;
        out.push_back(std::move(im));
    }
    return out;
}

// Reads source with the output on, then reads the written file back.
void roundTrip(const std::string& source, const std::string& outDir)
{
    // From here the output is on, so the reads below write the copy into outDir.
    WriteAlgorithm* w = startOutput(outDir, "copy_", "\\");  // the separator the writer also takes
    open(source);
    readAll();
    const auto before = images();
    // The source's sounder count, compared with the count after reading the copy.
    const auto definitions = sounders().GetNbSounder();
    // The copy is closed before the output is turned off. Turning it off keeps the second read
    // from writing yet another file.
    w->CloseFile();
    w->setEnable(false);
    const std::string written = w->GetFilePath();
    ASSERT_EQ(std::filesystem::path(written).parent_path(), std::filesystem::path(outDir));
    // The file name is the prefix followed by a time-based name starting with D, as NextFilePath
    // builds in the directory test.
    EXPECT_EQ(std::filesystem::path(written).filename().string().rfind("copy_D", 0), 0u) << written;
    open(written);
    readAll();
    // Reading the copy must be silent: no warning and no error.
    EXPECT_TRUE(log().warnings.empty()) << log().warnings.front();
    EXPECT_TRUE(log().errors.empty());
    EXPECT_EQ(sounders().GetNbSounder(), definitions);
    const auto after = images();
    // The fan counts must match first, so the loop indices line up.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << source << " fan " << i;
}

class WriterTest : public ::testing::Test {
protected:
    // Each test records the log so it can check warnings and errors, and starts with a chunk
    // setting of 2; the real-sample test raises it to 100.
    void SetUp() override
    {
        recordLog();
        setChunk(2);
    }
};

TEST_F(WriterTest, FixturesReadBackUnchanged)
{
    // Each fixture gets its own output folder under the fixture directory.
    for (const char* name : {"multibeam.hac", "splitbeam.hac"}) {
        roundTrip(fixture(name), fixtureDir() + "/out-" + name);
        // Definitions survive too.
        Sounder* s = sounders().GetSounder(0);
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->m_soundVelocity, 1500.0);
    }
    // After the loop, the loaded data is the split-beam copy, so its first channel must still
    // carry its single-target parameters and its name.
    SoftChannel* ch = sounders().GetSounder(0)->GetTransducer(0)->getSoftChannelPolarX(0);
    ASSERT_NE(ch->GetSingleTargetParameter(), nullptr);
    EXPECT_EQ(ch->GetSingleTargetParameter()->m_splitBeamParameterChannelId, hacfixture::kSplitSubChannel);
    EXPECT_STREQ(ch->m_channelName, "GPT  38 kHz fixture");
}

TEST_F(WriterTest, RealSampleReadsBackUnchanged)
{
    const std::string sample = sonar::testing::samplePath("hac/D20150510-T202221.hac");
    ASSERT_TRUE(std::filesystem::exists(sample)) << "sample missing: " << sample;
    setChunk(100);
    roundTrip(sample, fixtureDir() + "/out-sample");
}

TEST_F(WriterTest, UncreatableFileDisablesTheOutput)
{
    // The output is pointed at a folder that does not exist and then enabled, so creating the
    // first file fails.
    WriteAlgorithm* w = ReaderCtrl::getInstance()->GetWriteAlgorithm();
    w->CloseFile();
    w->SetFilePrefix("x");
    w->SetDirectory((fixtureDir() + "/no/such/folder").c_str());
    w->setEnable(true);
    open(fixture("splitbeam.hac"));
    readAll();
    // The failure turns the output off and logs exactly one error, yet the read still loads every
    // ping of the fixture.
    EXPECT_FALSE(w->getEnable());
    ASSERT_EQ(log().errors.size(), 1u);
    EXPECT_NE(log().errors[0].find("Could not create HAC file"), std::string::npos);
    EXPECT_EQ(fans().GetNbFan(), static_cast<std::uint64_t>(hacfixture::kSplitPings));
}

TEST_F(WriterTest, DirectoryTakesItsTrailingSeparatorAndKeepsTheRoot)
{
    // NextFilePath only builds a name, from prefix "p" and the time of t; no file is created here.
    WriteAlgorithm* w = ReaderCtrl::getInstance()->GetWriteAlgorithm();
    w->SetFilePrefix("p");
    HacTime t;
    t.m_TimeCpu = 1431289341;  // 2015-05-10 20:22:21 UTC
    const struct {
        const char* directory;
        const char* path;
    } cases[] = {
        {"/\\", "/pD20150510-T202221.hac"},
        {"/", "/pD20150510-T202221.hac"},
        {"//", "/pD20150510-T202221.hac"},
        {"/tmp/out\\", "/tmp/out/pD20150510-T202221.hac"},
        {"/tmp/out/\\", "/tmp/out/pD20150510-T202221.hac"},
        {"out\\", "out/pD20150510-T202221.hac"},
        {"D:\\out\\", "D:\\out/pD20150510-T202221.hac"},
        {"\\", "pD20150510-T202221.hac"},
        {"", "pD20150510-T202221.hac"},
    };
    // A trailing backslash is dropped and a slash goes before the name, so "/tmp/out\\" gives
    // "/tmp/out/p…". A root ("/", "//", "/\\") stays "/". An empty or lone-backslash directory
    // gives the bare name. Inner backslashes, as in "D:\\out\\", are kept.
    for (const auto& c : cases) {
        w->SetDirectory(c.directory);
        EXPECT_EQ(w->NextFilePath(t), c.path) << "[" << c.directory << "]";
    }
}

TEST_F(WriterTest, ValuesBeyondTheirFieldsAreClampedWithOneWarningPerTupleAndFile)
{
    const std::string dir = fixtureDir() + "/out-clamped";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    WriteAlgorithm* w = ReaderCtrl::getInstance()->GetWriteAlgorithm();
    w->CloseFile();
    // The fixture is read with the output off, so nothing is written before the fans are altered.
    w->setEnable(false);
    open(fixture("multibeam.hac"));
    readAll();
    ASSERT_GE(fans().GetNbFan(), 2u);
    // Both fans get amplitudes of ±20000, beyond the -16384..16383 a stored amplitude takes, and a
    // latitude of 1e6 degrees.
    for (std::uint64_t i = 0; i < 2; ++i) {
        MemoryGrid<std::int16_t>& amp = *fanAt(i)->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude();
        amp.at(0, 0) = 20000;
        amp.at(0, 1) = -20000;
        fanAt(i)->GetNavigationPosition()->m_lattitudeDeg = 1e6;
    }
    w->SetFilePrefix("clamped_");
    w->SetDirectory((dir + "/").c_str());
    w->setEnable(true);
    log().clear();
    // Both fans go into one file.
    w->WritePingFan(*fanAt(0), fans());
    w->WritePingFan(*fanAt(1), fans());
    w->CloseFile();
    w->setEnable(false);
    EXPECT_TRUE(log().errors.empty());
    // Two fans with out-of-range values give only two warnings, one per tuple for the file. Each
    // names the first ping where that tuple was clamped.
    ASSERT_EQ(log().warnings.size(), 2u);
    const std::string path = w->GetFilePath();
    EXPECT_EQ(log().warnings[0], "HAC output " + path +
                                     ": values of tuple 20 beyond the range of their fields written clamped, first in "
                                     "ping 1 of sounder 7");
    EXPECT_EQ(log().warnings[1], "HAC output " + path +
                                     ": values of tuple 10040 beyond the range of their fields written clamped, first "
                                     "in ping 1 of sounder 7");
    open(path);
    readAll();
    ASSERT_EQ(fans().GetNbFan(), 2u);
    for (std::uint64_t i = 0; i < 2; ++i) {
        const MemoryGrid<std::int16_t>& amp = *fanAt(i)->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude();
        // Read back, the amplitudes sit at the range bounds and the latitude at 2147.483647, which
        // is 2147483647 × 1e-6.
        EXPECT_EQ(amp.at(0, 0), 16383);
        EXPECT_EQ(amp.at(0, 1), -16384);
        EXPECT_DOUBLE_EQ(fanAt(i)->GetNavigationPosition()->m_lattitudeDeg, 2147.483647);
    }
}

// Fans of one second, each file ended before the next fan: within one run
// the output never replaces a file it wrote, the later names take the
// suffixes _0001, _0002..., and the folder reads back in writing order. A
// new run writes the same names again.
TEST_F(WriterTest, FilesOfOneSecondAreNeverReplacedWithinARun)
{
    const std::string dir = fixtureDir() + "/out-one-second";
    const std::uint32_t count = 12;
    WriteAlgorithm* w = ReaderCtrl::getInstance()->GetWriteAlgorithm();
    std::vector<std::string> firstRun;
    // Run 0 sets folder and prefix through startOutput. Run 1 only re-enables the output, so it
    // writes into the same folder under the same prefix.
    for (int run = 0; run < 2; ++run) {
        w->CloseFile();
        w->setEnable(false);
        open(fixture("multibeam.hac"));
        readAll();
        PingFan& fan = *fanAt(0);
        // All twelve fans keep this second and differ only in the second field of HacTime, so
        // every name falls in the same second.
        const std::uint32_t second = fan.m_ObjectTime.m_TimeCpu;
        if (run == 0)
            startOutput(dir, "s");
        else
            w->setEnable(true);
        log().clear();
        std::vector<std::string> paths;
        for (std::uint32_t k = 0; k < count; ++k) {
            fan.m_pingHacId = 100 + k;
            fan.m_ObjectTime = HacTime(second, static_cast<std::uint16_t>(k * 100));
            w->WritePingFan(fan, fans());
            // Closing after each fan makes every fan its own file, so each needs a new name.
            w->CloseFile();
            paths.push_back(w->GetFilePath());
        }
        w->setEnable(false);
        EXPECT_TRUE(log().warnings.empty() && log().errors.empty());
        // The next fan of that second would take the next suffix.
        paths.push_back(w->NextFilePath(HacTime(second, 0)));
        // The stem is the first name without ".hac". Name k must be stem plus _000k, e.g. the
        // fifth file, k = 4, is stem_0004.hac; the prediction for the next fan is stem_0012.
        const std::string stem = paths[0].substr(0, paths[0].size() - 4);
        for (std::uint32_t k = 1; k <= count; ++k) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "_%04u", k);
            EXPECT_EQ(paths[k], stem + suffix + ".hac");
        }
        // The predicted name is dropped, so only written files are compared and counted.
        paths.pop_back();
        // Exactly twelve files: within a run none was replaced, and run 1's identical names
        // overwrote run 0's files.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
                  static_cast<std::ptrdiff_t>(count));
        if (run == 0)
            firstRun = paths;
        else
            EXPECT_EQ(paths, firstRun);
        // Opening the folder reads every file in it, and the fans come back in writing order with
        // their ids and times.
        open(dir);
        readAll();
        ASSERT_EQ(fans().GetNbFan(), count);
        for (std::uint32_t k = 0; k < count; ++k) {
            EXPECT_EQ(fanAt(k)->m_pingHacId, 100 + k);
            EXPECT_EQ(fanAt(k)->m_ObjectTime, HacTime(second, static_cast<std::uint16_t>(k * 100)));
        }
    }
}

TEST_F(WriterTest, OutputNeverReplacesTheFileBeingRead)
{
    const std::string dir = fixtureDir() + "/out-again";
    // After roundTrip the output is off, and GetFilePath still names the copy.
    roundTrip(fixture("multibeam.hac"), dir);
    const auto written = images();
    WriteAlgorithm* w = ReaderCtrl::getInstance()->GetWriteAlgorithm();
    const std::string copy = w->GetFilePath();
    const auto size = std::filesystem::file_size(copy);
    // Still enabled, as after closing a file: the same fans would open the same name.
    w->setEnable(true);
    log().clear();
    open(copy);
    readAll();
    // One warning, the whole file read, nothing written, the output still on.
    EXPECT_TRUE(log().errors.empty()) << log().errors.front();
    ASSERT_EQ(log().warnings.size(), 1u);
    // The refusal is a warning, not an error, and the read continues to the end.
    EXPECT_EQ(log().warnings[0], "Could not create HAC file " + copy + ": it is a file of the run being read");
    EXPECT_TRUE(images() == written);
    // The unchanged size and single-file folder show nothing was written over the copy or beside
    // it.
    EXPECT_EQ(std::filesystem::file_size(copy), size);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(w->getEnable());
    EXPECT_FALSE(w->IsFileOpen());
    EXPECT_EQ(w->GetFilePath(), copy);
    // The refusal is that run's alone: the next run whose name is free is written.
    log().clear();
    // With the copy removed, reading the fixture is a new run whose name is free, so the same path
    // is written again.
    std::filesystem::remove(copy);
    open(fixture("multibeam.hac"));
    readAll();
    w->CloseFile();
    EXPECT_TRUE(log().warnings.empty() && log().errors.empty());
    EXPECT_EQ(w->GetFilePath(), copy);
    EXPECT_TRUE(std::filesystem::exists(copy));
    w->setEnable(false);
}

}  // namespace
