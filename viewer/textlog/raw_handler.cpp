#include "raw_handler.h"

#include "text_lines.h"

namespace daskel {

CRawHandler::~CRawHandler() { Clear(); }

void CRawHandler::Clear() {
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_blocks.clear();
}

bool CRawHandler::ReadFile(const std::string& path, Prompt& prompt, Progress& progress) {
    std::FILE* file = OpenTextFile(path, prompt);
    if (!file) return false;
    const bool ok = ReadLines(file, path, prompt, progress);
    std::fclose(file);
    return ok;
}

bool CRawHandler::ReadLines(std::FILE* file, const std::string& path, Prompt& prompt, Progress& progress) {
    m_strFilePath = path;
    Clear();
    int counter = 1;
    // A read error keeps the lines before it and the read still counts as done.
    ReadTextLines(file, path, prompt, progress, m_blocks, [&](const char* text, uint32_t length) {
        m_lines.push_back(RawLine{text, length, counter});
        ++counter;
    });
    return true;
}

}  // namespace daskel
