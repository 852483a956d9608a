// libFuzzer target: any bytes read as an XTF file, and every stored packet
// decoded by every packet class; the bytes are also decoded as one packet.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "xtf_handler.h"
#include "xtf_packets.h"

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
    daskel::CXtfHandler handler;
    daskel::NullProgress progress;
    handler.ReadPackets(file, progress);
    std::fclose(file);
    handler.GetFileName();
    for (const daskel::XtfPacketList* list :
         {&handler.positionList(), &handler.attitudeList(), &handler.bathyList(), &handler.bathy7125List(),
          &handler.snippet7125List(), &handler.sonarList()})
        for (const daskel::XtfPacketCopy& copy : *list) decodeAll(copy.data(), copy.size());
    return 0;
}
