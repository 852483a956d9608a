#pragma once
// Conversions of MATLAB doubles to the kernel's integer types.
//
// A double is truncated toward zero; NaN, infinities and values whose
// truncation lies outside the target type are reported, never cast: a bare
// cast of such a value is undefined behaviour. No Octave include here, so the
// rules are tested without an interpreter.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace hacbind {

enum class Range { Inside, NotANumber, Below, Above };

template <typename T>
struct Truncated {
    T value;      // the truncation; 0 for NaN, the type's bound when out of range
    Range range;
    bool ok() const { return range == Range::Inside; }
};

// Truncates v toward zero into T. Out-of-range values saturate to T's bound
// and NaN gives 0, each flagged in `range` so a caller may refuse them.
template <typename T>
Truncated<T> truncateTo(double v)
{
    static_assert(std::is_integral<T>::value && sizeof(T) <= 8, "integer target");
    if (std::isnan(v))
        return {T(0), Range::NotANumber};
    const double t = std::trunc(v);  // infinities stay infinite
    // Both bounds are 0 or a signed power of two, so exact as doubles;
    // max + 1 is a power of two as well.
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double pastHigh = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (t < low)
        return {std::numeric_limits<T>::min(), Range::Below};
    if (t >= pastHigh)
        return {std::numeric_limits<T>::max(), Range::Above};
    return {static_cast<T>(t), Range::Inside};
}

// The low bits of an integer as T, two's complement, with no implementation-
// defined narrowing: what "stored as its low 16 bits" means.
template <typename T, typename From>
T lowBits(From v)
{
    static_assert(std::is_integral<T>::value && std::is_integral<From>::value, "integers only");
    using U = typename std::make_unsigned<T>::type;
    const U bits = static_cast<U>(static_cast<std::uint64_t>(v));  // modulo 2^n, well defined
    if (std::is_signed<T>::value && bits > static_cast<U>(std::numeric_limits<T>::max()))
        return static_cast<T>(-static_cast<std::int64_t>(static_cast<U>(~bits)) - 1);
    return static_cast<T>(bits);
}

// Kernel unsigned 64-bit integer to a MATLAB double, by value.
inline double toDouble(std::uint64_t v) { return static_cast<double>(v); }

// Seconds + fraction * 0.0001: a kernel time as one MATLAB number.
inline double hacTimeToSeconds(std::uint32_t seconds, std::uint16_t fraction)
{
    return static_cast<double>(seconds) + static_cast<double>(fraction) * 0.0001;
}

// A seek target as the kernel's time: the low 32 bits of t truncated toward
// zero as the seconds, and the low 16 bits of (t - seconds) x 10000 truncated
// toward zero as the fraction. NaN and values past 64 bits saturate first.
struct SecondsAndFraction {
    std::uint32_t seconds;
    std::uint16_t fraction;
};
inline SecondsAndFraction secondsToHacTime(double t)
{
    const std::uint32_t seconds = lowBits<std::uint32_t>(truncateTo<std::int64_t>(t).value);
    const double fraction = (t - static_cast<double>(seconds)) * 10000;
    return {seconds, lowBits<std::uint16_t>(truncateTo<std::int64_t>(fraction).value)};
}

// Polar angles: a signed count of 0.01 degree and radians, with the constant
// 3.14159265359 and the order of operations the polar matrices have always used.
inline double hundredthsToRad(std::int16_t v) { return v * 0.01 * 3.14159265359 / 180; }
inline std::int16_t radToHundredths(double rad)
{
    // Out-of-range and NaN values saturate (NaN to 0) before the low 16 bits are kept.
    return lowBits<std::int16_t>(truncateTo<std::int32_t>(std::floor(rad * 180.0 / 3.14159265359 * 100.0 + 0.5)).value);
}
// An amplitude written from MATLAB: truncated toward zero to an int, stored as its low 16 bits.
inline std::int16_t amplitudeToStored(double v) { return lowBits<std::int16_t>(truncateTo<std::int32_t>(v).value); }

}  // namespace hacbind
