// pvFileState: state of the reader's input stream and of its file run.
// Does not route the kernel's log.
#include <cstdint>
#include <vector>

#include <mex.h>

#include "common/gateway.h"
#include "mex/mex_error.h"
#include <hackernel/Kernel.h>
#include <hackernel/Reader.h>

namespace {

// Builds the m_FileRun sub-structure. It always holds the current file index, and holds the file
// names as char rows only when a run with at least one file exists. Otherwise m_FileList stays
// empty.
mxArray* fileRunStruct(PlvFileReadService& service)
{
    hacbind::StructArray run(1, hacbind::fieldTable(hacbind::fields::kFileRun));
    run.set(0, "m_CurrentFileIdx", hacbind::makeScalar(static_cast<double>(service.GetCurrentFileIndex())));
    if (const PlvFileRun* files = service.GetFileRun()) {
        const std::uint32_t count = files->GetFileCount();
        if (count != 0) {
            std::vector<const char*> names(count);
            for (std::uint32_t i = 0; i < count; ++i)
                names[i] = files->GetFileName(i);
            run.set(0, "m_FileList", hacbind::makeCharRows(names.data(), count));
        }
    }
    return run.release();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int, const mxArray*[])
{
    mexutil::guard("hacbind:pvFileState:outOfMemory", [&] {
        // Called for its effect only; the returned pointer is not kept.
        Kernel::GetInstance();
        hacbind::StructArray status(1, hacbind::fieldTable(hacbind::fields::kFileStatus));
        // Without a read service every field stays empty, but the structure is still returned.
        if (PlvReadService* service = ReaderCtrl::getInstance()->GetReadService()) {
            status.set(0, "m_StreamClosed", hacbind::makeFlag(service->IsStreamClosed()));
            status.set(0, "m_StreamDescName", hacbind::makeText(service->getStreamDesc()));
            // Only a file read service has a file run; any other service leaves m_FileRun empty.
            if (auto* fileService = dynamic_cast<PlvFileReadService*>(service))
                status.set(0, "m_FileRun", fileRunStruct(*fileService));
        }
        plhs[0] = status.release();
    });
}
