// Reads a whole Reson 7k file into memory and owns every record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "record_store.h"
#include "s7k_data.h"

namespace daskel {

class C7kHandler {
public:
    // Shows a message that has only an OK button.
    using Message = std::function<void(const std::string&)>;

    C7kHandler() = default;
    virtual ~C7kHandler();
    C7kHandler(const C7kHandler&) = delete;
    C7kHandler& operator=(const C7kHandler&) = delete;

    // Opens `path` for reading; when it cannot be opened returns false and keeps the records held.
    bool ReadFile(const std::string& path, const Message& message);
    // Reads the whole open file from its beginning; records read before a failure stay.
    bool ReadRecords(std::FILE* file, const std::string& path, const Message& message);
    void Clear();
    const std::string& GetFilePath() const { return m_strFilePath; }

    const std::vector<C7kData>& records() const { return m_records; }

private:
    std::vector<C7kData> m_records;
    RecordStore m_store;  // the bytes of m_records
    std::string m_strFilePath;
};

}  // namespace daskel
