// hac-read FILE: reads FILE through the kernel as a HAC run, chunk after chunk
// to the end of the run, and prints the pings and messages it saw. Exit 0 when
// the run ended, 1 when a chunk neither read anything nor ended the run.
// A test driver: built, not installed.
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

#include "hackernel/HacKernel.h"

namespace {

unsigned long long g_messages = 0;
void count(const char*) { ++g_messages; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hac-read FILE\n");
        return 2;
    }
    HLog::setCBText(count);
    HLog::setCBWarning(count);
    HLog::setCBError(count);
    struct stat st {};
    const std::uint64_t size = ::stat(argv[1], &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;

    ReaderCtrl* reader = ReaderCtrl::getInstance();
    PlvFileRun run;
    run.SetSourceName(argv[1]);
    reader->OpenHACFileStream(run);
    reader->ReadSounderConfig();
    // Every chunk that does not end the run reads at least one byte.
    for (std::uint64_t chunk = 0; chunk <= size + 2; ++chunk) {
        reader->SyncReadChunk();
        ChunckEventList events;
        reader->WaitEndChunck(&events);
        if (events.m_endOfRun) {
            std::printf("pings: %llu, messages: %llu\n",
                        static_cast<unsigned long long>(
                            Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer()->GetNbFan()),
                        g_messages);
            return 0;
        }
    }
    std::printf("the run did not end after %llu chunks\n", static_cast<unsigned long long>(size + 3));
    return 1;
}
