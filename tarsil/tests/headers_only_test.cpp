// Built without the tarsil library: the vector types must be usable by value
// from their header alone.
#include "tarsil/Vector.h"

#include <gtest/gtest.h>

namespace {
Tarsil::Vector3<double> offset(Tarsil::Vector3<double> p, Tarsil::Vector2<int> shift)
{
    return p + Tarsil::Vector3<double>(shift.x, shift.y, 0);
}
}  // namespace

TEST(VectorHeaderOnly, PassesByValue)
{
    const Tarsil::Vector3<double> r = offset(Tarsil::Vector3<double>(1, 2, 3), Tarsil::Vector2<int>(4, 5));
    EXPECT_EQ(r, Tarsil::Vector3<double>(5, 7, 3));
    EXPECT_EQ(r.distance(Tarsil::Vector3<double>(5, 7, 0)), 3.0);
    Tarsil::Vector2<int> v(0, 9);
    v.normalise();
    EXPECT_EQ(v, Tarsil::Vector2<int>(0, 1));
}
