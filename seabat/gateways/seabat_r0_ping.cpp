// seabat_r0_ping(reduced, stripCount, startRow, searchLimit, threshold,
//                lowerLimit, upperLimit, decimation) -> [r0, beamRange, stripFlags]
// R0 of a reduced image from all its strips of beams.

#include <mex.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "gateway.h"
#include "mex/mex_error.h"
#include "seabat/call_buffers.h"
#include "seabat/r0.h"

namespace {

// Checks one single-precision reduced image and its per-beam vectors, runs detectPingR0 on the
// shared DetectionState, and returns R0, the per-beam ranges and the strip flags. Inputs are
// turned from 1-based to 0-based before the detection, and the results are turned back to 1-based
// after it, with NaN for missing values. CallBuffers obtains the record arrays for one call and
// releases them when run returns or unwinds, so only the scalar fields of g_state carry over
// between calls. The image is checked and loaded before the buffers sized from its rows are
// obtained, and only then are the per-beam arrays filled.
seabat::DetectionState g_state;

const seabat::gateway::ArgSpec kInputs[] = {
    {"reduced", seabat::gateway::ArgClass::Single, 1},
    {"stripCount", seabat::gateway::ArgClass::Double, 1},
    {"startRow", seabat::gateway::ArgClass::Double, 1},
    {"searchLimit", seabat::gateway::ArgClass::Double, 1},
    {"threshold", seabat::gateway::ArgClass::Double, 1},
    {"lowerLimit", seabat::gateway::ArgClass::Double, 1},
    {"upperLimit", seabat::gateway::ArgClass::Double, 1},
    {"decimation", seabat::gateway::ArgClass::Double, 1},
};

void run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    using namespace seabat;
    const char* fn = "seabat_r0_ping";
    gateway::checkInputs(fn, nrhs, prhs, kInputs, static_cast<int>(std::size(kInputs)));
    gateway::limitReducedImage(fn, prhs[0], gateway::kMostPingBeams);
    // n is the column count of the image, one per beam, and it sizes every per-beam array and
    // output below.
    const std::uint32_t n = gateway::countOf(fn, 0, "reduced", mxGetN(prhs[0]));
    // The per-beam vectors hold one value per column of the image.
    gateway::requireElements(fn, prhs, 3, "searchLimit", n);
    gateway::requireElements(fn, prhs, 5, "lowerLimit", n);
    gateway::requireElements(fn, prhs, 6, "upperLimit", n);

    // decimation scales the lower and upper sample limits from reduced rows to full-resolution
    // samples in the loop below.
    const std::int32_t decimation = gateway::toInt32(*mxGetPr(prhs[7]));
    // stripCount is refused here with a message, before any buffer is obtained.
    const std::int32_t strips = gateway::toInt32(*mxGetPr(prhs[1]));
    // Strips index beam-length arrays: at least one, at most one per beam.
    if (strips < 1 || static_cast<std::uint32_t>(strips) > n) {
        char text[160];
        std::snprintf(text, sizeof text, "Input 2 (stripCount) must lie between 1 and the beam count %u.", n);
        gateway::refuseInput(fn, "stripCount", text);
    }
    // The 1-based startRow becomes 0-based in 16 bits: 1 gives 0, 0 wraps to 65535, and 65537
    // gives 0.
    const std::uint16_t start = static_cast<std::uint16_t>(
        (static_cast<std::uint32_t>(gateway::toInt32(*mxGetPr(prhs[2]))) - 1u) & 0xFFFFu);
    const float threshold = static_cast<float>(*mxGetPr(prhs[4]));

    // beamRange, minSample and maxSample point into arrays owned by this object, so it must
    // outlive both the detection and the output copy.
    CallBuffers buffers(g_state);
    const std::uint32_t rows = gateway::loadReducedImage(fn, prhs[0], buffers);
    g_state.reduced.decimation = decimation;
    g_state.params.stripCount = strips;
    // This needs rows, so it can only come after loadReducedImage.
    obtainPingR0Buffers(buffers, n, rows);
    RangeEstimates& rg = g_state.ranges;
    float* beamRange = rg.beamRange;
    float* minSample = g_state.ping.minSample;
    float* maxSample = g_state.ping.maxSample;

    const double* limit = mxGetPr(prhs[3]);
    const double* lower = mxGetPr(prhs[5]);
    const double* upper = mxGetPr(prhs[6]);
    for (std::size_t b = 0; b < n; ++b) {
        // A limit below 1 wraps to a huge unsigned limit.
        beamRange[b] = std::isnan(limit[b]) ? invalidFloat()
                                            : static_cast<float>(gateway::toU32Bits(limit[b] - 1.0));
        // For example, lower 3 with decimation 4 gives minSample 3 * 4 - 1 = 11.
        minSample[b] = static_cast<float>(lower[b] * decimation - 1.0);
        maxSample[b] = static_cast<float>(upper[b] * decimation - 1.0);
    }

    // The beamRange array that carried the search limits is read back as output 2 after this call.
    detectPingR0(g_state, start, threshold);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // R0 goes back to 1-based, for example row 41 is returned as 42, and an invalid R0 is returned
    // as NaN.
    gateway::setScalarOutput(nlhs, plhs, 0, isValid(rg.r0) ? rg.r0 + 1.0 : nan);
    // Each optional output is filled only when matrixOutput hands back an array.
    if (double* out = gateway::matrixOutput(nlhs, plhs, 1, 1, n)) {
        for (std::size_t b = 0; b < n; ++b)
            out[b] = isValid(beamRange[b]) ? beamRange[b] + 1.0 : nan;
    }
    if (double* out = gateway::matrixOutput(nlhs, plhs, 2, 1, n)) {
        for (std::size_t b = 0; b < n; ++b)
            out[b] = rg.stripFlags[b];
    }
}

}  // namespace

// Runs run inside mexutil::guard with this gateway's own memory error identifier.
extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[])
{
    mexutil::guard("seabat:seabat_r0_ping:memory", [&] { run(nlhs, plhs, nrhs, prhs); });
}
