// Test-only MEX: exposes the binding conventions (input reading, structure
// building) to Octave scripts. probe(op, inputs...): the inputs after the
// operation name keep their 1-based positions in the messages.
#include <cstdint>
#include <cstring>
#include <vector>

#include <mex.h>

#include "common/convert.h"
#include "common/gateway.h"
#include "mex/mex_error.h"

namespace {

void doubles(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)nlhs;
    std::vector<double> values;
    for (int i = 1; i < nrhs; ++i)
        values.push_back(hacbind::readDouble(prhs, i));
    plhs[0] = mxCreateDoubleMatrix(1, values.size(), mxREAL);
    if (!values.empty())
        std::memcpy(mxGetPr(plhs[0]), values.data(), values.size() * sizeof(double));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                  const mxArray* prhs[])
{
    if (nrhs < 1 || !mxIsChar(prhs[0]))
        mexutil::raiseError("probe(op, ...)");
    const hacbind::TextInput op = hacbind::readText(prhs[0]);
    const char* name = op.c_str();
    if (std::strcmp(name, "double") == 0) {
        doubles(nlhs, plhs, nrhs, prhs);
    } else if (std::strcmp(name, "id") == 0 && nrhs == 2) {
        // A ping-fan identifier: truncated to unsigned 64 bits, refused when out of range.
        const hacbind::Truncated<std::uint64_t> id = hacbind::truncateTo<std::uint64_t>(hacbind::readDouble(prhs, 1));
        if (!id.ok())
            mexutil::raiseError("identifier out of range");
        const mwSize dims[2] = {1, 1};
        plhs[0] = mxCreateNumericArray(2, dims, mxUINT64_CLASS, mxREAL);
        *static_cast<std::uint64_t*>(mxGetData(plhs[0])) = id.value;
    } else if (std::strcmp(name, "text") == 0 && nrhs == 2) {
        const hacbind::TextInput text = hacbind::readText(prhs[1]);
        plhs[0] = mxCreateString(text.c_str());
    } else if (std::strcmp(name, "field") == 0 && nrhs == 4) {
        // probe('field', s, name, minElements): first element of a required double field.
        const mxArray* s = hacbind::requireStruct(prhs[1], "Input 2 Bad structure argument");
        const hacbind::TextInput field = hacbind::readText(prhs[2]);
        const double minElements = hacbind::readDouble(prhs, 3);
        const double* values = hacbind::requireDoubleField(s, field.c_str(),
            hacbind::truncateTo<std::uint32_t>(minElements).value);
        plhs[0] = hacbind::makeScalar(values[0]);
    } else if (std::strcmp(name, "build") == 0) {
        // 1 x 2 structure: element 1 filled, element 2 left empty.
        hacbind::StructArray s(2, {"m_scalar", "m_point", "m_text", "m_flag", "m_rows", "m_missing"});
        s.set(0, "m_scalar", hacbind::makeScalar(hacbind::toDouble(UINT64_C(18446744073709549568))));
        s.set(0, "m_point", hacbind::makePoint3(1.5, -2, 3));
        s.set(0, "m_text", hacbind::makeText("sounder %s"));
        s.set(0, "m_flag", hacbind::makeFlag(true));
        const char* rows[] = {"a.hac", "long_name.hac"};
        s.set(0, "m_rows", hacbind::makeCharRows(rows, 2));
        s.set(0, "m_missing", hacbind::makeText(nullptr));
        plhs[0] = s.release();
    } else {
        mexutil::raiseError("unknown probe operation");
    }
}
