// The HAC reader over fixture files cut and corrupted at many places: every
// run ends, nothing is read outside the file (the sanitizer build checks the
// memory), and what is read never exceeds what the file holds.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "KernelTestSupport.h"
#include "TupleBytes.h"

using namespace kerneltest;
using hacfixture::Bytes;

namespace {

struct TupleAt {
    std::size_t offset;
    std::uint32_t size;
    std::uint16_t type;
};

// The tuples of a well-formed fixture, after its optional 4-byte prefix.
std::vector<TupleAt> tuplesOf(const Bytes& b)
{
    std::vector<TupleAt> out;
    std::size_t off = (b.size() >= 6 && hacread::u16(b.data(), 4) == hacread::kSignature) ? 0 : 4;
    while (off + 6 <= b.size()) {
        const std::uint32_t size = hacread::u32(b.data(), off);
        out.push_back({off, size, hacread::u16(b.data(), off + 4)});
        off += std::size_t(size) + 10;
    }
    return out;
}

void put32(Bytes& b, std::size_t off, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void put16(Bytes& b, std::size_t off, std::uint16_t v)
{
    b[off] = static_cast<std::uint8_t>(v);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}

struct Outcome {
    std::uint64_t fans = 0;
    std::uint64_t targets = 0;
    bool ended = false;
};

// Opens the bytes as a HAC file and reads the whole run in chunks of 3 fans.
Outcome readBytes(const Bytes& bytes, const std::string& path)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Outcome o;
    // A file refused at opening (no signature left) keeps the run before it,
    // read to its end: only what this file gives is counted.
    fans().RemoveAllFan();
    open(path);
    ReaderCtrl* r = ReaderCtrl::getInstance();
    r->ReadSounderConfig();
    // Each chunk reads at least one tuple or ends the run: a file of n bytes
    // needs fewer than n chunks.
    auto readToEnd = [&] {
        for (std::size_t guard = 0; guard <= bytes.size() + 2; ++guard) {
            r->SyncReadChunk();
            ChunckEventList ev;
            r->WaitEndChunck(&ev);
            if (ev.m_endOfRun)
                return true;
        }
        return false;
    };
    o.ended = readToEnd();
    o.fans = fans().GetNbFan();
    // A seek to the middle of the pings the opening scan indexed, and again to the end.
    const auto& index = r->GetHacReader()->GetPingIndex();
    if (o.ended && !index.empty()) {
        GoToTarget target;
        target.m_time = index[index.size() / 2].time;
        r->GoTo(target);
        o.ended = readToEnd();
    }
    std::set<std::tuple<std::uint32_t, std::uint16_t, std::uint32_t>> seen;  // fans sharing a time and sounder
    for (std::uint64_t i = 0; i < fans().GetNbFan(); ++i) {
        PingFan* f = fanAt(i);
        if (!f)
            continue;
        // Every grid the bindings read is there and within its bounds.
        for (unsigned t = 0; t < f->GetSounder()->m_numberOfTransducer; ++t) {
            MemoryStruct* m = f->GetMemorySet()->GetMemoryStruct(t);
            if (m && m->GetAmplitude()->GetOuterCount() > 0 && m->GetAmplitude()->GetInnerCount() > 0) {
                const auto* a = m->GetAmplitude();
                volatile std::int16_t last = a->at(a->GetOuterCount() - 1, a->GetInnerCount() - 1);
                (void)last;
            }
        }
        const std::uint32_t sounder = f->GetSounder()->m_SounderId;
        if (!seen.insert({f->m_ObjectTime.m_TimeCpu, f->m_ObjectTime.m_TimeFraction, sounder}).second)
            continue;
        if (PingFanSingleTarget* st = fans().GetPingFanSingleTarget(f->m_ObjectTime, sounder))
            for (std::uint32_t g = 0; g < st->GetNumberOfTarget(); ++g)
                o.targets += st->GetTarget(g)->GetSingleTargetDataCount();
    }
    return o;
}

class DamageTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        recordLog();
        setChunk(3);
        const std::string name = GetParam();
        if (name == "multibeam")
            m_good = hacfixture::multibeamFile();
        else if (name == "splitbeam")
            m_good = hacfixture::splitBeamFile();
        else if (name == "damaged")
            m_good = hacfixture::damagedFile();
        else
            m_good = hacfixture::runFileA();
        m_path = fixtureDir() + "/fuzz-" + name + ".hac";
        m_tuples = tuplesOf(m_good);
    }
    void TearDown() override
    {
        std::remove(m_path.c_str());
        HLog::setCBText(nullptr), HLog::setCBWarning(nullptr), HLog::setCBError(nullptr);
    }

    // The run of a damaged file ends; each fan needs a ping tuple of at
    // least 32 bytes and each target 12 bytes of a target tuple.
    void check(const Bytes& bytes, const std::string& what)
    {
        const Outcome o = readBytes(bytes, m_path);
        EXPECT_TRUE(o.ended) << what;
        EXPECT_LE(o.fans, bytes.size() / 32) << what;
        EXPECT_LE(o.targets, bytes.size() / 12) << what;
    }

    Bytes m_good;
    std::string m_path;
    std::vector<TupleAt> m_tuples;
};

TEST_P(DamageTest, IntactFileReadsToTheEnd)
{
    const Outcome o = readBytes(m_good, m_path);
    EXPECT_TRUE(o.ended);
    EXPECT_GT(o.fans, 0u);
}

TEST_P(DamageTest, FileCutAtEveryByte)
{
    for (std::size_t cut = 0; cut < m_good.size(); ++cut)
        check(Bytes(m_good.begin(), m_good.begin() + static_cast<long>(cut)), "cut at " + std::to_string(cut));
}

TEST_P(DamageTest, SizeFieldsOutOfTheirRange)
{
    for (const TupleAt& t : m_tuples) {
        const std::uint32_t sizes[] = {0u, 1u, 3u, 4u, 5u, t.size - 1, t.size + 1, t.size + 2, t.size / 2,
                                       0x7FFFFFFFu, 0xFFFFFFF5u, 0xFFFFFFFFu};
        for (std::uint32_t s : sizes) {
            Bytes b = m_good;
            put32(b, t.offset, s);
            check(b, "size " + std::to_string(s) + " at " + std::to_string(t.offset));
            // The same size with a backlink that agrees with it, where it fits.
            const std::uint64_t end = std::uint64_t(t.offset) + s + 10;
            if (s >= 4 && end <= b.size()) {
                put32(b, static_cast<std::size_t>(end - 4), s + 10);
                check(b, "size and backlink " + std::to_string(s) + " at " + std::to_string(t.offset));
            }
        }
    }
}

TEST_P(DamageTest, EveryTupleReadAsEveryKnownType)
{
    const std::uint16_t types[] = {hacread::kPosition,       hacread::kEk60Sounder,  hacread::kGenericSounder,
                                   hacread::kEk60Channel,    hacread::kSingleTargetParameter,
                                   hacread::kGenericChannel, hacread::kPingU16,      hacread::kPingU16Angles,
                                   hacread::kPingC16,        hacread::kSingleTarget, hacread::kAttitude,
                                   hacread::kEndOfFile,      hacread::kSignature};
    for (const TupleAt& t : m_tuples) {
        for (std::uint16_t type : types) {
            Bytes b = m_good;
            put16(b, t.offset + 4, type);
            check(b, "type " + std::to_string(type) + " at " + std::to_string(t.offset));
        }
    }
}

TEST_P(DamageTest, CountsSequencesAndIdsAtTheirLimits)
{
    // Fields that drive loops and allocations: sample and target counts,
    // sample numbers, channel counts and ids.
    const std::uint32_t values32[] = {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFFu, 0x10000u, 0x7FFFFFFFu, 0xFFFFFFFFu};
    const std::uint16_t values16[] = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (const TupleAt& t : m_tuples) {
        // The damaged fixture's last tuple claims more bytes than the file has.
        const std::size_t dataEnd = std::min<std::size_t>(t.offset + std::size_t(t.size) + 2, m_good.size());
        for (std::size_t off = t.offset + 6; off + 2 <= dataEnd && off < t.offset + 64; off += 2) {
            for (std::uint16_t v : values16) {
                Bytes b = m_good;
                put16(b, off, v);
                check(b, "u16 " + std::to_string(v) + " at " + std::to_string(off));
            }
        }
        for (std::size_t off : {t.offset + 24, t.offset + 32}) {
            if (off + 4 > dataEnd)
                continue;
            for (std::uint32_t v : values32) {
                Bytes b = m_good;
                put32(b, off, v);
                check(b, "u32 " + std::to_string(v) + " at " + std::to_string(off));
            }
        }
        // The run-length words of C-16 pings as the longest runs.
        if (t.type == hacread::kPingC16)
            for (std::size_t off = t.offset + 28; off + 2 <= dataEnd; off += 2) {
                Bytes b = m_good;
                put16(b, off, 0xFFFF);
                check(b, "C-16 run at " + std::to_string(off));
            }
    }
}

TEST_P(DamageTest, RandomBytesOverwritten)
{
    std::mt19937 rng(20261214u);
    for (int round = 0; round < 400; ++round) {
        Bytes b = m_good;
        std::uniform_int_distribution<std::size_t> at(0, b.size() - 1);
        const int changes = 1 + round % 8;
        for (int i = 0; i < changes; ++i)
            b[at(rng)] = static_cast<std::uint8_t>(rng());
        check(b, "random round " + std::to_string(round));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamageTest, ::testing::Values("multibeam", "splitbeam", "damaged", "runA"));

}  // namespace
