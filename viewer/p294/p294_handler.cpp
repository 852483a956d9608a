#include "p294_handler.h"

namespace daskel {

CP294Handler::~CP294Handler() { Clear(); }

void CP294Handler::Clear() {
    m_records.clear();
    m_records.shrink_to_fit();
    m_blocks.clear();
}

bool CP294Handler::ReadFile(const std::string& path, Prompt& prompt, Progress& progress) {
    std::FILE* file = OpenTextFile(path, prompt);
    if (!file) return false;
    const bool ok = ReadLines(file, path, prompt, progress);
    std::fclose(file);
    return ok;
}

bool CP294Handler::ReadLines(std::FILE* file, const std::string& path, Prompt& prompt, Progress& progress) {
    m_strFilePath = path;
    Clear();
    int index = 0;
    // A read error keeps the lines before it and the read still counts as done.
    ReadTextLines(file, path, prompt, progress, m_blocks, [&](const char* text, uint32_t length) {
        m_records.emplace_back(text, length, index);
        ++index;
    });
    return true;
}

}  // namespace daskel
