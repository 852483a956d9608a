/*
 * Shows the records held by a document's C7kHandler: a list with one row per record and, for a
 * chosen record, its common header followed by a display picked by record type. Find7kDecoder
 * searches a fixed table of type and member pointer pairs, and types absent from it get their
 * first data bytes in hex. When showing a record throws RecordEnds, Show7kRecord catches it and
 * appends a note where the text stopped.
 */
#include "s7k_view.h"

#include "daskel/Document.h"
#include "daskel/Format.h"
#include "s7k_list.h"
#include "s7k_text.h"

namespace daskel {

namespace {
// How many rows ahead FillList prefetches a record's header; the last rows, closer to the end than
// this, get no prefetch.
constexpr std::size_t kPrefetchAhead = 8;
}  // namespace

const std::vector<C7kDecoderEntry>& C7kDecoders() {
    // Built once on the first call; Find7kDecoder scans it in order, so a type listed twice would
    // resolve to its first entry.
    static const std::vector<C7kDecoderEntry> table = {
        {7000, &C7kDaskel::ShowRecord7000}, {7004, &C7kDaskel::ShowRecord7004}, {7019, &C7kDaskel::ShowRecord7019},
        {7030, &C7kDaskel::ShowRecord7030}, {7200, &C7kDaskel::ShowRecord7200}, {1003, &C7kDaskel::ShowRecord1003},
        {1010, &C7kDaskel::ShowRecord1010}, {1015, &C7kDaskel::ShowRecord1015}, {1016, &C7kDaskel::ShowRecord1016},
        {7006, &C7kDaskel::ShowRecord7006}, {7027, &C7kDaskel::ShowRecord7027}, {7007, &C7kDaskel::ShowRecord7007},
        {7057, &C7kDaskel::ShowRecord7057}, {7041, &C7kDaskel::ShowRecord7041}, {7068, &C7kDaskel::ShowRecord7068},
        {7008, &C7kDaskel::ShowRecord7008}, {7058, &C7kDaskel::ShowRecord7058},
    };
    return table;
}

// Linear search of the table; null for a type without a decoder, which sends Show7kRecord to
// ShowUnknownRecord.
C7kDecoder Find7kDecoder(uint32_t type) {
    for (const C7kDecoderEntry& e : C7kDecoders())
        if (e.type == type) return e.show;
    return nullptr;
}

C7kDaskel::C7kDaskel(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress)
    : C7kSinkHolder(sink), CBaseDaskel(document, m_lineSink, prompt, progress) {}

const C7kRecords& C7kDaskel::Records() const {
    // A document without a C7kHandler shows as empty; the static empty table keeps the returned
    // reference valid after the call.
    static const C7kRecords none;
    const C7kHandler* handler = GetDocument().HandlerAs<C7kHandler>();
    return handler ? handler->records() : none;
}

std::vector<ListColumn> C7kDaskel::Columns() const {
    std::vector<ListColumn> columns;
    for (int i = 0; i < kS7kColumnCount; ++i) columns.push_back({kS7kColumnHeadings[i], kS7kColumnWidths[i]});
    return columns;
}

bool C7kDaskel::FillList() {
    const C7kRecords& records = Records();
    // Lives across all rows, so Make7kRow reuses its capacity instead of allocating for each cell.
    std::string scratch;
    FillRows(records.size(), [&](std::size_t i, ListRowBuilder& row) {
        // Each row reads one header far from the last: ask for a later one now, so that its
        // fetch from memory overlaps the formatting of this one.
        if (i + kPrefetchAhead < records.size()) {
            const uint8_t* ahead = records[i + kPrefetchAhead].m_pBuffer;
            __builtin_prefetch(ahead + s7k::kTime);
            // The last byte of the record type, so all four of its bytes are fetched even when the
            // field crosses into the next cache line.
            __builtin_prefetch(ahead + s7k::kRecordType + 3);
        }
        Make7kRow(records[i], i, row, scratch);
    });
    return true;
}

void C7kDaskel::AddNote(const RecordEnds& ends) {
    // A line break goes first only when the text does not already end at a line start, so the note
    // never runs on from a partial line.
    AddText((m_lineSink.AtLineStart() ? "" : "\r\n") + recordEndsNote(ends) + "\r\n");
}

void C7kDaskel::ShowRecord(std::size_t index) {
    const C7kRecords& records = Records();
    // An index past the table shows nothing.
    if (index < records.size()) Show7kRecord(records[index]);
}

void C7kDaskel::Show7kRecord(const C7kData& record) {
    // Header and body share one try, so a RecordEnds from either keeps the text shown so far and
    // ends it with the note.
    try {
        ShowRecordHeader(record);
        if (const C7kDecoder show = Find7kDecoder(record.GetRecordType())) {
            show(*this, record.reader(), S7kDisplayOptions{});
        } else {
            ShowUnknownRecord(record);
        }
    } catch (const RecordEnds& ends) {
        AddNote(ends);
    }
}

void C7kDaskel::ShowRecordHeader(const C7kData& record) { ShowRecordHeader(*this, record, S7kDisplayOptions{}); }

void C7kDaskel::ShowRecordHeader(CBaseDaskel& out, const C7kData& record, const S7kDisplayOptions& options) {
    const BoundedReader r = record.reader();
    if (options.clearPane) out.ClearText();
    const uint32_t type = r.u32(s7k::kRecordType);
    // Cast to int to suit the "%d" format.
    out.AddTitle(Format("Record %d", static_cast<int>(type)), true);
    out.AddText("\r\n");
    out.AddHeading("Header", true);
    out.AddField("Record type", type, true);
    out.AddField("Time", timeText(Time7k::read(r, s7k::kTime), 6, 3), true);
    out.AddField("Protocol version", r.u16(s7k::kProtocolVersion), true);
    out.AddField("Offset start SYNC to start data", r.u16(s7k::kOffsetToData), true);
    out.AddField("Sync pattern", r.u32(s7k::kSync), true);
    out.AddField("Record size", r.u32(s7k::kRecordSize), true);
    out.AddField("Optional data offset", r.u32(s7k::kOptionalDataOffset), true);
    out.AddField("Optional data identifier", r.u32(s7k::kOptionalDataId), true);
    out.AddField("Data Format version", r.u16(s7k::kDataFormatVersion), true);
    out.AddField("Device id", r.u32(s7k::kDeviceId), true);
    out.AddField("Reserved", r.u16(s7k::kReserved40), true);
    out.AddField("System enum", r.u16(s7k::kSystemEnum), true);
    out.AddField("Record counter", r.u32(s7k::kRecordCounter), true);
    const uint16_t flags = r.u16(s7k::kFlags);
    out.AddField("Flags", flags, true);
    out.AddField("Reserved", r.u16(s7k::kReserved50), true);
    out.AddField("Reserved", r.u32(s7k::kReserved52), true);
    out.AddField("Total fragments", r.u32(s7k::kTotalFragments), true);
    out.AddField("Fragments no.", r.u32(s7k::kFragmentNumber), true);
    // Bit 0 of the flags marks a trailing 4-byte checksum. require checks that the record holds
    // those last four bytes, or, for a record under four bytes, four from its start. The field
    // reads "Wrong" unless the options ask for the check and it holds.
    if (flags & 1) {
        r.require(r.size() >= 4 ? r.size() - 4 : r.size(), 4);
        out.AddField("Checksum", options.checksumHeld && record.ChecksumHolds() ? "OK" : "Wrong", true);
    }
    out.AddText("\r\n");
}

void C7kDaskel::ShowUnknownRecord(const C7kData& record) { ShowUnknownRecord(*this, record.reader(), S7kDisplayOptions{}); }

void C7kDaskel::ShowUnknownRecord(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions&) {
    out.AddHeading("Data section", true);
    out.AddText("\r\n");
    out.AddText("\r\n");
    out.AddField("1st 20 bytes > ", "", false);
    // Fewer than 20 when the record is shorter.
    const uint64_t held = r.size() > s7k::kDataSection ? r.size() - s7k::kDataSection : 0;
    const uint64_t count = held < 20 ? held : 20;
    for (uint64_t i = 0; i < count; ++i) {
        // A line break before the first and the eleventh byte sets the bytes in two rows of ten.
        if (i == 0 || i == 10) out.AddText("\r\n");
        out.AddHexWord(r.u8(s7k::kDataSection + i), true, 0);
    }
}

}  // namespace daskel
