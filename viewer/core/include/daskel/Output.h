#pragma once
// The three ways the core talks to its host: a text sink for the record pane,
// a prompt for message boxes, and progress for long reads and list fills.
#include <cstdint>
#include <memory>
#include <string>

namespace daskel {

// The five character formats of the record pane.
enum class CharFormat { Title, Heading, Label, Raw, Normal };

const char* CharFormatName(CharFormat format);

// Receives the record pane's text piece by piece, in call order.
// Text is 8-bit (Latin-1) bytes; line ends arrive as "\r\n".
class TextSink {
public:
    virtual ~TextSink() = default;
    // Empty the pane.
    virtual void Clear() = 0;
    // Append text in a format; bold only matters for CharFormat::Raw (the
    // other formats carry their own weight).
    virtual void Insert(CharFormat format, bool bold, const std::string& text) = 0;
    // Put the caret at the start and scroll the pane to its top.
    virtual void ScrollToTop() {}
};

enum class Answer { Ok, Cancel };
enum class MessageIcon { None, Exclamation };

// Message boxes.
class Prompt {
public:
    virtual ~Prompt() = default;
    // A message with an OK button.
    virtual void Message(const std::string& text, MessageIcon icon = MessageIcon::None) = 0;
    // A question with OK and Cancel buttons.
    virtual Answer OkCancel(const std::string& text) = 0;
};

// One running "Processing" indicator; it lives as long as the work it covers.
class Progress {
public:
    virtual ~Progress() = default;
    // The full int range is used, never a 16-bit one.
    virtual void SetRange(int lower, int upper) = 0;
    virtual void Step() = 0;
    // True once the user asked to stop; the work keeps what it has so far.
    virtual bool Cancelled() = 0;
};

// Makes a progress indicator around one read or one list fill.
class ProgressHost {
public:
    virtual ~ProgressHost() = default;
    virtual std::unique_ptr<Progress> Begin() = 0;
};

// A progress that shows nothing and is never cancelled.
class NullProgress : public Progress {
public:
    void SetRange(int, int) override {}
    void Step() override {}
    bool Cancelled() override { return false; }
};

class NullProgressHost : public ProgressHost {
public:
    std::unique_ptr<Progress> Begin() override { return std::make_unique<NullProgress>(); }
};

// Clamps a count to the int range of a progress bar.
int ProgressCount(std::uint64_t count);

}  // namespace daskel
