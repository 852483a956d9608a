/*
 * Builds the texture building blocks on top of the texture kernels. cooccurrenceLevels treats the
 * whole image as one window, feeding cooccurrenceMatrix into smoothCooccurrence. The KL distance,
 * frequency counts and Gabor kernel work directly on their arrays in double precision.
 * countFrequencies adds to hist, which normaliseFrequencies then divides by its total.
 */
#include "imaging/features.h"

#include <cmath>
#include <vector>

#include "imaging/conventions.h"
#include "imaging/texture.h"

namespace imaging {

void cooccurrenceLevels(const std::uint8_t* image, std::int64_t M, std::int64_t N, std::int32_t dr,
                        std::int32_t dc, std::int32_t L, float* S)
{
    // Returns before the L*L allocation, leaving S untouched.
    if (L < 1)
        return;
    std::vector<float> G(static_cast<std::size_t>(L) * static_cast<std::size_t>(L), 0.0f);
    const CooccurrenceTotals totals = cooccurrenceMatrix(image, M, N, dr, dc, L, G.data());
    // Without pairs S stays as the caller zeroed it, since smoothCooccurrence needs at least one
    // pair.
    if (totals.pairs == 0)
        return;
    smoothCooccurrence(G.data(), L, totals, image, M, N, dr, dc, S);
}

double klDivergenceDouble(const double* P, const double* Q, std::int64_t count, double eps)
{
    constexpr double ln2 = 0.6931471805599453;
    double d = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        // The negated test also skips NaN entries of P.
        if (!(P[i] > 0.0))
            continue;
        // eps is added to both sides, so a zero Q still gives a finite log, and the weight is
        // P+eps rather than P. Dividing by ln 2 gives bits.
        const double p = P[i] + eps;
        d += std::log(p / (Q[i] + eps)) * p / ln2;
    }
    return d;
}

void countFrequencies(const float* values, std::int64_t count, std::int32_t L, double* hist)
{
    if (L < 1)
        return;
    for (std::int64_t i = 0; i < count; ++i) {
        const float v = values[i];
        if (std::isnan(v))
            continue;
        // Clamped in floating point before any conversion: infinities and huge values are bins too.
        const float bin = std::ceil(v);
        // With L = 8: 2.0 goes to bin 2, 2.1 to 3, -5 to 1, and +inf to 8.
        std::int32_t b;
        if (!(bin >= 1.0f))
            b = 1;
        else if (static_cast<double>(bin) > static_cast<double>(L))
            b = L;
        else
            b = static_cast<std::int32_t>(bin);
        hist[b - 1] += 1.0;
    }
}

void normaliseFrequencies(double* hist, std::int32_t L)
{
    // Each partial sum passes through toInt32, so fractions truncate step by step and the total
    // clamps at the int32 limits. Counts {1.5, 1.5} give 1, then 2.
    std::int32_t total = 0;
    for (std::int32_t b = 0; b < L; ++b)
        total = toInt32(static_cast<double>(total) + hist[b]);
    if (total <= 0)
        return;
    const double divisor = static_cast<double>(total);
    for (std::int32_t b = 0; b < L; ++b)
        hist[b] = hist[b] / divisor;
}

void gaborKernel(double f0, double theta, double gamma, double eta, std::int32_t N, double* re, double* im)
{
    if (N < 1)
        return;
    const double alpha = f0 / gamma;
    const double beta = f0 / eta;
    std::vector<double> x(static_cast<std::size_t>(N));
    for (std::int32_t k = 0; k < N; ++k)
        x[static_cast<std::size_t>(k)] = -static_cast<double>(N / 2) + k;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double scale = alpha * beta / 3.141592653589793;
    const double carrier = 6.283185307179586 * f0;
    const std::int64_t side = N;
    for (std::int64_t j = 0; j < side; ++j) {
        for (std::int64_t i = 0; i < side; ++i) {
            const double xi = x[static_cast<std::size_t>(i)];
            const double xj = x[static_cast<std::size_t>(j)];
            // Rotates (xi, xj) by theta: u runs along the carrier and v across it. The envelope is
            // exp(-(alpha u)^2 - (beta v)^2), scaled by alpha*beta/pi.
            const double u = xi * s + xj * c;
            const double v = xi * c - xj * s;
            const double g = std::exp(u * u * (-(alpha * alpha)) - v * v * (beta * beta)) * scale;
            // The phase is 2*pi*f0*u, so the kernel oscillates only along u.
            const double phase = u * carrier;
            re[i + j * side] = g * std::cos(phase);
            im[i + j * side] = g * std::sin(phase);
        }
    }
}

}  // namespace imaging
