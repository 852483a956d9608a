// C7kDaskel: the record list and displays of a 7k document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "daskel/BaseDaskel.h"
#include "line_tracking_sink.h"
#include "s7k_handler.h"

namespace daskel {

class CBaseDaskel;

// How a 7k display differs when another format carries the record and shows it
// after its own text.
struct S7kDisplayOptions {
    bool clearPane = true;    // the header block empties the pane first
    bool showSonarId = true;  // false: "Sonar Id" reads "--not shown--" and its eight bytes are not read
    bool show7006Tail = true;  // false: 7006 ends with one line break after its beam rows (no filter table, no optional data)
    bool show7008OptionalData = true;  // false: 7008 never shows its optional data
    bool checksumHeld = true;  // false: the bytes held end before the record's own end, so its checksum reads "Wrong"
};

// A display of one record type's data section, written after the header block
// through the output functions of `out`. `record` holds the whole record (the
// data section begins at offset 64). A field past the record's end throws RecordEnds.
using C7kDecoder = void (*)(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
struct C7kDecoderEntry {
    uint32_t type;
    C7kDecoder show;
};
// The decoders by record type; a type not listed is shown by ShowUnknownRecord.
const std::vector<C7kDecoderEntry>& C7kDecoders();
C7kDecoder Find7kDecoder(uint32_t type);

namespace detail {
// Holds the view's sink wrapper, which must exist before CBaseDaskel is built over it.
struct C7kSinkHolder {
    explicit C7kSinkHolder(TextSink& sink) : m_lineSink(sink) {}
    LineTrackingSink m_lineSink;
};
}  // namespace detail

class C7kDaskel : private detail::C7kSinkHolder, public CBaseDaskel {
public:
    C7kDaskel(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);

    std::vector<ListColumn> Columns() const override;
    bool FillList() override;
    // Header block, then the decoder of the record's type; a record whose
    // fields run past its bytes ends with one note line.
    void ShowRecord(std::size_t record) override;

    // The same for a record held anywhere (a 7k record carried in another format).
    void Show7kRecord(const C7kData& record);

    void ShowRecordHeader(const C7kData& record);
    void ShowUnknownRecord(const C7kData& record);

    // The displays themselves, usable from any view over any bytes.
    static void ShowRecordHeader(CBaseDaskel& out, const C7kData& record, const S7kDisplayOptions& options);
    static void ShowUnknownRecord(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7000(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7004(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7019(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7030(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7006(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7027(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7007(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7057(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7041(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7068(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7008(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7058(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord7200(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord1003(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord1010(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord1015(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);
    static void ShowRecord1016(CBaseDaskel& out, const BoundedReader& record, const S7kDisplayOptions& options);

    // The document's records (none when the document holds another handler).
    const C7kRecords& Records() const;

    // Writes the note that ends a display cut short, on a line of its own.
    void AddNote(const RecordEnds& ends);
};

}  // namespace daskel
