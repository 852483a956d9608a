// Reads a ".raw" text log line by line and owns every line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "daskel/Document.h"
#include "text_lines.h"

namespace daskel {

// One stored line, exactly as read (end-of-line characters included).
struct RawLine {
    const char* text;  // NUL-terminated, owned by the handler
    uint32_t length;   // characters before the NUL
    // From 1 in file order after a read; a list fill sets it to the line's row.
    int number;
    std::string_view view() const { return {text, length}; }
};

class CRawHandler : public FormatHandler {
public:
    CRawHandler() = default;
    ~CRawHandler() override;
    CRawHandler(const CRawHandler&) = delete;
    CRawHandler& operator=(const CRawHandler&) = delete;

    // Reads every line of the file. False, with a message and the lines held
    // kept, when the file cannot be opened (a folder included); true otherwise,
    // also after a read error, which keeps the lines read before it and is told.
    bool ReadFile(const std::string& path, Prompt& prompt, Progress& progress) override;
    // The same over a file already open, from its current position.
    bool ReadLines(std::FILE* file, const std::string& path, Prompt& prompt, Progress& progress);
    void Clear() override;
    std::string GetFilePath() const override { return m_strFilePath; }
    std::size_t RecordCount() const override { return m_lines.size(); }

    const std::vector<RawLine>& lines() const { return m_lines; }
    std::vector<RawLine>& lines() { return m_lines; }

private:
    std::vector<RawLine> m_lines;
    LineBlocks m_blocks;  // the characters of every line
    std::string m_strFilePath;
};

}  // namespace daskel
