// A small well-formed 7k file cut at every length, and each count and size
// field set to extreme values: read and display every record into a sink
// that keeps nothing. Run under the sanitizers, this finds any read outside
// a record, any allocation from a damaged size and any loop without end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "daskel/Output.h"
#include "daskel/Testing.h"
#include "s7k_fixture.h"
#include "s7k_format.h"
#include "s7k_view.h"

using namespace daskel;
using daskel::fixture::S7kRecord;

namespace {

S7kRecord record(uint32_t type, size_t dataBytes, size_t optionalBytes = 0) {
    S7kRecord r;
    r.type = type;
    for (size_t i = 0; i < dataBytes; ++i) r.data.push_back(static_cast<uint8_t>(i * 5 + 1));
    for (size_t i = 0; i < optionalBytes; ++i) r.optional.push_back(static_cast<uint8_t>(i));
    return r;
}

const std::vector<S7kRecord>& sweepRecords() {
    static const std::vector<S7kRecord> records = [] {
        std::vector<S7kRecord> all = {record(7200, 320), record(7000, 156), record(7004, 12 + 4 * 16),
                                      record(7006, 40, 24), record(1003, 37), record(7001, 1)};
        // Well-formed records of every decoded type, whose counts agree with their sizes.
        for (const S7kRecord& r : fixture::decodedRecords()) all.push_back(r);
        return all;
    }();
    return records;
}

// Reads the bytes as a file and shows every record; returns the rows listed.
size_t readAndShowAll(const std::vector<uint8_t>& bytes, RecordingPrompt& prompt) {
    // One file per process: two builds' sweeps may run at the same time.
    static const std::string path = ::testing::TempDir() + "s7k_sweep_" + std::to_string(getpid()) + ".s7k";
    fixture::writeFile(path, bytes);
    NullSink sink;
    NullProgressHost progress;
    std::unique_ptr<CDaskelDoc> doc = MakeS7kDocument();
    doc->Serialize(path, prompt, progress);
    std::remove(path.c_str());
    C7kDaskel view(*doc, sink, prompt, progress);
    view.OnInitialUpdate();
    for (size_t i = 0; i < view.Rows().size(); ++i) {
        view.m_nSelected = -1;
        view.SetCurrentRow(static_cast<int>(i));
    }
    return view.Rows().size();
}

}  // namespace

TEST(S7kSweep, FileCutAtEveryLength) {
    const std::vector<uint8_t> whole = fixture::build7kFile(sweepRecords());
    std::vector<size_t> ends;  // where each record ends
    size_t at = 0;
    for (const S7kRecord& r : sweepRecords()) ends.push_back(at += fixture::build7kRecord(r).size());
    // Every length around each record's start (its header and first fields) and end;
    // inside longer data sections every 13th, since each cut reads the whole file
    // again and the display of every cut record is checked length by length elsewhere.
    std::vector<bool> near(whole.size() + 1, false);
    for (size_t i = 0, start = 0; i < ends.size(); start = ends[i++]) {
        for (size_t k = start; k <= start + 80 && k <= whole.size(); ++k) near[k] = true;
        for (size_t k = ends[i] >= 8 ? ends[i] - 8 : 0; k <= ends[i]; ++k) near[k] = true;
    }
    for (size_t length = 0; length <= whole.size(); ++length) {
        if (!near[length] && length % 13 != 0) continue;
        RecordingPrompt prompt;
        const size_t rows = readAndShowAll(std::vector<uint8_t>(whole.begin(), whole.begin() + length), prompt);
        size_t complete = 0;
        while (complete < ends.size() && ends[complete] <= length) ++complete;
        ASSERT_EQ(rows, complete) << length;
        // A cut inside a header reads as the end of the file; a cut inside a data section is reported.
        const size_t start = complete ? ends[complete - 1] : 0;
        const bool inData = length - start >= 64;
        ASSERT_EQ(prompt.messages.size(), inData ? 1u : 0u) << length;
        if (inData) {
            ASSERT_EQ(prompt.messages[0], "Failed to read 7k record data section") << length;
        }
    }
}

TEST(S7kSweep, CountAndSizeFieldsAtExtremeValues) {
    struct Field {
        const char* name;
        size_t offset;  // in the record
        size_t width;
    };
    const Field fields[] = {
        {"offset to data", 2, 2},
        {"record size", 8, 4},
        {"optional data offset", 12, 4},
        {"total fragments", 56, 4},
        {"fragment number", 60, 4},
    };
    const uint32_t values[] = {0, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    const std::vector<S7kRecord>& records = sweepRecords();
    for (size_t target = 0; target < records.size(); ++target) {
        for (const Field& f : fields) {
            for (uint32_t v : values) {
                for (bool recomputeSum : {false, true}) {
                    std::vector<uint8_t> bytes;
                    for (size_t i = 0; i < records.size(); ++i) {
                        S7kRecord r = records[i];
                        std::vector<uint8_t> one = fixture::build7kRecord(r);
                        if (i == target) {
                            if (f.width == 2) fixture::setU16(one, f.offset, static_cast<uint16_t>(v));
                            else fixture::setU32(one, f.offset, v);
                            if (recomputeSum) {
                                uint32_t sum = 0;
                                for (size_t k = 0; k + 4 < one.size(); ++k) sum += one[k];
                                fixture::setU32(one, one.size() - 4, sum);
                            }
                        }
                        bytes.insert(bytes.end(), one.begin(), one.end());
                    }
                    RecordingPrompt prompt;
                    const size_t rows = readAndShowAll(bytes, prompt);
                    // Records before the damaged one always stay.
                    ASSERT_GE(rows, target) << f.name << " " << v;
                    ASSERT_LE(prompt.messages.size(), 1u) << f.name << " " << v;
                }
            }
        }
    }
}
