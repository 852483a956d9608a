// Reads a whole Reson 7k file into memory and owns every record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "daskel/Document.h"
#include "daskel/LargeAllocator.h"
#include "record_store.h"
#include "s7k_data.h"

namespace daskel {

// A large file holds millions of records: their table takes huge pages too.
using C7kRecords = std::vector<C7kData, LargeAllocator<C7kData>>;

class C7kHandler : public FormatHandler {
public:
    C7kHandler() = default;
    ~C7kHandler() override;
    C7kHandler(const C7kHandler&) = delete;
    C7kHandler& operator=(const C7kHandler&) = delete;

    // Opens `path` for reading; when it cannot be opened returns false and keeps the records held.
    bool ReadFile(const std::string& path, Prompt& prompt, Progress& progress) override;
    // Reads the whole open file from its beginning; records read before a
    // failure (or before Cancel) stay.
    bool ReadRecords(std::FILE* file, const std::string& path, Prompt& prompt, Progress& progress);
    void Clear() override;
    std::string GetFilePath() const override { return m_strFilePath; }
    std::size_t RecordCount() const override { return m_records.size(); }

    const C7kRecords& records() const { return m_records; }

private:
    // ReadRecords after its set-up; `length` is -1 for a stream of unknown length.
    bool ReadAll(std::FILE* file, int64_t length, Prompt& prompt, Progress& progress);
    // A regular file read into one block of its length, records handed spans
    // of it; stops (no value) where the file no longer holds a whole header,
    // leaving `pos` and `number` at the next record for ReadStream.
    std::optional<bool> ReadBlock(int fd, uint8_t* block, uint64_t length, uint64_t& pos, int& number,
                                  Prompt& prompt, Progress& progress);
    // Record by record from the stream's position `pos`, each into memory of its own.
    bool ReadStream(std::FILE* file, int64_t length, uint64_t pos, int number, Prompt& prompt, Progress& progress);

    C7kRecords m_records;
    RecordStore m_store;  // the bytes of m_records
    std::string m_strFilePath;
};

}  // namespace daskel
