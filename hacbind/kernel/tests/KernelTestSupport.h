#pragma once
// Shared helpers of the kernel tests: a log recorder and fixture folders.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HacFixture.h"
#include "HacReader.h"
#include "hackernel/HacKernel.h"

namespace kerneltest {

struct LogRecord {
    std::vector<std::string> texts, warnings, errors;
    void clear() { texts.clear(); warnings.clear(); errors.clear(); }
    bool anyWarningHas(const std::string& part) const
    {
        for (const auto& w : warnings)
            if (w.find(part) != std::string::npos)
                return true;
        return false;
    }
};

inline LogRecord& log()
{
    static LogRecord r;
    return r;
}

inline void recordLog()
{
    log().clear();
    HLog::setCBText([](const char* t) { log().texts.push_back(t); });
    HLog::setCBWarning([](const char* t) { log().warnings.push_back(t); });
    HLog::setCBError([](const char* t) { log().errors.push_back(t); });
}

// A fresh folder holding every fixture file.
inline std::string fixtureDir()
{
    static std::string dir;
    if (dir.empty()) {
        dir = (std::filesystem::path(::testing::TempDir()) / ("hackernel-" + std::to_string(::getpid()))).string();
        EXPECT_TRUE(hacfixture::writeAll(dir));
    }
    return dir;
}

inline std::string fixture(const std::string& name) { return fixtureDir() + "/" + name; }

inline void open(const std::string& source)
{
    PlvFileRun run;
    run.SetSourceName(source.c_str());
    ReaderCtrl::getInstance()->OpenHACFileStream(run);
}

// Turns the output on into a new empty folder dir (its name given to the
// writer followed by separator), with file names starting with prefix.
inline WriteAlgorithm* startOutput(const std::string& dir, const char* prefix, const char* separator = "/")
{
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    WriteAlgorithm* w = ReaderCtrl::getInstance()->GetWriteAlgorithm();
    w->CloseFile();
    w->SetFilePrefix(prefix);
    w->SetDirectory((dir + separator).c_str());
    w->setEnable(true);
    return w;
}

inline void setChunk(std::uint32_t fans, bool useTime = false, std::uint32_t seconds = 0)
{
    ReaderParameter p;
    p.m_chunkNumberOfPingFan = fans;
    p.m_chunkUseTimeStamp = useTime;
    p.m_chunkTimeStamp = seconds;
    ReaderCtrl::getInstance()->SetReaderParameter(p);
}

// Reads chunks until the run ends; returns the fans of each chunk.
inline std::vector<std::uint64_t> readAll()
{
    std::vector<std::uint64_t> sizes;
    ReaderCtrl* r = ReaderCtrl::getInstance();
    for (int guard = 0; guard < 100000; ++guard) {
        r->SyncReadChunk();
        ChunckEventList ev;
        r->WaitEndChunck(&ev);
        sizes.push_back(ev.m_fanCount);
        if (ev.m_endOfRun)
            break;
    }
    return sizes;
}

inline PingFanContainer& fans() { return *Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer(); }
inline CurrentSounderDefinition& sounders() { return *Kernel::GetInstance()->GetObjectMgr()->GetSounderDefinition(); }
inline PingFan* fanAt(std::uint64_t i) { return Kernel::GetInstance()->GetObjectMgr()->GetPingFanTimeContainer()->GetObjectWithIndex(i); }

}  // namespace kerneltest
