#pragma once
// The HAC reader: a run of one file or of the .hac files of a folder, read
// chunk by chunk on the calling thread, and the HAC writer's settings.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HacTime.h"

class HacReader;

class ReaderParameter {
public:
    bool m_chunkUseTimeStamp = false;  // a chunk ends after m_chunkTimeStamp seconds
    std::uint32_t m_chunkTimeStamp = 0;  // s
    std::uint32_t m_chunkSounderId = 0;  // only fans of this sounder count (0: any)
    std::uint32_t m_chunkNumberOfPingFan = 100;

    bool getSortDataBeforeWrite() const { return m_sortDataBeforeWrite; }
    void setSortDataBeforeWrite(bool v) { m_sortDataBeforeWrite = v; }

private:
    bool m_sortDataBeforeWrite = false;
};

// Target of ReaderCtrl::GoTo: a time, or with m_byPingId a HAC ping number.
struct GoToTarget {
    bool m_byPingId = false;
    HacTime m_time;
    std::uint32_t m_pingId = 0;
};

// What a chunk read produced.
class ChunckEventList {
public:
    std::uint64_t m_fanCount = 0;
    bool m_endOfRun = false;
};

class PlvFileRun {
public:
    // A .hac file, or a folder whose .hac files are read in name order.
    void SetSourceName(const char* name);
    const std::string& GetSourceName() const { return m_source; }
    std::uint32_t GetFileCount() const { return static_cast<std::uint32_t>(m_files.size()); }
    // File name by index; "" past the end.
    const char* GetFileName(std::uint32_t index) const;
    // First and last ping of the run (time and HAC ping number); false when
    // the run holds no ping.
    bool GetLimits(HacTime& firstTime, std::uint32_t& firstPingId, HacTime& lastTime,
                   std::uint32_t& lastPingId) const;

    void SetFiles(std::vector<std::string> files) { m_files = std::move(files); }
    void SetLimits(bool has, HacTime first, std::uint32_t firstId, HacTime last, std::uint32_t lastId);

private:
    std::string m_source;
    std::vector<std::string> m_files;
    bool m_hasLimits = false;
    HacTime m_firstTime, m_lastTime;
    std::uint32_t m_firstPingId = 0, m_lastPingId = 0;
};

class PlvReadService {
public:
    virtual ~PlvReadService() = default;
    virtual bool IsStreamClosed() const = 0;
    virtual const char* getStreamDesc() const = 0;
};

class PlvFileReadService : public PlvReadService {
public:
    explicit PlvFileReadService(HacReader& reader) : m_reader(reader) {}
    bool IsStreamClosed() const override;
    const char* getStreamDesc() const override;
    std::uint32_t GetCurrentFileIndex() const;
    PlvFileRun* GetFileRun();

private:
    HacReader& m_reader;
};

class PingFan;
class PingFanContainer;
class Sounder;

// The HAC output: while enabled, every ping fan the reader completes is
// written to <directory>/<prefix>D<date>-T<time>.hac (UTC of the first fan),
// with the definitions of its sounder before its first fan.
//
// The directory is resolved against the current folder when it is given and
// kept beside its text: files are created and compared through the resolved
// path, while the texts (GetDirectory, NextFilePath, GetFilePath, messages)
// stay as given. Files are compared by device and inode, not by name.
class WriteAlgorithm {
public:
    WriteAlgorithm();
    ~WriteAlgorithm();
    WriteAlgorithm(const WriteAlgorithm&) = delete;
    WriteAlgorithm& operator=(const WriteAlgorithm&) = delete;

    // Ends the open file (end-of-file tuple); the next fan opens a new one.
    void CloseFile();
    void SetFilePrefix(const char* prefix) { m_prefix = prefix ? prefix : ""; }
    // A trailing "/" or "\\" is the separator before the file name; "/"
    // alone is the root, "" (or a lone "\\") the current folder. Resolved
    // against the current folder of this call.
    void SetDirectory(const char* dir);
    // Enabling the output before any directory was given takes the current
    // folder of this call.
    void setEnable(bool enable);
    bool getEnable() const { return m_enable; }
    const std::string& GetFilePrefix() const { return m_prefix; }
    const std::string& GetDirectory() const { return m_directory; }
    bool IsFileOpen() const;
    // Path of the open file, or of the last one closed.
    const std::string& GetFilePath() const { return m_path; }
    // Path of the file a fan of that time would open now.
    std::string NextFilePath(const HacTime& firstFanTime) const;
    // Files of a run just opened (paths that name them now): the output
    // never replaces one of them, and forgets the files it wrote during the
    // run before. A new run may be written again. The file still open, if
    // any, takes the new run's first fans: it counts as written in that run.
    void SetFilesRead(const std::vector<std::string>& files);
    // Before a run of these files is read: when one of them is the open
    // file, ends it as CloseFile does, so that it is read whole. True when
    // it did.
    bool CloseFileOf(const std::vector<std::string>& files);
    // Nothing of the run being read is written: the first fan the output
    // would write gives the warning that names path, once.
    void RefuseRun(const std::string& path)
    {
        m_runRefused = true;
        m_refusedPath = path;
    }

    // Writes one fan (and its targets from the container) when enabled; a
    // file that cannot be created disables the output (logged). A file that
    // would replace one of the run being read is not written, with a
    // warning, and nothing more of that run is: the output stays enabled
    // for the next run. A file the output wrote during the run being read
    // is never replaced: the name takes the first free suffix _0001, _0002...
    // With heldError, the error of a file that cannot be created or written
    // is put there instead of logged, for the caller to raise.
    void WritePingFan(PingFan& fan, PingFanContainer& fans, std::string* heldError = nullptr);

    // A file as the system knows it: its device and inode.
    struct FileId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
    };

private:
    // The name a fan of that time opens now: its text and resolved paths.
    // False when that name is a file of the run being read.
    bool chooseFile(const HacTime& firstFanTime, std::string& text, std::string& resolved) const;
    bool isFileRead(const std::string& resolved) const;
    bool isWrittenInRun(const std::string& resolved) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_prefix;
    std::string m_directory;          // as given
    std::string m_resolvedDirectory;  // as resolved when given
    bool m_directoryGiven = false;
    std::string m_path;
    std::vector<FileId> m_filesRead;      // files of the run being read
    std::vector<FileId> m_writtenInRun;   // files created while that run is read, or open when it began
    bool m_enable = false;
    bool m_runRefused = false;  // the run being read would replace itself
    std::string m_refusedPath;  // the file named by the warning still to give
};

class ReaderCtrl {
public:
    static ReaderCtrl* getInstance();

    // Null: no stream opened.
    PlvReadService* GetReadService();
    WriteAlgorithm* GetWriteAlgorithm() { return &m_writer; }

    // Opens a run and forgets every object read before. A source without a
    // readable HAC file is refused (HLog::Error) and everything stays as it was.
    void OpenHACFileStream(const PlvFileRun& run);
    // Reads up to the first ping so that the sounder definitions are known.
    void ReadSounderConfig();
    // Reads the next chunk (see ReaderParameter) on the calling thread.
    void SyncReadChunk();
    // Returns once the chunk asked by SyncReadChunk is read (at once: the
    // read is synchronous).
    void WaitEndChunck(ChunckEventList* events);
    // Positions the reader at the first ping at or after the target; false
    // when no stream is open or no ping is there.
    bool GoTo(const GoToTarget& target);
    ReaderParameter GetReaderParameter() const { return m_parameter; }
    void SetReaderParameter(const ReaderParameter& p) { m_parameter = p; }
    // Copies the opened run into run; false when none is open.
    bool HasPlvFileRun(PlvFileRun& run) const;

    HacReader* GetHacReader() { return m_reader.get(); }

private:
    ReaderCtrl();

    ReaderParameter m_parameter;
    WriteAlgorithm m_writer;
    std::unique_ptr<HacReader> m_reader;
    std::unique_ptr<PlvFileReadService> m_service;
    ChunckEventList m_lastChunk;
};
