#pragma once
// Recording versions of the sink, the prompt and progress, for tests and tools.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "daskel/Output.h"

namespace daskel {

// Keeps every insertion as a run of (format, bold, text).
class RecordingSink : public TextSink {
public:
    struct Run {
        CharFormat format;
        bool bold;
        std::string text;
        bool operator==(const Run& o) const { return format == o.format && bold == o.bold && text == o.text; }
    };
    void Clear() override { runs.clear(); ++clears; }
    void Insert(CharFormat format, bool bold, const std::string& text) override;
    void ScrollToTop() override { ++scrolls; }
    // All text, formats dropped.
    std::string Text() const;
    std::vector<Run> runs;
    int clears = 0;
    int scrolls = 0;
};

// Keeps nothing but a count of the bytes written (sweeps, fuzz targets, benchmarks).
class NullSink : public TextSink {
public:
    void Clear() override {}
    void Insert(CharFormat, bool, const std::string& text) override { bytes += text.size(); }
    std::size_t bytes = 0;
};

// Bytes as an open file for a reader: a regular file (in memory, with a
// length) or, with asStream, a stream of unknown length. Null on failure;
// fclose it.
std::FILE* OpenBytes(const std::uint8_t* data, std::size_t size, bool asStream);

// Only the text, formats dropped.
class PlainTextSink : public TextSink {
public:
    void Clear() override { text.clear(); }
    void Insert(CharFormat, bool, const std::string& piece) override { text += piece; }
    std::string text;
};

// Answers questions from a queue (OK when it is empty) and keeps every text.
class RecordingPrompt : public Prompt {
public:
    void Message(const std::string& text, MessageIcon icon = MessageIcon::None) override;
    Answer OkCancel(const std::string& text) override;
    std::vector<std::string> messages;   // every text shown, questions included
    std::vector<MessageIcon> icons;
    std::deque<Answer> answers;
};

// Keeps the range and the steps; cancels after a given number of steps.
class RecordingProgress : public Progress {
public:
    void SetRange(int lower, int upper) override { this->lower = lower; this->upper = upper; }
    void Step() override { ++steps; }
    bool Cancelled() override { return cancelAfter >= 0 && steps >= cancelAfter; }
    int lower = 0, upper = 0, steps = 0;
    int cancelAfter = -1;
};

// Hands out RecordingProgress objects and keeps what the last one saw.
class RecordingProgressHost : public ProgressHost {
public:
    std::unique_ptr<Progress> Begin() override;
    int begun = 0;
    int cancelAfter = -1;    // given to every new progress
    int lastLower = 0, lastUpper = 0, lastSteps = 0;

private:
    class Tracked;
};

}  // namespace daskel
