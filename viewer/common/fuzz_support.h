// What the libFuzzer targets of the record formats share: the bound on the
// characters one input's displays write, and the checks that two reads of one
// input agree.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "daskel/BaseDaskel.h"
#include "daskel/Testing.h"

namespace daskel::fuzz {

// One input's displays, every one counted (the first display of each read's
// view too), stop once they have written this many characters into the
// target's sink (a NullSink, which counts them): the work of a display grows
// with the characters it writes, whatever its lines or values. No bound between
// displays cuts the first display of each read or the one that crosses it, so
// an input costs at most about three displays of the costliest record and the
// work of the bound's characters. In the fuzz build on an idle core (CPU of the
// slowest-input runner): the costliest display, a 7027 at the rows' cap of the
// widest floats (7.8 million characters), takes 0.20 s; the displays that cost
// the most a character, 7027 rows of ordinary values, 37 ns (0.10 s for 2.7
// million), so 4.2 million take 0.16 s: 2 x 0.20 + 0.16 + 0.20 = 0.76 s, within
// 2 s with room for a process's first runs, two to four times slower while
// the sanitizer's memory is first mapped. A text-log or P2/94 display writes
// at most about 50 characters a byte of its line, so the text formats' inputs
// of -max_len bytes end below the bound; the slowest, text-log lines of 4,095
// commas (each field found from the line's start), takes 0.44 s.
constexpr std::size_t kCharBound = std::size_t(4) << 20;

// Whether the displays written into `sink` leave room for another one.
inline bool BelowCharBound(const NullSink& sink) { return sink.bytes < kCharBound; }

// Shows the view's rows from `first` on, each afresh, while BelowCharBound.
template <class View>
void ShowRowsBelowCharBound(View& view, std::size_t first, const NullSink& sink) {
    for (std::size_t i = first; i < view.Rows().size() && BelowCharBound(sink); ++i) {
        view.m_nSelected = -1;
        view.SetCurrentRow(static_cast<int>(i));
    }
}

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
