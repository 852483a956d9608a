/*
 * Turns a MATLAB number into a sounder id and finds that sounder's definition; when the number
 * can't be an id or no definition has that id, requireSounder ends the call with kUnknownSounder.
 */
#include "sounder_lookup.h"

#include "common/convert.h"
#include "mex/mex_error.h"
#include <hackernel/HacKernel.h>

namespace hacbind {

const char* const kUnknownSounder = "Sounder not found in memory, check the sounder id";

bool sounderIdOf(double value, std::uint32_t& id)
{
    // id receives the truncated value even when the conversion fails, so callers must go by the
    // return value.
    const Truncated<std::uint32_t> t = truncateTo<std::uint32_t>(value);
    id = t.value;
    return t.ok();
}

Sounder& requireSounder(double value)
{
    std::uint32_t id = 0;
    Sounder* s = nullptr;
    if (sounderIdOf(value, id))
        s = Kernel::GetInstance()->GetObjectMgr()->GetSounderDefinition()->GetSounderWithId(id);
    // An id that can't be converted and an id with no definition both end with the same message.
    if (!s)
        mexutil::raiseError(kUnknownSounder);
    return *s;
}

}  // namespace hacbind
