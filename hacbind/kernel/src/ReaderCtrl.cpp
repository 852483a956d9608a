/*
 * Keeps the description of a HAC file run and drives one shared HacReader through a process-wide
 * ReaderCtrl. The reader and the PlvFileReadService wrapping it are built on the first
 * OpenHACFileStream and then reused for every later run. Each later call checks that a stream is
 * open, and logs an error otherwise. SyncReadChunk stores its result in m_lastChunk, which
 * WaitEndChunck then copies out, so the two are called in that order.
 */
#include <cstring>

#include "HacReader.h"
#include "hackernel/HLog.h"
#include "hackernel/Kernel.h"
#include "hackernel/Reader.h"

// ---- PlvFileRun

void PlvFileRun::SetSourceName(const char* name) { m_source = name ? name : ""; }

const char* PlvFileRun::GetFileName(std::uint32_t index) const
{
    // An index past the file list yields an empty string rather than null.
    return index < m_files.size() ? m_files[index].c_str() : "";
}

bool PlvFileRun::GetLimits(HacTime& firstTime, std::uint32_t& firstPingId, HacTime& lastTime,
                           std::uint32_t& lastPingId) const
{
    // Without limits the four outputs are left untouched.
    if (!m_hasLimits)
        return false;
    firstTime = m_firstTime;
    firstPingId = m_firstPingId;
    lastTime = m_lastTime;
    lastPingId = m_lastPingId;
    return true;
}

void PlvFileRun::SetLimits(bool has, HacTime first, std::uint32_t firstId, HacTime last, std::uint32_t lastId)
{
    m_hasLimits = has;
    m_firstTime = first;
    m_firstPingId = firstId;
    m_lastTime = last;
    m_lastPingId = lastId;
}

// ---- PlvFileReadService

bool PlvFileReadService::IsStreamClosed() const { return !m_reader.IsOpen() || m_reader.AtEnd(); }
const char* PlvFileReadService::getStreamDesc() const { return m_reader.GetSource().c_str(); }
std::uint32_t PlvFileReadService::GetCurrentFileIndex() const { return m_reader.GetCurrentFileIndex(); }
PlvFileRun* PlvFileReadService::GetFileRun() { return m_reader.GetFileRun(); }

// ---- ReaderCtrl

ReaderCtrl::ReaderCtrl() = default;

ReaderCtrl* ReaderCtrl::getInstance()
{
    // Never destroyed: see Kernel::GetInstance.
    static ReaderCtrl* instance = new ReaderCtrl();
    return instance;
}

PlvReadService* ReaderCtrl::GetReadService()
{
    // The service exists whenever the reader does, but it is handed out only while a stream is
    // open.
    return (m_reader && m_reader->IsOpen()) ? m_service.get() : nullptr;
}

void ReaderCtrl::OpenHACFileStream(const PlvFileRun& run)
{
    // Both objects are created once: later opens reopen the same reader, so a service pointer
    // obtained earlier still refers to it.
    if (!m_reader) {
        m_reader = std::make_unique<HacReader>(*Kernel::GetInstance()->GetObjectMgr(), &m_writer);
        m_service = std::make_unique<PlvFileReadService>(*m_reader);
    }
    m_reader->Open(run.GetSourceName());
}

void ReaderCtrl::ReadSounderConfig()
{
    if (!m_reader || !m_reader->IsOpen()) {
        HLog::Error("No HAC stream open");
        return;
    }
    m_reader->ReadConfig();
}

void ReaderCtrl::SyncReadChunk()
{
    // Reset first, so a call without an open stream reports no fans and end of run, not the
    // previous chunk.
    m_lastChunk = ChunckEventList();
    if (!m_reader || !m_reader->IsOpen()) {
        m_lastChunk.m_endOfRun = true;
        HLog::Error("No HAC stream open");
        return;
    }
    // The chunk's size comes from m_parameter; the count of fans read is kept for WaitEndChunck.
    m_lastChunk.m_fanCount = m_reader->ReadChunk(m_parameter);
    m_lastChunk.m_endOfRun = m_reader->AtEnd();
}

void ReaderCtrl::WaitEndChunck(ChunckEventList* events)
{
    // Nothing is awaited here; a null pointer is ignored.
    if (events)
        *events = m_lastChunk;
}

bool ReaderCtrl::GoTo(const GoToTarget& target)
{
    if (!m_reader || !m_reader->IsOpen()) {
        HLog::Error("No HAC stream open");
        return false;
    }
    return m_reader->GoTo(target);
}

bool ReaderCtrl::HasPlvFileRun(PlvFileRun& run) const
{
    if (!m_reader || !m_reader->IsOpen())
        return false;
    run = *m_reader->GetFileRun();
    return true;
}
