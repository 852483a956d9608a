#pragma once
// Conventions shared by the MATLAB functions of the bottom detector:
// declarative input checks, the numeric conversions of inputs, and outputs
// written only where the caller has room for them.

#include <cstddef>
#include <cstdint>

#include <mex.h>

#include "mex/mex_args.h"
#include "seabat/call_buffers.h"
#include "seabat/state.h"

namespace seabat::gateway {

using mexutil::ArgClass;
using mexutil::ArgSpec;

// Checks inputs 0..count-1 against their table, before any work. A failure
// raises a MATLAB error with identifier "seabat:<function>:<argument name>".
void checkInputs(const char* function, int nrhs, const mxArray* const* prhs, const ArgSpec* table, int count);

// Double to integer by truncation toward zero, formed in 64 bits and kept in
// 32: NaN, infinities and values beyond the 64-bit range give 0.
std::uint32_t toU32Bits(double v);
// Double to int32 by truncation toward zero; NaN and out-of-range values give
// the most negative 32-bit integer.
std::int32_t toInt32(double v);

// Output k as a 1x1 double, created only when the caller has room for it.
void setScalarOutput(int nlhs, mxArray** plhs, int k, double value);
// Output k as a rows x cols double matrix; its data, or null when the caller
// has no room for it.
double* matrixOutput(int nlhs, mxArray** plhs, int k, std::size_t rows, std::size_t cols);

// Refuses input `index` when it holds fewer than `need` elements, with the
// text of the table checks.
void requireElements(const char* function, const mxArray* const* prhs, int index, const char* name,
                     std::size_t need);
// Refuses input `index` with a text of its own.
[[noreturn]] void refuseInput(const char* function, const char* name, const char* text);

// Column count of a matrix input, refused beyond what the detector's 32-bit
// counts hold.
std::uint32_t countOf(const char* function, int index, const char* name, std::size_t count);

// The most reduced rows (M') and beams the detector keeps in 16 bits: beam
// numbers go up to the exclusive end of a strip, so a strip test takes one
// beam more than a whole ping.
constexpr std::size_t kMostReducedRows = 0xFFFF;
constexpr std::size_t kMostStripBeams = 0x10000;
constexpr std::size_t kMostPingBeams = 0xFFFF;

// Refuses input `index` when it has more than `most` rows or columns
// (`unit`).
void limitCount(const char* function, int index, const char* name, const char* unit, std::size_t count,
                std::size_t most);
// Refuses a ping input of m samples (rows) whose reduced row count would not
// fit in 16 bits.
void limitPingSamples(const char* function, int index, const char* name, std::uint32_t m);
// Refuses a reduced image of more than kMostReducedRows rows or `mostBeams`
// columns.
void limitReducedImage(const char* function, const mxArray* image, std::size_t mostBeams);

// The first n values of a double input, each truncated to a 32-bit integer,
// in scratch owned by the call.
std::uint32_t* truncatedPositions(const mxArray* input, std::size_t n, seabat::CallBuffers& buffers);

// Samples per band when a ping is turned between column-major and
// sample-major order.
constexpr std::size_t kTransposeBand = 32;

// The ping of a single M x N amplitude input (column-major): sets the sizes,
// obtains rawPing and fills it, each amplitude truncated toward zero to a
// 32-bit integer and kept in its low 16 bits; phase counts 0.
void loadAmplitudePing(const char* function, const mxArray* amplitudes, seabat::CallBuffers& buffers);
// The same conversion into a rawPing already obtained for the input's size.
void fillAmplitudePing(const mxArray* amplitudes, SamplePair* raw);

// The reduced image of a single M' x N input: sets N and M' (kept in 16
// bits), obtains reducedMatrix (one row per beam) and fills it, NaN becoming
// INVALID_VALUE. Returns the input's row count.
std::uint32_t loadReducedImage(const char* function, const mxArray* image, seabat::CallBuffers& buffers);

inline bool wantsOutput(int nlhs, int k) { return k < (nlhs > 1 ? nlhs : 1); }

}  // namespace seabat::gateway

namespace seabat::gateway {

// The samples of one beam given as sample numbers (double, truncated),
// phases and amplitudes (single): copies of their first n values, and the
// squared amplitudes, in scratch owned by the call.
struct BeamSamples {
    std::uint32_t* pos;
    float* phase;
    float* amp;
    float* amp2;
};
BeamSamples loadBeamSamples(const mxArray* const* prhs, std::size_t n, seabat::CallBuffers& buffers);

// The phases in degrees of a single M x N input (column-major) into a
// sample-major plane, each NaN becoming INVALID_VALUE.
void fillSamplePlane(const mxArray* values, float* plane, std::size_t m, std::size_t n);

// A sample-major M x N plane as output k (column-major double), each entry
// passed through `convert`; nothing when the caller has no room for it.
template <typename Convert>
void planeOutput(int nlhs, mxArray** plhs, int k, const float* plane, std::size_t m, std::size_t n, Convert convert)
{
    double* out = matrixOutput(nlhs, plhs, k, m, n);
    if (!out)
        return;
    for (std::size_t s0 = 0; s0 < m; s0 += kTransposeBand) {
        const std::size_t s1 = s0 + kTransposeBand < m ? s0 + kTransposeBand : m;
        for (std::size_t b = 0; b < n; ++b)
            for (std::size_t s = s0; s < s1; ++s)
                out[b * m + s] = convert(plane[s * n + b]);
    }
}

}  // namespace seabat::gateway
