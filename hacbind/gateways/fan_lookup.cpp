/*
 * Resolves the numbers MATLAB passes into kernel objects: a ping fan by id, a transducer of its
 * sounder, and that transducer's polar memory. Callers chain requireFan, requireTransducer and
 * requireMemory, and the index found by requireTransducer feeds requireMemory. Each require
 * function ends the MEX call with a fixed message when its lookup fails, so it never returns null.
 */
#include "gateways/fan_lookup.h"

#include "common/convert.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

namespace hacbind {

const char* const kUnknownFan = "Ping Fan not found in memory, check the PingFan id";
const char* const kNoMemory = "Memory Struct not found Check transducer index";

namespace {
PingFan* fanOf(std::uint64_t id)
{
    return Kernel::GetInstance()->GetObjectMgr()->GetPingFanContainer()->GetPingFanWithId(id, true);
}
}  // namespace

PingFan* fanWithId(double value)
{
    const Truncated<std::uint64_t> id = truncateTo<std::uint64_t>(value);
    return id.ok() ? fanOf(id.value) : nullptr;
}

PingFan* fanWithLow32Id(double value)
{
    const Truncated<std::uint64_t> id = truncateTo<std::uint64_t>(value);
    // Only the low 32 bits reach the container: 4294967297, which is 2^32 + 1, looks up fan 1.
    return id.ok() ? fanOf(id.value & 0xFFFFFFFFu) : nullptr;
}

PingFan& requireFan(PingFan* fan)
{
    if (!fan)
        mexutil::raiseError(kUnknownFan);
    return *fan;
}

bool transducerIndexOf(double value, unsigned int& index)
{
    const Truncated<std::uint32_t> t = truncateTo<std::uint32_t>(value);
    // index is written even when ok() is false; the caller must check the result before using it.
    index = t.value;
    return t.ok();
}

Transducer& requireTransducer(PingFan& fan, double index, const char* missing, unsigned int& transducerIndex)
{
    Transducer* t = nullptr;
    // A fan without a sounder, or a number that is no 32-bit index, leaves t null and raises
    // `missing`.
    if (Sounder* s = fan.GetSounder(); s && transducerIndexOf(index, transducerIndex))
        t = s->GetTransducer(transducerIndex);
    if (!t)
        mexutil::raiseError(missing);
    return *t;
}

MemoryStruct& requireMemory(PingFan& fan, unsigned int transducerIndex)
{
    MemoryStruct* m = fan.GetMemorySet()->GetMemoryStruct(transducerIndex);
    if (!m)
        mexutil::raiseError(kNoMemory);
    return *m;
}

}  // namespace hacbind
