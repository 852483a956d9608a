// seabat_gateway_steps: the library side of the check of the MATLAB functions.
//   seabat_gateway_steps PING.f32 STEPS.bin [depth] [slopeDeg]
// Writes a synthetic 7111 ping (writePing) and, for each MATLAB function of
// the pipeline, the inputs a test passes it (taken from the detector's own
// run on that ping) and the outputs the library step gives on the same input,
// converted as the function's contract says. read_gateway_steps.m reads the
// second file: a sequence of named matrices (u32 name length, name, u32 rows,
// u32 cols, u32 class 0 = double / 1 = single, the values column-major).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "seabat/amplitude.h"
#include "seabat/bottom.h"
#include "seabat/coarse.h"
#include "seabat/mask.h"
#include "seabat/phase.h"
#include "seabat/r0.h"
#include "seabat/synthetic_ping.h"

namespace {

using namespace seabat;

// Every missing library result is written to the file as this NaN, the form the MATLAB side
// compares against.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The all-ones missing pattern becomes kNaN. Ordinary NaNs are valid by isValid, so they pass
// through as they are.
double value(float v) { return isValid(v) ? static_cast<double>(v) : kNaN; }

// Writes the named-matrix records. good_ latches the first failed write, so later writes become
// no-ops and close reports the failure once. The FILE closes through the unique_ptr deleter when
// the object goes away.
class StepsFile {
public:
    explicit StepsFile(const char* path) : f_(std::fopen(path, "wb"), &std::fclose) {}
    bool ok() const { return f_ && good_; }

    // v must hold rows * cols values in column-major order. The header and the data are written
    // independently, so a mismatched count would desynchronise the reader.
    void put(const std::string& name, std::size_t rows, std::size_t cols, const std::vector<double>& v)
    {
        head(name, rows, cols, 0);
        good_ = good_ && std::fwrite(v.data(), sizeof(double), v.size(), f_.get()) == v.size();
    }
    // A scalar is written as a 1 x 1 double matrix.
    void put(const std::string& name, double v) { put(name, 1, 1, std::vector<double>{v}); }
    void putSingle(const std::string& name, std::size_t rows, std::size_t cols, const std::vector<float>& v)
    {
        head(name, rows, cols, 1);
        good_ = good_ && std::fwrite(v.data(), sizeof(float), v.size(), f_.get()) == v.size();
    }
    // Flushing pushes buffered data to the file so that a late write failure is reported here,
    // before main returns success.
    bool close() { return f_ && good_ && std::fflush(f_.get()) == 0; }

private:
    void head(const std::string& name, std::size_t rows, std::size_t cols, std::uint32_t kind)
    {
        // h[1] is never written; it only keeps rows and cols adjacent so the second fwrite can
        // take both from h + 2. Sizes are narrowed to 32 bits for the record format.
        const std::uint32_t h[4] = {static_cast<std::uint32_t>(name.size()), 0, static_cast<std::uint32_t>(rows),
                                    static_cast<std::uint32_t>(cols)};
        // The order is name length, name bytes, rows, cols, kind. Each fwrite runs only if
        // everything before it succeeded.
        good_ = good_ && f_ && std::fwrite(h, 4, 1, f_.get()) == 1 &&
                std::fwrite(name.data(), 1, name.size(), f_.get()) == name.size() &&
                std::fwrite(h + 2, 4, 2, f_.get()) == 2 && std::fwrite(&kind, 4, 1, f_.get()) == 1;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f_;
    bool good_ = true;
};

// A sample-major plane as an M x N column-major matrix.
template <typename T, typename Convert>
std::vector<T> columnMajor(const float* plane, std::uint32_t m, std::uint32_t n, Convert convert)
{
    // Element (s, b) of the plane, at s * n + b, moves to b * m + s. For example, with n = 2 and m
    // = 100, sample 3 of beam 1 moves from index 7 to index 103. convert usually maps the missing
    // pattern to NaN.
    std::vector<T> out(static_cast<std::size_t>(m) * n);
    for (std::uint32_t s = 0; s < m; ++s)
        for (std::uint32_t b = 0; b < n; ++b)
            out[static_cast<std::size_t>(b) * m + s] = convert(plane[static_cast<std::size_t>(s) * n + b]);
    return out;
}

// The ping as a single-amplitude input builds it: phase counts 0.
void loadAmplitudes(DetectionState& st, const synth::Ping& ping)
{
    // rawPing must already hold ping.raw.size() records in the same sample-major order. The phase
    // is set to 0 so the library step sees what the single-amplitude MATLAB input carries.
    for (std::size_t i = 0; i < ping.raw.size(); ++i)
        st.ping.rawPing[i] = {ping.raw[i].amplitude, 0};
}

// Samples of one beam, concatenated over beams with their start offsets.
struct BeamSets {
    // start begins at 0, and close appends the running count, so beam b's samples are entries
    // start[b] to start[b + 1] - 1. Closing every beam, empty ones included, gives n + 1 offsets
    // for n beams.
    std::vector<double> pos, start{0};
    std::vector<float> val, amp;
    void close() { start.push_back(static_cast<double>(pos.size())); }
};

}  // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2, distinct from the write failures that exit with 1.
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: seabat_gateway_steps PING.f32 STEPS.bin [depth] [slopeDeg]\n");
        return 2;
    }
    // Depth defaults to 60 and slope to 0 when not given. atof gives 0 for text it cannot read.
    const synth::Ping ping = synth::makePing(
        synth::config7111(argc > 3 ? std::atof(argv[3]) : 60.0, argc > 4 ? std::atof(argv[4]) : 0.0));
    if (!synth::writePing(ping, argv[1])) {
        std::fprintf(stderr, "seabat_gateway_steps: cannot write %s\n", argv[1]);
        return 1;
    }
    StepsFile out(argv[2]);
    // Raw records and planes are sample-major: sample s of beam b is at s * n + b.
    const std::uint32_t n = ping.beamCount, m = ping.sampleCount;
    const synth::PingConfig& cfg = ping.config;
    // Scalars the test passes, as doubles.
    const double pulseLength = static_cast<float>(cfg.pulseLength);
    const double sampleRate = static_cast<float>(cfg.sampleRate);
    const double aperture = cfg.beamWidthDeg * 3.14159265358979323846 / 180.0;
    std::vector<float> anglesDeg(n);
    for (std::uint32_t b = 0; b < n; ++b)
        anglesDeg[b] = static_cast<float>(ping.beamAngle[b] / (3.14159265358979323846 / 180.0));
    out.putSingle("angles", 1, n, anglesDeg);
    out.put("pulseLength", pulseLength);
    out.put("sampleRate", sampleRate);
    out.put("aperture", aperture);
    out.put("beamWidthDeg", cfg.beamWidthDeg);
    auto radians = [&](std::uint32_t b) { return static_cast<float>(static_cast<double>(anglesDeg[b]) * PI_D / 180.0); };

    // seabat_amp_median_comp(amplitude)
    {
        // Each step gets a fresh state whose CallBuffers empties the fields at the end of the
        // block, so steps share nothing but the ping.
        DetectionState st;
        CallBuffers buffers(st);
        buffers.array(st.ping.rawPing, ping.raw.size());
        buffers.array(st.work.beamWorkA, n);
        buffers.array(st.work.beamWorkB, n);
        loadAmplitudes(st, ping);
        // The normalisation works in place on rawPing. The result is then transposed into an M x N
        // column-major matrix.
        normaliseRawByRowMedian(st, st.ping.rawPing, static_cast<std::int32_t>(n), static_cast<std::int32_t>(m));
        std::vector<double> v(ping.raw.size());
        for (std::uint32_t s = 0; s < m; ++s)
            for (std::uint32_t b = 0; b < n; ++b)
                v[static_cast<std::size_t>(b) * m + s] = st.ping.rawPing[static_cast<std::size_t>(s) * n + b].amplitude;
        out.put("median_1", m, n, v);
    }

    // seabat_amp_decimate(amplitude), then seabat_r0_ping on the image the
    // coarse detection's first estimation sees (its last two rows dropped).
    {
        DetectionState st;
        CallBuffers buffers(st);
        obtainCoarseBuffers(buffers, n, m);
        loadAmplitudes(st, ping);
        reduceAmplitudeMatrix(st);
        // rows is unsigned, so the image below needs at least two reduced rows.
        const std::uint32_t rows = st.reduced.reducedSampleCount;
        const std::int32_t dec = st.reduced.decimation;
        std::vector<double> v(static_cast<std::size_t>(rows) * n);
        std::vector<float> image(static_cast<std::size_t>(rows - 2) * n);
        for (std::uint32_t b = 0; b < n; ++b)
            for (std::uint32_t s = 0; s < rows; ++s) {
                // reducedMatrix is beam-major (rows[b][s]), so it maps directly onto column-major
                // M x N without a transpose.
                v[static_cast<std::size_t>(b) * rows + s] = st.reduced.reducedMatrix.rows[b][s];
                if (s < rows - 2)
                    image[static_cast<std::size_t>(b) * (rows - 2) + s] = st.reduced.reducedMatrix.rows[b][s];
            }
        out.put("decimate_1", rows, n, v);
        out.put("decimate_2", dec);

        // seabat_r0_ping(image, N / 8, 2, NaN(1, N), 10, ones(1, N), upper, dec)
        DetectionState r;
        // A second state holds only the trimmed image, so the estimation sees rows - 2 samples per
        // beam, as the coarse detection's first estimation does.
        CallBuffers rb(r);
        const std::uint32_t rr = rows - 2;
        r.ping.beamCount = n;
        r.reduced.reducedSampleCount = static_cast<std::uint16_t>(rr);
        rb.matrix(r.reduced.reducedMatrix, static_cast<std::int32_t>(n), static_cast<std::int32_t>(rr));
        for (std::uint32_t b = 0; b < n; ++b)
            for (std::uint32_t s = 0; s < rr; ++s)
                r.reduced.reducedMatrix.rows[b][s] = image[static_cast<std::size_t>(b) * rr + s];
        r.reduced.decimation = dec;
        // The strip count is N / 8, matching the call's second argument.
        r.params.stripCount = static_cast<std::int32_t>(n / 8);
        obtainPingR0Buffers(rb, n, rr);
        // The sample window is rebuilt at full resolution as 0-based bounds. For m = 1000 and dec
        // = 4, upper is 250, minSample is 3 and maxSample is 999.
        const double upper = std::floor(static_cast<double>(m) / dec);
        for (std::uint32_t b = 0; b < n; ++b) {
            // Every beam range starts missing, matching NaN(1, N).
            r.ranges.beamRange[b] = invalidFloat();
            r.ping.minSample[b] = static_cast<float>(1.0 * dec - 1.0);
            r.ping.maxSample[b] = static_cast<float>(upper * dec - 1.0);
        }
        detectPingR0(r, 1, 10.0f);
        out.putSingle("r0_image", rr, n, image);
        out.put("r0_upper", upper);
        // Results shift from 0-based to 1-based by adding one, and missing values become NaN.
        out.put("r0_ping_1", isValid(r.ranges.r0) ? r.ranges.r0 + 1.0 : kNaN);
        std::vector<double> ranges(n), flags(n);
        for (std::uint32_t b = 0; b < n; ++b) {
            ranges[b] = isValid(r.ranges.beamRange[b]) ? r.ranges.beamRange[b] + 1.0 : kNaN;
            flags[b] = r.ranges.stripFlags[b];
        }
        out.put("r0_ping_2", 1, n, ranges);
        out.put("r0_ping_3", 1, n, flags);
    }

    // seabat7111_amp_mask_prep(amplitude, 1, ones(1, N), M * ones(1, N),
    //     pulseLength, aperture, sampleRate, angles, 0)
    {
        DetectionState st;
        CallBuffers buffers(st);
        st.params.sonarModel = 7111;
        st.params.stripCount = static_cast<std::int32_t>(n / 8);
        st.params.pulseLength = static_cast<float>(pulseLength);
        st.params.beamAperture = static_cast<float>(aperture);
        st.params.sampleRate = static_cast<float>(sampleRate);
        obtainMaskBuffers(buffers, n, m);
        loadAmplitudes(st, ping);
        // The window below spans the whole ping: 0 to m - 1, the 0-based form of ones(1, N) and M
        // * ones(1, N).
        st.reduced.decimation = 1;
        for (std::uint32_t b = 0; b < n; ++b) {
            st.ping.minSample[b] = 0.0f;
            st.ping.maxSample[b] = static_cast<float>(m - 1.0);
            st.ping.beamAngle[b] = radians(b);
        }
        detectCoarseBottom(st);
        const RangeEstimates& rg = st.ranges;
        // decimation is read after the detection, so the conversion uses the factor
        // detectCoarseBottom left in the state.
        const double dec = st.reduced.decimation;
        // full converts a reduced-resolution range to a full-resolution sample as floor((r - 0.5)
        // * dec), rounded through float; r = 10.5 with dec = 4 gives 40. The missing pattern is a
        // NaN bit pattern, so full returns NaN and has is false for that beam.
        auto full = [dec](float r) {
            return static_cast<double>(std::floor(static_cast<float>((static_cast<double>(r) - 0.5) * dec)));
        };
        std::vector<double> ranges(n), second(n), peak(n);
        bool any = false;
        for (std::uint32_t b = 0; b < n; ++b) {
            ranges[b] = full(rg.beamRange[b]);
            const bool has = !std::isnan(ranges[b]);
            any = any || has;
            second[b] = has ? full(rg.secondaryRange[b]) : kNaN;
            peak[b] = has ? rg.beamPeak[b] : kNaN;
        }
        // r0 gets the same shift and scaling as the ranges but is not floored.
        out.put("prep_1", (static_cast<double>(rg.r0) - 0.5) * dec);
        out.put("prep_2", 1, n, ranges);
        out.put("prep_3", 1, n, second);
        // The nadir beam is reported 1-based only if some beam has a range.
        out.put("prep_5", any ? rg.nadirBeam + 1.0 : kNaN);
        out.put("prep_6", 1, n, peak);
        buildAmplitudeMask7111(st);
        std::vector<double> centre(n), half(n);
        for (std::uint32_t b = 0; b < n; ++b) {
            const bool has = !std::isnan(ranges[b]);
            // Beams without a coarse range get NaN whatever the mask holds. Centres are shifted to
            // 1-based; half-widths are widths and are not shifted.
            centre[b] = has ? st.mask.maskCentre[b] + 1.0 : kNaN;
            half[b] = has ? static_cast<double>(st.mask.maskHalfWidth[b]) : kNaN;
        }
        out.put("prep_4", 1, n, centre);
        out.put("prep_7", 1, n, half);
        if (any) {
            out.put("prep_8", rg.firstSwathBeam + 1.0);
            out.put("prep_9", rg.lastSwathBeam + 1.0);
        } else {
            // With no ranged beam, the swath limits are written as 0 x 0 matrices, MATLAB's [].
            out.put("prep_8", 0, 0, {});
            out.put("prep_9", 0, 0, {});
        }
    }

    // The detector's own run, stopped between its steps for their inputs.
    DetectionState p;
    CallBuffers pb(p);
    synth::prepareDetection(p, pb, ping);
    preprocessPing(p);
    // The clamp keeps the per-beam loop, which runs up to maskEndSample exclusive, inside the
    // ping's m sample rows.
    if (p.mask.maskEndSample >= static_cast<std::int32_t>(m))
        p.mask.maskEndSample = static_cast<std::int32_t>(m - 1);
    const float* plane = p.planes.maskedPlane.data();
    out.put("r0", p.ranges.r0);
    out.put("nadir", p.ranges.nadirBeam + 1.0);

    // seabat_amp_detect_beam(b, pos, amp, 7111, pulseLength, sampleRate, M, 0, r0)
    // on each beam's masked samples.
    {
        BeamSets in;
        std::vector<double> range(n, kNaN), quality(n, kNaN);
        DetectionState st;
        CallBuffers buffers(st);
        st.params.sonarModel = 7111;
        // The pulse length in samples, and that value times sqrt(2) / 2: 20 samples give about
        // 14.142.
        st.params.pulseSamples = static_cast<float>(pulseLength * sampleRate);
        st.params.pulseSamplesOverRoot2 =
            static_cast<float>(static_cast<double>(st.params.pulseSamples) * std::sqrt(2.0) / 2.0);
        st.params.detectionMode = 0;
        st.ranges.r0 = p.ranges.r0;
        obtainAmplitudeBuffers(buffers, n, m);
        std::vector<std::uint32_t> pos;
        std::vector<float> amp;
        for (std::uint32_t b = 0; b < n; ++b) {
            pos.clear();
            amp.clear();
            // Missing samples are skipped. Positions are written 1-based for MATLAB and handed
            // 0-based to the library.
            for (std::int32_t s = p.mask.maskStartSample; s < p.mask.maskEndSample; ++s) {
                const float v = plane[static_cast<std::size_t>(s) * n + b];
                if (!isValid(v))
                    continue;
                in.pos.push_back(s + 1.0);
                in.val.push_back(v);
                pos.push_back(static_cast<std::uint32_t>(s));
                amp.push_back(v);
            }
            // Every beam is closed, empty or not, so amp_start has n + 1 offsets.
            in.close();
            if (pos.empty())
                continue;
            detectBeamAmplitude(st, b, pos.data(), amp.data(), static_cast<std::uint32_t>(pos.size()), m);
            // A positive range is shifted to 1-based; any other result is written as -1, and a
            // non-positive quality as NaN.
            range[b] = st.amp.ampRange[b] > 0.0f ? st.amp.ampRange[b] + 1.0 : -1.0;
            quality[b] = st.amp.ampQuality[b] > 0.0f ? st.amp.ampQuality[b] : kNaN;
        }
        out.put("amp_pos", in.pos.size(), 1, in.pos);
        out.putSingle("amp_val", in.val.size(), 1, in.val);
        out.put("amp_start", 1, in.start.size(), in.start);
        out.put("amp_1", 1, n, range);
        out.put("amp_2", 1, n, quality);
    }

    // seabat_phase_smooth(phaseDeg, amplitude, ranges, halfWidths, sampleRate, pulseLength)
    // with the ranges and half-widths of the amplitude mask.
    detectPingAmplitude(p);
    {
        std::vector<double> ranges(n), halves(n);
        DetectionState st;
        CallBuffers buffers(st);
        st.params.sampleRate = static_cast<float>(sampleRate);
        st.params.pulseLength = static_cast<float>(pulseLength);
        st.ping.beamCount = n;
        st.ping.sampleCount = m;
        buffers.array(st.ping.rawPing, ping.raw.size());
        buffers.matrix(st.planes.maskedPlane, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
        buffers.matrix(st.reduced.reducedMatrix, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
        // The validity plane borrows reducedMatrix's storage, which is sized m x n and so holds at
        // least n * bitRowWords words.
        st.planes.validityBits.words = st.reduced.reducedMatrix.words();
        buffers.array(st.ranges.beamRange, n);
        buffers.array(st.mask.maskHalfWidth, n);
        buffers.array(st.work.sampleWorkA, m);
        buffers.array(st.work.sampleWorkB, m);
        st.planes.bitRowWords = phaseBitRowWords(m, st.params.pulseLength, st.params.sampleRate);
        // The full raw records, phase included, are copied, because smoothing works on the real
        // phase counts.
        std::copy(ping.raw.begin(), ping.raw.end(), st.ping.rawPing);
        for (std::uint32_t b = 0; b < n; ++b) {
            // value turns a missing range into NaN, which stays NaN after + 1 and then fails the
            // <= m test below.
            ranges[b] = value(p.ranges.beamRange[b]) + 1.0;
            halves[b] = p.mask.maskHalfWidth[b];
            // Beyond the ping, or missing: the last sample.
            st.ranges.beamRange[b] = ranges[b] <= m ? static_cast<float>(ranges[b] - 1.0) : static_cast<float>(m) - 1.0f;
            st.mask.maskHalfWidth[b] = p.mask.maskHalfWidth[b];
        }
        filterPhase(st);
        out.put("smooth_ranges", 1, n, ranges);
        out.put("smooth_halves", 1, n, halves);
        out.putSingle("smooth_1", m, n, columnMajor<float>(st.planes.maskedPlane.data(), m, n, [](float v) {
                          return isValid(v) ? v : std::numeric_limits<float>::quiet_NaN();
                      }));
        out.put("smooth_2", 9.0);
    }

    // seabat_phase_mask_v5(plane, amplitude, r0 + 1, nadir + 1, ranges, [], pulseLength, sampleRate)
    // on the detector's filtered plane.
    filterPhase(p);
    {
        DetectionState st;
        CallBuffers buffers(st);
        st.params.pulseLength = static_cast<float>(pulseLength);
        st.params.sampleRate = static_cast<float>(sampleRate);
        // r0 goes through + 1 in double and back, the same rounding the MATLAB side applies to r0
        // + 1.
        st.ranges.r0 = static_cast<float>(static_cast<double>(p.ranges.r0) + 1.0 - 1.0);
        st.ranges.nadirBeam = p.ranges.nadirBeam;
        st.ping.beamCount = n;
        st.ping.sampleCount = m;
        buffers.array(st.ping.rawPing, ping.raw.size());
        buffers.matrix(st.planes.maskedPlane, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
        buffers.matrix(st.reduced.reducedMatrix, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
        buffers.matrix(st.reduced.blockMeans, static_cast<std::int32_t>(m), static_cast<std::int32_t>(n));
        // The validity and keep planes borrow the storage of the two spare m x n matrices.
        st.planes.validityBits.words = st.reduced.reducedMatrix.words();
        st.planes.phaseKeepBits.words = st.reduced.blockMeans.words();
        buffers.array(st.ranges.beamRange, n);
        buffers.array(st.work.sampleWorkA, m);
        buffers.array(st.work.sampleWorkB, m);
        buffers.array(st.work.beamWorkA, n);
        buffers.array(st.work.beamWorkB, n);
        buffers.array(st.work.beamWorkC, static_cast<std::size_t>(n) + 1);
        buffers.array(st.work.beamWorkD, n);
        st.planes.bitRowWords = phaseBitRowWords(m, st.params.pulseLength, st.params.sampleRate);
        loadAmplitudes(st, ping);
        // Every NaN of the input, whatever its bits, is a missing sample.
        for (std::size_t i = 0; i < ping.raw.size(); ++i)
            st.planes.maskedPlane.data()[i] = std::isnan(plane[i]) ? invalidFloat() : plane[i];
        std::vector<double> ranges(n);
        for (std::uint32_t b = 0; b < n; ++b) {
            ranges[b] = value(p.ranges.beamRange[b]) + 1.0;
            st.ranges.beamRange[b] = static_cast<float>(ranges[b] - 1.0);  // NaN stays an ordinary NaN
        }
        // The input plane is written from p's plane, before buildPhaseMask changes the copy in st.
        out.putSingle("mask_plane", m, n, columnMajor<float>(plane, m, n, [](float v) {
                          return std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v;
                      }));
        out.put("mask_ranges", 1, n, ranges);
        buildPhaseMask(st);
        const float* q = st.planes.maskedPlane.data();
        // mask_1 holds 1 where a sample survived the mask and 0 elsewhere. mask_2 holds the
        // surviving values, with NaN elsewhere.
        out.putSingle("mask_1", m, n, columnMajor<float>(q, m, n, [](float v) { return isValid(v) ? 1.0f : 0.0f; }));
        out.putSingle("mask_2", m, n, columnMajor<float>(q, m, n, [](float v) {
                          return isValid(v) ? v : std::numeric_limits<float>::quiet_NaN();
                      }));
    }

    // seabat_phase_detect_staged(pos, phase, amp, [], b, [], [], beamWidthDeg, r0 + 1, N, [], 1, 1, angles)
    // and seabat_phase_detect_beam(pos, phase, amp, [], r0 + 1, [], 1, [], b, [], 7, [], 1, 1)
    // on each beam's samples kept by the detector's phase mask.
    buildPhaseMask(p);
    {
        BeamSets in, left;
        std::vector<double> staged[5], single[6];
        DetectionState st;
        CallBuffers buffers(st);
        st.ping.beamCount = n;
        // The beam width goes through float degrees before the conversion to radians, matching the
        // single-precision value the test passes.
        st.params.beamWidth =
            static_cast<float>(static_cast<double>(static_cast<float>(cfg.beamWidthDeg)) / 180.0 * PI_D);
        st.ranges.r0 = static_cast<float>(static_cast<double>(p.ranges.r0) + 1.0) - 1.0f;
        // 1 / sqrt(12), about 0.2887, the standard deviation of a uniform quantisation error of
        // one unit.
        st.params.quantisationSigma = 1.0f * 1.0f / std::sqrt(12.0f);
        buffers.array(st.work.sampleWorkD, m);
        buffers.array(st.work.sampleWorkE, m);
        obtainPhaseBuffers(buffers, n);
        buffers.array(st.ping.beamAngle, n);
        for (std::uint32_t b = 0; b < n; ++b)
            st.ping.beamAngle[b] = radians(b);
        std::vector<std::uint32_t> pos;
        std::vector<float> phase, amp, amp2;
        for (std::uint32_t b = 0; b < n; ++b) {
            pos.clear();
            phase.clear();
            amp.clear();
            amp2.clear();
            for (std::uint32_t s = 0; s < m; ++s) {
                const std::size_t at = static_cast<std::size_t>(s) * n + b;
                const std::uint16_t a = ping.raw[at].amplitude;
                // The step skips samples the phase mask removed and samples whose amplitude is
                // 65535.
                if (!isValid(plane[at]) || a == 65535)
                    continue;
                // Positions here are 1-based both for the library and in the file, unlike the
                // amplitude step.
                pos.push_back(s + 1);
                phase.push_back(plane[at]);
                amp.push_back(a);
                amp2.push_back(static_cast<float>(a) * static_cast<float>(a));
                in.pos.push_back(s + 1.0);
                in.val.push_back(plane[at]);
                in.amp.push_back(a);
            }
            in.close();
            const std::uint32_t count0 = static_cast<std::uint32_t>(pos.size());
            // A beam without samples gets NaN in every output. Both BeamSets are still closed so
            // the offsets stay aligned with beam numbers.
            if (count0 == 0) {
                left.close();
                for (auto& v : staged)
                    v.push_back(kNaN);
                for (auto& v : single)
                    v.push_back(kNaN);
                continue;
            }
            // The staged detection compacts its arrays: it gets copies.
            std::vector<std::uint32_t> pos2 = pos;
            std::vector<float> phase2 = phase, amp3 = amp, amp4 = amp2;
            detectBeamPhaseStaged(st, pos2.data(), amp3.data(), amp4.data(), phase2.data(), count0,
                                  static_cast<std::int32_t>(b));
            const PhaseResult& r = st.phase;
            staged[0].push_back(isValid(r.phaseRange[b]) ? r.phaseRange[b] + 1.0 : kNaN);
            staged[1].push_back(value(r.phaseQuality[b]));
            staged[2].push_back(value(r.phaseSlope[b]));
            staged[3].push_back(r.phaseCount[b]);
            staged[4].push_back(value(r.phaseResidual[b]));

            // k goes in as the sample count. After the call, the first k entries of pos, phase and
            // amp are recorded as the samples the single-beam detection left.
            std::uint32_t k = count0, count = 0;
            float range, quality, slope, residual;
            const bool ok = detectBeamPhase(st, pos.data(), phase.data(), amp.data(), amp2.data(), 1, k, b, 7.0f,
                                            range, quality, slope, residual, count);
            single[0].push_back(ok ? 1.0 : 0.0);
            single[1].push_back(value(range));
            single[2].push_back(value(quality));
            single[3].push_back(value(slope));
            single[4].push_back(value(residual));
            single[5].push_back(count);
            for (std::uint32_t i = 0; i < k; ++i) {
                left.pos.push_back(pos[i]);
                left.val.push_back(phase[i]);
                left.amp.push_back(amp[i]);
            }
            left.close();
        }
        out.put("phase_pos", in.pos.size(), 1, in.pos);
        out.putSingle("phase_val", in.val.size(), 1, in.val);
        out.putSingle("phase_amp", in.amp.size(), 1, in.amp);
        out.put("phase_start", 1, in.start.size(), in.start);
        // The outputs are numbered from 1 in the order they were pushed: staged_1..5 and
        // beam_1..6.
        for (int k = 0; k < 5; ++k)
            out.put("staged_" + std::to_string(k + 1), 1, n, staged[k]);
        for (int k = 0; k < 6; ++k)
            out.put("beam_" + std::to_string(k + 1), 1, n, single[k]);
        out.put("beam_pos", left.pos.size(), 1, left.pos);
        out.putSingle("beam_val", left.val.size(), 1, left.val);
        out.putSingle("beam_amp", left.amp.size(), 1, left.amp);
        out.put("beam_start", 1, left.start.size(), left.start);
    }

    // seabat_bottom_merge(ampRange, ampQuality, phaseRange, phaseQuality, phaseSlope,
    //     phaseResidual, sampleRate, pulseLength) on the detector's two detections.
    detectPingPhase(p);
    {
        DetectionState st;
        CallBuffers buffers(st);
        st.ping.beamCount = n;
        const float* fields[6] = {p.amp.ampRange,      p.amp.ampQuality,   p.phase.phaseRange,
                                  p.phase.phaseQuality, p.phase.phaseSlope, p.phase.phaseResidual};
        float* into[6] = {buffers.array(st.amp.ampRange, n),     buffers.array(st.amp.ampQuality, n),
                          buffers.array(st.phase.phaseRange, n),  buffers.array(st.phase.phaseQuality, n),
                          buffers.array(st.phase.phaseSlope, n),  buffers.array(st.phase.phaseResidual, n)};
        // in is 6 x n column-major: entry k of beam b sits at b * 6 + k.
        std::vector<double> in(6 * static_cast<std::size_t>(n));
        for (int k = 0; k < 6; ++k)
            for (std::uint32_t b = 0; b < n; ++b) {
                // A missing value reaches the function as an ordinary NaN.
                in[b * 6 + k] = value(fields[k][b]);
                // The library copy is narrowed back from the double, so it holds an ordinary NaN
                // where the detector had the missing pattern.
                into[k][b] = static_cast<float>(in[b * 6 + k]);
            }
        buffers.array(st.phase.phaseCount, n);
        buffers.array(st.bottom.beamStatus, n);
        buffers.array(st.mask.beamSelected, n);
        buffers.array(st.bottom.bottomRange, n);
        buffers.array(st.bottom.bottomQuality, n);
        buffers.array(st.ping.minSample, n);
        buffers.array(st.ping.maxSample, n);
        for (std::uint32_t b = 0; b < n; ++b)
            st.ping.maxSample[b] = 200000.0f;
        mergeBeamDetections(st);
        std::vector<double> range(n), status(n), quality(n);
        for (std::uint32_t b = 0; b < n; ++b) {
            // A zero range, status or quality means no result and is written as NaN. A nonzero
            // status is divided by 4 before writing.
            range[b] = st.bottom.bottomRange[b] != 0.0f ? st.bottom.bottomRange[b] : kNaN;
            status[b] = st.bottom.beamStatus[b] != 0 ? st.bottom.beamStatus[b] / 4.0 : kNaN;
            quality[b] = st.bottom.bottomQuality[b] != 0.0f ? st.bottom.bottomQuality[b] : kNaN;
        }
        out.put("merge_in", 6, n, in);
        out.put("merge_1", 1, n, range);
        out.put("merge_2", 1, n, status);
        out.put("merge_3", 1, n, quality);
    }
    // Any failed write in the records, or in the final flush, exits with 1.
    if (!out.close()) {
        std::fprintf(stderr, "seabat_gateway_steps: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
