// Reads a UKOOA P2/94 file line by line and owns every line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "daskel/Document.h"
#include "p294_data.h"
#include "text_lines.h"

namespace daskel {

class CP294Handler : public FormatHandler {
public:
    CP294Handler() = default;
    ~CP294Handler() override;
    CP294Handler(const CP294Handler&) = delete;
    CP294Handler& operator=(const CP294Handler&) = delete;

    // Reads every line of the file. False, with a message and the lines held
    // kept, when the file cannot be opened (a folder included); true otherwise,
    // also after a read error, which keeps the lines read before it and is told.
    bool ReadFile(const std::string& path, Prompt& prompt, Progress& progress) override;
    // The same over a file already open, from its current position.
    bool ReadLines(std::FILE* file, const std::string& path, Prompt& prompt, Progress& progress);
    void Clear() override;
    std::string GetFilePath() const override { return m_strFilePath; }
    std::size_t RecordCount() const override { return m_records.size(); }

    const std::vector<CP294Data>& records() const { return m_records; }

private:
    std::vector<CP294Data> m_records;
    LineBlocks m_blocks;  // the characters of every line
    std::string m_strFilePath;
};

}  // namespace daskel
