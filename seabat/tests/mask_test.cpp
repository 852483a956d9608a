#include "seabat/mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace seabat;

namespace {

const std::uint32_t kInvalidBits = INVALID_VALUE;

// A ping of n beams and m samples whose raw amplitude at (s, b) is
// 1 + s + 1000 b, with every maskedPlane entry missing.
struct MaskFixture {
    DetectionState st;
    CallBuffers buffers{st};
    MaskFixture(std::uint32_t n, std::uint32_t m, std::int32_t model)
    {
        obtainMaskBuffers(buffers, n, m);
        st.params.sonarModel = model;
        for (std::uint32_t s = 0; s < m; ++s) {
            for (std::uint32_t b = 0; b < n; ++b) {
                st.ping.rawPing[static_cast<std::size_t>(s) * n + b].amplitude =
                    static_cast<std::uint16_t>(1 + s + 1000 * b);
                st.planes.maskedPlane.rows[s][b] = invalidFloat();
            }
        }
    }
    float raw(std::uint32_t s, std::uint32_t b) const { return static_cast<float>(1 + s + 1000 * b); }
    bool masked(std::uint32_t s, std::uint32_t b) const { return isValid(st.planes.maskedPlane.rows[s][b]); }
};

}  // namespace

TEST(MaskCentres, Cases)
{
    const float x = invalidFloat();
    struct Case {
        const char* what;
        std::vector<float> range;
        std::int32_t decimation;
        std::vector<float> centre;  // NaN stands for INVALID_VALUE
    } cases[] = {
        // One run: its converted value on every beam, the invalid one included.
        {"one run", {5, 5, x, 5}, 2, {8, 8, 8, 8}},
        {"one run of zeros", {0, 0, 0}, 2, {NAN, NAN, NAN}},
        {"no valid range", {x, x}, 2, {NAN, NAN}},
        // Runs 4 (beams 1-2, knot 1.5 -> 6) and 6 (beams 3-4, knot 3.5 -> 10).
        {"two runs", {x, 4, 4, 6, 6, x}, 2, {NAN, 5, 7, 9, 11, NAN}},
    };
    for (const Case& c : cases) {
        const std::uint32_t n = static_cast<std::uint32_t>(c.range.size());
        MaskFixture f(n, 4, 7111);
        f.st.reduced.decimation = c.decimation;
        for (std::uint32_t b = 0; b < n; ++b)
            f.st.ranges.beamRange[b] = c.range[b];
        std::vector<float> out(n);
        interpolateMaskCentres(f.st, out.data());
        for (std::uint32_t b = 0; b < n; ++b) {
            if (std::isnan(c.centre[b])) {
                EXPECT_EQ(bitsOf(out[b]), kInvalidBits) << c.what << " beam " << b;
            } else {
                EXPECT_FLOAT_EQ(out[b], c.centre[b]) << c.what << " beam " << b;
            }
        }
    }
    EXPECT_EQ(fullResolution(10.0f, 4), 37.0f);
}

TEST(MaskWindow, Cases)
{
    struct Case {
        const char* what;
        float centre;
        std::uint32_t minHalfWidth, half;
        std::uint16_t margin;
        float r0Full;
        bool extendBelow;
        std::uint32_t lo, hi;
    } cases[] = {
        {"plain", 50.7f, 3, 5, 1, 20.0f, true, 45, 56},
        // r0Full * 1.1 > centre: twice the half-width below the range.
        {"near R0, extended", 50.0f, 3, 5, 1, 48.0f, true, 47, 61},
        {"near R0", 50.0f, 3, 5, 1, 48.0f, false, 47, 56},
        // Deeper than (r0Full + 1) * 1.25 - 1: no shallower than r0Full + minHalfWidth.
        {"deep", 80.0f, 60, 5, 1, 20.0f, false, 80, 86},
        // Start raised above the end: nothing copied, the limits still move.
        {"raised above end", 80.0f, 70, 5, 1, 20.0f, false, 90, 86},
        {"clipped at the end", 98.0f, 3, 5, 1, 20.0f, false, 93, 100},
        {"centre above the ping", -20.0f, 3, 5, 0, 0.0f, false, 0, 0},
    };
    for (std::int32_t model : {7111, 7150}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " model " << model);
            const std::uint32_t m = 100;
            MaskFixture f(2, m, model);
            f.st.mask.beamMaskStart[1] = m;
            f.st.mask.beamMaskEnd[1] = 0;
            f.st.mask.maskStartSample = static_cast<std::int32_t>(m);
            f.st.mask.maskEndSample = 0;
            EXPECT_TRUE(addBeamMaskWindow(f.st, 1, c.centre, c.minHalfWidth, c.half, c.half, 1.25f, c.margin,
                                          c.r0Full, c.extendBelow));
            EXPECT_EQ(f.st.mask.beamMaskStart[1], c.lo);
            EXPECT_EQ(f.st.mask.beamMaskEnd[1], c.hi);
            EXPECT_EQ(f.st.mask.maskStartSample, static_cast<std::int32_t>(c.lo));
            EXPECT_EQ(f.st.mask.maskEndSample, static_cast<std::int32_t>(c.hi));
            for (std::uint32_t s = 0; s < m; ++s) {
                const bool inside = model != 7111 && s >= c.lo && s < c.hi;
                ASSERT_EQ(f.masked(s, 1), inside) << "sample " << s;
                if (inside) {
                    EXPECT_EQ(f.st.planes.maskedPlane.rows[s][1], f.raw(s, 1));
                }
                EXPECT_FALSE(f.masked(s, 0));
            }
        }
    }
}

TEST(MaskWidening, SpreadsToTwoListedBeamsEachSide)
{
    // List of every other beam of 11; a masked sample on beam 6 (list
    // position 3) spreads to list positions 1..5, i.e. beams 2..10 even.
    MaskFixture f(11, 4, 7111);
    const std::uint32_t list[] = {0, 2, 4, 6, 8, 10};
    f.st.planes.maskedPlane.rows[2][6] = 1.0f;
    f.st.mask.maskStartSample = 0;
    f.st.mask.maskEndSample = 4;
    widenMaskAcrossBeams(f.st, list, 6, 5);
    for (std::uint32_t b = 0; b < 11; ++b) {
        const bool spread = b >= 2 && b % 2 == 0;
        EXPECT_EQ(f.masked(2, b), spread) << "beam " << b;
        if (spread && b != 6) {
            EXPECT_EQ(f.st.planes.maskedPlane.rows[2][b], f.raw(2, b)) << "beam " << b;
        }
        for (std::uint32_t s : {0u, 1u, 3u})
            EXPECT_FALSE(f.masked(s, b));
    }
}

TEST(BeamSelection, Cases)
{
    const double step = 3.14159265358979323846 / 234.0;
    struct Case {
        const char* what;
        std::uint32_t n;
        double first, spacing;  // beam b at first + b * spacing radians
    } cases[] = {
        {"256 beams: all", 256, -1.2, 0.01},
        {"400 beams over +-75 degrees", 400, -75.0 * M_PI / 180.0, 150.0 * M_PI / 180.0 / 399.0},
        // Angles beyond the fan extrapolate past beam 299: never marked.
        {"300 beams over +-40 degrees", 300, -40.0 * M_PI / 180.0, 80.0 * M_PI / 180.0 / 299.0},
        // Beams half a table step apart, offset half a beam: the table's
        // angle k falls at beam 2k + 0.5, so exactly the even beams 2..300.
        {"half-step fan", 400, -100.25 * step, step / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MaskFixture f(c.n, 2, 7111);
        for (std::uint32_t b = 0; b < c.n; ++b)
            f.st.ping.beamAngle[b] = static_cast<float>(c.first + b * c.spacing);
        EXPECT_TRUE(selectBeamsByAngle(f.st));
        std::uint32_t count = 0;
        for (std::uint32_t b = 0; b < c.n; ++b) {
            if (!f.st.mask.beamSelected[b])
                continue;
            ++count;
            if (c.n >= 300) {
                EXPECT_GE(b, 1u);
                EXPECT_LE(b, 300u);
            }
            if (c.first == -100.25 * step) {
                EXPECT_EQ(b % 2, 0u) << "beam " << b;
            }
        }
        if (c.n < 300) {
            EXPECT_EQ(count, c.n);
        } else {
            EXPECT_LE(count, 201u);
        }
        if (c.first == -100.25 * step) {
            EXPECT_EQ(count, 150u);
        } else if (c.n >= 300) {
            EXPECT_GT(count, 100u);
        }
    }
}

TEST(DepthLimits, Cases)
{
    // Sample rate 1500: one metre of depth is 2 samples straight down.
    struct Case {
        const char* what;
        float angle, roll, minDepth, maxDepth, minSample, maxSample;
        float wantMin, wantMax;
    } cases[] = {
        {"straight down", 0.0f, 0.0f, 10, 50, 0, 1000, 20, 100},
        {"roll brings the beam vertical", 0.4f, -0.4f, 10, 50, 0, 1000, 20, 100},
        // cos 1.0471976 (60 degrees) is just below 0.5 in single precision.
        {"60 degrees", 1.0471976f, 0.0f, 10, 50, 0, 1000, 40, 201},
        {"already tighter", 0.0f, 0.0f, 10, 50, 30, 60, 30, 60},
        {"shallow lower limit becomes 5", 0.0f, 0.0f, 2, 50, 0, 1000, 5, 100},
        {"empty range", 0.0f, 0.0f, 60, 50, 0, 1000, 0, 0},
        // Slant range beyond 32-bit samples: no upper limit, not a wrapped one.
        {"near horizontal", 1.5707960f, 0.0f, 0, 1000, 0, 1000, 0, 1000},
    };
    for (const Case& c : cases) {
        MaskFixture f(1, 2, 7111);
        f.st.params.sampleRate = 1500.0f;
        f.st.ping.beamAngle[0] = c.angle;
        f.st.ping.minSample[0] = c.minSample;
        f.st.ping.maxSample[0] = c.maxSample;
        limitSamplesByDepth(f.st, c.minDepth, c.maxDepth, c.roll);
        EXPECT_EQ(f.st.ping.minSample[0], c.wantMin) << c.what;
        EXPECT_EQ(f.st.ping.maxSample[0], c.wantMax) << c.what;
    }
}

namespace {

// A flat ping for the 7111 builder: every coarse range 20 and R0 18 reduced
// rows (decimation 4), every beam at 0 degrees, the listed beams selected.
void prepare7111(MaskFixture& f, const std::vector<std::uint32_t>& selected)
{
    DetectionState& st = f.st;
    st.reduced.decimation = 4;
    st.ranges.r0 = 18.0f;
    st.params.pulseLength = 0.0f;
    st.params.sampleRate = 1000.0f;
    st.params.beamAperture = 0.02f;
    for (std::uint32_t b = 0; b < st.ping.beamCount; ++b) {
        st.ranges.beamRange[b] = 20.0f;
        st.ranges.secondaryRange[b] = invalidFloat();
    }
    for (std::uint32_t b : selected)
        st.mask.beamSelected[b] = 1;
}

}  // namespace

TEST(Mask7111, NoSelectedBeamConvertsAndFails)
{
    MaskFixture f(8, 200, 7111);
    prepare7111(f, {});
    f.st.ranges.beamRange[3] = invalidFloat();
    EXPECT_FALSE(buildAmplitudeMask7111(f.st));
    EXPECT_EQ(f.st.ranges.r0, fullResolution(18.0f, 4));
    EXPECT_EQ(f.st.ranges.beamRange[0], 77.0f);
    EXPECT_EQ(bitsOf(f.st.ranges.beamRange[3]), kInvalidBits);
    // At 0 degrees the footprint term vanishes: the half-width is the decimation.
    EXPECT_EQ(f.st.mask.maskHalfWidth[0], 4u);
    EXPECT_EQ(f.st.mask.maskCentre[0], 77.0f);
}

TEST(Mask7111, ListAndGapFilling)
{
    // Selected beams 10 and 20; the trace flag reports the list length.
    struct Case {
        std::uint32_t n;
        bool zeroOnBeam20;  // converted range 0.0 on beam 20
        std::uint32_t listed;
        bool gapsFilled;
    } cases[] = {
        {299, false, 2, false}, {300, false, 2, true}, {301, true, 1, true}, {302, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " beams");
        MaskFixture f(c.n, 200, 7111);
        prepare7111(f, {10, 20});
        float trace[3] = {0, 0, 0};
        f.st.phase.phaseRange = trace;
        f.st.params.traceFlags = 32;
        if (c.zeroOnBeam20)
            f.st.ranges.beamRange[20] = 0.75f;  // (0.75 - 0.5) * 4 - 1 = 0
        ASSERT_TRUE(buildAmplitudeMask7111(f.st));
        f.st.phase.phaseRange = nullptr;
        EXPECT_EQ(trace[2], static_cast<float>(c.listed));
        EXPECT_EQ(trace[1], static_cast<float>(std::ceil(200.0 / 200.0)));
        // The coarse range (77) is masked on the listed beam 10, and on the
        // beams between the listed ones only when the gaps are filled.
        EXPECT_TRUE(f.masked(77, 10));
        EXPECT_EQ(f.st.planes.maskedPlane.rows[77][10], f.raw(77, 10));
        if (c.listed == 2) {
            EXPECT_EQ(f.masked(77, 15), c.gapsFilled);
        }
        EXPECT_EQ(f.masked(77, 5), c.gapsFilled);
        EXPECT_EQ(f.masked(77, c.n - 1), c.gapsFilled);
        EXPECT_EQ(f.st.mask.beamMaskStart[10], 0u);
        EXPECT_EQ(f.st.mask.beamMaskEnd[10], 0u);
    }
}

TEST(Mask7150, IncidenceSpreadReachesTenBeamsInsideTheFan)
{
    // 40 beams at a constant coarse range, angles 0.3 + 0.01 b except two
    // beams thrown to -0.5 (beams 5 and 34): the beams before them (4 and
    // 33) see the seabed at a grazing incidence and get a large incidence
    // term. Beams 10..28 (10 to N - 12) take the largest term within 10
    // beams, so 10..14 and 23..28 grow; beams 6..9 and 29..32 lie within
    // reach too but keep their own.
    const std::uint32_t n = 40, m = 2000;
    MaskFixture f(n, m, 7150);
    DetectionState& st = f.st;
    st.reduced.decimation = 16;
    st.ranges.r0 = 50.0f;
    st.params.beamAperture = 0.04f;
    for (std::uint32_t b = 0; b < n; ++b) {
        st.ranges.beamRange[b] = 60.0f;
        st.ranges.secondaryRange[b] = invalidFloat();
        st.ping.beamAngle[b] = (b == 5 || b == 34) ? -0.5f : 0.3f + 0.01f * static_cast<float>(b);
    }
    ASSERT_TRUE(buildAmplitudeMask7150(st));
    const std::uint32_t* hw = st.mask.maskHalfWidth;
    for (std::uint32_t b = 10; b <= 14; ++b)
        EXPECT_GT(hw[b], 3 * hw[9]) << "beam " << b;
    for (std::uint32_t b = 23; b <= 28; ++b)
        EXPECT_GT(hw[b], 3 * hw[29]) << "beam " << b;
    for (std::uint32_t b : {6u, 7u, 8u, 9u, 15u, 18u, 22u, 29u, 30u, 32u})
        EXPECT_LT(hw[b], hw[12] / 3) << "beam " << b;
    // Every beam's coarse range is masked, copied from the raw ping.
    for (std::uint32_t b = 0; b < n; ++b) {
        EXPECT_EQ(st.planes.maskedPlane.rows[951][b], f.raw(951, b)) << "beam " << b;
    }
    EXPECT_EQ(st.ranges.beamRange[0], 951.0f);
}
