// Reads a whole Simrad EM datagram file into memory and owns every datagram.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "daskel/Document.h"
#include "daskel/LargeAllocator.h"
#include "em_data.h"

namespace daskel {

using CEM3Records = std::vector<CEM3Data, LargeAllocator<CEM3Data>>;

// One row of the installation label map.
struct InstallLabel {
    const char* key;
    const char* label;
};
// The installation keys and their labels, in map order.
extern const InstallLabel kInstallLabels[];
extern const std::size_t kInstallLabelCount;

// Walks the comma-ended fields of an installation datagram's text, one pass.
class InstallFieldCursor {
public:
    explicit InstallFieldCursor(const CEM3Data& record);
    // The next field (leading white space taken off, at most 4095 characters); false when none is left.
    bool Next(std::string& field);

private:
    const char* m_at = nullptr;
    const char* m_end = nullptr;
};

class CEM3Handler : public FormatHandler {
public:
    // Messages for the console go to `out` ("Opened file") and `err` (open failures).
    explicit CEM3Handler(std::FILE* out = stdout, std::FILE* err = stderr);
    ~CEM3Handler() override;
    CEM3Handler(const CEM3Handler&) = delete;
    CEM3Handler& operator=(const CEM3Handler&) = delete;

    // Reads with the byte-order flag bound by BindSwapFlag (the document's).
    bool ReadFile(const std::string& path, Prompt& prompt, Progress& progress) override;
    // Reads the whole file; `swap` is set for the file (true when big-endian) and copied into every record.
    bool ReadFile(const std::string& path, bool& swap, Prompt& prompt, Progress& progress);
    // The same from an open file (a regular file, or a stream of unknown length), from where it stands.
    bool ReadRecords(std::FILE* file, const std::string& path, bool& swap, Prompt& prompt, Progress& progress);
    void Clear() override;
    std::string GetFilePath() const override { return m_strFilePath; }
    std::size_t RecordCount() const override { return m_records.size(); }

    // The flag that ReadFile(path, prompt, progress) sets; it must outlive the handler's reads.
    void BindSwapFlag(bool& swap) { m_pSwap = &swap; }

    const CEM3Records& records() const { return m_records; }

    // The label of an installation key; "??" for a key without one.
    std::string GetLabel(const std::string& key) const;
    // Field n (from 1) of an installation datagram's text and its label; false when there is no such field.
    bool GetInstallField(int n, const CEM3Data& record, std::string& field, std::string& label) const;

private:
    enum class Stop { End, ReadError, NoMemory, Cancelled };
    // Reads every byte of the open file into m_block; memory grows with the bytes that arrive.
    Stop ReadBlock(std::FILE* file, uint64_t& size, Progress& progress);
    // Cuts the block into datagrams, in file order.
    bool StoreDatagrams(uint64_t size, Stop stop, bool& swap, Prompt& prompt, Progress& progress);
    void FreeBlock();

    CEM3Records m_records;
    std::string m_strFilePath;
    std::unordered_map<std::string, std::string> m_labelMap;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_ownSwap = false;
    bool* m_pSwap = &m_ownSwap;
    uint8_t* m_block = nullptr;  // the file's bytes; records point into it
    uint64_t m_blockSize = 0;
    std::vector<std::unique_ptr<uint8_t[]>> m_apart;  // records kept apart (AddressSanitizer builds)
};

}  // namespace daskel
