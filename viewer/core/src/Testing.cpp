/*
 * Bodies of the recording helpers: an opener that turns bytes into a file, the recording sink and
 * prompt, and a progress host whose progress objects report back when they are destroyed.
 */
#include "daskel/Testing.h"

#include <sys/mman.h>
#include <unistd.h>

namespace daskel {

std::FILE* OpenBytes(const std::uint8_t* data, std::size_t size, bool asStream) {
    // fmemopen reads the caller's bytes in place, so they must outlive the FILE; an empty buffer
    // gives null.
    if (asStream) return size ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : nullptr;
    // A memfd is an anonymous in-memory file with a real descriptor, so seeking and size queries
    // work as on disk; it is rewound after the write.
    const int fd = memfd_create("daskel-bytes", 0);
    if (fd < 0) return nullptr;
    // On a short write or a failed rewind the descriptor is closed and null is returned; once
    // fdopen succeeds, fclose closes it.
    if (write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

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
    // An empty queue answers Ok, so a test queues only the answers it cares about.
    if (answers.empty()) return Answer::Ok;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

// Copies what it saw back to its host when the work ends.
class RecordingProgressHost::Tracked : public RecordingProgress {
public:
    explicit Tracked(RecordingProgressHost& host) : m_host(host) { cancelAfter = host.cancelAfter; }
    // The host sees these values only once the progress is destroyed, as when LoadFile returns.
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
