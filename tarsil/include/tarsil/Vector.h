#pragma once
// Two- and three-component value vectors of the Tarsil library.
//
// The whole definition lives here so that code passing these types by value
// (the HAC kernel interface) compiles and links without the library; the
// library instantiates them for int, unsigned int, float and double.
//
// Scalar operations go through double: each component is widened, combined
// with the double scalar, and converted back to the component type. Division
// by a scalar multiplies by the reciprocal computed once.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Tarsil {

namespace detail {

// Conversion of a double result back to the component type.
template <typename T>
inline T fromDouble(double v)
{
    if constexpr (std::is_same_v<T, double>) {
        return v;
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(v);
    } else if constexpr (std::is_same_v<T, int>) {
        // Truncation toward zero; NaN gives 0 and out-of-range values saturate.
        if (std::isnan(v))
            return 0;
        if (v >= 2147483647.0)
            return std::numeric_limits<int>::max();
        if (v <= -2147483648.0)
            return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    } else {
        static_assert(std::is_same_v<T, unsigned int>, "unsupported component type");
        // Truncation toward zero to a signed 64-bit integer whose low 32 bits
        // form the result: -1.5 becomes 4294967295. NaN gives 0; values
        // beyond the 64-bit range saturate before the wrap.
        if (std::isnan(v))
            return 0u;
        std::int64_t wide;
        if (v >= 9223372036854775807.0)
            wide = std::numeric_limits<std::int64_t>::max();
        else if (v <= -9223372036854775808.0)
            wide = std::numeric_limits<std::int64_t>::min();
        else
            wide = static_cast<std::int64_t>(v);
        return static_cast<unsigned int>(static_cast<std::uint64_t>(wide) & 0xFFFFFFFFu);
    }
}

// Integer arithmetic in unsigned form: wraps modulo 2^32 without signed
// overflow, the result read back as the component type.
template <typename T>
inline T add(T a, T b)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
    else
        return a + b;
}

template <typename T>
inline T sub(T a, T b)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b));
    else
        return a - b;
}

template <typename T>
inline T mul(T a, T b)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(static_cast<unsigned int>(a) * static_cast<unsigned int>(b));
    else
        return a * b;
}

template <typename T>
inline T neg(T a)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(0u - static_cast<unsigned int>(a));
    else
        return -a;
}

// Component-wise quotient. Integer division by zero gives 0 and the smallest
// int divided by -1 wraps to itself, instead of trapping.
template <typename T>
inline T div(T a, T b)
{
    if constexpr (std::is_integral_v<T>) {
        if (b == 0)
            return 0;
        if constexpr (std::is_same_v<T, int>) {
            if (b == -1)
                return neg(a);
        }
        return a / b;
    } else {
        return a / b;
    }
}

}  // namespace detail

template <typename T>
class Vector2 {
public:
    T x, y;

    Vector2() : x(0), y(0) {}
    Vector2(T s) : x(s), y(s) {}
    Vector2(T x_, T y_) : x(x_), y(y_) {}
    Vector2(const T* p) : x(p[0]), y(p[1]) {}
    // Still the trivial copy: by-value passing across the kernel interface
    // depends on it.
    Vector2(const Vector2&) = default;

    T& operator[](int i) { return (&x)[i]; }
    T operator[](int i) const { return (&x)[i]; }
    T* ptr() { return &x; }
    const T* ptr() const { return &x; }

    // Written out (not defaulted) so that the library's instantiations export it.
    Vector2& operator=(const Vector2& v)
    {
        x = v.x;
        y = v.y;
        return *this;
    }
    Vector2& operator=(double s)
    {
        x = detail::fromDouble<T>(s);
        y = detail::fromDouble<T>(s);
        return *this;
    }

    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2& v) const { return !(*this == v); }

    Vector2 operator+(const Vector2& v) const { return {detail::add(x, v.x), detail::add(y, v.y)}; }
    Vector2 operator-(const Vector2& v) const { return {detail::sub(x, v.x), detail::sub(y, v.y)}; }
    Vector2 operator*(const Vector2& v) const { return {detail::mul(x, v.x), detail::mul(y, v.y)}; }
    Vector2 operator/(const Vector2& v) const { return {detail::div(x, v.x), detail::div(y, v.y)}; }
    Vector2 operator*(double s) const { return {scaled(x, s), scaled(y, s)}; }
    Vector2 operator/(double s) const
    {
        const double r = 1.0 / s;
        return {scaled(x, r), scaled(y, r)};
    }
    Vector2 operator-() const { return {detail::neg(x), detail::neg(y)}; }
    const Vector2& operator+() const { return *this; }

    Vector2& operator+=(const Vector2& v) { return *this = *this + v; }
    // The by-value `operator-=` returning nothing would be ambiguous beside
    // this one for every call; the reference form is the one kept.
    Vector2& operator-=(const Vector2& v) { return *this = *this - v; }
    Vector2& operator*=(const Vector2& v) { return *this = *this * v; }
    Vector2& operator/=(const Vector2& v) { return *this = *this / v; }
    Vector2& operator+=(double s)
    {
        x = detail::fromDouble<T>(static_cast<double>(x) + s);
        y = detail::fromDouble<T>(static_cast<double>(y) + s);
        return *this;
    }
    Vector2& operator-=(double s)
    {
        x = detail::fromDouble<T>(static_cast<double>(x) - s);
        y = detail::fromDouble<T>(static_cast<double>(y) - s);
        return *this;
    }
    Vector2& operator*=(double s) { return *this = *this * s; }
    Vector2& operator/=(double s) { return *this = *this / s; }

    T squaredLength() const { return detail::add(detail::mul(x, x), detail::mul(y, y)); }
    double length() const { return std::sqrt(static_cast<double>(squaredLength())); }
    T dotProduct(const Vector2& v) const { return detail::add(detail::mul(x, v.x), detail::mul(y, v.y)); }
    void normalise()
    {
        const double l = length();
        if (l > 0) {
            const double r = 1.0 / l;
            x = scaled(x, r);
            y = scaled(y, r);
        }
    }

private:
    static T scaled(T c, double s) { return detail::fromDouble<T>(static_cast<double>(c) * s); }
};

template <typename T>
class Vector3 {
public:
    T x, y, z;

    Vector3() : x(0), y(0), z(0) {}
    Vector3(T s) : x(s), y(s), z(s) {}
    Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    Vector3(Vector2<T> v, T z_) : x(v.x), y(v.y), z(z_) {}
    Vector3(const T* p) : x(p[0]), y(p[1]), z(p[2]) {}
    Vector3(const Vector3&) = default;

    T& operator[](int i) { return (&x)[i]; }
    T operator[](int i) const { return (&x)[i]; }
    T* ptr() { return &x; }
    const T* ptr() const { return &x; }

    Vector3& operator=(const Vector3& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
    Vector3& operator=(double s)
    {
        x = y = z = detail::fromDouble<T>(s);
        return *this;
    }

    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }

    Vector3 operator+(const Vector3& v) const
    {
        return {detail::add(x, v.x), detail::add(y, v.y), detail::add(z, v.z)};
    }
    Vector3 operator-(const Vector3& v) const
    {
        return {detail::sub(x, v.x), detail::sub(y, v.y), detail::sub(z, v.z)};
    }
    Vector3 operator*(const Vector3& v) const
    {
        return {detail::mul(x, v.x), detail::mul(y, v.y), detail::mul(z, v.z)};
    }
    Vector3 operator/(const Vector3& v) const
    {
        return {detail::div(x, v.x), detail::div(y, v.y), detail::div(z, v.z)};
    }
    Vector3 operator*(double s) const { return {scaled(x, s), scaled(y, s), scaled(z, s)}; }
    Vector3 operator/(double s) const
    {
        const double r = 1.0 / s;
        return {scaled(x, r), scaled(y, r), scaled(z, r)};
    }
    Vector3 operator-() const { return {detail::neg(x), detail::neg(y), detail::neg(z)}; }
    const Vector3& operator+() const { return *this; }

    // The by-value `operator+=` and `operator-=` returning nothing would make
    // every call ambiguous beside these; the reference forms are kept.
    Vector3& operator+=(const Vector3& v) { return *this = *this + v; }
    Vector3& operator-=(const Vector3& v) { return *this = *this - v; }
    Vector3& operator*=(const Vector3& v) { return *this = *this * v; }
    Vector3& operator/=(const Vector3& v) { return *this = *this / v; }
    Vector3& operator+=(double s)
    {
        x = detail::fromDouble<T>(static_cast<double>(x) + s);
        y = detail::fromDouble<T>(static_cast<double>(y) + s);
        z = detail::fromDouble<T>(static_cast<double>(z) + s);
        return *this;
    }
    Vector3& operator-=(double s)
    {
        x = detail::fromDouble<T>(static_cast<double>(x) - s);
        y = detail::fromDouble<T>(static_cast<double>(y) - s);
        z = detail::fromDouble<T>(static_cast<double>(z) - s);
        return *this;
    }
    Vector3& operator*=(double s) { return *this = *this * s; }
    Vector3& operator/=(double s) { return *this = *this / s; }

    T squaredLength() const
    {
        return detail::add(detail::add(detail::mul(x, x), detail::mul(y, y)), detail::mul(z, z));
    }
    double length() const { return std::sqrt(static_cast<double>(squaredLength())); }
    T dotProduct(const Vector3& v) const
    {
        return detail::add(detail::add(detail::mul(x, v.x), detail::mul(y, v.y)), detail::mul(z, v.z));
    }
    double squaredDistance(const Vector3& v) const { return static_cast<double>(squaredDiffSum(v)); }
    double distance(const Vector3& v) const { return std::sqrt(static_cast<double>(squaredDiffSum(v))); }
    void normalise()
    {
        const double l = length();
        if (l > 0) {
            const double r = 1.0 / l;
            x = scaled(x, r);
            y = scaled(y, r);
            z = scaled(z, r);
        }
    }

private:
    static T scaled(T c, double s) { return detail::fromDouble<T>(static_cast<double>(c) * s); }
    T squaredDiffSum(const Vector3& v) const
    {
        const T dx = detail::sub(x, v.x), dy = detail::sub(y, v.y), dz = detail::sub(z, v.z);
        return detail::add(detail::add(detail::mul(dx, dx), detail::mul(dy, dy)), detail::mul(dz, dz));
    }
};

// The library exports Vector2 and Vector3 for int, unsigned int, float and
// double (explicit instantiations in Vector.cpp). No extern declaration here:
// a user that does not link the library instantiates the inline members itself.

}  // namespace Tarsil
