// seabat_phase_smooth(phases, amplitudes, ranges, halfWidths, sampleRate,
//     pulseLength) -> [plane, filterLength]
// Phase filter of one ping: degrees outside each beam's window, the angle of
// the 9-sample complex mean inside it.

#include <mex.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/numeric.h"
#include "seabat/phase.h"

namespace {

seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"phases", seabat::gateway::ArgClass::Single, 1},
    {"amplitudes", seabat::gateway::ArgClass::Single, 1},
    {"ranges", seabat::gateway::ArgClass::Double, 1},
    {"halfWidths", seabat::gateway::ArgClass::Double, 1},
    {"sampleRate", seabat::gateway::ArgClass::Double, 1},
    {"pulseLength", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_phase_smooth";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    // The amplitude matrix sets m samples by n beams, and phases, ranges and halfWidths are
    // measured against it.
    const std::uint32_t m = gateway::countOf(fn, 1, "amplitudes", mxGetM(prhs[1]));
    const std::uint32_t n = gateway::countOf(fn, 1, "amplitudes", mxGetN(prhs[1]));
    gateway::requireElements(fn, prhs, 0, "phases", static_cast<std::size_t>(m) * n);
    gateway::requireElements(fn, prhs, 2, "ranges", n);
    gateway::requireElements(fn, prhs, 3, "halfWidths", n);

    DetectionState& st = g_state;
    st.params.sampleRate = static_cast<float>(*mxGetPr(prhs[4]));
    st.params.pulseLength = static_cast<float>(*mxGetPr(prhs[5]));
    st.ping.beamCount = n;
    st.ping.sampleCount = m;

    CallBuffers buffers(st);
    buffers.array(st.ping.rawPing, static_cast<std::size_t>(m) * n);
    // maskedPlane is the plane that filterPhase writes and output 0 is read from.
    buffers.matrix(st.planes.maskedPlane, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
    // The validity bits live in a host matrix of the ping's size.
    buffers.matrix(st.reduced.reducedMatrix, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
    // The validity bits use the word storage of reducedMatrix, so that matrix must stay allocated
    // through filterPhase.
    st.planes.validityBits.words = st.reduced.reducedMatrix.words();
    buffers.array(st.ranges.beamRange, n);
    buffers.array(st.mask.maskHalfWidth, n);
    buffers.array(st.work.sampleWorkA, m);
    buffers.array(st.work.sampleWorkB, m);
    // This must come after sampleRate and pulseLength are set, because the bit row width is
    // derived from them.
    st.planes.bitRowWords = phaseBitRowWords(m, st.params.pulseLength, st.params.sampleRate);

    gateway::fillAmplitudePing(prhs[1], st.ping.rawPing);
    const float* phases = static_cast<const float*>(mxGetData(prhs[0]));
    for (std::size_t b = 0; b < n; ++b)
        for (std::size_t s = 0; s < m; ++s) {
            // Each phase in degrees is divided by PHASE_LSB_DEG and truncated.
            const double count = static_cast<double>(phases[b * m + s]) / PHASE_LSB_DEG;
            // Only the low 16 bits of the count are kept, as a signed value: -3 stays -3, while
            // 40000 wraps to -25536.
            st.ping.rawPing[s * n + b].phase =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(truncToInt32(count)) & 0xFFFFu));
        }
    const double* ranges = mxGetPr(prhs[2]);
    const double* halves = mxGetPr(prhs[3]);
    for (std::size_t b = 0; b < n; ++b) {
        // Ranges up to m are made 0-based, and a larger range is clamped to the last sample. For
        // example, with m = 500, both 500 and 600 give 499.
        st.ranges.beamRange[b] = ranges[b] <= m ? static_cast<float>(ranges[b] - 1.0) : static_cast<float>(m) - 1.0f;
        // The half-widths are converted bit-wise to unsigned, one per beam.
        st.mask.maskHalfWidth[b] = gateway::toU32Bits(halves[b]);
    }

    // filterPhase reads rawPing, the ranges and the half-widths, and writes maskedPlane.
    filterPhase(st);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    gateway::planeOutput(nlhs, plhs, 0, st.planes.maskedPlane.data(), m, n,
                         [nan](float v) { return isValid(v) ? static_cast<double>(v) : nan; });
    // The filter length output is the constant 9, not a value read from the state.
    gateway::setScalarOutput(nlhs, plhs, 1, 9.0);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_phase_smooth:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
