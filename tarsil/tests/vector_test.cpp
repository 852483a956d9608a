/*
 * Tests the Tarsil Vector2 and Vector3 templates with GoogleTest: construction, element access,
 * length, normalisation, component-wise and scalar arithmetic, and comparison. The static checks
 * fix the layout to packed components and keep copying trivial. Scalar operands are worked in
 * double and then converted back to the component type. Integer results truncate toward zero; int
 * saturates at its limits and unsigned wraps modulo 2^32. Sums of squares are formed in the
 * component type before they widen to double, so the tests pin exact rounded, wrapped and
 * overflowed values.
 */
#include "tarsil/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace Tarsil;

// The size equals the components' own, with standard layout, which the ptr() and indexing tests
// below rely on.
static_assert(sizeof(Vector2<int>) == 2 * sizeof(int) && std::is_standard_layout_v<Vector2<int>>);
static_assert(sizeof(Vector3<double>) == 3 * sizeof(double) && std::is_standard_layout_v<Vector3<double>>);
// The copy assignment is written out so that the library exports it; copying
// and destruction stay trivial, so the types still pass by value in registers.
static_assert(std::is_trivially_copy_constructible_v<Vector3<float>> && std::is_trivially_destructible_v<Vector3<float>>);
static_assert(std::is_trivially_copy_constructible_v<Vector2<int>> && std::is_trivially_destructible_v<Vector2<int>>);

TEST(Vector, Constructors)
{
    // The default constructor zero-fills, and a single scalar fills every component.
    EXPECT_EQ(Vector3<double>(), Vector3<double>(0, 0, 0));
    EXPECT_EQ(Vector3<float>(2.5f), Vector3<float>(2.5f, 2.5f, 2.5f));
    const double p[] = {1, 2, 3};
    EXPECT_EQ(Vector3<double>(p), Vector3<double>(1, 2, 3));
    EXPECT_EQ(Vector3<int>(Vector2<int>(4, 5), 6), Vector3<int>(4, 5, 6));
    Vector3<double> v(1, 2, 3);
    // ptr() points at x, and operator[] gives a writable reference.
    EXPECT_EQ(v.ptr(), &v.x);
    EXPECT_EQ(v[2], 3.0);
    v[1] = 7;
    EXPECT_EQ(v.y, 7.0);
}

TEST(Vector, LengthAndNormalise)
{
    // length() returns double even for int components: sqrt(9 + 16) = 5.
    Vector2<int> i(3, 4);
    EXPECT_EQ(i.length(), 5.0);
    // Components are scaled in double and truncated back, so 0.6 and 0.8 both become 0, while (0,
    // 5) becomes exactly (0, 1).
    i.normalise();
    EXPECT_EQ(i, Vector2<int>(0, 0));
    Vector2<int> axis(0, 5);
    axis.normalise();
    EXPECT_EQ(axis, Vector2<int>(0, 1));
    Vector2<double> d(3, 4);
    d.normalise();
    EXPECT_DOUBLE_EQ(d.x, 0.6);
    EXPECT_DOUBLE_EQ(d.y, 0.8);
    // A zero-length vector is left as it is instead of being divided by zero.
    Vector3<double> zero;
    zero.normalise();
    EXPECT_EQ(zero, Vector3<double>());
}

TEST(Vector, ScalarOperationsGoThroughDouble)
{
    // 3.5 and -3.5 truncate toward zero to 3 and -3.
    EXPECT_EQ(Vector2<int>(7, -7) / 2.0, Vector2<int>(3, -3));
    // 3 * -1.0 is -3, which comes back as 2^32 - 3 = 4294967293.
    EXPECT_EQ(Vector2<unsigned int>(3, 3) * -1.0, Vector2<unsigned int>(4294967293u, 4294967293u));
    const Vector2<double> q = Vector2<double>(49, 98) / 49.0;
    // 49 / 49 would be exactly 1. These results just below 1 and 2 match a multiplication by the
    // rounded reciprocal 1/49.
    EXPECT_EQ(q.x, 0.9999999999999999);
    EXPECT_EQ(q.y, 1.9999999999999998);
    EXPECT_EQ(Vector2<int>(49, 98) / 49.0, Vector2<int>(0, 1));
    const Vector3<double> inf = Vector3<double>(1, 2, 3) / 0.0;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(inf[k], std::numeric_limits<double>::infinity());
    Vector2<unsigned int> u(1, 1);
    u -= 2.5;  // -1.5 wraps to 4294967295
    EXPECT_EQ(u, Vector2<unsigned int>(4294967295u, 4294967295u));
    Vector3<float> f(1, 2, 3);
    f *= 0.5;
    EXPECT_EQ(f, Vector3<float>(0.5f, 1, 1.5f));
    Vector2<int> assign;
    // Assigning a scalar fills every component after truncation, so 2.9 becomes 2.
    assign = 2.9;
    EXPECT_EQ(assign, Vector2<int>(2, 2));
}

TEST(Vector, ComparisonWithNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN component makes == false and != true.
    EXPECT_FALSE(Vector2<float>(1, 2) == Vector2<float>(1, nan));
    EXPECT_TRUE(Vector2<float>(1, 2) != Vector2<float>(1, nan));
}

TEST(Vector, ComponentWiseAndDistances)
{
    EXPECT_EQ(Vector3<int>(1, 2, 3) * Vector3<int>(2, 3, 4), Vector3<int>(2, 6, 12));
    // sqrt(3² + 4² + 0²) = 5.
    EXPECT_EQ(Vector3<int>(1, 2, 3).distance(Vector3<int>(4, 6, 3)), 5.0);
    EXPECT_EQ(Vector3<int>(1, 2, 3).squaredDistance(Vector3<int>(4, 6, 3)), 25.0);
    // Wrapped unsigned differences square to the same value modulo 2^32.
    EXPECT_EQ(Vector3<unsigned int>(1, 2, 3).squaredDistance(Vector3<unsigned int>(4, 6, 3)), 25.0);
    // 4 + 10 + 18 = 32, returned in the component type.
    EXPECT_EQ(Vector3<int>(1, 2, 3).dotProduct(Vector3<int>(4, 5, 6)), 32);
    EXPECT_EQ(-Vector2<int>(1, -2), Vector2<int>(-1, 2));
    Vector3<double> a(1, 1, 1);
    a += Vector3<double>(1, 2, 3);
    a -= Vector3<double>(0, 0, 1);
    EXPECT_EQ(a, Vector3<double>(2, 3, 3));
    // Unary plus returns the vector itself, not a copy.
    EXPECT_EQ(&+a, &a);
}

TEST(Vector, IntegerEdgesDoNotTrap)
{
    // Results left open by the contract; checked here to run clean under UBSan.
    const int big = std::numeric_limits<int>::max();
    EXPECT_EQ(Vector2<int>(big, 0) + Vector2<int>(1, 0), Vector2<int>(std::numeric_limits<int>::min(), 0));
    // The zero divisor gives 0 here without touching the other component's quotient, and INT_MIN /
    // -1 gives INT_MIN.
    EXPECT_EQ(Vector2<int>(5, 5) / Vector2<int>(0, 1), Vector2<int>(0, 5));
    EXPECT_EQ(Vector2<int>(std::numeric_limits<int>::min(), 1) / Vector2<int>(-1, 1),
              Vector2<int>(std::numeric_limits<int>::min(), 1));
    // Plus and minus infinity saturate to the int limits.
    EXPECT_EQ(Vector2<int>(1, -1) / 0.0, Vector2<int>(big, std::numeric_limits<int>::min()));
    EXPECT_EQ(Vector2<int>(0, 0) / 0.0, Vector2<int>(0, 0));  // 0 * inf is NaN
    // (2^31 - 1)² = 2^62 - 2^32 + 1, which is 1 modulo 2^32, so two components give 2.
    EXPECT_EQ(Vector2<int>(big, big).squaredLength(), 2);  // wraps modulo 2^32
}

TEST(Vector, SumsAreFormedInTheComponentType)
{
    // float: the squares overflow in float before the widening to double.
    EXPECT_EQ(Vector2<float>(3e19f, 4e19f).squaredLength(), std::numeric_limits<float>::infinity());
    // 3e19 squared is 9e38, past float's maximum of about 3.4e38, so the sum is already infinite
    // before widening. The double vector below stays finite.
    EXPECT_EQ(Vector2<float>(3e19f, 4e19f).length(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Vector3<float>().distance(Vector3<float>(3e19f, 4e19f, 0)), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Vector2<double>(3e19, 4e19).length(), 5e19);
    // int: 46341^2 wraps to a negative int, whose square root is NaN.
    EXPECT_EQ(Vector2<int>(46341, 0).squaredLength(), -2147479015);
    EXPECT_TRUE(std::isnan(Vector2<int>(46341, 0).length()));
    EXPECT_EQ(Vector3<int>().squaredDistance(Vector3<int>(46341, 0, 0)), -2147479015.0);
    // unsigned: 65536^2 wraps to 0.
    EXPECT_EQ(Vector2<unsigned int>(65536u, 3u).length(), 3.0);
    // 1 * 4294967295 + 2 * 1 = 2^32 + 1, which wraps to 1.
    EXPECT_EQ(Vector2<unsigned int>(1u, 2u).dotProduct(Vector2<unsigned int>(4294967295u, 1u)), 1u);
}

TEST(Vector, IntegerComponentWiseArithmetic)
{
    // Integer division truncates toward zero: -7 / 2 is -3.
    EXPECT_EQ(Vector2<int>(7, -7) / Vector2<int>(2, 2), Vector2<int>(3, -3));
    EXPECT_EQ(Vector2<unsigned int>(7u, 4294967295u) / Vector2<unsigned int>(2u, 2u),
              Vector2<unsigned int>(3u, 2147483647u));
    EXPECT_EQ(Vector2<unsigned int>(1u, 2u) - Vector2<unsigned int>(2u, 2u), Vector2<unsigned int>(4294967295u, 0u));
    EXPECT_EQ(-Vector2<unsigned int>(1u, 0u), Vector2<unsigned int>(4294967295u, 0u));
    Vector3<int> v(1, 2, 3);
    v /= Vector3<int>(1, 2, -2);
    EXPECT_EQ(v, Vector3<int>(1, 1, -1));
    v *= Vector3<int>(5, 5, 5);
    EXPECT_EQ(v, Vector3<int>(5, 5, -5));
}

TEST(Vector, ScalarResultsConvertedPerType)
{
    struct Case {
        double s;
        int asInt;
        unsigned int asUnsigned;
        float asFloat;
    };
    // For 2^32 + 5, int saturates to INT_MAX while unsigned wraps to 5. For -2.9, unsigned
    // truncates to -2 and wraps to 2^32 - 2.
    const Case cases[] = {
        {2.9, 2, 2u, 2.9f},
        {-2.9, -2, 4294967294u, -2.9f},
        {-1.5, -1, 4294967295u, -1.5f},
        {0.1, 0, 0u, 0.1f},  // to the nearest float
        {4294967296.0 + 5, std::numeric_limits<int>::max(), 5u, 4294967296.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        Vector2<int> i;
        i = c.s;
        EXPECT_EQ(i, Vector2<int>(c.asInt));
        Vector3<unsigned int> u;
        u = c.s;
        EXPECT_EQ(u, Vector3<unsigned int>(c.asUnsigned));
        Vector2<float> f;
        f = c.s;
        EXPECT_EQ(f, Vector2<float>(c.asFloat));
        // The same conversion after a scalar operation in double.
        Vector2<int> added(1);
        // 1 + (s - 1) is worked in double before the one conversion, so it lands where assigning s
        // does.
        added += c.s - 1;
        EXPECT_EQ(added.x, c.asInt);
        Vector3<unsigned int> scaled(1u);
        EXPECT_EQ((scaled * c.s).z, c.asUnsigned);
    }
}

TEST(Vector, NormaliseMultipliesByTheReciprocal)
{
    Vector2<double> d(3, 4);
    d.normalise();
    // 1 / 5 is rounded, so 3 times it gives 0.6000000000000001, where 3 / 5 would give 0.6.
    EXPECT_EQ(d.x, 0.6000000000000001);  // 3 * (1 / 5), not 3 / 5
    EXPECT_EQ(d.y, 0.8);
    // A NaN length leaves every component unchanged, the NaN included.
    Vector3<double> n(std::nan(""), 1, 2);  // NaN length: unchanged
    n.normalise();
    EXPECT_TRUE(std::isnan(n.x));
    EXPECT_EQ(n.y, 1.0);
    EXPECT_EQ(n.z, 2.0);
    Vector3<float> f(0, 0, 2);
    f.normalise();
    EXPECT_EQ(f, Vector3<float>(0, 0, 1));
}

TEST(Vector, AccessAndPointerConstruction)
{
    const int p[] = {8, 9};
    const Vector2<int> v(p);
    EXPECT_EQ(v[0], 8);
    EXPECT_EQ(v[1], 9);
    EXPECT_EQ(v.ptr()[1], 9);
    Vector2<float> w(1, 2);
    // ptr() of a non-const vector writes through to x.
    w.ptr()[0] = 5;
    EXPECT_EQ(w.x, 5.0f);
}

namespace {
Vector2<double> two()
{
    // The scalar constructor is not explicit, so 2.0 converts to (2, 2) on return.
    return 2.0;  // the scalar constructor converts
}
double sumOf(const Vector3<double>& v)
{
    return v.x + v.y + v.z;
}
}  // namespace

TEST(Vector, ScalarAndPointerConstructorsConvert)
{
    EXPECT_EQ(two(), Vector2<double>(2, 2));
    // v + 1.0 takes the scalar as a vector of that value.
    EXPECT_EQ(Vector2<double>(1, 5) + 1.0, Vector2<double>(2, 6));
    EXPECT_EQ(Vector3<int>(1, 2, 3) - 1, Vector3<int>(0, 1, 2));
    const double p[] = {1, 2, 4};
    // The array converts implicitly through the pointer constructor.
    EXPECT_EQ(sumOf(p), 7.0);
    EXPECT_TRUE(Vector3<double>(1, 1, 1) == 1.0);
    // A scalar operand still picks the double overloads, not a conversion.
    EXPECT_EQ(Vector2<int>(7, -7) * 0.5, Vector2<int>(3, -3));
    Vector2<float> f(1, 2);
    f = Vector2<float>(3, 4);
    EXPECT_EQ(f, Vector2<float>(3, 4));
}
