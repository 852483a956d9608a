/*
 * Google Test cases for GeometryTools2D, called through the alias G. Most tests run a table of
 * inputs against exact expected results, with a trace message naming the failing row. They cover
 * enum values, segment and line intersection, distances, tolerant comparisons, angle wrapping,
 * point and polygon containment, polygon and box tests, vertex marks and margin rings. Output
 * buffers are preset to -7 where a test must tell whether a call wrote to them, and DBL_MAX in an
 * expected row marks a point that was not found.
 */
#include "tarsil/GeometryTools2D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Tarsil;
using G = GeometryTools2D;

namespace {
// Edge-case inputs. Results expected to be NaN are checked with isnan, because NaN never equals
// itself.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Points on the heap at their exact size, so that the sanitizers see any read past them.
std::vector<double> pts(std::initializer_list<double> v)
{
    return std::vector<double>(v);
}

struct Point {
    double x, y;
};
}  // namespace

TEST(GeometryTools2D, Constants)
{
    // Pins EPSILON and the numeric values of the enums, so renumbering them or changing the
    // tolerance fails here.
    EXPECT_EQ(G::EPSILON, 1e-6);
    EXPECT_EQ(static_cast<int>(LinesCrossing), 0);
    EXPECT_EQ(static_cast<int>(LinesParallel), 2);
    EXPECT_EQ(static_cast<int>(SegmentsCollinearApart), 0);
    EXPECT_EQ(static_cast<int>(SegmentsCrossOutside), 8);
    EXPECT_EQ(static_cast<int>(SegmentsNoCrossing), 9);
}

TEST(GeometryTools2D, IntersectSegments)
{
    struct Case {
        double s[8];
        TSegmentsIntersection result;
        Point point;
    };
    // M = DBL_MAX is the point expected when there is no single meeting point: an overlap, apart
    // segments, parallel segments or a crossing outside the segments.
    const double M = DBL_MAX;
    const Case cases[] = {
        {{0, 0, 2, 2, 0, 2, 2, 0}, SegmentsCrossAt, {1, 1}},
        {{0, 0, 1, 0, 1, 0, 1, 1}, SegmentsTouchAtEnd, {1, 0}},
        {{0, 0, 1, 0, 1, 0, 2, 0}, SegmentsCollinearEndToEnd, {1, 0}},
        {{0, 0, 2, 0, 1, 0, 3, 0}, SegmentsCollinearOverlap, {M, M}},
        {{0, 0, 2, 0, 0, 0, 1, 0}, SegmentsCollinearOverlapAtEnd, {0, 0}},
        {{0, 0, 1, 0, 2, 0, 3, 0}, SegmentsCollinearApart, {M, M}},
        {{0, 0, 1, 0, 1, 0, 0, 0}, SegmentsIdentical, {0, 0}},
        {{0, 0, 1, 0, 1 + 1e-7, 0, 0, 0}, SegmentsIdentical, {0, 0}},
        {{0, 0, 1, 0, 0, 1, 1, 1}, SegmentsParallel, {M, M}},
        {{0, 0, 1, 0, 2, -1, 2, 1}, SegmentsCrossOutside, {M, M}},
        // Parallel lines, but an endpoint matched: the matched endpoint stays.
        {{0, 0, 1, 0, 1, 1e-7, 2, 1}, SegmentsTouchAtEnd, {1, 0}},
    };
    for (const Case& c : cases) {
        const double* s = c.s;
        // The -7 start proves that each row's expected point was really written.
        double point[2] = {-7, -7};
        SCOPED_TRACE(testing::Message() << s[0] << "," << s[1] << "-" << s[2] << "," << s[3] << " / " << s[4] << ","
                                        << s[5] << "-" << s[6] << "," << s[7]);
        EXPECT_EQ(G::intersectSegments(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], point), c.result);
        EXPECT_EQ(point[0], c.point.x);
        EXPECT_EQ(point[1], c.point.y);
        double a[4] = {s[0], s[1], s[2], s[3]}, b[4] = {s[4], s[5], s[6], s[7]}, p2[2];
        // The array overload must give the same classification; its point is not compared.
        EXPECT_EQ(G::intersectSegments(a, b, p2), c.result);
    }
}

TEST(GeometryTools2D, IntersectSegmentsSimpleAndLines)
{
    double p[2];
    double a[4] = {0, 0, 1, 0}, apart[4] = {2, 0, 3, 0}, above[4] = {0, 1, 1, 1}, across[4] = {0.5, -1, 0.5, 1};
    // The simple form reports SegmentsCrossAt at (0, 0) for a collinear pair even when the
    // segments are apart.
    EXPECT_EQ(G::intersectSegmentsSimple(a, apart, p), SegmentsCrossAt);  // any collinear pair
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(G::intersectSegmentsSimple(a, above, p), SegmentsNoCrossing);
    EXPECT_EQ(p[0], DBL_MAX);
    EXPECT_EQ(G::intersectSegmentsSimple(a, across, p), SegmentsCrossAt);
    EXPECT_EQ(p[0], 0.5);
    EXPECT_EQ(p[1], 0.0);

    // The lines through two collinear segments coincide, so there is no single point and both
    // coordinates are DBL_MAX.
    EXPECT_EQ(G::intersectLines(a, apart, p), LinesCoincident);
    EXPECT_EQ(p[0], DBL_MAX);
    EXPECT_EQ(p[1], DBL_MAX);
    EXPECT_EQ(G::intersectLines(a, above, p), LinesParallel);
    EXPECT_EQ(p[1], DBL_MAX);
    double far[4] = {5, -1, 5, 1};  // the lines cross outside both segments
    // The infinite lines are used, so the crossing at x = 5 counts although it lies beyond segment
    // a.
    EXPECT_EQ(G::intersectLines(a, far, p), LinesCrossing);
    EXPECT_EQ(p[0], 5.0);
    EXPECT_EQ(p[1], 0.0);

    double out[4];
    // For parallel lines, the two parameters come back as -1 and the denominator out[3] as 0.
    G::computeLinesCrossParam(0, 0, 1, 0, 0, 1, 1, 1, out);  // parallel
    EXPECT_EQ(out[0], -1.0);
    EXPECT_EQ(out[1], -1.0);
    EXPECT_EQ(out[3], 0.0);
    // A runs from (0,0) to (2,0) and B from (1,-1) to (1,3); they meet at (1, 0). That is halfway
    // along A (0.5) and 1 of 4 units along B (0.25). out[2] and out[3] are B's numerator and
    // denominator.
    G::computeLinesCrossParam(0, 0, 2, 0, 1, -1, 1, 3, out);
    EXPECT_EQ(out[0], 0.5);
    EXPECT_EQ(out[1], 0.25);
    EXPECT_EQ(out[1], out[2] / out[3]);
}

TEST(GeometryTools2D, DistancesOffsetsAndComparisons)
{
    double seg[4] = {0, 0, 1, 0}, out[4];
    // An offset of 1 moves the segment up to y = 1. The x values are checked with EXPECT_NEAR,
    // which allows rounding near zero.
    G::perpendicularOffset(seg, 1, out);
    EXPECT_NEAR(out[0], 0, 1e-16);
    EXPECT_EQ(out[1], 1.0);
    EXPECT_NEAR(out[2], 1, 1e-16);
    EXPECT_EQ(out[3], 1.0);
    double p[2] = {0, 5}, zero[4] = {1, 1, 1, 1};
    EXPECT_EQ(G::getDistancePointToLine(p, seg), 5.0);
    // A segment of zero length has no direction, so the distance to it is NaN.
    EXPECT_TRUE(std::isnan(G::getDistancePointToLine(p, zero)));
    double q[2] = {3, 9};
    // (0,5) to (3,9) is a 3-4-5 triangle, so the distance is 5. The segment (1,1)-(4,5) is the
    // same length.
    EXPECT_EQ(G::getSegmentDistance(p, q), 5.0);
    double s2[4] = {1, 1, 4, 5};
    EXPECT_EQ(G::getSegmentDistance(s2), 5.0);

    double a[2] = {1, 2}, b[3] = {1, 2, 3};
    // Arrays of different lengths are unequal, and two empty arrays are equal.
    EXPECT_FALSE(G::equals(a, 2, b, 3));
    EXPECT_TRUE(G::equals(a, 0, b, 0));
    b[1] = 2 + 5e-7;
    // A difference of 5e-7 is within EPSILON, 1e-6.
    EXPECT_TRUE(G::equals(a, 2, b, 2));
    // Being over by 5e-7 still counts as less or equal; being over by 1e-5 does not.
    EXPECT_TRUE(G::lessOrEquals(1.0000005, 1.0));
    EXPECT_FALSE(G::lessOrEquals(1.00001, 1.0));
    EXPECT_TRUE(G::lessOrEquals(0.5, 1.0));
    // This overload takes its tolerance as an argument: |1 - 1.3| = 0.3 passes 0.5 but not 0.2.
    EXPECT_TRUE(G::equals(1.0, 1.3, 0.5));
    EXPECT_FALSE(G::equals(1.0, 1.3, 0.2));

    double src[3] = {1, 2, 3}, dst[2] = {-1, -1};
    // A count of 0 writes nothing. Start 1 with count 2 copies src[1] and src[2].
    G::extractValues(src, 1, 0, dst);
    EXPECT_EQ(dst[0], -1.0);
    G::extractValues(src, 1, 2, dst);
    EXPECT_EQ(dst[0], 2.0);
    EXPECT_EQ(dst[1], 3.0);
}

TEST(GeometryTools2D, SetInRange)
{
    struct Case {
        double a, b, v, expected;
    };
    const double nearFar = 360.0 * 1099511627776.0 + 10;  // 2^40 widths away: exact in double
    // Both bounds come back unchanged (0 and 360), and reversed bounds give the same range. 725 is
    // two widths above 5. Infinities and NaN give NaN.
    const Case cases[] = {
        {0, 360, 370, 10},
        {0, 360, -10, 350},
        {360, 0, 720, 360},
        {-180, 180, 190, -170},
        {0, 360, 0, 0},
        {0, 360, 360, 360},
        {0, 360, 725, 5},
        // Beyond the plain loop: equal bounds, infinities, values far outside.
        {5, 5, 7, 5},
        {5, 5, -7, 5},
        {5, 5, 5, 5},
        {0, 360, nearFar, 10},
        {0, 360, -nearFar, 350},
        {0, 360, 1e300, std::fmod(1e300, 360.0)},
        {0, 360, kInf, kNaN},
        {360, 0, -kInf, kNaN},
        {0, 360, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.v);
        const double r = G::SetInRange(c.a, c.b, c.v);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(r)) << r;
        else
            EXPECT_EQ(r, c.expected);
    }
}

TEST(GeometryTools2D, PointInPolygon)
{
    auto square = pts({0, 0, 1, 0, 1, 1, 0, 1});
    double* sq = square.data();
    EXPECT_TRUE(G::PointInPolygon(sq, 4, 0.5, 0.5));
    EXPECT_FALSE(G::PointInPolygon(sq, 4, 1.5, 0.5));
    // With zero vertices, no point is inside.
    EXPECT_FALSE(G::PointInPolygon(sq, 0, 0.5, 0.5));
    double pt[2] = {0.25, 0.75};
    EXPECT_TRUE(G::PointInPolygon(sq, 4, pt));
    // These rows expect containment to decide the result whatever the tolerances: 0.0001 outside
    // is not close even with tolerance 10.
    EXPECT_FALSE(G::PointCloseToPolygon(sq, 4, 1.0001, 0.5, 10, 10));
    EXPECT_TRUE(G::PointCloseToPolygon(sq, 4, 0.9, 0.5, 0, 0));

    // Only the first nDoubles / 2 whole points count.
    auto twoOut = pts({5, 5, 6, 6, 0.5, 0.5});
    // Four doubles are the two outside points only; six doubles add (0.5, 0.5), which is inside.
    EXPECT_FALSE(G::PointsInPolygon(twoOut.data(), 4, sq, 4));
    EXPECT_TRUE(G::PointsInPolygon(twoOut.data(), 6, sq, 4));
    auto odd = pts({5, 5, 6, 6, 0.5});  // a trailing x without its y
    EXPECT_FALSE(G::PointsInPolygon(odd.data(), 5, sq, 4));
}

TEST(GeometryTools2D, SegmentsCrossing)
{
    struct Case {
        double s[8];
        bool result;
        Point written;  // (-7, -7) when untouched
    };
    const Case cases[] = {
        {{0, 0, 2, 0, 1, -1, 1, 1}, true, {1, 0}},
        {{0, 0, 2, 0, 1, 1, 1, 2}, false, {1, 0}},  // uA 0.5, uB -1
        {{0, 0, 2, 0, 3, -1, 3, 1}, false, {-7, -7}},  // uA 1.5
        {{0, 0, 2, 0, 0, 1, 2, 1}, false, {-7, -7}},   // parallel
        {{0, 0, 2, 0, 2, 0, 2, 1}, true, {2, 0}},      // at an end, no tolerance needed
    };
    for (const Case& c : cases) {
        const double* s = c.s;
        // x and y start at -7, so a row can show whether they were written.
        double x = -7, y = -7;
        EXPECT_EQ(G::SegmentsCrossing(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], x, y), c.result)
            << s[4] << "," << s[5] << "-" << s[6] << "," << s[7];
        EXPECT_EQ(x, c.written.x);
        EXPECT_EQ(y, c.written.y);
    }
}

TEST(GeometryTools2D, PolygonsCrossing)
{
    auto a = pts({0, 0, 2, 0, 2, 2, 0, 2});
    auto b = pts({1, 1, 3, 1, 3, 3, 1, 3});
    auto far = pts({10, 10, 11, 10, 11, 11});
    double x = 0, y = 0;
    // The overlapping squares cross at (2,1) or (1,2). Either is accepted, because the edge pair
    // found first is not pinned.
    EXPECT_TRUE(G::PolygonsCrossing(a.data(), 8, b.data(), 8, x, y));
    EXPECT_TRUE((x == 2 && y == 1) || (x == 1 && y == 2)) << x << " " << y;
    EXPECT_FALSE(G::PolygonsCrossing(a.data(), 8, far.data(), 6, x, y));
    // A count of 0 doubles means no edges, so nothing crosses.
    EXPECT_FALSE(G::PolygonsCrossing(a.data(), 0, b.data(), 8, x, y));
    // Odd counts: the trailing double is not a vertex and nothing past the array is read.
    auto oddA = pts({0, 0, 2, 0, 2, 2, 0});
    auto one = pts({1});
    // Seven doubles give the triangle (0,0) (2,0) (2,2), which still crosses b. A single double
    // gives no vertex at all.
    EXPECT_TRUE(G::PolygonsCrossing(oddA.data(), 7, b.data(), 8, x, y));
    EXPECT_FALSE(G::PolygonsCrossing(one.data(), 1, b.data(), 8, x, y));
    EXPECT_FALSE(G::PolygonsCrossing(a.data(), 8, one.data(), 1, x, y));
}

TEST(GeometryTools2D, PolygonAgainstBox)
{
    // Box (left, top, right, bottom) = (0, 2, 2, 0); n counts vertices in every test.
    struct Case {
        const char* what;
        std::vector<double> poly;
        bool result;
    };
    const Case cases[] = {
        {"vertex inside", {1, 1, 5, 5, 5, 6}, true},
        {"vertex on the edge", {2, 1, 5, 5, 5, 6}, true},
        {"box inside polygon", {-5, -5, 5, -5, 5, 5, -5, 5}, true},
        {"edge across the box only", {-1, 1, 3, 1.5, 3, 0.5}, true},
        {"apart", {5, 5, 6, 5, 6, 6}, false},
        {"no vertices", {}, false},
    };
    for (const Case& c : cases) {
        std::vector<double> poly = c.poly;
        const int n = static_cast<int>(poly.size() / 2);
        // n is the vertex count, and the box follows in the order left, top, right, bottom.
        EXPECT_EQ(G::PolygonIntersectBBox(poly.data(), n, 0, 2, 2, 0), c.result) << c.what;
    }
    EXPECT_FALSE(G::SegmentIntersectBBox(0.5, 0.5, 1.5, 1.5, 0, 2, 2, 0));  // wholly inside
    // Only a segment that passes through the box boundary counts: from inside to outside is true,
    // and wholly outside is false.
    EXPECT_TRUE(G::SegmentIntersectBBox(0.5, 0.5, 3, 3, 0, 2, 2, 0));
    EXPECT_FALSE(G::SegmentIntersectBBox(3, 3, 4, 4, 0, 2, 2, 0));
    EXPECT_FALSE(G::BBoxIntersectBBox(0, 1, 1, 0, 1, 1, 2, 0));  // sharing an edge
    EXPECT_TRUE(G::BBoxIntersectBBox(0, 1, 1, 0, 0.5, 2, 2, 0.5));
    // The second box spans y 2 to 3, above the first box's 0 to 1, so they are apart.
    EXPECT_FALSE(G::BBoxIntersectBBox(0, 1, 1, 0, 0.5, 3, 2, 2));
}

TEST(GeometryTools2D, GetPointsState)
{
    struct Case {
        std::vector<double> points;
        std::vector<int> before, after;
    };
    const double M = DBL_MAX;
    // The marks are added to the existing values instead of replacing them. Starting from 16, 0,
    // 1, 32, the first square ends at 28, 2, 1, 32, which is the fresh marks plus the old ones.
    const Case cases[] = {
        {{0, 0, 2, 0, 2, 2, 0, 2}, {0, 0, 0, 0}, {12, 2, 1, 0}},
        {{0, 0, 2, 0, 2, 2, 0, 2}, {16, 0, 1, 32}, {28, 2, 1, 32}},  // not cleared first
        {{1, 1, 1, 1}, {0, 0}, {15, 0}},                             // ties keep the first
        // Extremes no vertex reaches mark nothing.
        {{kNaN, kNaN, kNaN, kNaN}, {0, 0}, {0, 0}},
        {{-M, -M, -M, -M}, {0, 0}, {12, 0}},
        {{kNaN, 3, 4, kNaN}, {0, 0}, {5, 10}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> p = c.points;
        std::vector<int> marks = c.before;
        // The count passed is marks.size(), one int per vertex, so the points hold twice as many
        // doubles.
        G::GetPointsState(p.data(), marks.data(), static_cast<int>(marks.size()));
        EXPECT_EQ(marks, c.after);
    }
}

TEST(GeometryTools2D, AddMargins)
{
    const double M = DBL_MAX;
    struct Case {
        const char* what;
        std::vector<double> points;
        double margin;
        std::vector<Point> ring;
    };
    // Each row lists the expected ring in order. For the diamond with margin 0.5, vertex (0,-1)
    // gives (-0.5,-1.5) and (0.5,-1.5). A DBL_MAX pair marks a slot the walk leaves unfilled.
    const Case cases[] = {
        {"diamond",
         {0, -1, 1, 0, 0, 1, -1, 0},
         0.5,
         {{-0.5, -1.5}, {0.5, -1.5}, {1.5, -0.5}, {1.5, 0.5}, {0.5, 1.5}, {-0.5, 1.5}, {-1.5, 0.5}, {-1.5, -0.5}}},
        {"square, its slot between parallel lines",
         {0, 0, 2, 0, 2, 2, 0, 2},
         0.5,
         {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {2.5, -0.5}, {2.5, 0.5}, {2.5, 2.5}, {1.5, 2.5}, {M, M}}},
        {"margin 0 is 0.01",
         {0, -1, 1, 0, 0, 1, -1, 0},
         0,
         {{-0.01, -1.01}, {0.01, -1.01}, {1.01, -0.01}, {1.01, 0.01}, {0.01, 1.01}, {-0.01, 1.01}, {-1.01, 0.01},
          {-1.01, -0.01}}},
        // Other counts: the ring holds the points the walk gives, no more, no fewer.
        {"one point", {2, 3}, 0.5, {{1.5, 2.5}, {2.5, 2.5}, {2.5, 3.5}, {1.5, 3.5}}},
        {"two points", {0, 0, 1, 1}, 0.5, {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}},
        {"six points, two slots",
         {0, -2, 2, -1.5, 3, 0, 0, 3, -3, 0.5, -2, -1},
         0.5,
         {{-0.5, -2.5},
          {0.5, -2.5},
          {3.5, -2.5},
          {3.5, -0.5},
          {3.5, 0.5},
          {0.5, 3.5},
          {-0.5, 3.5},
          {-3.5, 1},
          {-3.5, 0},
          {-3.5, -2.5}}},
        {"neighbouring slots are missing",
         {0, -2, 2, -1.5, 2.5, -1, 3, 0, 0, 3, -3, 0.5, -2, -1},
         0.5,
         {{-0.5, -2.5},
          {0.5, -2.5},
          {M, M},
          {M, M},
          {3.5, -0.5},
          {3.5, 0.5},
          {0.5, 3.5},
          {-0.5, 3.5},
          {-3.5, 1},
          {-3.5, 0},
          {-3.5, -2.5}}},
        {"no extreme found", {kNaN, kNaN, kNaN, kNaN}, 0.5, {{M, M}, {M, M}}},
        {"no points", {}, 0.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> p = c.points;
        // out starts null with count 0, so AddMargins allocates the ring. It is freed through
        // unique_ptr<double[]>, which uses delete[].
        double* out = nullptr;
        int count = 0;
        // The vertex count is p.size() / 2, and the same margin is passed for x and y.
        G::AddMargins(p.data(), static_cast<int>(p.size() / 2), c.margin, c.margin, &out, count);
        std::unique_ptr<double[]> owned(out);
        // ASSERT stops the row before the loop can read past a ring of the wrong size.
        ASSERT_EQ(count, static_cast<int>(c.ring.size()));
        for (int k = 0; k < count; ++k) {
            EXPECT_NEAR(out[2 * k], c.ring[k].x, 1e-12) << "point " << k;
            EXPECT_NEAR(out[2 * k + 1], c.ring[k].y, 1e-12) << "point " << k;
        }
    }
}

TEST(GeometryTools2D, AddMarginsBuffer)
{
    auto diamond = pts({0, -1, 1, 0, 0, 1, -1, 0});
    double* out = new double[2];
    int count = 1;  // differs: the old buffer is freed and a new one made
    G::AddMargins(diamond.data(), 4, 0.5, 0.5, &out, count);
    ASSERT_EQ(count, 8);
    double* const first = out;
    G::AddMargins(diamond.data(), 4, 1, 1, &out, count);  // same count: reused
    EXPECT_EQ(out, first);
    // With a margin of 1, vertex (0,-1) becomes (-1, -2).
    EXPECT_EQ(out[0], -1.0);
    EXPECT_EQ(out[1], -2.0);
    // A NaN x margin spoils only x; y still takes 0.5, so -1 becomes -1.5.
    G::AddMargins(diamond.data(), 4, kNaN, 0.5, &out, count);
    EXPECT_TRUE(std::isnan(out[0]));
    EXPECT_EQ(out[1], -1.5);
    delete[] out;
}
