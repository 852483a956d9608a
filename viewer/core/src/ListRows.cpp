/*
 * Compact storage for list rows. All cell texts of all rows sit in one string, and each row keeps
 * its start offset plus a fixed number of 32-bit cell end offsets relative to that start. Sort
 * keys are kept per column. ListRowBuilder fills the current row through Record, Image and Cell
 * between BeginRow and EndRow. SortByColumn permutes only m_order, so entries, cell ends and key
 * values stay indexed by creation order.
 */
#include "daskel/ListRows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace daskel {

namespace {
constexpr std::uint64_t kMaxPiece = std::numeric_limits<std::uint32_t>::max();
// Room planned for the texts of all rows, from the first row's: beyond this it grows as needed.
constexpr std::uint64_t kMaxPlannedText = std::uint64_t(1) << 30;

}  // namespace

std::vector<std::string> ListRow::Texts() const {
    std::vector<std::string> out;
    out.reserve(TextCount());
    for (std::size_t c = 0; c < TextCount(); ++c) out.emplace_back(Text(c));
    return out;
}

void ListRowBuilder::Record(std::size_t record) { m_rows.m_row.record = record; }
void ListRowBuilder::Image(int image) { m_rows.m_row.image = image; }
void ListRowBuilder::Cell(std::string_view text) { m_rows.AddCell(text, ListRows::KeyKind::None, 0); }
void ListRowBuilder::Cell(std::string_view text, std::int64_t key) {
    m_rows.AddCell(text, ListRows::KeyKind::Int, key);
}
void ListRowBuilder::Cell(std::string_view text, std::string_view key) {
    // Keys longer than 4 GB cannot come from a list cell; cut rather than wrap the length.
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(key.size(), kMaxPiece));
    // The key's offset in m_keyText is what the column stores as its value; the text follows a
    // 4-byte length in native byte order.
    const auto at = static_cast<std::int64_t>(m_rows.m_keyText.size());
    char prefix[4];
    std::memcpy(prefix, &length, sizeof prefix);
    m_rows.m_keyText.append(prefix, sizeof prefix);
    m_rows.m_keyText.append(key.data(), length);
    m_rows.AddCell(text, ListRows::KeyKind::String, at);
}

void ListRows::Reset(std::size_t columns, std::size_t count) {
    // Capacity stays: a list filled again reuses its memory.
    m_columns = columns;
    m_minCells = columns;
    m_text.clear();
    m_keyText.clear();
    m_entries.clear();
    m_cellEnds.clear();
    m_order.clear();
    // Every column starts with no kind and no keys.
    m_keys.assign(columns, KeyColumn{});
    m_entries.reserve(count);
    m_cellEnds.reserve(count * columns);
    m_order.reserve(count);
    m_reserved = false;
    m_expected = count;
}

void ListRows::BeginRow() {
    // The row's text starts where the shared text ends now; the image defaults to IMAGE_RECORD.
    m_row = Entry{m_text.size(), 0, IMAGE_RECORD};
    m_cells = 0;
}

void ListRows::AddCell(std::string_view text, KeyKind kind, std::int64_t value) {
    if (m_cells >= m_columns) return;  // a cell past the last column is never shown
    const std::size_t row = m_entries.size();
    const std::uint64_t fromRow = m_text.size() - m_row.text;
    // The cut keeps the row's text within 32-bit ends: with 4294967290 bytes already in the row, a
    // 10-byte cell keeps 5.
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), kMaxPiece - fromRow));
    m_text.append(text.data(), length);
    m_cellEnds.push_back(static_cast<std::uint32_t>(fromRow + length));

    KeyColumn& keys = m_keys[m_cells];
    // While every row's key has the first row's kind, only values are kept, and none for
    // KeyKind::None. The first different kind turns the column mixed: the earlier rows get the old
    // kind filled in, with zero values where that kind kept none.
    if (!keys.mixed && (keys.kind == kind || row == 0)) {
        keys.kind = kind;
        if (kind != KeyKind::None) {
            if (keys.values.empty() && keys.values.capacity() < m_expected) keys.values.reserve(m_expected);
            keys.values.push_back(value);
        }
    } else {
        if (!keys.mixed) {
            keys.mixed = true;
            keys.kinds.assign(row, keys.kind);
            keys.values.resize(row);
        }
        keys.kinds.push_back(kind);
        keys.values.push_back(value);
    }
    ++m_cells;
}

void ListRows::EndRow() {
    m_minCells = std::min(m_minCells, m_cells);
    while (m_cells < m_columns) AddCell({}, KeyKind::None, 0);
    m_order.push_back(m_entries.size());
    m_entries.push_back(m_row);
    if (!m_reserved) {
        // Rows of one list have texts of much the same length.
        m_reserved = true;
        // Planned from the first row: 40 bytes of text and 1000 expected rows give 41*1000/8*9 =
        // 46125 bytes, one eighth over. A plan above 1 GiB is skipped.
        const std::uint64_t planned = (m_text.size() + 1) * std::uint64_t(m_expected) / 8 * 9;
        if (planned <= kMaxPlannedText) m_text.reserve(static_cast<std::size_t>(planned));
    }
}

std::string_view ListRows::CellText(std::size_t made, std::size_t column) const {
    if (column >= m_columns) return {};
    // made is the creation index, not the sorted position. The ends are cumulative: cells ab and
    // cde give 2 and 5, so column 1 starts at 2 and runs 3 bytes.
    const std::uint32_t* ends = m_cellEnds.data() + made * m_columns;
    const std::uint32_t begin = column == 0 ? 0 : ends[column - 1];
    return std::string_view(m_text.data() + m_entries[made].text + begin, ends[column] - begin);
}

std::string_view ListRows::KeyText(std::int64_t at) const {
    std::uint32_t length;
    std::memcpy(&length, m_keyText.data() + at, sizeof length);
    return std::string_view(m_keyText.data() + at + sizeof length, length);
}

void ListRows::SortByColumn(std::size_t column) {
    if (!Sortable(column)) return;
    const KeyColumn& keys = m_keys[column];
    const auto& v = keys.values;
    if (keys.mixed) {
        const auto& k = keys.kinds;
        std::stable_sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) {
            // Mixed columns group by kind in enum order first; cells without keys compare equal to
            // each other.
            if (k[a] != k[b]) return k[a] < k[b];
            if (k[a] == KeyKind::Int) return v[a] < v[b];
            if (k[a] == KeyKind::String) return KeyText(v[a]) < KeyText(v[b]);
            return false;
        });
    } else if (keys.kind == KeyKind::Int) {
        // stable_sort keeps equal keys in their previous order, so sorting by a second column
        // keeps ties in the first column's order.
        std::stable_sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    } else if (keys.kind == KeyKind::String) {
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](std::size_t a, std::size_t b) { return KeyText(v[a]) < KeyText(v[b]); });
    }
    // A column without keys finds every pair equal: the order stays.
}

}  // namespace daskel
