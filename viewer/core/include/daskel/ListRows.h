#pragma once
// The rows of a record list, kept compactly: the texts of every row in one
// buffer, numeric sort keys as plain int64 columns, string keys in one
// buffer too, and the display order as a permutation of the rows as made.
// A million rows cost about a hundred bytes each and no heap block per row.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "daskel/LargeAllocator.h"

namespace daskel {

// Row images.
constexpr int IMAGE_RECORD = 0;  // an ordinary record
constexpr int IMAGE_HEADER = 1;  // a header-like record

class ListRows;

template <class T>
using RowVector = std::vector<T, LargeAllocator<T>>;
using RowText = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

// One row as the list shows it: a handle into the rows, valid until they are
// rebuilt, sorted or dropped.
class ListRow {
public:
    std::size_t Record() const;  // index of the record in the document's handler
    int Image() const;
    std::size_t TextCount() const;                     // one per column
    std::string_view Text(std::size_t column) const;  // empty past the last column
    std::vector<std::string> Texts() const;

private:
    friend class ListRows;
    ListRow(const ListRows& rows, std::size_t made) : m_rows(&rows), m_made(made) {}
    const ListRows* m_rows;
    std::size_t m_made;  // position among the rows as they were made
};

// Written by a view's makeRow: the record, the image, then one cell per
// column in column order, each a text with its sort key. A cell without a
// key finds every pair equal, so sorting by it keeps the order. Keys of one
// column are normally all of one kind; mixed kinds order as none < int < string.
class ListRowBuilder {
public:
    void Record(std::size_t record);
    void Image(int image);
    void Cell(std::string_view text);
    void Cell(std::string_view text, std::int64_t key);
    void Cell(std::string_view text, std::string_view key);

private:
    friend class ListRows;
    explicit ListRowBuilder(ListRows& rows) : m_rows(rows) {}
    ListRows& m_rows;
};

class ListRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ListRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ListRow;
        const_iterator(const ListRows& rows, std::size_t row) : m_rows(&rows), m_row(row) {}
        ListRow operator*() const { return (*m_rows)[m_row]; }
        const_iterator& operator++() { ++m_row; return *this; }
        bool operator==(const const_iterator& o) const { return m_row == o.m_row; }
        bool operator!=(const const_iterator& o) const { return m_row != o.m_row; }

    private:
        const ListRows* m_rows;
        std::size_t m_row;
    };

    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    // The row shown at `row` (no bounds check, as for a vector).
    ListRow operator[](std::size_t row) const { return ListRow(*this, m_order[row]); }
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }
    std::size_t Columns() const { return m_columns; }

    // Drops every row and starts a list of `columns` cells a row, room made for `count` rows.
    void Reset(std::size_t columns, std::size_t count);
    void Clear() { Reset(m_columns, 0); }
    // Makes one row: makeRow(builder) fills it; missing cells are empty and keyless.
    template <class Fill>
    void Add(Fill fill) {
        BeginRow();
        ListRowBuilder builder(*this);
        fill(builder);
        EndRow();
    }
    // True when every row has a cell of its own at `column`, so a sort by it means something.
    bool Sortable(std::size_t column) const { return column < m_minCells && !empty(); }
    // Stable ascending sort of the shown order by the keys of `column`.
    void SortByColumn(std::size_t column);

private:
    friend class ListRow;
    friend class ListRowBuilder;
    enum class KeyKind : std::uint8_t { None, Int, String };  // the order of mixed kinds
    struct KeyColumn {
        KeyKind kind = KeyKind::None;      // of every key, unless mixed
        bool mixed = false;
        RowVector<KeyKind> kinds;          // one per row, only once mixed
        RowVector<std::int64_t> values;  // one per row once a key is not none: the int, or where the string starts
    };
    struct Entry {
        std::uint64_t text;  // where the row's texts start in m_text
        std::size_t record;
        int image;
    };

    void BeginRow();
    void EndRow();
    void AddCell(std::string_view text, KeyKind kind, std::int64_t value);
    std::string_view KeyText(std::int64_t at) const;
    std::string_view CellText(std::size_t made, std::size_t column) const;

    std::size_t m_columns = 0;
    std::size_t m_minCells = 0;  // fewest cells any row was given
    RowText m_text;                        // every cell text, row after row
    RowText m_keyText;                     // every string key, each after its 4-byte length
    RowVector<Entry> m_entries;            // one per row as made
    RowVector<std::uint32_t> m_cellEnds;   // m_columns per row: end of each cell from the row's start
    std::vector<KeyColumn> m_keys;         // one per column
    RowVector<std::size_t> m_order;        // shown row -> row as made
    // The row being made.
    Entry m_row{};
    std::size_t m_cells = 0;
    bool m_reserved = false;  // text room planned from the first row
    std::size_t m_expected = 0;
};

inline std::size_t ListRow::Record() const { return m_rows->m_entries[m_made].record; }
inline int ListRow::Image() const { return m_rows->m_entries[m_made].image; }
inline std::size_t ListRow::TextCount() const { return m_rows->m_columns; }
inline std::string_view ListRow::Text(std::size_t column) const { return m_rows->CellText(m_made, column); }

}  // namespace daskel
