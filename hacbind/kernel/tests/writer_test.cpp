// The HAC output: files written while reading read back to the same fans.

#include <algorithm>
#include <filesystem>

#include "KernelTestSupport.h"

using namespace kerneltest;

namespace {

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
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i) {
        PingFan* f = fanAt(i);
        FanImage im{f->m_pingHacId, f->m_ObjectTime, f->GetSounder()->m_SounderId, {}, {}, {}, {}};
        // Beams and transducers without data in the ping hold nothing.
        for (std::size_t k = 0; k < f->GetBeamDataCount(); ++k)
            if (BeamDataObject* bd = f->GetBeamData(k))
                im.bottoms.push_back(bd->m_bottomRange);
        for (std::size_t t = 0; t < f->GetMemorySet()->GetMemoryStructCount(); ++t) {
            MemoryStruct* m = f->GetMemorySet()->GetMemoryStruct(static_cast<unsigned>(t));
            if (!m)
                continue;
            for (std::size_t e = 0; e < m->GetAmplitude()->GetSize(); ++e) {
                const std::int16_t v = m->GetAmplitude()->GetData()[e];
                im.amplitudes.push_back(v == kBelowThresholdAmplitude ? v : std::clamp<std::int16_t>(v, -16384, 16383));
            }
            if (m->GetPhase())
                im.angles.insert(im.angles.end(), m->GetPhase()->GetData(),
                                 m->GetPhase()->GetData() + m->GetPhase()->GetSize());
        }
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
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directories(outDir);
    WriteAlgorithm* w = ReaderCtrl::getInstance()->GetWriteAlgorithm();
    w->CloseFile();
    w->SetFilePrefix("copy_");
    w->SetDirectory((outDir + "\\").c_str());
    w->setEnable(true);
    open(source);
    readAll();
    const auto before = images();
    const auto definitions = sounders().GetNbSounder();
    w->CloseFile();
    w->setEnable(false);
    const std::string written = w->GetFilePath();
    ASSERT_EQ(std::filesystem::path(written).parent_path(), std::filesystem::path(outDir));
    EXPECT_EQ(std::filesystem::path(written).filename().string().rfind("copy_D", 0), 0u) << written;
    open(written);
    readAll();
    EXPECT_TRUE(log().warnings.empty()) << log().warnings.front();
    EXPECT_TRUE(log().errors.empty());
    EXPECT_EQ(sounders().GetNbSounder(), definitions);
    const auto after = images();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << source << " fan " << i;
}

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordLog();
        setChunk(2);
    }
};

TEST_F(WriterTest, FixturesReadBackUnchanged)
{
    for (const char* name : {"multibeam.hac", "splitbeam.hac"}) {
        roundTrip(fixture(name), fixtureDir() + "/out-" + name);
        // Definitions survive too.
        Sounder* s = sounders().GetSounder(0);
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->m_soundVelocity, 1500.0);
    }
    SoftChannel* ch = sounders().GetSounder(0)->GetTransducer(0)->getSoftChannelPolarX(0);
    ASSERT_NE(ch->GetSingleTargetParameter(), nullptr);
    EXPECT_EQ(ch->GetSingleTargetParameter()->m_splitBeamParameterChannelId, hacfixture::kSplitSubChannel);
    EXPECT_STREQ(ch->m_channelName, "GPT  38 kHz fixture");
}

TEST_F(WriterTest, RealSampleReadsBackUnchanged)
{
    if (!std::filesystem::exists(HAC_SAMPLE_FILE))
        GTEST_SKIP() << "sample file absent: " << HAC_SAMPLE_FILE;
    setChunk(100);
    roundTrip(HAC_SAMPLE_FILE, fixtureDir() + "/out-sample");
}

TEST_F(WriterTest, UncreatableFileDisablesTheOutput)
{
    WriteAlgorithm* w = ReaderCtrl::getInstance()->GetWriteAlgorithm();
    w->CloseFile();
    w->SetFilePrefix("x");
    w->SetDirectory((fixtureDir() + "/no/such/folder").c_str());
    w->setEnable(true);
    open(fixture("splitbeam.hac"));
    readAll();
    EXPECT_FALSE(w->getEnable());
    ASSERT_EQ(log().errors.size(), 1u);
    EXPECT_NE(log().errors[0].find("Could not create HAC file"), std::string::npos);
    EXPECT_EQ(fans().GetNbFan(), static_cast<std::uint64_t>(hacfixture::kSplitPings));
}

}  // namespace
