// A small file of every decoded type cut at every length, and each datagram's
// length word and counts set to every small value and to extremes: read, list
// and display every datagram, with and without Show Raw. Run under the
// sanitizers, this finds any read outside a datagram, any allocation from a
// damaged length and any loop without end.
#include <gtest/gtest.h>

#include <unistd.h>

#include "daskel/Testing.h"
#include "em_fixture.h"
#include "em_format.h"
#include "em_view.h"
#include "s7k_fixture.h"

using namespace daskel;
using namespace daskel::fixture;

namespace {

const std::vector<EmDatagram>& sweepDatagrams() {
    static const std::vector<EmDatagram> datagrams = {
        installationDatagram("WLZ=1,SMH=2,COM=x"), depthDatagram(2), rawRangeAngleDatagram(2, 2),
        positionDatagram(-5, 7), heightDatagram(3, 1), attitudeDatagram(2), headingDatagram(2),
        soundSpeedProfileDatagram(2), surfaceSoundSpeedDatagram(2), otherDatagram('R', 22)};
    return datagrams;
}

struct Shown {
    size_t rows = 0;
    size_t prompts = 0;
    std::vector<CEM3Data> records;
};

// Reads the bytes as a file, then shows every datagram with and without Show Raw.
Shown readAndShowAll(const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + "em_sweep_" + std::to_string(getpid()) + ".all";
    writeFile(path, bytes);
    NullSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    std::unique_ptr<CDaskelDoc> doc = MakeEmDocument();
    doc->Serialize(path, prompt, progress);
    CEM3Daskel view(*doc, sink, prompt, progress);
    view.OnInitialUpdate();
    for (bool raw : {false, true}) {
        view.m_bShowRaw = raw;
        for (size_t i = 0; i < view.Rows().size(); ++i) {
            view.m_nSelected = -1;
            const size_t before = sink.bytes;
            view.SetCurrentRow(static_cast<int>(i));
            EXPECT_GT(sink.bytes, before) << i;
        }
    }
    Shown s;
    s.rows = view.Rows().size();
    s.prompts = prompt.messages.size();
    s.records.assign(view.Records().begin(), view.Records().end());
    return s;
}

}  // namespace

TEST(EmSweep, FileCutAtEveryLength) {
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        const std::vector<uint8_t> whole = buildEmFile(sweepDatagrams(), order);
        std::vector<size_t> starts;
        size_t at = 0;
        for (const EmDatagram& d : sweepDatagrams()) {
            starts.push_back(at);
            at += buildEmDatagram(d, order).size();
        }
        for (size_t length = 0; length <= whole.size(); ++length) {
            const Shown s = readAndShowAll(std::vector<uint8_t>(whole.begin(), whole.begin() + length));
            // A datagram is kept once its start byte is in; a cut right after a length word has none to test.
            size_t kept = 0, missingStart = 0;
            for (size_t start : starts) {
                if (length > start + 4) ++kept;
                if (length == start + 4) ++missingStart;
            }
            ASSERT_EQ(s.rows, kept) << length;
            ASSERT_EQ(s.prompts, missingStart) << length;
            // A big-endian file needs its first length word whole to be known as one.
            if (kept) {
                ASSERT_EQ(s.records[0].m_bSwap, order == EmOrder::Big) << length;
            }
        }
    }
}

TEST(EmSweep, LengthWordsAndCountsAtEveryValue) {
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        const std::vector<EmDatagram>& datagrams = sweepDatagrams();
        for (size_t k = 0; k < datagrams.size(); ++k) {
            const uint32_t real = static_cast<uint32_t>(buildEmDatagram(datagrams[k], order).size() - 4);
            std::vector<uint32_t> lengths = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFBu, 0xFFFFFFFCu, 0xFFFFFFFFu};
            for (uint32_t v = 0; v <= real + 8; ++v) lengths.push_back(v);
            for (uint32_t length : lengths) {
                std::vector<EmDatagram> changed = datagrams;
                changed[k].lengthOverride = length;
                const std::vector<uint8_t> bytes = buildEmFile(changed, order);
                const Shown s = readAndShowAll(bytes);
                size_t offset = 0;
                for (size_t j = 0; j < k; ++j) offset += buildEmDatagram(datagrams[j], order).size();
                // The datagrams before it are read as they were; it keeps its length whatever the file
                // holds (unless, first in the file, its length word now says the other byte order).
                ASSERT_GE(s.records.size(), k) << k << " " << length;
                const bool sameOrder = (bytes[3] != 0) == (order == EmOrder::Big);
                if (length > 0 && s.records.size() > k && sameOrder) {
                    const CEM3Data& d = s.records[k];
                    ASSERT_EQ(d.m_nLength, length);
                    ASSERT_EQ(d.m_nHeld, std::min<uint64_t>(length, bytes.size() - offset - 4) + 4);
                }
            }
        }
    }
}

TEST(EmSweep, CountFieldsAtExtremeValues) {
    struct Count {
        EmDatagram d;
        size_t offset;  // of the u16 count in the buffer
    };
    const Count counts[] = {{attitudeDatagram(2), 20},          {headingDatagram(2), 20},
                            {soundSpeedProfileDatagram(2), 28}, {surfaceSoundSpeedDatagram(2), 20},
                            {rawRangeAngleDatagram(2, 2), 20},  {rawRangeAngleDatagram(2, 2), 22}};
    for (EmOrder order : {EmOrder::Little, EmOrder::Big}) {
        for (const Count& c : counts) {
            for (uint16_t v : {0, 1, 3, 0x7FFF, 0x8000, 0xFFFF}) {
                std::vector<uint8_t> bytes = buildEmDatagram(c.d, order);
                bytes[c.offset] = static_cast<uint8_t>(order == EmOrder::Big ? v >> 8 : v);
                bytes[c.offset + 1] = static_cast<uint8_t>(order == EmOrder::Big ? v : v >> 8);
                const Shown s = readAndShowAll(bytes);
                ASSERT_EQ(s.rows, 1u);
                ASSERT_EQ(s.prompts, 0u);
            }
        }
    }
}
