// libFuzzer target: any bytes as a HAC file, opened, read to its end, read
// again after a seek to its middle ping, then dropped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "HacReader.h"
#include "hackernel/HacKernel.h"

namespace {

// The fans one input may hold, in place of the kernel's 512 MB: the fixture
// files and the sample's head hold at most 200 KB, while 16 KB of pings of
// 65,536 samples held 69 MB and took 0.42 s of CPU on an idle core (load 2 on
// 8 cores), 1.3 s (median) with 16 copies on 8 cores, most of it page faults.
// With it the slowest input found takes 87 ms idle, 233 ms under that load.
// Past it fans are cut or dropped, as the kernel does at its own limit.
constexpr std::uint64_t kFanMemoryLimit = std::uint64_t(16) << 20;

void quiet(const char*) {}

// The reader reads files: each input goes to one scratch file, removed at exit.
struct ScratchFile {
    std::string path = "/tmp/hac_fuzz_" + std::to_string(::getpid()) + ".hac";
    ~ScratchFile() { std::remove(path.c_str()); }
};

const std::string& inputPath()
{
    static const ScratchFile scratch;
    return scratch.path;
}

void readToEnd(ReaderCtrl* r, std::size_t guard)
{
    for (std::size_t i = 0; i <= guard; ++i) {
        r->SyncReadChunk();
        ChunckEventList ev;
        r->WaitEndChunck(&ev);
        if (ev.m_endOfRun)
            return;
    }
    __builtin_trap();  // a chunk that reads nothing and does not end the run
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HLog::setCBText(quiet);
    HLog::setCBWarning(quiet);
    HLog::setCBError(quiet);
    std::FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer()->SetMemoryLimit(kFanMemoryLimit);
    ReaderCtrl* r = ReaderCtrl::getInstance();
    ReaderParameter p;
    p.m_chunkNumberOfPingFan = 4;
    r->SetReaderParameter(p);
    PlvFileRun run;
    run.SetSourceName(inputPath().c_str());
    r->OpenHACFileStream(run);
    r->ReadSounderConfig();
    readToEnd(r, size + 2);
    const auto& index = r->GetHacReader()->GetPingIndex();
    if (!index.empty()) {
        GoToTarget target;
        target.m_time = index[index.size() / 2].time;
        r->GoTo(target);
        readToEnd(r, size + 2);
    }
    Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer()->RemoveAllFan();
    return 0;
}
