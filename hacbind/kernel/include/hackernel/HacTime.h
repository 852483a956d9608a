#pragma once
// Time values of the HAC kernel: the HAC tuples' own clock (ANSI C seconds
// plus 1/10000 s) and signed spans counted in 1/10000 s.

#include <cstdint>

class TimeElapse {
public:
    TimeElapse() = default;
    explicit TimeElapse(std::int64_t ticks) : m_timeElapse(ticks) {}

    std::int64_t m_timeElapse = 0;  // 1/10000 s
};

class HacTime {
public:
    HacTime() = default;
    HacTime(std::uint32_t seconds, std::uint16_t fraction)
        : m_TimeCpu(seconds), m_TimeFraction(fraction) {}

    std::uint32_t m_TimeCpu = 0;       // whole seconds
    std::uint16_t m_TimeFraction = 0;  // 1/10000 s

    // Ticks of 1/10000 s since the epoch; fractions of 10000 and more (the
    // tuples allow up to 6.5535 s) are carried into the seconds.
    std::int64_t Ticks() const
    {
        return static_cast<std::int64_t>(m_TimeCpu) * 10000 + m_TimeFraction;
    }
    double Seconds() const { return static_cast<double>(m_TimeCpu) + m_TimeFraction * 0.0001; }
    static HacTime FromTicks(std::int64_t ticks);

    // Clamped to the range of HacTime, as FromTicks does (a shift may be any 64-bit count).
    HacTime operator+(const TimeElapse& d) const { return FromTicks(AddTicks(Ticks(), d.m_timeElapse)); }
    // a + b, saturated to the 64-bit range.
    static std::int64_t AddTicks(std::int64_t a, std::int64_t b)
    {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum))
            return b > 0 ? INT64_MAX : INT64_MIN;
        return sum;
    }
    TimeElapse operator-(const HacTime& o) const { return TimeElapse(Ticks() - o.Ticks()); }
    bool operator<(const HacTime& o) const { return Ticks() < o.Ticks(); }
    bool operator<=(const HacTime& o) const { return Ticks() <= o.Ticks(); }
    bool operator==(const HacTime& o) const { return Ticks() == o.Ticks(); }
    bool operator!=(const HacTime& o) const { return Ticks() != o.Ticks(); }
};
