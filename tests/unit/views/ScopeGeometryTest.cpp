#include "views/scope/ScopeGeometry.h"

#include "support/RectangleChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using juce::Rectangle;

using tn::test::expectRect;

TEST (ScopeGeometry, LayoutByHand)
{
    struct Case
    {
        float w, h, s, t;
        Rectangle<float> header, scopeArea, rows;
        float cx, cy, radius;
    };

    // 232 x 330: content (10, 9, 212, 312); header 18; rows 66 from the bottom (y 255); gap 4;
    // the rest is 212 x 224, R = 106 - 24 = 82; the excess 12 moves the disc down 6 and the rows up 6.
    // Text 1.5: header 27, rows 98, the rest 212 x 183, R = 67.5, no excess.
    // Scale 2: every length doubles. Narrow: R = 40 - 24 = 16. Tiny: R never below 10.
    const Case cases[] {
        { 232, 330, 1, 1, { 10, 9, 212, 18 }, { 10, 33, 212, 212 }, { 10, 249, 212, 66 }, 116, 140, 82 },
        { 232, 330, 1, 1.5f, { 10, 9, 212, 27 }, { 10, 36, 212, 183 }, { 10, 223, 212, 98 }, 116, 128.5f, 67.5f },
        { 464, 660, 2, 1, { 20, 18, 424, 36 }, { 20, 66, 424, 424 }, { 20, 498, 424, 132 }, 232, 280, 164 },
        { 100, 330, 1, 1, { 10, 9, 80, 18 }, { 10, 99, 80, 80 }, { 10, 183, 80, 66 }, 50, 140, 16 },
        { 20, 20, 1, 1, { 10, 9, 0, 2 }, { 10, 11, 0, 0 }, { 10, 11, 0, 0 }, 10, 12, 10 },
    };

    for (const auto& c : cases)
    {
        const auto what = std::to_string (c.w) + " x " + std::to_string (c.h) + " at " + std::to_string (c.s)
                        + ", text " + std::to_string (c.t);
        const auto l = tn::computeScopeLayout (c.w, c.h, c.s, c.t);
        expectRect (l.header, c.header, what + ": header");
        expectRect (l.scopeArea, c.scopeArea, what + ": scope area");
        expectRect (l.rows, c.rows, what + ": rows");
        EXPECT_NEAR (l.centre.x, c.cx, 1e-3f) << what;
        EXPECT_NEAR (l.centre.y, c.cy, 1e-3f) << what;
        EXPECT_NEAR (l.radius, c.radius, 1e-3f) << what;
        EXPECT_NEAR (l.innerRing, c.radius + 5.5f * c.s, 1e-3f) << what;
        EXPECT_NEAR (l.outerRing, c.radius + 11.5f * c.s, 1e-3f) << what;
        EXPECT_NEAR (l.hoverRadius, c.radius + 25.0f * c.s, 1e-3f) << what;
    }
}

TEST (ScopeGeometry, RowsAndVerdictLine)
{
    const auto l = tn::computeScopeLayout (232, 330, 1, 1);
    expectRect (l.row (0), { 10, 249, 212, 16 }, "row 0");
    expectRect (l.row (2), { 10, 281, 212, 16 }, "row 2");
    expectRect (l.verdict(), { 10, 297, 212, 18 }, "verdict");

    // Fractional rows: the verdict line lies on whole pixels.
    const auto f = tn::computeScopeLayout (232, 330, 1, 1.15f);
    const auto v = f.verdict();
    EXPECT_EQ (v, v.toNearestInt().toFloat());
}

TEST (ScopeGeometry, LegendFromTheRight)
{
    // Ref: text 18 wide at the right end, 4 gap, a dot slot of 6, box from 3 left of the dot.
    // 10 further left the mix entry does the same with its text 20 wide.
    const auto legend = tn::layoutScopeLegend ({ 10, 9, 212, 18 }, 20.0f, 18.0f, 1.0f, 1.0f);
    expectRect (legend.ref.text, { 204, 9, 18, 18 }, "ref text");
    expectRect (legend.ref.dot, { 194, 15, 6, 6 }, "ref dot");
    expectRect (legend.ref.box, { 191, 9, 31, 18 }, "ref box");
    expectRect (legend.mix.text, { 164, 9, 20, 18 }, "mix text");
    expectRect (legend.mix.dot, { 154, 15, 6, 6 }, "mix dot");
    expectRect (legend.mix.box, { 151, 9, 33, 18 }, "mix box");

    // Scale 2, text 1.5: dots of 18, gaps of 8 and 20.
    const auto big = tn::layoutScopeLegend ({ 0, 0, 400, 54 }, 40.0f, 36.0f, 2.0f, 1.5f);
    expectRect (big.ref.dot, { 338, 18, 18, 18 }, "ref dot, big");
    expectRect (big.ref.box, { 332, 0, 68, 54 }, "ref box, big");
    expectRect (big.mix.text, { 278, 0, 40, 54 }, "mix text, big");
}

TEST (ScopeGeometry, AnglesAndDots)
{
    const juce::Point<float> c { 100, 100 };

    struct Case { float angle; float x, y; };
    constexpr float pi = juce::MathConstants<float>::pi;
    const Case angles[] { { 0, 100, 90 }, { pi / 2, 110, 100 }, { pi, 100, 110 }, { -pi / 2, 90, 100 } };

    for (const auto& a : angles)
    {
        const auto p = tn::pointAtAngle (c, 10.0f, a.angle);
        EXPECT_NEAR (p.x, a.x, 1e-4f) << a.angle;
        EXPECT_NEAR (p.y, a.y, 1e-4f) << a.angle;
    }

    struct Dot { float left, right; float x, y; };
    const Dot dots[] {
        { 0.5f, 0.5f, 100, 90 },    // mono: straight up
        { -0.5f, -0.5f, 100, 110 }, // mono, negative: straight down
        { 0.5f, 0, 95, 95 },        // left only: up to the left
        { 0, 0.5f, 105, 95 },       // right only: up to the right
        { 0.5f, -0.5f, 90, 100 },   // opposite: sideways
    };

    for (const auto& d : dots)
    {
        const auto p = tn::dotPosition (c, 10.0f, d.left, d.right);
        EXPECT_NEAR (p.x, d.x, 1e-4f) << d.left << ", " << d.right;
        EXPECT_NEAR (p.y, d.y, 1e-4f) << d.left << ", " << d.right;
    }
}

TEST (ScopeGeometry, PairCount)
{
    struct Case { double rate; int decimation; int pairs; };

    const Case cases[] {
        { 48000, 3, 1360 }, { 44100, 3, 1249 }, { 96000, 6, 1360 }, { 8000, 1, 680 },
        { 1000, 10, 64 }, { 768000, 1, 16384 }, { 0, 3, 64 }, { 48000, 0, 64 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::scopePairCount (c.rate, c.decimation), c.pairs) << c.rate << " / " << c.decimation;
}

TEST (ScopeGeometry, FadeAndGain)
{
    struct Fade { float age; bool hold; float fade; };
    const Fade fades[] { { 0, false, 1 }, { 0.15f, false, 1 }, { 0.35f, false, 0.5f }, { 0.55f, false, 0 },
                         { 3, false, 0 }, { 3, true, 1 } };

    for (const auto& f : fades)
        EXPECT_NEAR (tn::dotFade (f.age, f.hold), f.fade, 1e-5f) << f.age << ", hold " << f.hold;

    const auto e1 = 1.0f - std::exp (-1.0f);

    struct Gain { float gain, level, dt, expected; };
    const Gain gains[] {
        { 3, 1, 0.06f, 3 + e1 * (0.6f - 3) },        // louder: 60 ms towards 0.36 / 1, clamped to 0.6
        { 3, 0.0036f, 0.9f, 3 + e1 * (100 - 3) },    // quieter: 0.9 s towards 100
        { 3, 0.0002f, 0.9f, 3 + e1 * (400 - 3) },    // at most 400
        { 3, 0.12f, 0.1f, 3 },                       // on target
        { 3, 1e-4f, 0.1f, 3 },                       // too quiet to adapt
        { 3, 0, 0.1f, 3 },
    };

    for (const auto& g : gains)
        EXPECT_NEAR (tn::stepDotGain (g.gain, g.level, g.dt), g.expected, 1e-3f) << g.level << " over " << g.dt;
}

} // namespace
