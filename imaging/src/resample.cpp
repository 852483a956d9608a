#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace imaging {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Neighbours j (upper, x[j] >= v) and its partner of one query, in the scan's terms.
struct Bracket {
    std::int64_t j;
    bool inside;
};

bool ascendingOf(const double* x)
{
    return x[0] < x[1];
}

// Ascending x: the first j >= 1 with x[j] >= v. A query that passed the range
// test stops at j <= n-1 whatever x holds (x[n-1] >= v); NaN stops at 1.
Bracket scanAscending(const double* x, std::int64_t n, double v)
{
    if (v < x[0] || v > x[n - 1])
        return {0, false};
    std::int64_t j = 1;
    while (x[j] < v)
        ++j;
    return {j, true};
}

// Descending x: the first j <= n-2, going down, with x[j] >= v; stops at
// j >= 0 since x[0] >= v; NaN stops at n-2.
Bracket scanDescending(const double* x, std::int64_t n, double v)
{
    if (v < x[n - 1] || v > x[0])
        return {0, false};
    std::int64_t j = n - 2;
    while (x[j] < v)
        --j;
    return {j, true};
}

double answerAscending(ResampleKind kind, const double* x, const double* y, std::int64_t j, double v)
{
    const double hi = x[j];
    const double lo = x[j - 1];
    if (kind == ResampleKind::Nearest)
        return hi - v <= v - lo ? y[j] : y[j - 1];
    return (y[j] * (v - lo) + y[j - 1] * (hi - v)) / ((v - lo) + (hi - v));
}

double answerDescending(ResampleKind kind, const double* x, const double* y, std::int64_t j, double v)
{
    if (kind == ResampleKind::Nearest)
        return x[j] - v <= v - x[j + 1] ? y[j] : y[j + 1];
    return (y[j + 1] * (x[j] - v) + y[j] * (v - x[j + 1])) / ((v - x[j + 1]) + (x[j] - v));
}

// Whether x never steps against the direction the scan takes it in (NaN
// anywhere makes it not monotone).
bool monotone(const double* x, std::int64_t n, bool ascending)
{
    for (std::int64_t i = 0; i + 1 < n; ++i) {
        const bool ok = ascending ? x[i] <= x[i + 1] : x[i] >= x[i + 1];
        if (!ok)
            return false;
    }
    return true;
}

// std::lower_bound without branches on the data (the halving is a
// conditional move), so random queries do not pay for mispredictions. NaN
// compares false everywhere and gives `first`, as the scan does.
const double* lowerBound(const double* first, std::int64_t count, double v)
{
    while (count > 1) {
        const std::int64_t half = count / 2;
        first = first[half] < v ? first + half : first;
        count -= half;
    }
    return first + (*first < v ? 1 : 0);
}

// For monotone ascending x, the scan's j: the first index in [1, n-1] whose
// value is not below v. The previous answer is tried first, so sorted
// queries walk the knots; others fall back to a binary search.
class AscendingSearch {
public:
    AscendingSearch(const double* x, std::int64_t n) : x_(x), n_(n) {}
    std::int64_t find(double v)
    {
        // NaN compares false everywhere: the scan stops at 1, so does lower_bound.
        const std::int64_t h = hint_;
        if (x_[h] >= v && (h == 1 || x_[h - 1] < v)) {
            // same interval as before
        } else if (h + 1 < n_ && x_[h + 1] >= v && x_[h] < v) {
            hint_ = h + 1;
        } else {
            hint_ = lowerBound(x_ + 1, n_ - 1, v) - x_;
        }
        return hint_;
    }

private:
    const double* x_;
    std::int64_t n_;
    std::int64_t hint_ = 1;
};

// For monotone descending x, the scan's j: the largest index in [0, n-2]
// whose value is not below v (x is non-increasing, so those indices form a prefix).
class DescendingSearch {
public:
    DescendingSearch(const double* x, std::int64_t n) : x_(x), n_(n) {}
    std::int64_t find(double v)
    {
        if (std::isnan(v))
            return n_ - 2;
        const std::int64_t h = hint_;
        if (x_[h] >= v && (h == n_ - 2 || x_[h + 1] < v))
            return h;
        if (h >= 1 && x_[h - 1] >= v && x_[h] < v) {
            hint_ = h - 1;
            return hint_;
        }
        const double* end = x_ + (n_ - 1);
        hint_ = (std::partition_point(x_, end, [v](double e) { return e >= v; }) - x_) - 1;
        return hint_;
    }

private:
    const double* x_;
    std::int64_t n_;
    std::int64_t hint_ = 0;
};

}  // namespace

void resampleByScan(ResampleKind kind, const double* x, const double* y, std::int64_t n, const double* xi,
                    std::int64_t m, double* out)
{
    if (n < 2) {
        std::fill(out, out + std::max<std::int64_t>(m, 0), kNaN);
        return;
    }
    const bool ascending = ascendingOf(x);
    for (std::int64_t i = 0; i < m; ++i) {
        const double v = xi[i];
        const Bracket b = ascending ? scanAscending(x, n, v) : scanDescending(x, n, v);
        if (!b.inside)
            out[i] = kNaN;
        else
            out[i] = ascending ? answerAscending(kind, x, y, b.j, v) : answerDescending(kind, x, y, b.j, v);
    }
}

void resample(ResampleKind kind, const double* x, const double* y, std::int64_t n, const double* xi,
              std::int64_t m, double* out)
{
    if (n < 2) {
        std::fill(out, out + std::max<std::int64_t>(m, 0), kNaN);
        return;
    }
    const bool ascending = ascendingOf(x);
    if (!monotone(x, n, ascending)) {
        resampleByScan(kind, x, y, n, xi, m, out);
        return;
    }
    // Monotone x: x[0] and x[n-1] are its ends, as the range test assumes.
    if (ascending) {
        AscendingSearch search(x, n);
        for (std::int64_t i = 0; i < m; ++i) {
            const double v = xi[i];
            out[i] = v < x[0] || v > x[n - 1] ? kNaN : answerAscending(kind, x, y, search.find(v), v);
        }
    } else {
        DescendingSearch search(x, n);
        for (std::int64_t i = 0; i < m; ++i) {
            const double v = xi[i];
            out[i] = v < x[n - 1] || v > x[0] ? kNaN : answerDescending(kind, x, y, search.find(v), v);
        }
    }
}

}  // namespace imaging
