/*
 * Stateless 2-D geometry on raw double arrays. The line and segment tests rest on the parametric
 * form from computeLinesCrossParam: uA runs along the first segment and uB along the second, each
 * in [0, 1] on its segment. The tests differ in how they sort the degenerate cases.
 * Point-in-polygon uses even-odd ray crossing, and the polygon and box tests combine it with
 * SegmentsCrossing. AddMargins chains GetPointsState, walkVertex and intersectLines to build a
 * grown outline.
 */
#include "tarsil/GeometryTools2D.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace Tarsil {

double GeometryTools2D::EPSILON = std::pow(10.0, -6);

GeometryTools2D::GeometryTools2D() {}

GeometryTools2D& GeometryTools2D::operator=(const GeometryTools2D&)
{
    return *this;
}

namespace {

void setMissing(double* point)
{
    point[0] = DBL_MAX;
    point[1] = DBL_MAX;
}

bool inUnitRange(double u)
{
    return u >= 0.0 && u <= 1.0;  // false for NaN
}

bool samePoint(double ax, double ay, double bx, double by)
{
    return GeometryTools2D::equals(ax, bx) && GeometryTools2D::equals(ay, by);
}

// Above this many widths the wrap is done in closed form: repeated addition
// would take too long, or never end once a width no longer changes v.
constexpr double kMaxWrapSteps = 1 << 20;

}  // namespace

// Writes {uA, uB, numB, den}. Worked: (0,0)-(2,0) against (1,-1)-(1,1) gives den = 4 and numA =
// numB = 2, so uA = uB = 0.5, which is (1, 0) on the first segment.
void GeometryTools2D::computeLinesCrossParam(double x1, double y1, double x2, double y2, double x3, double y3,
                                             double x4, double y4, double* out)
{
    const double numA = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3);
    const double den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    const double numB = (x2 - x3) * (y1 - y3) - (y2 - y3) * (x1 - x3);
    double uA, uB;
    // Parallel or collinear: a parameter becomes 0 when its numerator also vanishes, otherwise -1,
    // which range tests reject.
    if (equals(den, 0.0)) {
        uA = equals(numA, 0.0) ? 0.0 : -1.0;
        uB = equals(numB, 0.0) ? 0.0 : -1.0;
    } else {
        uA = numA / den;
        uB = numB / den;
    }
    out[0] = uA;
    out[1] = uB;
    // numB and den go out so that callers can tell collinear lines (both near 0) from parallel
    // ones (only den near 0).
    out[2] = numB;
    out[3] = den;
}

TLinesIntersection GeometryTools2D::intersectLines(double x1, double y1, double x2, double y2, double x3, double y3,
                                                   double x4, double y4, double* point)
{
    double p[4];
    computeLinesCrossParam(x1, y1, x2, y2, x3, y3, x4, y4, p);
    if (equals(p[3], 0.0)) {
        setMissing(point);
        return equals(p[2], 0.0) ? LinesCoincident : LinesParallel;
    }
    point[0] = (x2 - x1) * p[0] + x1;
    point[1] = (y2 - y1) * p[0] + y1;
    return LinesCrossing;
}

TLinesIntersection GeometryTools2D::intersectLines(double* a, double* b, double* point)
{
    return intersectLines(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], point);
}

TSegmentsIntersection GeometryTools2D::intersectSegments(double x1, double y1, double x2, double y2, double x3,
                                                         double y3, double x4, double y4, double* point)
{
    // The point starts missing, and outcomes such as SegmentsCrossOutside and
    // SegmentsCollinearOverlap leave it so.
    setMissing(point);
    TSegmentsIntersection r = SegmentsNoCrossing;
    if ((samePoint(x1, y1, x3, y3) && samePoint(x2, y2, x4, y4)) ||
        (samePoint(x2, y2, x3, y3) && samePoint(x1, y1, x4, y4))) {
        point[0] = x1;
        point[1] = y1;
        return SegmentsIdentical;
    }
    double p[4];
    computeLinesCrossParam(x1, y1, x2, y2, x3, y3, x4, y4, p);
    const double uA = p[0], uB = p[1], numB = p[2], den = p[3];

    if (samePoint(x1, y1, x3, y3) || samePoint(x1, y1, x4, y4)) {
        point[0] = x1;
        point[1] = y1;
        r = SegmentsTouchAtEnd;
    }
    // Runs after the P1 test, so when both ends are shared the reported point is (x2, y2).
    if (samePoint(x2, y2, x3, y3) || samePoint(x2, y2, x4, y4)) {
        point[0] = x2;
        point[1] = y2;
        r = SegmentsTouchAtEnd;
    }

    if (!equals(den, 0.0)) {
        // Non-parallel lines meet in one point, so a shared end is that point and the range test
        // is skipped.
        if (r == SegmentsTouchAtEnd)
            return SegmentsTouchAtEnd;
        if (!inUnitRange(uA) || !inUnitRange(uB))
            return SegmentsCrossOutside;
        point[0] = (x2 - x1) * uA + x1;
        point[1] = (y2 - y1) * uA + y1;
        return SegmentsCrossAt;
    }
    if (!equals(numB, 0.0))
        return SegmentsParallel;

    // Collinear: an endpoint strictly between the other segment's endpoints
    // in x or in y means overlap.
    const bool overlap = (x1 - x4) * (x1 - x3) < 0 || (x2 - x3) * (x2 - x4) < 0 || (x3 - x1) * (x3 - x2) < 0 ||
                         (x4 - x1) * (x4 - x2) < 0 || (y1 - y3) * (y1 - y4) < 0 || (y2 - y3) * (y2 - y4) < 0 ||
                         (y3 - y1) * (y3 - y2) < 0 || (y4 - y1) * (y4 - y2) < 0;
    // Worked: (0,0)-(2,0) with (1,0)-(3,0) has x3 strictly between x1 and x2, so it overlaps.
    // (0,0)-(1,0) with (1,0)-(2,0) shares (1,0) and every product is >= 0, so it is
    // SegmentsCollinearEndToEnd.
    if (r != SegmentsTouchAtEnd)
        return overlap ? SegmentsCollinearOverlap : SegmentsCollinearApart;
    return overlap ? SegmentsCollinearOverlapAtEnd : SegmentsCollinearEndToEnd;
}

TSegmentsIntersection GeometryTools2D::intersectSegments(double* a, double* b, double* point)
{
    return intersectSegments(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], point);
}

TSegmentsIntersection GeometryTools2D::intersectSegmentsSimple(double x1, double y1, double x2, double y2, double x3,
                                                               double y3, double x4, double y4, double* point)
{
    // There is no shared-end or collinear classification here: the two parameters are
    // range-tested, and any failure gives SegmentsNoCrossing.
    setMissing(point);
    double p[4];
    computeLinesCrossParam(x1, y1, x2, y2, x3, y3, x4, y4, p);
    if (inUnitRange(p[0]) && inUnitRange(p[1])) {
        point[0] = (x2 - x1) * p[0] + x1;
        point[1] = (y2 - y1) * p[0] + y1;
        return SegmentsCrossAt;
    }
    return SegmentsNoCrossing;
}

TSegmentsIntersection GeometryTools2D::intersectSegmentsSimple(double* a, double* b, double* point)
{
    return intersectSegmentsSimple(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], point);
}

void GeometryTools2D::perpendicularOffset(double* seg, double d, double* out)
{
    const double x1 = seg[0], y1 = seg[1], x2 = seg[2], y2 = seg[3];
    // The offset (sin(-theta), cos(-theta)) * d is the unit normal to the left of the direction P1
    // to P2. Worked: (0,0)-(1,0) with d = 2 gives (0,2)-(1,2), and a negative d moves the segment
    // to the right.
    const double theta = std::atan2(y2 - y1, x2 - x1);
    const double ox1 = x1 + std::sin(-theta) * d;
    const double oy1 = y1 + std::cos(-theta) * d;
    out[0] = ox1;
    out[1] = oy1;
    out[2] = (x2 + ox1) - x1;
    out[3] = (oy1 + y2) - y1;
}

void GeometryTools2D::extractValues(double* src, int offset, int count, double* dst)
{
    // There is no bounds check: src must hold offset + count values and dst must hold count.
    for (int i = 0; i < count; ++i)
        dst[i] = src[offset + i];
}

bool GeometryTools2D::equals(double a, double b)
{
    return std::fabs(a - b) <= EPSILON;
}

bool GeometryTools2D::equals(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

bool GeometryTools2D::equals(double* a, int na, double* b, int nb)
{
    if (na != nb)
        return false;
    for (int i = 0; i < na; ++i)
        if (!equals(a[i], b[i]))
            return false;
    return true;
}

bool GeometryTools2D::lessOrEquals(double a, double b)
{
    // Tolerant <=: a may exceed b by up to EPSILON and still count.
    return b > a || equals(a, b);
}

double GeometryTools2D::getSegmentDistance(double* seg)
{
    const double dx = seg[2] - seg[0], dy = seg[3] - seg[1];
    return std::sqrt(dx * dx + dy * dy);
}

double GeometryTools2D::getSegmentDistance(double* p, double* q)
{
    const double dx = q[0] - p[0], dy = q[1] - p[1];
    return std::sqrt(dx * dx + dy * dy);
}

double GeometryTools2D::getDistancePointToLine(double* p, double* seg)
{
    const double x1 = seg[0], y1 = seg[1], x2 = seg[2], y2 = seg[3];
    const double l = getSegmentDistance(seg);
    // u is the projection parameter and is not clamped, so the distance is to the infinite line. A
    // zero-length segment makes l * l zero and the result NaN.
    const double u = ((p[0] - x1) * (x2 - x1) + (p[1] - y1) * (y2 - y1)) / (l * l);
    double foot[2] = {x1 + u * (x2 - x1), y1 + u * (y2 - y1)};
    return getSegmentDistance(p, foot);
}

double GeometryTools2D::SetInRange(double a, double b, double v)
{
    const double lo = b > a ? a : b;
    const double hi = a > b ? a : b;
    const double w = hi - lo;
    if (!(lo > v) && !(v > hi))
        return v;  // inside, or NaN somewhere
    if (w == 0.0)
        return lo;  // a one-value range
    if (!std::isfinite(v) && std::isfinite(w))
        return std::numeric_limits<double>::quiet_NaN();  // no place in the range

    const double distance = lo > v ? lo - v : v - hi;
    // Worked with [0, 10]: v = 23 steps 23, 13, 3, and v = -4 steps to 6. v = 20 stops at 10,
    // because hi itself counts as inside.
    if (distance / w <= kMaxWrapSteps) {
        while (lo > v)
            v += w;
        while (v > hi)
            v += 0 - w;
        return v;
    }
    // Far outside: remove whole widths exactly (fmod is exact), then bring
    // the rest into the range by single widths.
    v = lo + (std::fmod(v, w) - std::fmod(lo, w));
    // fmod keeps the sign of v: v = -1e9 - 3 in [0, 10] gives -3 above, then one step up to 7,
    // while v = 1e9 + 3 gives 3 directly.
    while (lo > v)
        v += w;
    while (v > hi)
        v += 0 - w;
    return v;
}

bool GeometryTools2D::PointInPolygon(double* poly, int n, double x, double y)
{
    bool inside = false;
    // Even-odd rule: each edge from the previous vertex j to vertex i that a ray toward +x from
    // (x, y) crosses flips inside. n counts vertices, and n = 0 gives false.
    for (int i = 0; i < n; ++i) {
        const int j = i == 0 ? n - 1 : i - 1;
        const double xi = poly[2 * i], yi = poly[2 * i + 1];
        const double xj = poly[2 * j], yj = poly[2 * j + 1];
        if ((yi > y) != (yj > y) && (xj - xi) * (y - yi) / (yj - yi) + xi > x)
            inside = !inside;
    }
    return inside;
}

bool GeometryTools2D::PointInPolygon(double* poly, int n, double* point)
{
    return PointInPolygon(poly, n, point[0], point[1]);
}

bool GeometryTools2D::PointCloseToPolygon(double* poly, int n, double x, double y, double, double)
{
    return PointInPolygon(poly, n, x, y);
}

bool GeometryTools2D::PointsInPolygon(double* points, int nDoubles, double* poly, int nVertices)
{
    // Returns true as soon as any one point is inside, so not every point needs to be; no points
    // gives false.
    for (int k = 0; k + 1 < nDoubles; k += 2)
        if (PointInPolygon(poly, nVertices, points[k], points[k + 1]))
            return true;
    return false;
}

bool GeometryTools2D::SegmentsCrossing(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                       double y4, double& x, double& y)
{
    // d is computeLinesCrossParam's denominator but compared with 0 exactly, so parallel and
    // collinear edges never count, while near-parallel ones still can.
    const double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    if (d == 0.0)
        return false;
    const double uA = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / d;
    if (!inUnitRange(uA))
        return false;
    const double uB = ((y1 - y3) * (x2 - x1) - (x1 - x3) * (y2 - y1)) / d;
    // x and y are written once uA is in range, even if uB then fails, so a false result can still
    // change them.
    x = (x2 - x1) * uA + x1;
    y = (y2 - y1) * uA + y1;
    return inUnitRange(uB);
}

bool GeometryTools2D::PolygonsCrossing(double* a, int nA, double* b, int nB, double& x, double& y)
{
    // Each edge runs from the previous vertex to vertex i, and the last one closes back to the
    // first. The first crossing found returns its point in x and y. A polygon wholly inside the
    // other has no crossing edges and gives false.
    const int va = nA / 2, vb = nB / 2;  // whole vertices only
    for (int i = 0; i < va; ++i) {
        const int pi = i == 0 ? va - 1 : i - 1;
        for (int j = 0; j < vb; ++j) {
            const int pj = j == 0 ? vb - 1 : j - 1;
            if (SegmentsCrossing(a[2 * pi], a[2 * pi + 1], a[2 * i], a[2 * i + 1], b[2 * pj], b[2 * pj + 1],
                                 b[2 * j], b[2 * j + 1], x, y))
                return true;
        }
    }
    return false;
}

bool GeometryTools2D::PolygonIntersectBBox(double* poly, int n, double left, double top, double right, double bottom)
{
    // The box tests go from cheap to full: first a vertex inside the closed box, then a box corner
    // inside the polygon, then an edge crossing a box side.
    for (int i = 0; i < n; ++i) {
        const double x = poly[2 * i], y = poly[2 * i + 1];
        if (left <= x && x <= right && bottom <= y && y <= top)
            return true;
    }
    if (PointInPolygon(poly, n, left, top) || PointInPolygon(poly, n, right, top) ||
        PointInPolygon(poly, n, left, bottom) || PointInPolygon(poly, n, right, bottom))
        return true;
    for (int i = 0; i < n; ++i) {
        const int j = i == 0 ? n - 1 : i - 1;
        if (SegmentIntersectBBox(poly[2 * j], poly[2 * j + 1], poly[2 * i], poly[2 * i + 1], left, top, right,
                                 bottom))
            return true;
    }
    return false;
}

bool GeometryTools2D::SegmentIntersectBBox(double x1, double y1, double x2, double y2, double left, double top,
                                           double right, double bottom)
{
    double x, y;
    // Only the four sides are tested, so a segment wholly inside the box gives false.
    return SegmentsCrossing(x1, y1, x2, y2, left, top, left, bottom, x, y) ||
           SegmentsCrossing(x1, y1, x2, y2, left, top, right, top, x, y) ||
           SegmentsCrossing(x1, y1, x2, y2, right, bottom, right, top, x, y) ||
           SegmentsCrossing(x1, y1, x2, y2, right, bottom, left, bottom, x, y);
}

bool GeometryTools2D::BBoxIntersectBBox(double left1, double top1, double right1, double bottom1, double left2,
                                        double top2, double right2, double bottom2)
{
    // The comparisons are strict: boxes that only share an edge, such as right1 == left2, do not
    // intersect.
    return right1 > left2 && right2 > left1 && top1 > bottom2 && top2 > bottom1;
}

void GeometryTools2D::GetPointsState(double* points, int* marks, int n)
{
    // Strict > and < keep the first vertex of a tie. Worked: the square (0,0), (1,0), (1,1), (0,1)
    // with zeroed marks gets 12, 2, 1, 0, so vertex 0 is both bottom and left.
    double maxY = -DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, minX = DBL_MAX;
    int top = -1, right = -1, bottom = -1, left = -1;
    for (int i = 0; i < n; ++i) {
        const double x = points[2 * i], y = points[2 * i + 1];
        if (y > maxY) {
            maxY = y;
            top = i;
        }
        if (x > maxX) {
            maxX = x;
            right = i;
        }
        if (y < minY) {
            minY = y;
            bottom = i;
        }
        if (x < minX) {
            minX = x;
            left = i;
        }
    }
    if (top >= 0)
        marks[top] |= 1;
    if (right >= 0)
        marks[right] |= 2;
    if (bottom >= 0)
        marks[bottom] |= 4;
    if (left >= 0)
        marks[left] |= 8;
}

namespace {

// The ring points that one vertex of the outline contributes, given its
// marks; an unmarked vertex gives one slot filled afterwards.
template <typename Emit>
void walkVertex(double x, double y, int m, double mx, double my, Emit&& emit)
{
    // Corners of the margin box go out bottom-left, bottom-right, top-right, top-left, and a
    // corner the previous side already gave is skipped. Worked: marks 12 give bottom-left,
    // bottom-right, then top-left.
    const bool top = m & 1, right = m & 2, bottom = m & 4, left = m & 8;
    if (bottom) {
        emit(x - mx, y - my);
        emit(x + mx, y - my);
    }
    if (right) {
        if (!bottom)
            emit(x + mx, y - my);
        emit(x + mx, y + my);
    }
    if (top) {
        if (!right)
            emit(x + mx, y + my);
        emit(x - mx, y + my);
    }
    if (left) {
        if (!top)
            emit(x - mx, y + my);
        if (!bottom)
            emit(x - mx, y - my);
    }
}

}  // namespace

void GeometryTools2D::AddMargins(double* points, int n, double marginX, double marginY, double** out, int& outCount)
{
    // Written so that a NaN margin stays NaN.
    const double mx = marginX < 0.01 ? 0.01 : marginX;
    // As for mx, any margin below 0.01, zero and negative included, becomes 0.01.
    const double my = marginY < 0.01 ? 0.01 : marginY;
    const int nv = n > 0 ? n : 0;

    std::vector<int> marks(static_cast<std::size_t>(nv), 0);
    GetPointsState(points, marks.data(), nv);

    // The ring holds exactly the points the walk gives: 2n for four vertices
    // with distinct extremes, other counts for other shapes.
    long long count = 0;
    // Walks with zero coordinates and margins only to count the emitted points, so this count
    // matches the fill pass. The square above gives 3 + 2 + 2 + 1 = 8.
    for (int i = 0; i < nv; ++i) {
        if (marks[i] == 0)
            ++count;
        else
            walkVertex(0.0, 0.0, marks[i], 0.0, 0.0, [&](double, double) { ++count; });
    }
    const int ringSize = static_cast<int>(count);  // at most n + 4

    // *out must be null or a new[] array matching outCount, because it is freed here. When the
    // size already matches, the caller's array is reused.
    if (outCount != ringSize) {
        delete[] *out;
        *out = ringSize > 0 ? new double[2 * static_cast<std::size_t>(ringSize)] : nullptr;
        outCount = ringSize;
    }
    double* ring = *out;

    // Unmarked vertices get their point only after every marked vertex has emitted, because they
    // need neighbours on both sides.
    std::vector<char> reserved(static_cast<std::size_t>(ringSize), 0);
    std::vector<int> slots;
    int k = 0;
    for (int i = 0; i < nv; ++i) {
        const double x = points[2 * i], y = points[2 * i + 1];
        if (marks[i] == 0) {
            reserved[k] = 1;
            slots.push_back(k++);
            continue;
        }
        walkVertex(x, y, marks[i], mx, my, [&](double px, double py) {
            ring[2 * k] = px;
            ring[2 * k + 1] = py;
            ++k;
        });
    }

    const auto at = [ringSize](int index) { return ((index % ringSize) + ringSize) % ringSize; };
    for (const int s : slots) {
        // Points a-b give the line coming into the slot and c-d the line leaving it. Their
        // crossing places the vertex, and parallel lines leave it missing through intersectLines.
        const int a = at(s - 2), b = at(s - 1), c = at(s + 1), d = at(s + 2);
        double* point = ring + 2 * s;
        // A neighbour that is itself a slot has no place yet.
        if (reserved[a] || reserved[b] || reserved[c] || reserved[d]) {
            setMissing(point);
            continue;
        }
        intersectLines(ring[2 * a], ring[2 * a + 1], ring[2 * b], ring[2 * b + 1], ring[2 * c], ring[2 * c + 1],
                       ring[2 * d], ring[2 * d + 1], point);
    }
}

}  // namespace Tarsil
