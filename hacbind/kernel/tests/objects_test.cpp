// Kernel objects outside the reader: singletons, log, containers, geometry.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "../bench/linear_beam_search.h"
#include "KernelTestSupport.h"

using namespace kerneltest;

namespace {

// The ESU manager stays null until a configuration sets one; the echo integration test sets it
// back to null afterwards.
TEST(KernelObjects, SingletonsAreCreatedOnce)
{
    EXPECT_EQ(Kernel::GetInstance(), Kernel::GetInstance());
    EXPECT_EQ(ReaderCtrl::getInstance(), ReaderCtrl::getInstance());
    EXPECT_EQ(CCorvane::getInstance(), CCorvane::getInstance());
    EXPECT_NE(Kernel::GetInstance()->GetObjectMgr(), nullptr);
    EXPECT_EQ(Kernel::GetInstance()->GetESUManager(), nullptr);
}

TEST(KernelObjects, LogGoesToTheInstalledCallbacksVerbatim)
{
    recordLog();
    // The '%' sequences are passed through unformatted; the checks below expect the exact strings.
    HLog::Text("100% %s done");
    HLog::Warning("w");
    HLog::Error("e %d");
    EXPECT_EQ(log().texts, std::vector<std::string>{"100% %s done"});
    EXPECT_EQ(log().warnings, std::vector<std::string>{"w"});
    EXPECT_EQ(log().errors, std::vector<std::string>{"e %d"});
    HLog::m_TextCB = nullptr;  // the bindings assign the members directly
    // With no text callback, Text writes the message plus a newline to standard output.
    testing::internal::CaptureStdout();
    HLog::Text("to stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout\n");
    // Clears the remaining two callbacks so later messages do not reach this test's recorder.
    HLog::setCBWarning(nullptr);
    HLog::setCBError(nullptr);
}

TEST(KernelObjects, HacTimeTicksAndSpans)
{
    // Times count 1/10000 s ticks: 100 s and 2500 give 100 * 10000 + 2500 = 1002500 ticks, or
    // 100.25 s.
    const HacTime t(100, 2500);
    EXPECT_EQ(t.Ticks(), 1002500);
    EXPECT_DOUBLE_EQ(t.Seconds(), 100.25);
    // 2500 + 7500 reaches 10000, which carries into the seconds, giving 101 s and 0.
    EXPECT_EQ(t + TimeElapse(7500), HacTime(101, 0));
    EXPECT_EQ((HacTime(101, 0) - t).m_timeElapse, 7500);
    // Out-of-range ticks clamp: negative values give zero, and INT64_MAX gives the largest seconds
    // value with 9999.
    EXPECT_EQ(HacTime::FromTicks(-5), HacTime(0, 0));
    EXPECT_EQ(HacTime::FromTicks(INT64_MAX), HacTime(UINT32_MAX, 9999));
}

// Fans of the split-beam fixture, then removals by id and by sounder.
TEST(KernelObjects, ContainerRemovals)
{
    recordLog();
    open(fixture("splitbeam.hac"));
    readAll();
    PingFanContainer& c = fans();
    ASSERT_EQ(c.GetNbFan(), 4u);
    EXPECT_EQ(c.GetPingFanWithId(3)->m_pingId, 3u);
    EXPECT_EQ(c.GetPingFanWithId(9), nullptr);
    // Removal reports whether the ping was present, so a second removal of the same id returns
    // false.
    EXPECT_TRUE(c.RemovePing(3));
    EXPECT_FALSE(c.RemovePing(3));
    EXPECT_EQ(c.GetPingFanWithId(3), nullptr);
    // With false as the second argument, a missing id still yields a fan, here the one with id 4.
    EXPECT_EQ(c.GetPingFanWithId(3, false)->m_pingId, 4u);
    EXPECT_EQ(c.GetNbFan(), 3u);

    // A sounder removed while fans use it stays alive for them.
    HacObjectMgr* mgr = Kernel::GetInstance()->GetObjectMgr();
    Sounder* s = mgr->GetLastValidSounder(hacfixture::kSplitSounderId);
    ASSERT_NE(s, nullptr);
    // The manager stops returning the sounder, but fan 0 still holds it and can read its id.
    sounders().RemoveSounder(s);
    EXPECT_EQ(mgr->GetLastValidSounder(hacfixture::kSplitSounderId), nullptr);
    EXPECT_EQ(fanAt(0)->GetSounder()->m_SounderId, hacfixture::kSplitSounderId);
    // Removing by sounder id takes the three remaining fans, and their targets go with them.
    c.RemoveAllFan(hacfixture::kSplitSounderId);
    EXPECT_EQ(c.GetNbFan(), 0u);
    EXPECT_EQ(c.CountTargets(), 0u);
}

TEST(KernelObjects, MaximumRangeFollowsTheBottomsOnlyWhenRead)
{
    recordLog();
    open(fixture("multibeam.hac"));
    readAll();
    PingFan* f = fanAt(0);
    // A bottom found on beam 2 at 99999 becomes the fan's maximum range once it is recomputed from
    // the bottoms.
    f->GetBeamData(2)->m_bottomWasFound = true;
    f->GetBeamData(2)->m_bottomRange = 99999;
    f->SetMaxRangeFromBottoms();
    EXPECT_EQ(f->m_maxRange, 99999);
    // With no bottom found on any beam, the recomputation leaves no maximum range found.
    for (std::size_t k = 0; k < f->GetBeamDataCount(); ++k)
        f->GetBeamData(k)->m_bottomWasFound = false;
    f->SetMaxRangeFromBottoms();
    EXPECT_FALSE(f->m_maxRangeWasFound);
    // A maximum range written beside the bottoms survives the edit hooks.
    f->m_maxRange = 569;
    f->m_maxRangeWasFound = true;
    // Neither the beam change hook nor the matrix computation recomputes the range from the
    // bottoms, so the values written just above survive.
    f->OnBeamChange();
    f->ComputeMatrix();
    EXPECT_EQ(f->m_maxRange, 569);
    EXPECT_TRUE(f->m_maxRangeWasFound);
}

// Screen cells map into the amplitude grid or nowhere, never outside it.
TEST(KernelObjects, ScreenMapIndicesStayInsideTheGrid)
{
    recordLog();
    open(fixture("multibeam.hac"));
    readAll();
    PingFan* f = fanAt(0);
    Sounder* s = f->GetSounder();
    TransformMap* map = s->GetTransformSet()->GetTransformMap(0);
    ASSERT_NE(map, nullptr);
    // The multibeam fixture yields a single transform map, at index 0.
    EXPECT_EQ(s->GetTransformSet()->GetTransformMap(1), nullptr);
    const auto size = map->getCartesianSize2();
    ASSERT_GT(size.x, 0);
    ASSERT_GT(size.y, 0);
    const auto grid = f->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude()->GetSize();
    int shown = 0;
    // The loops go one cell past each edge, so the border outside the map is tested too.
    for (int r = -1; r <= size.y; ++r)
        for (int c = -1; c <= size.x; ++c) {
            // A negative index means the cell shows no sample.
            const int k = map->getIndex(Tarsil::Vector2<int>(c, r));
            if (k >= 0) {
                ++shown;
                EXPECT_LT(static_cast<std::size_t>(k), grid);
            }
            if (r < 0 || c < 0 || r == size.y || c == size.x) {
                EXPECT_LT(k, 0);
            }
        }
    // At least one cell must map into the grid, or the bounds checks above would pass vacuously.
    EXPECT_GT(shown, 0);
    EXPECT_GT(map->getYSpacing(), 0.0);
}

// The map follows the longest ping (20 samples); a fan of 10 or 5 samples
// must still show, in every cell, the beam and sample the longest fan shows
// there, read with its own beam stride; cells past its last sample show none.
TEST(KernelObjects, ScreenCellsReadTheirOwnBeamInShorterFans)
{
    recordLog();
    open(fixture("varying.hac"));
    readAll();
    ASSERT_EQ(fans().GetNbFan(), 3u);
    PingFan* longest = fanAt(1);
    TransformMap* map = longest->GetSounder()->GetTransformSet()->GetTransformMap(0);
    ASSERT_NE(map, nullptr);
    // The map is built for fan 1, which has the most samples.
    ASSERT_EQ(map->GetSampleCount(), hacfixture::kVaryingSamples[1]);
    const auto size = map->getCartesianSize2();
    const MemoryGrid<std::int16_t>* longGrid = longest->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude();
    for (std::uint64_t f : {0u, 2u}) {
        const MemoryGrid<std::int16_t>* grid = fanAt(f)->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude();
        const std::size_t samples = grid->GetInnerCount();
        ASSERT_EQ(samples, hacfixture::kVaryingSamples[f]);
        int shown = 0, hidden = 0;
        for (int r = 0; r < size.y; ++r)
            for (int c = 0; c < size.x; ++c) {
                const Tarsil::Vector2<int> cell(c, r);
                // Passing the sample count makes getIndex stride by that fan's samples per beam.
                const int kLong = map->getIndex(cell, longGrid->GetInnerCount());
                const int k = map->getIndex(cell, samples);
                if (kLong < 0) {
                    EXPECT_LT(k, 0);
                    continue;
                }
                const int v = longGrid->GetData()[kLong];
                // The fixture's amplitudes encode (beam + 1) * 1000 + sample + 1. Example: v =
                // 3012 gives beam 2 and sample 11.
                const int beam = v / 1000 - 1;
                const std::uint32_t sample = static_cast<std::uint32_t>(v % 1000 - 1);
                // A sample past the shorter fan's count must map nowhere, rather than into the
                // next beam.
                if (sample >= samples) {
                    EXPECT_LT(k, 0) << "cell " << c << "," << r;
                    ++hidden;
                    continue;
                }
                ASSERT_GE(k, 0) << "cell " << c << "," << r;
                ASSERT_LT(static_cast<std::size_t>(k), grid->GetSize());
                EXPECT_EQ(grid->GetData()[k], hacfixture::varyingAmplitude(beam, sample)) << "cell " << c << "," << r;
                ++shown;
            }
        // Both counts must be non-zero, so both branches are exercised for each short fan.
        EXPECT_GT(shown, 0);
        EXPECT_GT(hidden, 0);
    }
}

// The beam search by steering gives, for every cell, the beam and sample
// that trying every beam gives, whatever the beams' order, spacing, widths,
// duplicates or unusable values.
TEST(KernelObjects, ScreenBeamSearchAnswersAsTryingEveryBeam)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Layout {
        const char* name;
        std::vector<double> angles, widths;  // degrees
    };
    // The last four layouts are filled by the loops below.
    std::vector<Layout> layouts = {
        {"unsorted, duplicates, mixed widths", {10, -30, 10, 0, -30, 45, 5, 0}, {2, 20, 30, 1, 5, 60, 0.001, 0}},
        {"unusable values", {0, nan, 10, 20}, {10, 10, nan, 8}},
        {"even, overlapping", {}, {}},
        {"even, with gaps", {}, {}},
        {"narrow beams beside a wide one", {}, {}},
        {"random", {}, {}},
    };
    // 64 beams spread evenly from -60 to 60 degrees, 120/63 ≈ 1.9 degrees apart. Each is 1.5 times
    // that spacing wide, so neighbouring beams overlap.
    for (int b = 0; b < 64; ++b) {
        layouts[2].angles.push_back(-60 + 120.0 * b / 63);
        layouts[2].widths.push_back(1.5 * 120.0 / 63);
    }
    // 16 beams 8 degrees apart and 4 degrees wide, so there are gaps that no beam covers.
    for (int b = 0; b < 16; ++b) {
        layouts[3].angles.push_back(-60 + 8.0 * b);
        layouts[3].widths.push_back(4.0);
    }
    // 200 beams 0.01 degree wide between -1 and 0.99 degrees. The 80-degree beam at 20 degrees
    // added next spans all of them.
    for (int b = 0; b < 200; ++b) {
        layouts[4].angles.push_back(-1 + 0.01 * b);
        layouts[4].widths.push_back(0.01);
    }
    layouts[4].angles.push_back(20);
    layouts[4].widths.push_back(80);
    // The fixed seed keeps the random layout the same on every run.
    std::mt19937 random(7);
    for (int b = 0; b < 500; ++b) {
        layouts[5].angles.push_back(std::uniform_real_distribution<double>(-80, 80)(random));
        layouts[5].widths.push_back(std::uniform_real_distribution<double>(0, 10)(random));
    }
    const double deg = 3.14159265358979323846 / 180.0;
    for (const Layout& layout : layouts) {
        Transducer t;
        t.m_beamsSamplesSpacing = 0.25;
        t.m_transDepthMeter = 1.0;
        for (std::size_t b = 0; b < layout.angles.size(); ++b) {
            auto c = std::make_unique<SoftChannel>();
            c->m_mainBeamAthwartSteeringAngleRad = layout.angles[b] * deg;
            c->m_beam3dBWidthAthwartRad = layout.widths[b] * deg;
            // Start samples of 0, 1 and 2 in turn give the beams different first samples.
            c->m_startSample = static_cast<std::uint32_t>(b % 3);
            t.AddSoftChannel(std::move(c));
        }
        TransformMap map;
        map.Build(t, 60);
        // The reference answer: a search that tries every beam, from the bench header.
        const auto linear = [&map](double angle) {
            return hacbench::linearBeamAt(map.GetBeamAngles(), map.GetBeamHalfWidths(), angle);
        };
        // The angles where the answer changes: steerings, width edges, and next to them.
        std::vector<double> angles;
        for (std::size_t b = 0; b < layout.angles.size(); ++b)
            for (double a : {map.GetBeamAngles()[b], map.GetBeamAngles()[b] - map.GetBeamHalfWidths()[b],
                             map.GetBeamAngles()[b] + map.GetBeamHalfWidths()[b]})
                for (double e : {std::nextafter(a, -10.0), a, std::nextafter(a, 10.0)})
                    angles.push_back(e);
        // Midpoints between consecutive beams, in their given order, which is unsorted for some
        // layouts.
        for (std::size_t b = 0; b + 1 < layout.angles.size(); ++b)
            angles.push_back((map.GetBeamAngles()[b] + map.GetBeamAngles()[b + 1]) / 2);
        int found = 0;
        for (double a : angles) {
            ASSERT_EQ(map.beamAt(a), linear(a)) << layout.name << ", angle " << a;
            found += map.beamAt(a) >= 0;
        }
        EXPECT_GT(found, 0) << layout.name;
        const auto size = map.getCartesianSize2();
        int shown = 0;
        // The map is built for 60 samples; 17 checks a shorter fan read through the same map.
        for (std::size_t samples : {std::size_t{60}, std::size_t{17}})
            for (int r = -1; r <= size.y; ++r)
                for (int c = -1; c <= size.x; ++c) {
                    const Tarsil::Vector2<int> cell(c, r);
                    const int k = map.getIndex(cell, samples);
                    // indexWith resolves cells with the linear search, so the fast path and the
                    // brute force must agree cell by cell.
                    ASSERT_EQ(k, map.indexWith(cell, samples, linear)) << layout.name << ", cell " << c << "," << r;
                    shown += k >= 0;
                }
        EXPECT_GT(shown, 0) << layout.name;
    }
}

// The screen shifts each fan down by (depth + heave) / row spacing,
// truncated: the map holds those rows below the longest ping, for the
// largest heave, so the deepest sample of every fan lands on its screen.
TEST(KernelObjects, ScreenMapReachesTheDeepestSampleBelowDepthAndHeave)
{
    recordLog();
    open(fixture("varying.hac"));
    readAll();
    ASSERT_EQ(fans().GetNbFan(), 3u);
    TransformMap* map = fanAt(0)->GetSounder()->GetTransformSet()->GetTransformMap(0);
    Transducer* t = fanAt(0)->GetSounder()->GetTransducer(0);
    // The extra 10 rows come from the truncated (depth + largest heave) / 0.25, so depth plus
    // heave lies between 2.5 and 2.75 m.
    ASSERT_EQ(map->getYSpacing(), 0.25);
    EXPECT_EQ(map->getCartesianSize2().y, 20 + 10);
    // As the screen reads it: row r shows map row r - rowOffset.
    const auto deepestShown = [&](std::uint64_t f) {
        PingFan* fan = fanAt(f);
        const std::size_t samples = fan->GetMemorySet()->GetMemoryStruct(0)->GetAmplitude()->GetInnerCount();
        const double heave = fan->getHeaveChan(t->getSoftChannelPolarX(0)->m_softChannelId);
        const int rowOffset = static_cast<int>((t->m_transDepthMeter + heave) / map->getYSpacing());
        const auto size = map->getCartesianSize2();
        int deepest = -1;
        for (int r = 0; r < size.y; ++r)
            for (int c = 0; c < size.x; ++c) {
                const int k = r - rowOffset > 0 ? map->getIndex(Tarsil::Vector2<int>(c, r - rowOffset), samples) : -1;
                if (k >= 0)
                    deepest = std::max(deepest, static_cast<int>(static_cast<std::size_t>(k) % samples));
            }
        return deepest;
    };
    // Every fan's last sample reaches the screen, whatever its own heave.
    for (std::uint64_t f = 0; f < 3; ++f)
        EXPECT_EQ(deepestShown(f), static_cast<int>(hacfixture::kVaryingSamples[f]) - 1) << "fan " << f;
    // A larger heave written into a fan grows the map for it; a NaN one is no heave.
    fanAt(2)->GetNavigationAttitude()->sensorHeaveMeter = 3.0;
    fanAt(2)->ComputeMatrix();
    EXPECT_EQ(map->getCartesianSize2().y, 20 + 20);
    // A NaN heave counts as none. Fan 2's heave of 3 stays the largest, so the map keeps 20 + 20
    // rows.
    fanAt(1)->GetNavigationAttitude()->sensorHeaveMeter = std::numeric_limits<double>::quiet_NaN();
    fanAt(1)->ComputeMatrix();
    EXPECT_EQ(map->getCartesianSize2().y, 20 + 20);
    // No matrix is recomputed after this; a heave of 0.5 still fits in the rows kept for 3.
    fanAt(1)->GetNavigationAttitude()->sensorHeaveMeter = 0.5;
    for (std::uint64_t f = 0; f < 3; ++f)
        EXPECT_EQ(deepestShown(f), static_cast<int>(hacfixture::kVaryingSamples[f]) - 1) << "fan " << f;
}

TEST(KernelObjects, PolarAndBeamCoordinates)
{
    recordLog();
    open(fixture("multibeam.hac"));
    readAll();
    PingFan* f = fanAt(0);
    Sounder* s = f->GetSounder();
    // Beam 2 is steered 15 degrees to starboard; depth index 10 at 0.075 m.
    const auto w = s->PolarToWorldCoord(f, 0, 2, 10);
    // The sample at depth index 10 lies 10 * 0.075 = 0.75 m along the beam.
    const double r = 10 * 0.075;
    const double a = 15 * M_PI / 180;
    // The beam is steered only athwart, so x stays 0 and y is r·sin 15° ≈ 0.194 m.
    EXPECT_NEAR(w.x, 0.0, 1e-12);
    EXPECT_NEAR(w.y, r * std::sin(a), 1e-12);
    EXPECT_NEAR(w.z, r * std::cos(a) + 2.5 + 0.5, 1e-12);
    // A point on the beam axis at range r gives the same across-track y as the polar form.
    const auto b = s->BeamToWorldCoord(f, 0, 2, Tarsil::Vector3<double>(0, 0, r));
    EXPECT_NEAR(b.y, w.y, 1e-12);
    const auto g = s->PolarToGeoCoord(f, 0, 2, 10);
    EXPECT_NEAR(g.x, 47.5, 1e-3);
    EXPECT_NEAR(g.y, -3.25, 1e-3);
    EXPECT_NEAR(g.z, w.z, 1e-12);
    EXPECT_TRUE(log().errors.empty());
    // Beam 7 and transducer 3 are each expected to log one error, two in all, instead of returning
    // a coordinate.
    s->PolarToWorldCoord(f, 0, 7, 0);
    s->PolarToWorldCoord(f, 3, 0, 0);
    EXPECT_EQ(log().errors.size(), 2u);
}

TEST(KernelObjects, EchoIntegrationConfigurationSetsTheEsu)
{
    recordLog();
    const std::string dir = fixtureDir() + "/cfg/survey";
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir + "/EchoIntegration.cfg");
        // The file has a comment line, two good keys, a non-numeric ESUPingNumber and an unknown
        // Colour key. Each bad line warns, but the load still succeeds.
        f << "# survey settings\nEnable = 1\nESUCutType = 1\nESUTime = 60.75\nESUPingNumber = x\nColour = 3\n";
    }
    CCorvane* c = CCorvane::getInstance();
    c->ChangeConfigurationCurrentDirectory((fixtureDir() + "/cfg").c_str(), "survey");
    ASSERT_TRUE(c->LoadConfiguration(nullptr));
    ESUManager* esu = Kernel::GetInstance()->GetESUManager();
    ASSERT_NE(esu, nullptr);
    EXPECT_EQ(esu->GetESUCutType(), 1u);
    // The fraction 0.75 s becomes 7500 of the 10000 ticks per second.
    EXPECT_EQ(esu->GetESUParameters().GetESUTime(), HacTime(60, 7500));
    EXPECT_TRUE(c->GetEchoIntegrationModule()->getEnable());
    EXPECT_TRUE(log().anyWarningHas("Bad value of ESUPingNumber"));
    EXPECT_TRUE(log().anyWarningHas("Unknown setting Colour"));
    // Disabling the module and dropping the ESU manager keep later tests free of echo integration.
    c->GetEchoIntegrationModule()->setEnable(false);
    Kernel::GetInstance()->SetESUManager(nullptr);
}

// The three files of a configuration folder: the reader settings, the echo
// integration and the tracker; each module alone reads only its own file.
TEST(KernelObjects, ConfigurationFolderSetsReaderAndTracker)
{
    recordLog();
    const std::string dir = fixtureDir() + "/cfg/full";
    std::filesystem::create_directories(dir);
    auto write = [&dir](const char* name, const std::string& text) { std::ofstream(dir + "/" + name) << text; };
    // 4294967296 is 2^32, one past the 32-bit range, and 2.5 is not whole; both are refused with
    // warnings.
    write("Reader.cfg", "ChunkUseTimeStamp = 1\nChunkTimeStamp = 20\nChunkSounderId = 4294967296\n"
                        "ChunkNumberOfPingFan = 2.5\nSortDataBeforeWrite = 1\n");
    write("Tracker.cfg", "MinTargets = 5\n");
    ReaderCtrl* reader = ReaderCtrl::getInstance();
    const ReaderParameter before = reader->GetReaderParameter();
    CCorvane* c = CCorvane::getInstance();
    VelmoraModule* tracker = c->GetVelmoraModule();

    // A name equal to the directory resolves to the directory itself, as the path cases below
    // show.
    c->ChangeConfigurationCurrentDirectory(dir.c_str(), dir.c_str());
    // Loading for the tracker alone reads only Tracker.cfg, so the reader's chunk settings stay as
    // they were.
    ASSERT_TRUE(c->LoadConfiguration(tracker));
    EXPECT_EQ(tracker->m_minTargets, 5u);
    EXPECT_EQ(reader->GetReaderParameter().m_chunkTimeStamp, before.m_chunkTimeStamp) << "the tracker alone";

    // Passing no module loads every file of the folder.
    ASSERT_TRUE(c->LoadConfiguration(nullptr));
    const ReaderParameter p = reader->GetReaderParameter();
    EXPECT_TRUE(p.m_chunkUseTimeStamp);
    EXPECT_EQ(p.m_chunkTimeStamp, 20u);
    EXPECT_EQ(p.m_chunkSounderId, before.m_chunkSounderId);  // past 32 bits: refused
    EXPECT_EQ(p.m_chunkNumberOfPingFan, before.m_chunkNumberOfPingFan);  // not whole: refused
    EXPECT_TRUE(p.getSortDataBeforeWrite());
    EXPECT_TRUE(log().anyWarningHas("Bad value of ChunkSounderId in " + dir + "/Reader.cfg: 4294967296"));
    EXPECT_TRUE(log().anyWarningHas("Bad value of ChunkNumberOfPingFan"));
    EXPECT_TRUE(log().errors.empty());

    // A settings file larger than any configuration is refused unread.
    write("Tracker.cfg", "MinTargets = 7\n" + std::string(70000, '#'));
    log().clear();
    EXPECT_TRUE(c->LoadConfiguration(tracker));
    EXPECT_EQ(tracker->m_minTargets, 5u);
    ASSERT_EQ(log().errors.size(), 1u);
    EXPECT_EQ(log().errors[0], "Could not read configuration file " + dir + "/Tracker.cfg: larger than 64 KiB");

    // Restores the reader and tracker settings for the tests that follow.
    reader->SetReaderParameter(before);
    tracker->m_minTargets = 3;
}

// The folder a directory and a name stand for.
TEST(KernelObjects, ConfigurationPath)
{
    const std::string root = fixtureDir() + "/cfgpath";
    // Creates root/same/same so that the last case finds its folder.
    std::filesystem::create_directories(root + "/same/same");
    const struct {
        std::string directory, name, path;
    } cases[] = {
        {"E:/cfg", "survey", "E:/cfg/survey"},
        {"E:/cfg", "", "E:/cfg"},                  // a path that ended in "/"
        {"", "cfg", "/cfg"},                       // "/cfg"
        {"", "", "/"},                             // "/"
        {"cfg", "cfg", "cfg"},                     // no "/" at all
        {"E:\\cfg\\survey", "E:\\cfg\\survey", "E:\\cfg\\survey"},
        {root + "/same", "same", root + "/same/same"},
        {root + "/same", root + "/same", root + "/same"},
        {"same", "same", "same/same"},             // "same/same", where that folder exists
    };
    // The last case is relative to the folder the configuration is looked for from.
    const std::filesystem::path here = std::filesystem::current_path();
    // The relative "same" cases resolve from the current directory, so it is moved to root and
    // restored after the loop. The loop uses EXPECT, so the restore always runs.
    std::filesystem::current_path(root);
    CCorvane* c = CCorvane::getInstance();
    for (const auto& k : cases) {
        c->ChangeConfigurationCurrentDirectory(k.directory.c_str(), k.name.c_str());
        EXPECT_EQ(c->GetConfigurationPath(), k.path) << k.directory << " | " << k.name;
    }
    std::filesystem::current_path(here);
}

TEST(KernelObjects, ModulesAndTreatments)
{
    CCorvane* c = CCorvane::getInstance();
    // "stale" shows that the names are overwritten with an empty string when no treatment is
    // enabled.
    std::string names = "stale";
    c->GetEchoIntegrationModule()->setEnable(false);
    EXPECT_FALSE(c->IsTreatmentEnabled(names));
    EXPECT_EQ(names, "");
    c->GetEchoIntegrationModule()->setEnable(true);
    EXPECT_TRUE(c->GetEchoIntegrationModule()->getEnable());
    EXPECT_TRUE(c->IsTreatmentEnabled(names));
    EXPECT_EQ(names, "EchoIntegration");
    c->GetEchoIntegrationModule()->setEnable(false);

    recordLog();
    c->ChangeConfigurationCurrentDirectory(fixtureDir().c_str(), "run");
    EXPECT_TRUE(c->LoadConfiguration(nullptr));
    // A missing folder makes the load fail with one "Configuration not found" error.
    c->ChangeConfigurationCurrentDirectory(fixtureDir().c_str(), "nowhere");
    EXPECT_FALSE(c->LoadConfiguration(c->GetVelmoraModule()));
    ASSERT_EQ(log().errors.size(), 1u);
    EXPECT_EQ(log().errors[0], "Configuration not found: " + fixtureDir() + "/nowhere");

    VelmoraModule* v = c->GetVelmoraModule();
    // A track's validity changes between a target count of 1 and 3; the map is cleared afterwards
    // for later tests.
    v->GetTrackMap()[5] = TSTrack{5, 1};
    EXPECT_FALSE(v->IsValidTrack(v->GetTrackMap()[5]));
    v->GetTrackMap()[5].m_targetCount = 3;
    EXPECT_TRUE(v->IsValidTrack(v->GetTrackMap()[5]));
    v->GetTrackMap().clear();
}

}  // namespace

// A sounder removed while its run is read stays removed: later chunks, the
// rest of the file's definitions and a seek neither bring it back nor give
// fans whose sounder the definitions cannot find.
TEST(KernelObjects, DroppedSounderStaysDropped)
{
    recordLog();
    // With chunk size 1, one chunk after the configuration is enough to define the sounder before
    // the rest of the file is read.
    setChunk(1);
    open(fixture("redefined.hac"));
    ReaderCtrl::getInstance()->ReadSounderConfig();
    ReaderCtrl::getInstance()->SyncReadChunk();
    HacObjectMgr* mgr = Kernel::GetInstance()->GetObjectMgr();
    // The file can define the sounder more than once, so every valid instance is removed, its fans
    // first.
    while (Sounder* s = mgr->GetLastValidSounder(hacfixture::kRedefinedSounderId)) {
        fans().RemoveAllFan(hacfixture::kRedefinedSounderId);
        sounders().RemoveSounder(s);
    }
    // After removal, only fans of sounder 8 may remain, and each must point to the sounder
    // registered under its id.
    auto checkNoneOfIt = [&](const char* when) {
        EXPECT_EQ(mgr->GetLastValidSounder(hacfixture::kRedefinedSounderId), nullptr) << when;
        EXPECT_GT(fans().GetNbFan(), 0u) << when;
        for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i) {
            const std::uint32_t id = fanAt(i)->GetSounder()->m_SounderId;
            EXPECT_EQ(id, 8u) << when;
            EXPECT_EQ(sounders().GetSounderWithId(id), fanAt(i)->GetSounder()) << when;
        }
    };
    readAll();
    checkNoneOfIt("read to the end");
    EXPECT_EQ(fans().GetNbFan(), 3u);
    // A seek back to time 0 rereads the file's definitions, which must not bring the removed
    // sounder back.
    GoToTarget start;
    start.m_time = HacTime(0, 0);
    ReaderCtrl::getInstance()->GoTo(start);
    readAll();
    checkNoneOfIt("read again after a seek");
    EXPECT_TRUE(log().warnings.empty()) << log().warnings.front();
    EXPECT_TRUE(log().errors.empty());
    // Sets the chunk size to 100 for the tests that follow.
    setChunk(100);
}
