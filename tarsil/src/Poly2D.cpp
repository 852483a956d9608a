/*
 * Provides a 2D bounding box and a polygon of interleaved x, y doubles that owns its array and
 * keeps a box beside it. The box starts inverted, so the first point it takes sets both ends of
 * each axis. The polygon's box changes only through UpdateBBox. Intersect relies on that box for a
 * quick rejection before calling the GeometryTools2D point and edge tests. The two area routines
 * split the vertex ring at its smallest-x and largest-x vertices and take the difference of the
 * sums along the two chains.
 */
#include "tarsil/Poly2D.h"

#include "tarsil/GeometryTools2D.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>

namespace Tarsil {

// Min fields start at DBL_MAX and max fields at -DBL_MAX, so the first Update sets min = max =
// that point. Until then, Intersect against this box is false.
BoundingBox2D::BoundingBox2D() : xMin(DBL_MAX), xMax(-DBL_MAX), yMin(DBL_MAX), yMax(-DBL_MAX) {}

BoundingBox2D::BoundingBox2D(const BoundingBox2D& o) : xMin(o.xMin), xMax(o.xMax), yMin(o.yMin), yMax(o.yMax) {}

BoundingBox2D& BoundingBox2D::operator=(const BoundingBox2D& o)
{
    xMin = o.xMin;
    xMax = o.xMax;
    yMin = o.yMin;
    yMax = o.yMax;
    return *this;
}

BoundingBox2D::~BoundingBox2D() {}

void BoundingBox2D::Reset()
{
    xMin = DBL_MAX;
    xMax = -DBL_MAX;
    yMin = DBL_MAX;
    yMax = -DBL_MAX;
}

void BoundingBox2D::Init(double x, double y)
{
    xMin = xMax = x;
    yMin = yMax = y;
}

void BoundingBox2D::Update(double* points, int n)
{
    // With more than one point, the box restarts from the first point, and earlier extents are
    // dropped. A single point is folded into the current extents without a restart. n <= 0 leaves
    // the box unchanged.
    if (n > 1) {
        Init(points[0], points[1]);
        for (int i = 1; i < n; ++i)
            UpdateOpti(points[2 * i], points[2 * i + 1]);
    } else if (n == 1) {
        UpdateOpti(points[0], points[1]);
    }
}

void BoundingBox2D::Update(double x, double y)
{
    // Each of the four tests is independent, so this also works on a freshly reset box.
    if (x > xMax)
        xMax = x;
    if (x < xMin)
        xMin = x;
    if (y > yMax)
        yMax = y;
    if (y < yMin)
        yMin = y;
}

void BoundingBox2D::UpdateOpti(double x, double y)
{
    // The else skips the min test when the max moves. That holds only once min <= max, as after
    // Init. For x in [0, 2], x = 5 moves xMax to 5 and leaves xMin at 0.
    if (x > xMax)
        xMax = x;
    else if (x < xMin)
        xMin = x;
    if (y > yMax)
        yMax = y;
    else if (y < yMin)
        yMin = y;
}

void BoundingBox2D::Update(const BoundingBox2D& o)
{
    // Read first: o may be this box.
    const double x0 = o.xMin, x1 = o.xMax, y0 = o.yMin, y1 = o.yMax;
    Update(x0, y0);
    Update(x1, y0);
    Update(x0, y1);
    Update(x1, y1);
}

bool BoundingBox2D::Intersect(const BoundingBox2D& o) const
{
    // The comparisons are strict. Boxes that only share an edge do not intersect, and a reset box
    // intersects nothing.
    return xMax > o.xMin && o.xMax > xMin && yMax > o.yMin && o.yMax > yMin;
}

bool BoundingBox2D::CloseTo(const BoundingBox2D& o, double dx, double dy) const
{
    // The gap on each axis must be at most dx or dy. Overlapping boxes give negative gaps and
    // pass. For x in [0, 1] against x in [3, 4], the gap is 2, which passes when dx = 2.
    return o.xMin - xMax <= dx && xMin - o.xMax <= dx && o.yMin - yMax <= dy && yMin - o.yMax <= dy;
}

namespace {

double* newPoints(int n)
{
    // The size 2n is computed in size_t, so a large int count does not overflow before new. Counts
    // of zero or below give null.
    return n > 0 ? new double[2 * static_cast<std::size_t>(n)] : nullptr;
}

}  // namespace

Poly2D::Poly2D() : points(nullptr), nbPoints(0) {}

// The copy is deep: it gets its own array of the same count, and a null source stays null.
Poly2D::Poly2D(const Poly2D& o) : points(o.points ? newPoints(o.nbPoints) : nullptr), nbPoints(o.nbPoints), bbox(o.bbox)
{
    for (std::size_t k = 0; points && k < 2 * static_cast<std::size_t>(nbPoints); ++k)
        points[k] = o.points[k];
}

Poly2D& Poly2D::operator=(const Poly2D& o)
{
    if (this != &o) {
        // The copy is built before anything changes, so a failed allocation leaves this object as
        // it was. The old array goes out with copy's destructor.
        Poly2D copy(o);
        std::swap(points, copy.points);
        std::swap(nbPoints, copy.nbPoints);
        bbox = copy.bbox;
    }
    return *this;
}

Poly2D::~Poly2D()
{
    // The array is released only when nbPoints is nonzero.
    if (nbPoints != 0)
        delete[] points;
    points = nullptr;
    nbPoints = 0;
}

void Poly2D::Alloc(int n)
{
    // An unchanged count keeps the array and its contents. Otherwise the old array is freed and
    // the new one is left uninitialized. bbox is not touched either way.
    if (n == nbPoints)
        return;
    delete[] points;
    points = newPoints(n);
    nbPoints = n;
}

void Poly2D::SetPoints(double* p, int n)
{
    // The pointer is taken as it is. The current array is not freed, and bbox is not refreshed.
    // The destructor later releases p with delete[] when n is nonzero.
    points = p;
    nbPoints = n;
}

double* Poly2D::GetPoints()
{
    return points;
}

const double* Poly2D::GetPoints() const
{
    return points;
}

int Poly2D::GetNbPoints() const
{
    return nbPoints;
}

double* Poly2D::GetPoint(int i)
{
    // Points at the x of point i, with y right after it. i is not bounds-checked. The const
    // overload also returns a writable pointer.
    return points + 2 * static_cast<std::ptrdiff_t>(i);
}

double* Poly2D::GetPoint(int i) const
{
    return points + 2 * static_cast<std::ptrdiff_t>(i);
}

double* Poly2D::GetPointX(int i)
{
    return GetPoint(i);
}

double* Poly2D::GetPointX(int i) const
{
    return GetPoint(i);
}

double* Poly2D::GetPointY(int i)
{
    return GetPoint(i) + 1;
}

double* Poly2D::GetPointY(int i) const
{
    return GetPoint(i) + 1;
}

BoundingBox2D& Poly2D::GetBoundingBox()
{
    return bbox;
}

void Poly2D::UpdateBBox()
{
    // Must be called after the points change, because Intersect reads the stored boxes of both
    // polygons. With two or more points, the box is rebuilt from scratch.
    bbox.Update(points, nbPoints);
}

bool Poly2D::Intersect(Poly2D& o)
{
    // Rejection relies on both boxes being current.
    if (!bbox.Intersect(o.bbox))
        return false;
    // The first test checks each vertex of this polygon against o; this call takes o's point
    // count.
    for (int i = 0; i < nbPoints; ++i)
        if (GeometryTools2D::PointInPolygon(o.points, o.nbPoints, points[2 * i], points[2 * i + 1]))
            return true;
    // The later calls are passed double counts (2 * nbPoints) instead of point counts.
    if (GeometryTools2D::PointsInPolygon(o.points, 2 * o.nbPoints, points, nbPoints))
        return true;
    double x, y;
    return GeometryTools2D::PolygonsCrossing(o.points, 2 * o.nbPoints, points, 2 * nbPoints, x, y);
}

bool Poly2D::CloseTo(Poly2D&, double, double)
{
    return false;
}

void Poly2D::ComputeMinMaxIndex(std::int32_t& lo, std::int32_t& hi) const
{
    std::int32_t imin = 0, imax = 0;
    // Strict comparisons keep the first vertex on ties. With zero or one point, both indices stay
    // 0.
    for (int i = 1; i < nbPoints; ++i) {
        if (points[2 * i] < points[2 * imin])
            imin = i;
        if (points[2 * i] > points[2 * imax])
            imax = i;
    }
    // The indices are returned in ascending order, not as min-x and max-x, so lo may be the max-x
    // vertex.
    lo = imin < imax ? imin : imax;
    hi = imin < imax ? imax : imin;
}

namespace {

// Sum of term(i, j) over the steps of a chain from start, j = (i + 1) mod n.
template <typename Term>
double chainSum(int start, int steps, int n, Term term)
{
    double sum = 0;
    int i = start;
    for (int s = 0; s < steps; ++s) {
        // The modulo wraps the walk from the last vertex back to vertex 0.
        const int j = (i + 1) % n;
        sum += term(i, j);
        i = j;
    }
    return sum;
}

// The two chains between the vertices lo and hi; the area is their difference.
template <typename Term>
double chainsArea(std::int32_t lo, std::int32_t hi, int n, Term term)
{
    // Chain a walks hi - lo edges from lo to hi. Chain b walks the remaining n - hi + lo edges
    // back to lo, so together they take each edge once. If lo == hi, both chains walk all n edges
    // from the same vertex and the area is 0.
    const double a = chainSum(lo, lo == hi ? n : hi - lo, n, term);
    const double b = chainSum(hi, n - hi + lo, n, term);
    return std::fabs(b - a);
}

}  // namespace

double Poly2D::ComputeConvexOrthoArea() const
{
    std::int32_t lo, hi;
    ComputeMinMaxIndex(lo, hi);
    // The trapezoid between each edge and the x axis.
    return chainsArea(lo, hi, nbPoints, [this](int i, int j) {
        const double xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
        // Worked example on the unit square (0,0) (1,0) (1,1) (0,1): lo = 0 and hi = 1. Chain a
        // adds edge 0-1, a term of 0. Chain b adds edges 1-2 (0), 2-3 (|2 * -1 * 0.5| = 1) and 3-0
        // (0), for 1. The area is |1 - 0| = 1.
        return std::fabs((yi + yj) * (xj - xi) * 0.5);
    });
}

double Poly2D::ComputeConvexPolarArea() const
{
    std::int32_t lo, hi;
    ComputeMinMaxIndex(lo, hi);
    // The triangle between each edge and the origin, points as (angle, range).
    return chainsArea(lo, hi, nbPoints, [this](int i, int j) {
        const double ti = points[2 * i], ri = points[2 * i + 1], tj = points[2 * j], rj = points[2 * j + 1];
        // The triangle term is 0.5 * ri * rj * sin|tj - ti|. For (0, 1) and (pi/2, 1) it gives
        // 0.5.
        return std::sin(std::fabs(tj - ti)) * ((ri * 0.5) * rj);
    });
}

}  // namespace Tarsil
