/*
 * Helpers shared by the bottom detector's MATLAB gateways, which check inputs, bound their sizes,
 * load them into the DetectionState reached through a call's CallBuffers, and write outputs. A
 * gateway runs checkInputs first, then countOf and the limit functions, so the loaders can read an
 * input's data and sizes without checking again. The loaders turn MATLAB's column-major arrays
 * into the detector's sample-major layout in bands of kTransposeBand samples. Each refusal raises
 * a MATLAB error whose identifier is "seabat:<function>:<argument name>", and outputs are created
 * only for slots the caller asked for.
 */
#include "gateway.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "mex/mex_error.h"
#include "seabat/coarse.h"
#include "seabat/numeric.h"

namespace seabat::gateway {

namespace {

// The one text of an input holding too few elements.
void tooFewText(char* text, std::size_t size, int pos, const char* name, std::size_t need, std::size_t have)
{
    // The text is cut to fit `size`, and "element" takes the singular only when exactly one is
    // needed.
    std::snprintf(text, size, "Input %d (%s) must hold at least %zu %s; it holds %zu.", pos, name, need,
                  need == 1 ? "element" : "elements", have);
}

}  // namespace

// Inputs are checked in table order, and the first fault raises the error, so a later input is
// reported only once every earlier one passes.
void checkInputs(const char* function, int nrhs, const mxArray* const* prhs, const ArgSpec* table, int count)
{
    for (int i = 0; i < count; ++i) {
        const ArgSpec& spec = table[i];
        // checkArg gets the whole table because a spec can name another input whose length it must
        // match.
        const mexutil::ArgFault fault = mexutil::checkArg(nrhs, prhs, i, table);
        if (fault == mexutil::ArgFault::None)
            continue;
        char text[256];
        const int pos = i + 1;
        switch (fault) {
        case mexutil::ArgFault::Missing:
            std::snprintf(text, sizeof text, "%s needs %d inputs: input %d (%s) is missing.", function, count,
                          pos, spec.name);
            break;
        case mexutil::ArgFault::WrongClass:
            std::snprintf(text, sizeof text, "Input %d (%s) must be of class %s, not %s.", pos, spec.name,
                          mexutil::className(spec.cls), mxGetClassName(prhs[i]));
            break;
        case mexutil::ArgFault::Complex:
            std::snprintf(text, sizeof text, "Input %d (%s) must be real, not complex.", pos, spec.name);
            break;
        case mexutil::ArgFault::Sparse:
            std::snprintf(text, sizeof text, "Input %d (%s) must be a full array, not sparse.", pos, spec.name);
            break;
        case mexutil::ArgFault::TooFew: {
            // The count asked for is the larger of the spec's minimum and the length of the input
            // it must match: with a minimum of 1 against a 301-element vector, the text asks for
            // 301.
            std::size_t need = spec.minElements;
            // The other input is read only when it exists among the nrhs given and is not null.
            if (spec.sameLengthAs >= 0 && spec.sameLengthAs < nrhs && prhs[spec.sameLengthAs] != nullptr) {
                const std::size_t other = mexutil::vectorLength(prhs[spec.sameLengthAs]);
                need = other > need ? other : need;
            }
            tooFewText(text, sizeof text, pos, spec.name, need, mexutil::elementCount(prhs[i]));
            break;
        }
        // This case cannot be reached because of the continue above; it only keeps the switch
        // complete over the enum.
        case mexutil::ArgFault::None:
            break;
        }
        // For example "seabat:seabat7111_amp_mask_prep:angles".
        const std::string id = std::string("seabat:") + function + ":" + spec.name;
        mexutil::raiseError(id.c_str(), text);
    }
}

// In range, the result wraps modulo 2^32: -1.7 truncates to -1, which gives 0xFFFFFFFF, and
// 4294967297.9 truncates to 4294967297, which gives 1.
std::uint32_t toU32Bits(double v)
{
    // x86 semantics of the 64-bit conversion: out of range gives the most
    // negative 64-bit integer, whose low 32 bits are 0.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncToInt64(v)) & 0xFFFFFFFFu);
}

std::int32_t toInt32(double v)
{
    return truncToInt32(v);
}

// Because wantsOutput takes nlhs as at least 1, output 0 is always created, even when MATLAB asks
// for none, so that ans gets a value.
double* matrixOutput(int nlhs, mxArray** plhs, int k, std::size_t rows, std::size_t cols)
{
    if (!wantsOutput(nlhs, k))
        return nullptr;
    plhs[k] = mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
    return mxGetPr(plhs[k]);
}

void requireElements(const char* function, const mxArray* const* prhs, int index, const char* name,
                     std::size_t need)
{
    // Counts every element of the input, so the requirement can be met by a matrix as well as by a
    // vector.
    const std::size_t have = mexutil::elementCount(prhs[index]);
    if (have >= need)
        return;
    char text[256];
    // The position is 1-based and the text is the same as the table's TooFew text, so both checks
    // read alike to the user.
    tooFewText(text, sizeof text, index + 1, name, need, have);
    const std::string id = std::string("seabat:") + function + ":" + name;
    mexutil::raiseError(id.c_str(), text);
}

void refuseInput(const char* function, const char* name, const char* text)
{
    const std::string id = std::string("seabat:") + function + ":" + name;
    mexutil::raiseError(id.c_str(), text);
}

// Counts above 0x7FFFFFFF are refused, so an accepted count fits in a signed 32-bit integer as
// well as in the uint32_t returned; loadReducedImage relies on this when it casts counts to int32.
std::uint32_t countOf(const char* function, int index, const char* name, std::size_t count)
{
    if (count > 0x7FFFFFFF) {
        char text[160];
        std::snprintf(text, sizeof text, "Input %d (%s) is too large.", index + 1, name);
        refuseInput(function, name, text);
    }
    return static_cast<std::uint32_t>(count);
}

void limitCount(const char* function, int index, const char* name, const char* unit, std::size_t count,
                std::size_t most)
{
    if (count <= most)
        return;
    char text[160];
    std::snprintf(text, sizeof text, "Input %d (%s) has %zu %s; at most %zu fit.", index + 1, name, count, unit,
                  most);
    refuseInput(function, name, text);
}

void limitPingSamples(const char* function, int index, const char* name, std::uint32_t m)
{
    // Most pings pass here; only those whose reduced row count overflows 16 bits reach the bound
    // below.
    if (reducedRowCount(m) <= kMostReducedRows)
        return;
    // Rows that no longer fit come only beyond 232,750 samples, where the
    // decimation no longer changes: 65536 blocks of it, less one sample, fit.
    const std::size_t most = (kMostReducedRows + 1) * static_cast<std::size_t>(reductionDecimation(m)) - 1;
    limitCount(function, index, name, "rows", m, most);
}

// Both counts are reported as input 1, "reduced". Rows are held to the 16-bit reduced row count,
// and columns to the beam limit the caller passes, since strip and whole-ping functions allow
// different limits.
void limitReducedImage(const char* function, const mxArray* image, std::size_t mostBeams)
{
    limitCount(function, 0, "reduced", "rows", mxGetM(image), kMostReducedRows);
    limitCount(function, 0, "reduced", "columns", mxGetN(image), mostBeams);
}

std::uint32_t* truncatedPositions(const mxArray* input, std::size_t n, seabat::CallBuffers& buffers)
{
    // The buffer belongs to the call's CallBuffers, and the input must hold at least n doubles.
    std::uint32_t* pos = buffers.scratch<std::uint32_t>(n);
    const double* in = mxGetPr(input);
    for (std::size_t i = 0; i < n; ++i)
        pos[i] = toU32Bits(in[i]);
    return pos;
}

void loadAmplitudePing(const char* function, const mxArray* amplitudes, seabat::CallBuffers& buffers)
{
    // Both dimensions are checked before rawPing is sized as their product.
    const std::size_t m = countOf(function, 0, "amplitudes", mxGetM(amplitudes));
    const std::size_t n = countOf(function, 0, "amplitudes", mxGetN(amplitudes));
    DetectionState& st = buffers.state();
    st.ping.sampleCount = static_cast<std::uint32_t>(m);
    st.ping.beamCount = static_cast<std::uint32_t>(n);
    buffers.array(st.ping.rawPing, m * n);
    fillAmplitudePing(amplitudes, st.ping.rawPing);
}

// raw must hold m*n pairs, and sample s of beam b goes to index s*n + b. Each value is truncated
// and then kept in its low 16 bits: 70000.9 gives 70000 & 0xFFFF = 4464, -1.5 gives 65535, and NaN
// gives the most negative int32, whose low 16 bits are 0.
void fillAmplitudePing(const mxArray* amplitudes, SamplePair* raw)
{
    const std::size_t m = mxGetM(amplitudes);
    const std::size_t n = mxGetN(amplitudes);
    const float* in = static_cast<const float*>(mxGetData(amplitudes));
    // Column-major in, sample-major out: a band of samples at a time keeps
    // both sides in cache.
    for (std::size_t s0 = 0; s0 < m; s0 += kTransposeBand) {
        // The last band is clamped to m: with m = 100 the bands are 0–31, 32–63, 64–95 and 96–99.
        const std::size_t s1 = s0 + kTransposeBand < m ? s0 + kTransposeBand : m;
        for (std::size_t b = 0; b < n; ++b) {
            const float* column = in + b * m;
            for (std::size_t s = s0; s < s1; ++s) {
                const std::int32_t v = truncToInt32(static_cast<double>(column[s]));
                raw[s * n + b] = {static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu), 0};
            }
        }
    }
}

std::uint32_t loadReducedImage(const char* function, const mxArray* image, seabat::CallBuffers& buffers)
{
    // Rows are reduced samples and columns are beams.
    const std::uint32_t rows = countOf(function, 0, "reduced", mxGetM(image));
    const std::uint32_t n = countOf(function, 0, "reduced", mxGetN(image));
    DetectionState& st = buffers.state();
    st.ping.beamCount = n;
    // The 16-bit field keeps only the low bits of the row count.
    st.reduced.reducedSampleCount = static_cast<std::uint16_t>(rows & 0xFFFFu);
    FloatMatrix& reduced =
        buffers.matrix(st.reduced.reducedMatrix, static_cast<std::int32_t>(n), static_cast<std::int32_t>(rows));
    const float* in = static_cast<const float*>(mxGetData(image));
    // Each input column is one beam, stored contiguously like a row of the reduced matrix, so the
    // copy needs no banding.
    for (std::size_t b = 0; b < n; ++b) {
        for (std::size_t s = 0; s < rows; ++s) {
            const float v = in[b * rows + s];
            // NaN becomes the detector's invalid marker, which the detector uses in place of NaN.
            reduced.rows[b][s] = std::isnan(v) ? invalidFloat() : v;
        }
    }
    return rows;
}

void setScalarOutput(int nlhs, mxArray** plhs, int k, double value)
{
    if (!wantsOutput(nlhs, k))
        return;
    plhs[k] = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(plhs[k]) = value;
}

}  // namespace seabat::gateway

namespace seabat::gateway {

// Input 1 holds sample numbers (double, truncated), input 2 phases and input 3 amplitudes
// (single); each must hold at least n values. Squared amplitudes are computed once here.
BeamSamples loadBeamSamples(const mxArray* const* prhs, std::size_t n, seabat::CallBuffers& buffers)
{
    BeamSamples out{truncatedPositions(prhs[0], n, buffers), buffers.scratch<float>(n), buffers.scratch<float>(n),
                    buffers.scratch<float>(n)};
    const float* phase = static_cast<const float*>(mxGetData(prhs[1]));
    const float* amp = static_cast<const float*>(mxGetData(prhs[2]));
    for (std::size_t i = 0; i < n; ++i) {
        out.phase[i] = phase[i];
        out.amp[i] = amp[i];
        out.amp2[i] = amp[i] * amp[i];
    }
    return out;
}

// Uses the same banded transpose as fillAmplitudePing, but keeps floats; plane must hold m*n
// values.
void fillSamplePlane(const mxArray* values, float* plane, std::size_t m, std::size_t n)
{
    const float* in = static_cast<const float*>(mxGetData(values));
    const float invalid = invalidFloat();
    for (std::size_t s0 = 0; s0 < m; s0 += kTransposeBand) {
        const std::size_t s1 = s0 + kTransposeBand < m ? s0 + kTransposeBand : m;
        for (std::size_t b = 0; b < n; ++b)
            for (std::size_t s = s0; s < s1; ++s) {
                const float v = in[b * m + s];
                plane[s * n + b] = std::isnan(v) ? invalid : v;
            }
    }
}

}  // namespace seabat::gateway
