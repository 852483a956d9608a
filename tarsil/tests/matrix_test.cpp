/*
 * Tests Matrix3, a 3×3 double matrix indexed as m[row][col], and Box, an axis-aligned box held as
 * min and max corners. The helpers build the matrix 1 to 9 row by row and compare a matrix with a
 * nine-value list read in row order, so each expected list below is the matrix written out row
 * after row.
 */
#include "tarsil/Matrix3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tarsil;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kPi = 3.141592653589793;

Matrix3 oneToNine()
{
    return Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
}

// Element (r, c) is checked against e[3 * r + c]; for example, e[5] is row 1, column 2.
void expectElements(Matrix3& m, const double (&e)[9])
{
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_EQ(m[r][c], e[3 * r + c]) << "(" << r << ", " << c << ")";
}
}  // namespace

TEST(Matrix3, StorageRowsAndColumns)
{
    Matrix3 m = oneToNine();
    EXPECT_EQ(m[1][0], 4.0);
    EXPECT_EQ(m[1][2], 6.0);
    // GetColumn(2) takes the last element of each row: 3, 6 and 9.
    EXPECT_EQ(m.GetColumn(2), Vector3<double>(3, 6, 9));
    m.SetColumn(0, Vector3<double>(-1, -2, -3));
    expectElements(m, {-1, 2, 3, -2, 5, 6, -3, 8, 9});
    const double a[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // The array constructor takes a[r] as row r, so it matches the nine-argument one.
    EXPECT_EQ(Matrix3(a), oneToNine());
    // Writable through a const matrix, as the row pointer is.
    const Matrix3 c = oneToNine();
    c[2][2] = 0;
    EXPECT_EQ(c[2][2], 0.0);
    Matrix3 copy;
    copy = c;
    EXPECT_EQ(copy, c);
}

TEST(Matrix3, Arithmetic)
{
    Matrix3 a = oneToNine();
    Matrix3 b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    Matrix3 sum = a + b;
    expectElements(sum, {10, 10, 10, 10, 10, 10, 10, 10, 10});
    Matrix3 diff = a - b;
    expectElements(diff, {-8, -6, -4, -2, 0, 2, 4, 6, 8});
    Matrix3 prod = a * b;
    // Each element is a row times a column: element (0, 0) is 1·9 + 2·6 + 3·3 = 30.
    expectElements(prod, {30, 24, 18, 84, 69, 54, 138, 114, 90});
    // Each row dotted with (1, 0, -1) gives its first element minus its last, which is -2 for
    // every row.
    EXPECT_EQ(a * Vector3<double>(1, 0, -1), Vector3<double>(-2, -2, -2));
    Matrix3 neg = -a;
    expectElements(neg, {-1, -2, -3, -4, -5, -6, -7, -8, -9});
    Matrix3 scaled = a * 0.5;
    expectElements(scaled, {0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5});
    EXPECT_EQ(Matrix3(Matrix3::IDENTITY) * a, a);
    EXPECT_EQ(Matrix3(Matrix3::ZERO) * a, Matrix3::ZERO);
}

TEST(Matrix3, Comparison)
{
    Matrix3 n = oneToNine();
    n[1][1] = kNaN;
    // A NaN element makes a matrix unequal to itself, and != gives the exact opposite of ==.
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
    EXPECT_TRUE(oneToNine() == oneToNine());
    Matrix3 other = oneToNine();
    other[2][2] = 10;
    EXPECT_TRUE(other != oneToNine());
}

TEST(Matrix3, Rotation)
{
    Matrix3 r;
    r.CreateRotationMatrix(0.0, 0.0, 0.0);
    EXPECT_EQ(r, Matrix3::IDENTITY);

    struct Case {
        double a, b, c;
        Vector3<double> in, out;
    };
    // In the combined case, (0, 0, 1) turns about x to (0, -1, 0) and then about z to (1, 0, 0).
    // This shows the x rotation is applied before the z one.
    const Case cases[] = {
        {kPi / 2, 0, 0, {1, 0, 0}, {0, 1, 0}},   // about z
        {0, kPi / 2, 0, {0, 0, 1}, {1, 0, 0}},   // about y
        {0, 0, kPi / 2, {0, 1, 0}, {0, 0, 1}},   // about x
        {kPi / 2, 0, kPi / 2, {0, 0, 1}, {1, 0, 0}},  // x first, then z
    };
    for (const Case& k : cases) {
        r.CreateRotationMatrix(k.a, k.b, k.c);
        const Vector3<double> p = r * k.in;
        // The tolerance allows for cos(pi / 2) in double being a tiny nonzero value, not 0.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], k.out[i], 1e-15) << k.a << " " << k.b << " " << k.c << " axis " << i;
    }
    r.CreateRotationMatrix(kPi / 2, 0, 0);
    EXPECT_EQ(r[0][0], std::cos(kPi / 2));  // not rounded to 0

    // The angles may live in the matrix being overwritten.
    Matrix3 self = Matrix3::ZERO;
    self[0][0] = kPi / 2;
    // Passing references to the matrix's own elements must give the same result as passing plain
    // values, so all three angles have to be read before any element is written.
    self.CreateRotationMatrix(self[0][0], self[0][1], self[0][2]);
    r.CreateRotationMatrix(kPi / 2, 0, 0);
    EXPECT_EQ(self, r);
}

TEST(Box, CornersAndEmptiness)
{
    // Each component is sorted on its own: min gets (1, 2, 3) and max gets (4, 5, 6) from the two
    // mixed points.
    Box b(Vector3<double>(1, 5, 3), Vector3<double>(4, 2, 6));
    EXPECT_EQ(b.min, Vector3<double>(1, 2, 3));
    EXPECT_EQ(b.max, Vector3<double>(4, 5, 6));
    EXPECT_FALSE(b.isEmpty());
    EXPECT_TRUE(Box().isEmpty());
    EXPECT_TRUE(Box(Vector3<double>(2, 2, 2), Vector3<double>(2, 2, 2)).isEmpty());
    b.setEmpty();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.max, Vector3<double>(0, 0, 0));
    // A NaN component: both corners take the second point's.
    Box n(Vector3<double>(kNaN, 0, 0), Vector3<double>(3, 1, 1));
    EXPECT_EQ(n.min.x, 3.0);
    EXPECT_EQ(n.max.x, 3.0);
    Box m(Vector3<double>(3, 0, 0), Vector3<double>(kNaN, 1, 1));
    // With the NaN in the second point instead, both corners get NaN.
    EXPECT_TRUE(std::isnan(m.min.x) && std::isnan(m.max.x));
}

TEST(Box, IsContained)
{
    Box b(Vector3<double>(0, 0, 0), Vector3<double>(1, 2, 3));
    struct Case {
        Vector3<double> p;
        bool inside;
    };
    // Bounds are inclusive, so corners and points on a face are inside; a NaN in any component is
    // outside.
    const Case cases[] = {
        {{0.5, 1, 1.5}, true}, {{1, 2, 3}, true},   {{0, 0, 0}, true}, {{1, 1, 0}, true},
        {{1.5, 1, 1}, false},  {{0.5, -1, 1}, false}, {{0.5, 1, 3.5}, false}, {{kNaN, 1, 1}, false},
        {{0.5, 1, kNaN}, false},
    };
    for (Case c : cases)
        EXPECT_EQ(b.IsContained(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(Box, Extends)
{
    // An empty box becomes the other one, losing its single point.
    Box point(Vector3<double>(5, 5, 5), Vector3<double>(5, 5, 5));
    Box o(Vector3<double>(1, 1, 1), Vector3<double>(2, 3, 4));
    point.Extends(o);
    EXPECT_EQ(point.min, o.min);
    EXPECT_EQ(point.max, o.max);

    // An empty other box still counts with its corners.
    Box b(Vector3<double>(1, 1, 1), Vector3<double>(2, 2, 2));
    Box zero;
    // The empty zero box still pulls the minimum down to its corner (0, 0, 0).
    b.Extends(zero);
    EXPECT_EQ(b.min, Vector3<double>(0, 0, 0));
    EXPECT_EQ(b.max, Vector3<double>(2, 2, 2));

    Box c(Vector3<double>(0, 0, 0), Vector3<double>(1, 1, 1));
    Box d(Vector3<double>(-1, 0.5, 0.5), Vector3<double>(0.5, 0.5, 7));
    c.Extends(d);
    // Growth is per component: x reaches -1 from d, z reaches 7, and the other limits stay.
    EXPECT_EQ(c.min, Vector3<double>(-1, 0, 0));
    EXPECT_EQ(c.max, Vector3<double>(1, 1, 7));
}
