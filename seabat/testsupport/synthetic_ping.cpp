#include "seabat/synthetic_ping.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <memory>

#include "seabat/bottom.h"
#include "seabat/mask.h"

namespace seabat::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// sinc^2(x) falls to one half at x = 1.3916: the pattern's half-power point.
constexpr double kHalfPowerX = 1.39155737;

// sinc^2 beam pattern; far out, the mean of its side lobes (1 / 2x^2).
double beamPattern(double x)
{
    const double ax = std::fabs(x);
    if (ax < 1e-9)
        return 1.0;
    if (ax > 20.0)
        return 0.5 / (x * x);
    const double s = std::sin(x) / x;
    return s * s;
}

// Backscatter against incidence: a narrow specular lobe over a Lambert-like
// floor, so the near-normal echo at R0 dominates.
double backscatter(double incidence)
{
    const double c = std::cos(incidence);
    const double specular = std::exp(-(incidence / 0.1) * (incidence / 0.1));
    return specular + 0.05 * c * c;
}

}  // namespace

std::uint64_t Random::next()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::uniform()
{
    // 53 random bits, shifted off 0.
    return (static_cast<double>(next() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
}

double Random::normal()
{
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    // Marsaglia's polar form of Box-Muller: no trigonometry.
    double u, v, q;
    do {
        u = 2.0 * uniform() - 1.0;
        v = 2.0 * uniform() - 1.0;
        q = u * u + v * v;
    } while (q >= 1.0 || q == 0.0);
    const double f = std::sqrt(-2.0 * std::log(q) / q);
    spare_ = v * f;
    hasSpare_ = true;
    return u * f;
}

PingConfig config7111(double depth, double slopeDeg)
{
    PingConfig c;
    c.model = 7111;
    c.beamCount = 301;
    c.sampleCount = 4096;
    c.maxAngleDeg = 70.0;
    c.beamWidthDeg = 1.5;
    c.sampleRate = 16000.0;
    c.depth = depth;
    c.slopeDeg = slopeDeg;
    return c;
}

PingConfig config7150(double depth, double slopeDeg)
{
    PingConfig c;
    c.model = 7150;
    c.beamCount = 880;
    c.sampleCount = 8192;
    c.maxAngleDeg = 70.0;
    c.beamWidthDeg = 0.5;
    c.sampleRate = 6000.0;
    // A 12 kHz array cannot form a pulse of a couple of cycles: deep-water
    // sounders of this band transmit for milliseconds (30 cycles here).
    c.pulseLength = 0.0025;
    c.depth = depth;
    c.slopeDeg = slopeDeg;
    return c;
}

Ping makePing(const PingConfig& config)
{
    Ping ping;
    ping.config = config;
    const std::uint32_t n = config.beamCount, m = config.sampleCount;
    ping.beamCount = n;
    ping.sampleCount = m;
    ping.raw.assign(static_cast<std::size_t>(n) * m, SamplePair{0, 0});
    ping.beamAngle.resize(n);
    ping.bottomSample.resize(n);

    const double alpha = config.slopeDeg * kDeg;
    const double r0 = config.depth * std::cos(alpha);  // metres, along the seabed's normal
    const double metresPerSample = config.soundSpeed / (2.0 * config.sampleRate);
    ping.r0Sample = r0 / metresPerSample;
    const double halfWidth = config.beamWidthDeg * kDeg / 2.0;
    std::vector<double> sinAxis(n);
    for (std::uint32_t b = 0; b < n; ++b) {
        const double t = n > 1 ? static_cast<double>(b) / (n - 1) : 0.5;
        const double theta = (-config.maxAngleDeg + 2.0 * config.maxAngleDeg * t) * kDeg;
        ping.beamAngle[b] = static_cast<float>(theta);
        sinAxis[b] = std::sin(theta);
        // The axis meets the plane where r cos(theta + alpha) = r0.
        const double c = std::cos(theta + alpha);
        ping.bottomSample[b] =
            c > 0 ? r0 / c / metresPerSample : std::numeric_limits<double>::infinity();
    }

    // Expected intensity and arrival angle of every sample, before speckle.
    const double pulseMetres = std::max(config.pulseLength * config.soundSpeed / 2.0, metresPerSample);
    std::vector<float> intensity(static_cast<std::size_t>(n) * m, 0.0f);
    std::vector<float> arrivalSine(static_cast<std::size_t>(n) * m, 0.0f);
    struct Patch {
        double sine, weight;  // one sub-step of the seabed ring
    };
    std::vector<Patch> patches[2];
    double peak = 0;
    for (std::uint32_t s = 0; s < m; ++s) {
        const double r = (s + 0.5) * metresPerSample;
        if (r <= r0)
            continue;
        const double rLow = std::max(r - pulseMetres, r0);
        const double far = std::acos(r0 / r), near = std::acos(r0 / rLow);
        // Sub-steps finer than a quarter beam, so a wide ring near R0 is
        // seen through the pattern rather than at one angle.
        const int steps = std::max(1, static_cast<int>(std::ceil((far - near) / (halfWidth / 2.0))));
        const double step = (far - near) / steps;
        const double spreading = (r0 / r) * (r0 / r);
        for (int side = 0; side < 2; ++side) {
            patches[side].clear();
            for (int k = 0; k < steps; ++k) {
                const double inc = near + (k + 0.5) * step;
                const double phi = -alpha + (side == 0 ? -inc : inc);
                if (std::fabs(phi) < kPi / 2)
                    patches[side].push_back({std::sin(phi), backscatter(inc) * step * spreading});
            }
        }
        const double arrivalOf[2] = {std::sin(-alpha - (near + far) / 2.0), std::sin(-alpha + (near + far) / 2.0)};
        for (std::uint32_t b = 0; b < n; ++b) {
            double branch[2] = {0, 0};
            for (int side = 0; side < 2; ++side) {
                for (const Patch& p : patches[side])
                    branch[side] += p.weight * beamPattern(kHalfPowerX * (p.sine - sinAxis[b]) / halfWidth);
            }
            const std::size_t i = static_cast<std::size_t>(s) * n + b;
            const double total = branch[0] + branch[1];
            intensity[i] = static_cast<float>(total);
            arrivalSine[i] = static_cast<float>(branch[1] > branch[0] ? arrivalOf[1] : arrivalOf[0]);
            peak = std::max(peak, total);
        }
    }

    const double scale = peak > 0 ? config.peakAmplitude * config.peakAmplitude / peak : 0.0;
    // Mean of a Rayleigh amplitude of unit-variance components is sqrt(pi/2).
    const double noise = config.noiseAmplitude / std::sqrt(kPi / 2.0);
    // Phase ramp: 80 degrees at the half-power edge of the beam.
    const double degreesPerSine = 80.0 / halfWidth;
    Random rng(config.seed);
    for (std::uint32_t s = 0; s < m; ++s) {
        for (std::uint32_t b = 0; b < n; ++b) {
            const std::size_t i = static_cast<std::size_t>(s) * n + b;
            const double a = std::sqrt(intensity[i] * scale);
            // Rayleigh speckle turned by the phase ramp, plus circular noise:
            // its magnitude is the amplitude, its angle the phase.
            const double speckle = std::sqrt(-std::log(rng.uniform()));  // Rayleigh, mean square 1
            const std::complex<double> noiseZ(rng.normal() * noise, rng.normal() * noise);
            const double ramp = a > 0 ? degreesPerSine * (arrivalSine[i] - sinAxis[b]) * kDeg : 0.0;
            const std::complex<double> z = std::polar(a * speckle, ramp) + noiseZ;
            const double amplitude = std::abs(z);
            const double degrees = std::arg(z) / kDeg;
            long count = std::lround(degrees / (180.0 / 32768.0));
            if (count >= 32768)
                count -= 65536;  // +180 degrees is the count -32768
            const double clipped = std::min(std::round(amplitude), 65535.0);
            ping.raw[i] = {static_cast<std::uint16_t>(clipped), static_cast<std::int16_t>(count)};
        }
    }
    return ping;
}

std::vector<float> Ping::amplitudePlane() const
{
    std::vector<float> plane(raw.size());
    for (std::uint32_t b = 0; b < beamCount; ++b) {
        for (std::uint32_t s = 0; s < sampleCount; ++s)
            plane[static_cast<std::size_t>(b) * sampleCount + s] = at(s, b).amplitude;
    }
    return plane;
}

std::vector<float> Ping::phasePlane() const
{
    std::vector<float> plane(raw.size());
    for (std::uint32_t b = 0; b < beamCount; ++b) {
        for (std::uint32_t s = 0; s < sampleCount; ++s)
            plane[static_cast<std::size_t>(b) * sampleCount + s] = at(s, b).phase;
    }
    return plane;
}

bool writePing(const Ping& ping, const char* path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "wb"), &std::fclose);
    if (!f)
        return false;
    std::vector<float> head{static_cast<float>(ping.sampleCount), static_cast<float>(ping.beamCount),
                            static_cast<float>(ping.config.model), static_cast<float>(ping.r0Sample)};
    for (float a : ping.beamAngle)
        head.push_back(static_cast<float>(a / kDeg));
    for (double s : ping.bottomSample)
        head.push_back(s < ping.sampleCount ? static_cast<float>(s) : -1.0f);
    // float32 little-endian: this project builds for little-endian hosts only.
    const auto put = [&](const std::vector<float>& v) {
        return std::fwrite(v.data(), sizeof(float), v.size(), f.get()) == v.size();
    };
    return put(head) && put(ping.amplitudePlane()) && put(ping.phasePlane()) && std::fflush(f.get()) == 0;
}

void prepareDetection(DetectionState& st, CallBuffers& buffers, const Ping& ping)
{
    const PingConfig& cfg = ping.config;
    const std::uint32_t n = ping.beamCount, m = ping.sampleCount;
    DetectionParams& p = st.params;
    p.sonarModel = cfg.model;
    p.stripCount = static_cast<std::int32_t>(n / 8);
    p.sampleRate = static_cast<float>(cfg.sampleRate);
    p.pulseLength = static_cast<float>(cfg.pulseLength);
    p.beamAperture = static_cast<float>(cfg.beamWidthDeg * kPi / 180.0);
    p.beamWidth = p.beamAperture;
    p.pulseSamples = p.pulseLength * p.sampleRate;
    p.pulseSamplesOverRoot2 = static_cast<float>(p.pulseSamples * std::sqrt(2.0) / 2.0);
    // Ranges are whole samples: their quantisation error is uniform over one.
    p.quantisationSigma = 1.0f / std::sqrt(12.0f);
    obtainPipelineBuffers(buffers, n, m);
    std::copy(ping.raw.begin(), ping.raw.end(), st.ping.rawPing);
    for (std::uint32_t b = 0; b < n; ++b) {
        st.ping.beamAngle[b] = ping.beamAngle[b];
        st.ping.maxSample[b] = static_cast<float>(m - 1);
    }
    FloatMatrix& plane = st.planes.maskedPlane;
    std::fill(plane.data(), plane.data() + plane.elementCount(), invalidFloat());
    selectBeamsByAngle(st);
}

const std::vector<Ping>& testPings()
{
    static const std::vector<Ping> pings{makePing(config7111(60, 0)), makePing(config7111(60, 10)),
                                         makePing(config7150(200, 0)), makePing(config7150(200, 15))};
    return pings;
}

}  // namespace seabat::synth
