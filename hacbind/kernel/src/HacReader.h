#pragma once
// The HAC tuple reader behind ReaderCtrl: opens a run, indexes its pings,
// and turns tuples into sounders, ping fans, navigation and single targets.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hackernel/HacTime.h"
#include "hackernel/ObjectMgr.h"
#include "hackernel/PingFan.h"
#include "hackernel/Reader.h"

class HacReader {
public:
    // Completed fans go to writer when it is enabled (null: no output).
    HacReader(HacObjectMgr& objects, WriteAlgorithm* writer = nullptr);
    ~HacReader();

    // Lists the files of the source and indexes their pings; false (logged)
    // when the source holds no readable HAC file, and then nothing changes.
    bool Open(const std::string& source);
    void Close();

    bool IsOpen() const { return m_open; }
    bool AtEnd() const { return m_open && m_fileIndex >= m_files.size(); }
    const std::string& GetSource() const { return m_source; }
    std::uint32_t GetCurrentFileIndex() const;
    PlvFileRun* GetFileRun() { return &m_run; }

    // Reads tuples until the first ping tuple (kept for the next read).
    void ReadConfig();
    // Reads until `fans` ping fans are complete, or the chunk's time span
    // has passed, or the run ends; returns the number of fans completed.
    std::uint64_t ReadChunk(const ReaderParameter& p);
    // Moves to the ping whose time (with its sounder's time shift, as its
    // fan shows it) is the earliest at or after the target, the first in
    // reading order among equals; or to the first ping of the ping number.
    // False when there is none.
    bool GoTo(const GoToTarget& target);

    struct PingEntry {
        std::uint32_t file;
        std::uint64_t offset;
        HacTime time;  // the tuple's own time, before any sounder time shift
        std::uint32_t pingNumber;
        std::uint16_t channel;
    };
    const std::vector<PingEntry>& GetPingIndex() const { return m_index; }

    // Counters of what the reader met, for tests and diagnostics.
    struct Counters {
        std::uint64_t tuples = 0;
        std::uint64_t pingTuples = 0;
        std::uint64_t targetTuples = 0;
        std::uint64_t targets = 0;
        std::uint64_t fans = 0;
        std::uint64_t skipped = 0;  // unknown types
        std::uint64_t damaged = 0;
    };
    const Counters& GetCounters() const { return m_counters; }

private:
    // The time shift (1/10000 s) of the sounder that holds a channel; 0 when none does.
    std::int64_t channelTimeShift(std::uint16_t channel);
    // Opens the file at m_fileIndex or the next readable one; false at the end.
    bool OpenReadableFile();

    struct Impl;
    std::unique_ptr<Impl> m_impl;

    HacObjectMgr& m_objects;
    bool m_open = false;
    std::string m_source;
    std::vector<std::string> m_files;       // resolved when the run was opened
    std::vector<std::string> m_shownFiles;  // as named from the source's text
    std::size_t m_fileIndex = 0;
    PlvFileRun m_run;
    std::vector<PingEntry> m_index;
    Counters m_counters;
};
