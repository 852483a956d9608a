// What the libFuzzer targets of the record formats share: a sink that counts
// the lines the displays write, and the checks that two reads of one input
// agree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "daskel/BaseDaskel.h"
#include "daskel/Output.h"
#include "daskel/Testing.h"

namespace daskel::fuzz {

// Keeps nothing but the number of lines written, every display's together.
class LineCountingSink : public TextSink {
public:
    void Clear() override {}
    void Insert(CharFormat, bool, const std::string& text) override {
        lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    std::size_t lines = 0;
};

// abort() unless `same`: a fault the fuzzer reports with its input.
inline void Expect(bool same, const char* what) {
    if (same) return;
    std::fprintf(stderr, "the two reads differ: %s\n", what);
    std::abort();
}

inline void ExpectSamePrompts(const RecordingPrompt& a, const RecordingPrompt& b) {
    Expect(a.messages == b.messages, "prompt texts");
    Expect(a.icons == b.icons, "prompt icons");
}

// The rows in their shown order: record, image and every cell's text.
inline void ExpectSameRows(const CBaseDaskel& a, const CBaseDaskel& b) {
    const ListRows& x = a.Rows();
    const ListRows& y = b.Rows();
    Expect(x.size() == y.size(), "row count");
    for (std::size_t i = 0; i < x.size(); ++i) {
        Expect(x[i].Record() == y[i].Record(), "a row's record");
        Expect(x[i].Image() == y[i].Image(), "a row's image");
        Expect(x[i].Texts() == y[i].Texts(), "a row's texts");
    }
}

// Sorts both lists by each column in turn; their rows must still agree.
template <class View>
void SortBothAndExpectSameRows(View& a, View& b) {
    for (int column = 0; column < 3; ++column) {
        a.SortByColumn(column);
        b.SortByColumn(column);
        ExpectSameRows(a, b);
    }
}

// Every record's index, length and bytes (`Records` of records with m_pBuffer,
// m_nIndex and `length(record)` bytes held).
template <class Records, class Length>
void ExpectSameRecords(const Records& a, const Records& b, Length length) {
    Expect(a.size() == b.size(), "record count");
    for (std::size_t i = 0; i < a.size(); ++i) {
        Expect(a[i].m_nIndex == b[i].m_nIndex, "a record's index");
        const auto n = length(a[i]);
        Expect(n == length(b[i]), "a record's length");
        if (n == 0) continue;
        Expect(a[i].m_pBuffer && b[i].m_pBuffer && std::memcmp(a[i].m_pBuffer, b[i].m_pBuffer, n) == 0,
               "a record's bytes");
    }
}

}  // namespace daskel::fuzz
