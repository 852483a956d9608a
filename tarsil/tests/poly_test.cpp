/*
 * Tests BoundingBox2D and Poly2D. An empty BoundingBox2D holds inverted limits: minima at DBL_MAX,
 * maxima at -DBL_MAX. A Poly2D owns a flat array of x, y pairs plus a bounding box that only
 * UpdateBBox recomputes. The polygon helper fills the points and then refreshes the box, because
 * Intersect relies on the box as stored.
 */
#include "tarsil/Poly2D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <type_traits>

using namespace Tarsil;

namespace {
const double kPi = 3.141592653589793;

// The arguments are the x range and then the y range, while Init and Update each take one (x, y)
// point.
BoundingBox2D box(double xMin, double xMax, double yMin, double yMax)
{
    BoundingBox2D b;
    b.Init(xMin, yMin);
    b.Update(xMax, yMax);
    return b;
}

void expectBox(const BoundingBox2D& b, double xMin, double xMax, double yMin, double yMax)
{
    EXPECT_EQ(b.xMin, xMin);
    EXPECT_EQ(b.xMax, xMax);
    EXPECT_EQ(b.yMin, yMin);
    EXPECT_EQ(b.yMax, yMax);
}

// Values are read as x0, y0, x1, y1 and so on, so the list holds twice as many values as points.
Poly2D polygon(std::initializer_list<double> xy)
{
    Poly2D p;
    p.Alloc(static_cast<int>(xy.size() / 2));
    int k = 0;
    for (double v : xy)
        p.GetPoints()[k++] = v;
    p.UpdateBBox();
    return p;
}
}  // namespace

// This is checked at compile time, so a class without a virtual destructor fails the build instead
// of a test.
static_assert(std::has_virtual_destructor_v<BoundingBox2D> && std::has_virtual_destructor_v<Poly2D>);

TEST(BoundingBox2D, EmptyBox)
{
    BoundingBox2D e;
    expectBox(e, DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX);
    const BoundingBox2D boxes[] = {box(0, 1, 0, 1), box(-1e300, 1e300, -1e300, 1e300), BoundingBox2D()};
    for (const BoundingBox2D& o : boxes) {
        // An empty box neither intersects nor is close to any box: not a huge one, not another
        // empty one, and not with a tolerance of 1e6.
        EXPECT_FALSE(e.Intersect(o));
        EXPECT_FALSE(o.Intersect(e));
        EXPECT_FALSE(e.CloseTo(o, 1e6, 1e6));
    }
    BoundingBox2D b = box(0, 1, 0, 1);
    b.Reset();
    expectBox(b, DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX);
}

TEST(BoundingBox2D, UpdateFromPoints)
{
    BoundingBox2D b;
    double one[2] = {3, 4};
    b.Update(one, 1);  // extends the empty box with the else-if rule: only the maxima move
    expectBox(b, DBL_MAX, 3, DBL_MAX, 4);

    BoundingBox2D c = box(-10, 10, -10, 10);
    double three[6] = {1, 5, 2, 3, 0, 4};
    // With several points, the box is rebuilt from those points alone. (1, 5), (2, 3) and (0, 4)
    // give x from 0 to 2 and y from 3 to 5, and the old -10 to 10 limits are dropped.
    c.Update(three, 3);  // replaces
    expectBox(c, 0, 2, 3, 5);
    // A single point extends the box instead: x max goes from 2 to 3.
    c.Update(one, 1);  // extends
    expectBox(c, 0, 3, 3, 5);
    // A count of zero leaves the box unchanged.
    c.Update(three, 0);
    expectBox(c, 0, 3, 3, 5);

    BoundingBox2D d;
    d.Update(2.0, 7.0);  // independent tests: one point gives both limits
    expectBox(d, 2, 2, 7, 7);

    BoundingBox2D e = box(0, 1, 0, 1);
    e.Update(BoundingBox2D());
    expectBox(e, -DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX);
    BoundingBox2D f = box(0, 1, 0, 1);
    // Merging takes the extremes on each axis: x from min(0, -1) to max(1, 0.5), and y from 0 to
    // 3.
    f.Update(box(-1, 0.5, 0.5, 3));
    expectBox(f, -1, 1, 0, 3);
}

TEST(BoundingBox2D, IntersectAndCloseTo)
{
    const BoundingBox2D a = box(0, 1, 0, 1);
    struct Case {
        BoundingBox2D o;
        bool intersect;
        double dx;
        bool close;
    };
    // A gap of 0.5 is close with tolerance 0.5 but not with 0.4, so a gap equal to the tolerance
    // counts as close. Boxes that only touch do not intersect, but they are close with zero
    // tolerance.
    const Case cases[] = {
        {box(1.5, 2, 0.5, 2), false, 0.5, true},
        {box(1.5, 2, 0.5, 2), false, 0.4, false},
        {box(-2, -0.5, 0, 1), false, 0.5, true},
        {box(1, 2, 0, 1), false, 0, true},  // touching only
        {box(0.5, 2, 0.5, 2), true, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.Intersect(c.o), c.intersect) << c.o.xMin;
        EXPECT_EQ(a.CloseTo(c.o, c.dx, 0), c.close) << c.o.xMin << " dx " << c.dx;
    }
    BoundingBox2D copy(a);
    expectBox(copy, 0, 1, 0, 1);
    BoundingBox2D assigned;
    assigned = a;
    expectBox(assigned, 0, 1, 0, 1);
}

TEST(Poly2D, AllocAndAdopt)
{
    Poly2D p;
    EXPECT_EQ(p.GetPoints(), nullptr);
    EXPECT_EQ(p.GetNbPoints(), 0);
    p.Alloc(3);
    double* first = p.GetPoints();
    ASSERT_NE(first, nullptr);
    // Allocating the same count again keeps the same buffer.
    p.Alloc(3);
    EXPECT_EQ(p.GetPoints(), first);
    // Each point takes two doubles, so index 5 is the y of point 2. GetPointX(2) and GetPoint(2)
    // both point at index 4.
    p.GetPoints()[5] = 9;
    EXPECT_EQ(*p.GetPointY(2), 9.0);
    EXPECT_EQ(p.GetPointX(2), p.GetPoint(2));
    // A negative count leaves no buffer, but the count is stored as -1.
    p.Alloc(-1);
    EXPECT_EQ(p.GetPoints(), nullptr);
    EXPECT_EQ(p.GetNbPoints(), -1);

    Poly2D q;
    double* mine = new double[4]{1, 2, 3, 4};
    q.SetPoints(mine, 2);  // adopted: q frees it
    EXPECT_EQ(q.GetPoints(), mine);
    const Poly2D& cq = q;
    EXPECT_EQ(*cq.GetPointY(1), 4.0);
    EXPECT_EQ(cq.GetPoints(), mine);
}

TEST(Poly2D, CopiesOwnTheirPoints)
{
    Poly2D a = polygon({0, 0, 2, 0, 2, 2, 0, 2});
    {
        Poly2D b(a);
        // The copy has its own buffer rather than sharing a's pointer.
        EXPECT_NE(b.GetPoints(), a.GetPoints());
        EXPECT_EQ(b.GetNbPoints(), 4);
        EXPECT_EQ(*b.GetPointX(1), 2.0);
        b.GetPoints()[0] = 100;
        // Writing the points does not change the copied box; only UpdateBBox would.
        EXPECT_EQ(b.GetBoundingBox().xMax, 2.0);
    }  // b's points freed, a's untouched
    EXPECT_EQ(a.GetPoints()[0], 0.0);

    Poly2D c = polygon({5, 5, 6, 6});
    c = a;  // c's old points are freed
    EXPECT_NE(c.GetPoints(), a.GetPoints());
    EXPECT_EQ(c.ComputeConvexOrthoArea(), 4.0);
    // Self-assignment keeps the points and the count.
    c = c;
    EXPECT_EQ(c.GetNbPoints(), 4);
    Poly2D empty;
    c = empty;
    EXPECT_EQ(c.GetPoints(), nullptr);
    EXPECT_EQ(c.GetNbPoints(), 0);
}

TEST(Poly2D, Areas)
{
    struct Case {
        const char* what;
        Poly2D poly;
        double ortho;
    };
    // The triangle has base 4 at y = 1 and its apex at y = 4, so its area is 4 × 3 / 2 = 6. The
    // square gives 4 whatever vertex it starts from, and fewer than three points give 0.
    const Case cases[] = {
        {"square", polygon({0, 0, 2, 0, 2, 2, 0, 2}), 4},
        {"square from another start", polygon({2, 2, 0, 2, 0, 0, 2, 0}), 4},
        {"triangle", polygon({0, 1, 4, 1, 2, 4}), 6},
        {"one point", polygon({3, 3}), 0},
        {"no points", Poly2D(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.poly.ComputeConvexOrthoArea(), c.ortho) << c.what;

    const Poly2D half = polygon({0, 1, kPi / 2, 1, kPi, 1});
    // Read as angle then radius, the points are (1, 0), (0, 1) and (-1, 0) in the plane, which
    // form a triangle of area 1.
    EXPECT_NEAR(half.ComputeConvexPolarArea(), 1.0, 1e-15);
    const Poly2D one = polygon({0.3, 2});
    EXPECT_EQ(one.ComputeConvexPolarArea(), 0.0);
}

TEST(Poly2D, Intersect)
{
    struct Case {
        const char* what;
        Poly2D a, b;
        bool result;
    };
    // In the third case the rectangles form a cross: no vertex of either lies inside the other,
    // yet their edges cross. In the last case the first triangle lies on x + y ≤ 4 and the second
    // on x + y ≥ 7, though their boxes overlap.
    const Case cases[] = {
        {"a vertex of the second inside the first", polygon({0, 0, 4, 0, 4, 4, 0, 4}), polygon({3, 3, 6, 3, 6, 6}),
         true},
        {"one inside the other", polygon({0, 0, 10, 0, 10, 10, 0, 10}), polygon({4, 4, 5, 4, 5, 5}), true},
        {"edges cross only", polygon({0, 1, 3, 1, 3, 2, 0, 2}), polygon({1, 0, 2, 0, 2, 3, 1, 3}), true},
        {"boxes touching along an edge", polygon({0, 0, 1, 0, 1, 1, 0, 1}), polygon({1, 0, 2, 0, 2, 1, 1, 1}), false},
        {"boxes overlap, polygons do not", polygon({0, 0, 4, 0, 0, 4}), polygon({4, 4, 4, 3, 3, 4}), false},
    };
    for (const Case& c : cases) {
        Poly2D a = c.a, b = c.b;
        EXPECT_EQ(a.Intersect(b), c.result) << c.what;
        // Each case is checked both ways, so the result must not depend on which polygon makes the
        // call.
        EXPECT_EQ(b.Intersect(a), c.result) << c.what << " (swapped)";
        EXPECT_FALSE(a.CloseTo(b, 100, 100));
    }
    // The boxes are used as they stand.
    Poly2D a = polygon({0, 0, 4, 0, 4, 4, 0, 4});
    Poly2D stale;
    stale.Alloc(3);
    const double moved[6] = {1, 1, 2, 1, 2, 2};
    for (int k = 0; k < 6; ++k)
        stale.GetPoints()[k] = moved[k];
    // stale's box has not been updated since its points were written, so Intersect says false even
    // though the points lie inside a; after UpdateBBox it says true.
    EXPECT_FALSE(a.Intersect(stale));
    stale.UpdateBBox();
    EXPECT_TRUE(a.Intersect(stale));
}
