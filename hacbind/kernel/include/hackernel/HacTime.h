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

    HacTime operator+(const TimeElapse& d) const { return FromTicks(Ticks() + d.m_timeElapse); }
    TimeElapse operator-(const HacTime& o) const { return TimeElapse(Ticks() - o.Ticks()); }
    bool operator<(const HacTime& o) const { return Ticks() < o.Ticks(); }
    bool operator<=(const HacTime& o) const { return Ticks() <= o.Ticks(); }
    bool operator==(const HacTime& o) const { return Ticks() == o.Ticks(); }
    bool operator!=(const HacTime& o) const { return Ticks() != o.Ticks(); }
};
