// Pieces every 7k data-section display is made of: the sonar id line, table
// leads and rows, signed counts, degrees, and the row budget of tables whose
// rows may read nothing new.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "daskel/BaseDaskel.h"
#include "daskel/Format.h"
#include "field_table.h"
#include "s7k_data.h"
#include "s7k_view.h"

namespace daskel::s7k_parts {

constexpr uint64_t kData = s7k::kDataSection;

inline double degrees(float radians) { return static_cast<double>(radians) / kRadiansPerDegree; }

inline void ShowSonarId(CBaseDaskel& out, const BoundedReader& r, const S7kDisplayOptions& options) {
    if (options.showSonarId) {
        out.AddField("Sonar Id", r.i64(kData), true);
    } else {
        out.AddField("Sonar Id", "--not shown--", true);
    }
}

inline void LineBreak(CBaseDaskel& out) { out.AddText("\r\n"); }

// The lead of a table: a blank line, the column header (and units line), a line end.
inline void TableHeader(CBaseDaskel& out, const char* columns, const char* units = nullptr) {
    LineBreak(out);
    out.AddLabel(columns);
    if (units) out.AddLabel(units);
    LineBreak(out);
}

inline void TableRow(CBaseDaskel& out, const std::string& row) {
    out.AddRawText(row, true, 0);
    LineBreak(out);
}

// A count field read as signed: zero or negative gives no rows.
inline int64_t SignedCount(uint32_t count) { return static_cast<int32_t>(count); }

// Appends the text of the value at `at` to a row.
using AppendValue = void (*)(std::string& row, const BoundedReader& r, uint64_t at);

inline void AppendU8Blank(std::string& row, const BoundedReader& r, uint64_t at) {
    row += Format("%5d ", static_cast<int>(r.u8(at)));
}
inline void AppendU16Blank(std::string& row, const BoundedReader& r, uint64_t at) {
    row += Format("%5d ", static_cast<int>(r.u16(at)));
}

// Rows that read no new bytes (a 7068 row without beams, every row of a 7027 entry size 0)
// stop after this many.
constexpr uint64_t kRowsReadingNothingNew = 65536;

// A table of `count` rows whose row i reads `rowBytes` bytes from offset + i * rowBytes;
// rowBytes 0: the rows read no new bytes, and at most kRowsReadingNothingNew are shown.
// Loop over rows(), then call end(): past the rows held a larger count ends the display
// with the record's note; past the cap it notes the rows shown and the display goes on.
class RowBudget {
public:
    RowBudget(const BoundedReader& r, uint64_t count, uint64_t offset, uint64_t rowBytes)
        : m_reader(r),
          m_count(count),
          m_rows(rowBytes == 0 ? std::min(count, kRowsReadingNothingNew) : r.rows(count, offset, rowBytes)),
          m_offset(offset),
          m_capped(rowBytes == 0) {}
    uint64_t rows() const { return m_rows; }
    void end(CBaseDaskel& out) const {
        if (m_rows >= m_count) return;
        if (!m_capped) throw RecordEnds{m_reader.size(), m_offset, 1};
        out.AddText("-- " + std::to_string(m_rows) + " of " + std::to_string(m_count) + " rows shown --\r\n");
    }

private:
    const BoundedReader& m_reader;
    uint64_t m_count;
    uint64_t m_rows;
    uint64_t m_offset;
    bool m_capped;
};

}  // namespace daskel::s7k_parts
