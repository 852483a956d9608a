// CEM3Daskel: the datagram list and displays of an EM document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "daskel/BaseDaskel.h"
#include "em_handler.h"
#include "field_table.h"
#include "line_tracking_sink.h"

namespace daskel {

// One column of a table of fixed-size entries: where the value lies in the
// entry, its type, the column name and the value's printf conversion.
enum class EmValue { U8, I8, U16, I16, U32, I32 };
struct EmEntryColumn {
    uint64_t offset;
    EmValue type;
    const char* name;
    const char* format;  // "%-6i", "%-6u", "%-11lu" ...
};

// A table of entries: the column header and line formats are the columns'
// own, joined by blanks; numbered tables put "[]  " before the header and
// the entry number ("%-4i") before each line. With Show Raw each line is
// followed by the entry's bytes as "%02x", blank-separated, after rawLead.
struct EmEntryTable {
    uint64_t entrySize;
    const char* nameFormat;  // "%-6s" or "%-11s"
    bool numbered;
    std::vector<EmEntryColumn> columns;
    const char* rawLead;      // "" or " "
    bool rawTrailingBlank;    // a blank after the last byte too
};

class CEM3Daskel;
using CEM3Display = void (CEM3Daskel::*)(const CEM3Data& record);

namespace detail {
// Holds the view's sink wrapper, which must exist before CBaseDaskel is built over it.
struct EmSinkHolder {
    explicit EmSinkHolder(TextSink& sink) : m_lineSink(sink) {}
    LineTrackingSink m_lineSink;
};
}  // namespace detail

class CEM3Daskel : private detail::EmSinkHolder, public CBaseDaskel {
public:
    CEM3Daskel(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);

    std::vector<ListColumn> Columns() const override;
    bool FillList() override;
    void OnInitialUpdate() override;
    void OnUpdate(CBaseDaskel* sender, int hint) override;
    // The display of the datagram's type; one cut short by the end of its bytes ends with a note line.
    void ShowRecord(std::size_t record) override;

    // The display chosen for a type byte.
    static CEM3Display DisplayOf(uint8_t type);

    void ShowDatagramHeader(const CEM3Data& record);
    void ShowInstallationDatagram(const CEM3Data& record);
    void ShowUnknownDatagram(const CEM3Data& record);
    void ShowDepthDatagram(const CEM3Data& record);
    void ShowRawRangeAngleDatagram(const CEM3Data& record);
    void ShowPositionDatagram(const CEM3Data& record);
    void ShowHeightDatagram(const CEM3Data& record);
    void ShowAttitudeDatagram(const CEM3Data& record);
    void ShowHeadingDatagram(const CEM3Data& record);
    void ShowSoundSpeedProfileDatagram(const CEM3Data& record);
    void ShowSurfaceSoundSpeedDatagram(const CEM3Data& record);

    // The document's datagrams (none when the document holds another handler).
    const CEM3Records& Records() const;

    bool m_bSwap = false;  // the document's byte-order flag, as last refreshed

private:
    bool DocumentSwap() const;
    BoundedReader BodyReader(const CEM3Data& record) const;
    // Title, header block, "Header Parameters" heading; returns the body's reader.
    BoundedReader OpenTypedDisplay(const CEM3Data& record);
    // The two line breaks after the fixed fields.
    void EndParameters();
    // The whole buffer as hex bytes, with Show Raw.
    void CloseTypedDisplay(const CEM3Data& record);
    // Header line between two rules.
    void ShowTableHeader(const EmEntryTable& table);
    // One entry's line at `offset`; `number` is shown first in a numbered table.
    void ShowEntry(const BoundedReader& r, const EmEntryTable& table, uint64_t offset, int number);
    // The entry's line when the buffer holds the whole entry; else the note line in
    // place of it and the entries after it, and false.
    bool ShowHeldEntry(const BoundedReader& r, const EmEntryTable& table, uint64_t offset, int number);
    // Up to `count` entries from `offset`, each while its start lies below the
    // datagram's length; returns the offset where the table stopped, UINT64_MAX
    // when it ran out of bytes (no entry starts there).
    uint64_t ShowEntriesToLength(const CEM3Data& record, const BoundedReader& r, const EmEntryTable& table,
                                 uint64_t offset, uint64_t count);
    // Up to `count` numbered entries from `offset`, while the buffer holds them.
    void ShowCountedEntries(const BoundedReader& r, const EmEntryTable& table, uint64_t offset, uint64_t count);
    void AddNote(const RecordEnds& ends);
};

}  // namespace daskel
