#include "daskel/Testing.h"

namespace daskel {

void RecordingSink::Insert(CharFormat format, bool bold, const std::string& text) {
    runs.push_back({format, bold, text});
}

std::string RecordingSink::Text() const {
    std::string out;
    for (const Run& run : runs) out += run.text;
    return out;
}

void RecordingPrompt::Message(const std::string& text, MessageIcon icon) {
    messages.push_back(text);
    icons.push_back(icon);
}

Answer RecordingPrompt::OkCancel(const std::string& text) {
    messages.push_back(text);
    icons.push_back(MessageIcon::None);
    if (answers.empty()) return Answer::Ok;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

// Copies what it saw back to its host when the work ends.
class RecordingProgressHost::Tracked : public RecordingProgress {
public:
    explicit Tracked(RecordingProgressHost& host) : m_host(host) { cancelAfter = host.cancelAfter; }
    ~Tracked() override {
        m_host.lastLower = lower;
        m_host.lastUpper = upper;
        m_host.lastSteps = steps;
    }

private:
    RecordingProgressHost& m_host;
};

std::unique_ptr<Progress> RecordingProgressHost::Begin() {
    ++begun;
    return std::make_unique<Tracked>(*this);
}

}  // namespace daskel
