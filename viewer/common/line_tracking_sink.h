// A text sink in front of another that knows whether the text so far ends a
// line, so that a display cut short can put its note on a line of its own.
#pragma once

#include <string>

#include "daskel/Output.h"

namespace daskel {

class LineTrackingSink : public TextSink {
public:
    explicit LineTrackingSink(TextSink& inner) : m_inner(inner) {}
    void Clear() override {
        m_atLineStart = true;
        m_inner.Clear();
    }
    void Insert(CharFormat format, bool bold, const std::string& text) override {
        if (!text.empty()) m_atLineStart = text.back() == '\n';
        m_inner.Insert(format, bold, text);
    }
    void ScrollToTop() override { m_inner.ScrollToTop(); }
    bool AtLineStart() const { return m_atLineStart; }

private:
    TextSink& m_inner;
    bool m_atLineStart = true;
};

namespace detail {
// Holds a view's line-tracking sink, which must exist before the view's base is built over it.
struct LineTrackingSinkHolder {
    explicit LineTrackingSinkHolder(TextSink& sink) : m_lineSink(sink) {}
    LineTrackingSink m_lineSink;
};
}  // namespace detail

}  // namespace daskel
