// max-claims STRIDE WORKDIR SEED...: every seed (cut at 4 KB) with, at every byte
// offset that is a multiple of STRIDE, a field that claims the most it can (0xFFFFFFFF, 0x7FFFFFFF in
// either byte order, 0xFFFF), each variant read and every row displayed by
// the viewer's reader of the seed's extension, or, for a ".hac" seed, read to
// the end of its run by the HAC kernel. Run under a small memory limit, it
// shows that what a reader allocates follows the bytes of the file, not the
// counts and sizes written in them. Exit 0 when every variant was read. The
// variants are written into a folder of this process inside WORKDIR.
// Each seed, unchanged, must first give more than an empty file of its
// extension (more list rows; for ".hac", a ping fan), or the check fails
// naming it: an empty or foreign seed would make every variant pass unread.
// A test driver: built, not installed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "daskel/BaseDaskel.h"
#include "daskel/Formats.h"
#include "daskel/Testing.h"
#include "hackernel/HacKernel.h"

namespace {

constexpr std::size_t kMaxBytes = 4096;

using Bytes = std::vector<std::uint8_t>;

struct Claim {
    const char* name;
    std::uint8_t bytes[4];
    std::size_t width;
};

const Claim kClaims[] = {
    {"0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}, 4},
    {"0x7FFFFFFF", {0xFF, 0xFF, 0xFF, 0x7F}, 4},
    {"0x7FFFFFFF big-endian", {0x7F, 0xFF, 0xFF, 0xFF}, 4},
    {"65535", {0xFF, 0xFF, 0, 0}, 2},
};

void quiet(const char*) {}

bool writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The viewer: read, list, and show every row, as the shell would. Returns
// how many rows the list held.
std::size_t readWithViewer(const daskel::FormatEntry& entry, const std::string& path)
{
    using namespace daskel;
    RecordingSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    std::unique_ptr<CDaskelDoc> doc = entry.makeDocument();
    doc->SetPathName(path);
    doc->Serialize(path, prompt, progress);
    std::unique_ptr<CBaseDaskel> view = entry.makeView(*doc, sink, prompt, progress);
    view->m_bShowRaw = true;
    view->OnInitialUpdate();
    for (std::size_t i = 0; i < view->Rows().size(); ++i) {
        view->m_nSelected = -1;
        view->SetCurrentRow(static_cast<int>(i));
    }
    return view->Rows().size();
}

struct KernelRun {
    bool ended;        // the run ended within its chunks
    std::uint64_t fans;  // ping fans it gave
};

// The HAC kernel: the run read chunk after chunk; every chunk that does not
// end the run reads something.
KernelRun readWithKernel(const std::string& path, std::size_t size)
{
    ReaderCtrl* reader = ReaderCtrl::getInstance();
    PlvFileRun run;
    run.SetSourceName(path.c_str());
    reader->OpenHACFileStream(run);
    reader->ReadSounderConfig();
    bool ended = false;
    for (std::size_t chunk = 0; chunk <= size + 2 && !ended; ++chunk) {
        reader->SyncReadChunk();
        ChunckEventList events;
        reader->WaitEndChunck(&events);
        ended = events.m_endOfRun;
    }
    PingFanContainer* fans = Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer();
    const KernelRun result{ended, fans->GetNbFan()};
    fans->RemoveAllFan();
    return result;
}

std::string extensionOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: max-claims STRIDE WORKDIR SEED...\n");
        return 2;
    }
    const std::size_t stride = static_cast<std::size_t>(std::atoi(argv[1]));
    ++argv;
    --argc;
    HLog::setCBText(quiet);
    HLog::setCBWarning(quiet);
    HLog::setCBError(quiet);
    daskel::FormatRegistry registry;
    daskel::RegisterDaskelFormats(registry);

    std::string work = std::string(argv[1]) + "/run-XXXXXX";
    if (::mkdtemp(work.data()) == nullptr) {
        std::printf("cannot make a folder in %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (int s = 2; s < argc; ++s) {
        std::ifstream in(argv[s], std::ios::binary);
        if (!in) {
            std::printf("%s: cannot be read\n", argv[s]);
            ++failures;
            continue;
        }
        Bytes seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (seed.size() > kMaxBytes)
            seed.resize(kMaxBytes);
        const std::string ext = extensionOf(argv[s]);
        const bool hac = ext == ".hac";
        const std::string path = work + "/claim" + ext;
        const daskel::FormatEntry* entry = hac ? nullptr : registry.ForPath(path);
        if (!hac && entry == nullptr) {
            std::printf("%s: no reader registered for %s\n", argv[s], ext.c_str());
            ++failures;
            continue;
        }
        // The seed itself first: it must give what an empty file of its
        // extension does not (a record row, a ping fan), or its variants
        // would claim nothing of a record.
        bool read = false;
        if (!seed.empty()) {
            const std::string empty = work + "/empty" + ext;
            if (!writeBytes(path, seed) || !writeBytes(empty, {})) {
                std::printf("%s: cannot write %s\n", argv[s], path.c_str());
                return 1;
            }
            if (hac)
                read = readWithKernel(path, seed.size()).fans > 0;
            else
                read = readWithViewer(*entry, path) > readWithViewer(*entry, empty);
            std::remove(path.c_str());
            std::remove(empty.c_str());
        }
        if (!read) {
            std::printf("%s: no record read\n", argv[s]);
            ++failures;
            continue;
        }
        std::size_t variants = 0;
        for (const Claim& claim : kClaims) {
            for (std::size_t at = 0; at + claim.width <= seed.size(); at += stride) {
                Bytes bytes = seed;
                std::copy(claim.bytes, claim.bytes + claim.width, bytes.begin() + static_cast<std::ptrdiff_t>(at));
                if (!writeBytes(path, bytes)) {
                    std::printf("%s: cannot write %s\n", argv[s], path.c_str());
                    return 1;
                }
                const bool ok = hac ? readWithKernel(path, bytes.size()).ended : (readWithViewer(*entry, path), true);
                std::remove(path.c_str());
                if (!ok) {
                    std::printf("%s: %s at offset %zu: the run did not end\n", argv[s], claim.name, at);
                    ++failures;
                }
                ++variants;
            }
        }
        std::printf("%s: %zu variants of %zu bytes read as %s\n", argv[s], variants, seed.size(),
                    hac ? "HAC" : entry->fileNewName.c_str());
    }
    ::rmdir(work.c_str());
    return failures == 0 ? 0 : 1;
}
