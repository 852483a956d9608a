/*
 * These tests check ShowFieldTable: one line per FieldRow, with the label, tabs and then the value
 * read at the base plus the row's offset, formatted by the field type. A field past the end throws
 * RecordEnds after the earlier lines are written. A base whose sum would wrap throws before
 * anything is written. A reader built with ByteOrder::Big reads most significant byte first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "daskel/Document.h"
#include "daskel/Testing.h"
#include "field_table.h"
#include "s7k_fixture.h"

using namespace daskel;

namespace {

struct Pane {
    // Members are built in declaration order, so the document, sink, prompt and progress host
    // exist before view takes them.
    Pane() : doc(std::make_unique<EmptyHandler>()), view(doc, sink, prompt, progress) {}
    C7kDaskelDoc doc;
    RecordingSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    CBaseDaskel view;
};

}  // namespace

TEST(FieldTable, EachTypeWithItsFormat) {
    std::vector<uint8_t> b;
    // A U64 field of all ones is shown as -1.
    fixture::putU64(b, 0xFFFFFFFFFFFFFFFFull);  // 0
    fixture::putU32(b, 4000000000u);            // 8
    fixture::putU16(b, 65535);                  // 12
    fixture::putU8(b, 200);                     // 14
    fixture::putF32(b, 2.5f);                   // 15
    fixture::putF64(b, -0.25);                  // 19
    fixture::putText(b, "abc", 8);              // 27
    // A Degrees field holds radians, so 0.5 is shown as 28.647890.
    fixture::putF32(b, 0.5f);                   // 35: radians
    fixture::putU16(b, 0x8000);                 // 39
    // The tab count between each label and its value varies with the label. The Text row's label
    // carries its own tab.
    static const FieldRow rows[] = {
        {0, FieldType::U64, "Sonar Id"},
        {8, FieldType::U32, "Ping number"},
        {12, FieldType::U16, "Multi ping sequence"},
        {14, FieldType::U8, "Flag"},
        {15, FieldType::F32, "Frequency"},
        {19, FieldType::F64, "Height"},
        {27, FieldType::Text, "Name\t", 8},
        {35, FieldType::Degrees, "Angle"},
        {39, FieldType::I16, "Signed"},
    };
    Pane p;
    ShowFieldTable(p.view, BoundedReader(b.data(), b.size()), 0, rows);
    EXPECT_EQ(p.sink.Text(),
              "Sonar Id\t\t-1\r\n"
              "Ping number\t\t4000000000\r\n"
              "Multi ping sequence\t65535\r\n"
              "Flag\t\t\t200\r\n"
              "Frequency\t\t2.500000\r\n"
              "Height\t\t\t-0.250000\r\n"
              "Name\t\t\t\tabc\r\n"
              "Angle\t\t\t28.647890\r\n"
              "Signed\t\t\t-32768\r\n");
}

TEST(FieldTable, AFieldPastTheEndStopsAfterTheFieldsWritten) {
    std::vector<uint8_t> b;
    fixture::putU32(b, 7);
    fixture::putU16(b, 9);
    static const FieldRow rows[] = {{0, FieldType::U32, "First"}, {4, FieldType::U32, "Second"}, {8, FieldType::U8, "Third"}};
    Pane p;
    try {
        ShowFieldTable(p.view, BoundedReader(b.data(), b.size()), 0, rows);
        ADD_FAILURE() << "no RecordEnds";
    } catch (const RecordEnds& e) {
        // First is written, and Second throws at offset 4 because only 6 bytes are held.
        EXPECT_EQ(e.offset, 4u);
        EXPECT_EQ(recordEndsNote(e), "-- record ends after 6 bytes --");
    }
    EXPECT_EQ(p.sink.Text(), "First\t\t\t7\r\n");
    // A base from a damaged field that would wrap.
    Pane q;
    // The base plus each offset wraps past 64 bits, so the first field throws and nothing is
    // written.
    EXPECT_THROW(ShowFieldTable(q.view, BoundedReader(b.data(), b.size()), ~uint64_t(0) - 2, rows), RecordEnds);
    EXPECT_EQ(q.sink.Text(), "");
}

TEST(FieldTable, BigEndianReads) {
    const uint8_t b[] = {0x12, 0x34, 0x56, 0x78};
    const BoundedReader r(b, 4, ByteOrder::Big);
    EXPECT_EQ(r.u16(0), 0x1234);
    EXPECT_EQ(r.u32(0), 0x12345678u);
    // Without an explicit order the reader is little-endian, so the same bytes read reversed.
    EXPECT_EQ(BoundedReader(b, 4).u32(0), 0x78563412u);
}
