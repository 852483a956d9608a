// libFuzzer target: any bytes read as an XTF file, every stored packet decoded
// by every packet class and every row shown by the view without and with Show
// Raw; the bytes are also decoded and shown as one packet of each kind. The
// displays go on while they stay below the character bound of fuzz_support.h.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "daskel/Testing.h"
#include "fuzz_support.h"
#include "xtf_format.h"
#include "xtf_handler.h"
#include "xtf_packets.h"
#include "xtf_view.h"

namespace {

// Decodes one packet copy with every class; a ping time that cannot be made is a clear refusal.
void decodeAll(const uint8_t* data, uint64_t size) {
    // An exact-size copy, so that a read one byte past it is caught.
    std::vector<uint8_t> copy(data, data + size);
    const uint8_t* p = copy.data();
    try { daskel::CXtfBathyData d(p, size); } catch (const daskel::XtfTimeError&) {}
    try { daskel::CXtfSeaBatType13 d(p, size); } catch (const daskel::XtfTimeError&) {}
    try { daskel::CXtfSeaBatType18 d(p, size); } catch (const daskel::XtfTimeError&) {}
    try { daskel::CXtfSeaBatType19 d(p, size); } catch (const daskel::XtfTimeError&) {}
    try { daskel::CXtfSonarPing d(p, size); } catch (const daskel::XtfTimeError&) {}
    daskel::GetSeaBatPacketType(p, size);
}

// Shows the bytes as a packet of each kind, with Show Raw on, while the
// displays written into `sink` stay below the character bound.
void showAll(daskel::CXtfDaskel& view, const daskel::NullSink& sink, const uint8_t* data, uint64_t size) {
    std::vector<uint8_t> copy(data, data + size);
    const daskel::XtfItem item{copy.data(), size};
    using Show = void (daskel::CXtfDaskel::*)(const daskel::XtfItem&);
    for (Show show : {&daskel::CXtfDaskel::ShowPositionPacket, &daskel::CXtfDaskel::ShowAttitudePacket,
                      &daskel::CXtfDaskel::ShowSonarPacket, &daskel::CXtfDaskel::ShowBathyPacket,
                      &daskel::CXtfDaskel::ShowSeaBat13Packet, &daskel::CXtfDaskel::ShowSeaBat18Packet,
                      &daskel::CXtfDaskel::ShowSeaBat19Packet, &daskel::CXtfDaskel::ShowUndecodedSeaBat,
                      &daskel::CXtfDaskel::Show7125BathyPacket, &daskel::CXtfDaskel::Show7125SnippetPacket}) {
        if (!daskel::fuzz::BelowCharBound(sink)) return;
        try {
            (view.*show)(item);
        } catch (const daskel::RecordEnds&) {
        } catch (const daskel::XtfTimeError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC0", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeAll(data, size);
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    std::unique_ptr<daskel::CDaskelDoc> doc = daskel::MakeXtfDocument();
    daskel::CXtfHandler& handler = *doc->HandlerAs<daskel::CXtfHandler>();
    daskel::NullProgress progress;
    handler.ReadPackets(file, progress);
    std::fclose(file);
    handler.GetFileName();
    daskel::NullSink sink;
    daskel::RecordingPrompt prompt;
    daskel::NullProgressHost host;
    daskel::CXtfDaskel view(*doc, sink, prompt, host);
    view.OnInitialUpdate();
    // Row 0 was shown without Show Raw when the view was first shown.
    daskel::fuzz::ShowRowsBelowCharBound(view, 1, sink);
    view.m_bShowRaw = true;
    daskel::fuzz::ShowRowsBelowCharBound(view, 0, sink);
    showAll(view, sink, data, size);
    for (const daskel::XtfPacketList* list :
         {&handler.positionList(), &handler.attitudeList(), &handler.bathyList(), &handler.bathy7125List(),
          &handler.snippet7125List(), &handler.sonarList()})
        for (const daskel::XtfPacketCopy& copy : *list) decodeAll(copy.data(), copy.size());
    return 0;
}
