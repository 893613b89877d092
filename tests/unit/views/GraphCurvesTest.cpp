// The spectrum graph's data: smoothing, the shown difference, the glide, the level reference and
// the automatic range, and the setters the window calls.

#include "views/graph/GraphComponent.h"
#include "views/graph/GraphCurves.h"
#include "views/graph/GraphLevels.h"

#include "support/GraphTestAccess.h"
#include "support/SnapshotBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using tn::GraphComponent;
using tn::GraphTestAccess;
using tn::test::SnapshotBuilder;

std::vector<float> defaultGrid()
{
    std::vector<float> f (320);

    for (size_t i = 0; i < f.size(); ++i)
        f[i] = 20.0f * std::pow (1000.0f, (float) i / 319.0f);

    return f;
}

std::vector<float> smoothed (const std::vector<float>& curve, float octaves, const std::vector<float>& grid = defaultGrid())
{
    std::vector<float> out;
    tn::SmoothingScratch scratch;
    tn::smoothCurveOctaves (curve, grid, octaves, out, scratch);
    return out;
}

TEST (GraphCurves, HalfWidthsOnTheDefaultGridAndCappedOnANarrowOne)
{
    const auto octaves = std::log2 (1000.0f);
    EXPECT_EQ (tn::smoothingHalfWidth (320, octaves, 0.33f), 5);
    EXPECT_EQ (tn::smoothingHalfWidth (320, octaves, 0.5f), 8);
    EXPECT_EQ (tn::smoothingHalfWidth (320, octaves, 1.0f), 16);
    EXPECT_EQ (tn::smoothingHalfWidth (320, octaves, 2.0f), 32);

    // A grid a hundredth of an octave wide would ask for a window of tens of thousands of points:
    // it can never reach further than the grid itself.
    EXPECT_EQ (tn::smoothingHalfWidth (10, 0.01f, 2.0f), 9);
    EXPECT_EQ (tn::smoothingHalfWidth (10, 0.0f, 2.0f), 9);

    // The widest window over a narrow grid still gives every point a value.
    std::vector<float> grid (10), curve (10, -10.0f);

    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = 1000.0f + (float) i * 0.01f;

    for (auto v : smoothed (curve, 2.0f, grid))
        EXPECT_NEAR (v, -10.0f, 1e-4f);
}

TEST (GraphCurves, HannSmoothingInThePowerDomain)
{
    // A 0 dB spike over -40 dB at point 160, one octave wide.
    std::vector<float> spike (320, -40.0f);
    spike[160] = 0.0f;
    const auto s = smoothed (spike, 1.0f);
    EXPECT_NEAR (s[160], -12.2975f, 0.005f);
    EXPECT_NEAR (s[170], -16.6836f, 0.005f);
    EXPECT_NEAR (s[100], -40.0f, 1e-3f);

    // A lone silent point counts with its weight: the flat 0 dB curve dips there.
    std::vector<float> flat (320, 0.0f);
    flat[100] = -999.0f;
    const auto f = smoothed (flat, 1.0f);
    EXPECT_NEAR (f[100], -0.2633f, 0.002f);
    EXPECT_NEAR (f[0], 0.0f, 1e-4f);

    // The window is cut at the ends, not mirrored.
    std::vector<float> edge (320, -40.0f);
    edge[0] = 0.0f;
    EXPECT_NEAR (smoothed (edge, 1.0f)[0], -9.5390f, 0.005f);

    // All silent: -300, not a logarithm of zero.
    for (auto v : smoothed (std::vector<float> (320, -999.0f), 2.0f))
        EXPECT_EQ (v, -300.0f);
}

TEST (GraphCurves, CurvesThatAreNotSmoothed)
{
    std::vector<float> spike (320, -40.0f);
    spike[160] = 0.0f;

    EXPECT_EQ (smoothed (spike, 0.17f), spike);   // 1/6 octave shows the coarse curve as it is
    EXPECT_EQ (smoothed (spike, 0.083f), spike);
    EXPECT_EQ (smoothed ({ 1.0f, 2.0f }, 1.0f), (std::vector<float> { 1.0f, 2.0f }));

    const std::vector<float> wrongSize (300, -10.0f);
    EXPECT_EQ (smoothed (wrongSize, 1.0f), wrongSize);
}

TEST (GraphCurves, ShownDifferenceByWidth)
{
    const std::vector<float> engine { 3.0f, -999.0f, 10.0f, -30.0f };
    const std::vector<float> mix { -20.0f, -20.0f, -20.0f, 10.0f };
    const std::vector<float> ref { -10.0f, -10.0f, 20.0f, -30.0f };
    std::vector<float> out;

    tn::buildShownDifference (engine, mix, ref, 0.33f, out);
    EXPECT_EQ (out, engine);

    tn::buildShownDifference (engine, mix, ref, 0.5f, out);
    EXPECT_EQ (out, (std::vector<float> { 10.0f, -999.0f, 24.0f, -24.0f }));

    tn::buildShownDifference (engine, { 1.0f }, ref, 2.0f, out);
    EXPECT_EQ (out, engine);
}

TEST (GraphCurves, Glide)
{
    const auto a = tn::glideFactor (1.0 / 60.0);
    std::vector<float> shown { 0.0f, 0.0f, -999.0f, -20.0f, 5.0f };
    const std::vector<float> target { 10.0f, 0.005f, -20.0f, -999.0f, 5.0f };

    EXPECT_TRUE (tn::approachCurve (shown, target, a));
    EXPECT_NEAR (shown[0], 1.690f, 0.0005f);
    EXPECT_EQ (shown[1], 0.005f);     // snapped
    EXPECT_EQ (shown[2], -20.0f);     // from no value: at once
    EXPECT_EQ (shown[3], -999.0f);    // to no value: at once
    EXPECT_EQ (shown[4], 5.0f);

    std::vector<float> settled = target;
    EXPECT_FALSE (tn::approachCurve (settled, target, a));

    std::vector<float> other (3, 1.0f);
    EXPECT_TRUE (tn::approachCurve (other, target, a));
    EXPECT_EQ (other, target);
}

struct GraphFixture : ::testing::Test
{
    GraphFixture()   { graph.setSize (1200, 600); }

    /** Lets the curves settle on the snapshot. */
    void settle (const tn::AnalysisSnapshot& s)
    {
        graph.setAnalysis (s);

        for (int i = 0; i < 200; ++i)
            graph.tick (0.1);
    }

    GraphComponent graph;
};

TEST_F (GraphFixture, TickStepsAreClamped)
{
    const auto stepAfter = [] (double dt)
    {
        GraphComponent g;
        g.setSmoothing (1);
        g.setAnalysis (SnapshotBuilder().mix (-20.0f));
        g.tick (0.0);
        g.setAnalysis (SnapshotBuilder().mix (-10.0f));
        g.tick (dt);
        return GraphTestAccess::shownMix (g)[100];
    };

    EXPECT_NEAR (stepAfter (1.0 / 60.0), -20.0f + 1.690f, 0.001f);
    EXPECT_EQ (stepAfter (5.0), stepAfter (0.1));
    EXPECT_EQ (stepAfter (-1.0), -20.0f);
    EXPECT_EQ (stepAfter (std::numeric_limits<double>::quiet_NaN()), -20.0f);
}

TEST_F (GraphFixture, TargetsFollowTheSmoothingIndex)
{
    auto s = SnapshotBuilder().mix (-40.0f).reference (-40.0f).mixPoint (160, 0.0f).build();
    s.mixFineDb.fill (-7.0f);

    const auto targetAt = [&] (int index)
    {
        graph.setSmoothing (index);
        graph.setAnalysis (s);
        graph.tick (0.0);
        return GraphTestAccess::targetMix (graph)[160];
    };

    EXPECT_EQ (targetAt (0), -7.0f);            // the fine curve
    EXPECT_EQ (targetAt (1), 0.0f);             // the coarse one unsmoothed
    EXPECT_NEAR (targetAt (4), -12.2975f, 0.02f);

    // At index 2 the shown difference is the engine's own (none beside the spike); from index 3
    // the smoothed curves', where the spike's energy has spread.
    targetAt (2);
    EXPECT_EQ (GraphTestAccess::targetDiff (graph)[168], 0.0f);
    targetAt (3);
    EXPECT_LT (GraphTestAccess::targetDiff (graph)[168], -10.0f);
    EXPECT_GT (GraphTestAccess::targetDiff (graph)[168], -24.0f);
}

TEST_F (GraphFixture, Setters)
{
    auto& repaint = GraphTestAccess::needsRepaint (graph);
    int zoomCalls = 0;
    std::array<float, 4> reported {};
    graph.onZoomChanged = [&] (float lo, float hi, float top, float bottom)
    {
        ++zoomCalls;
        reported = { lo, hi, top, bottom };
    };

    struct Case
    {
        const char* what;
        std::function<void()> call;
        bool repaints;
        std::function<bool()> holds;
    };

    const auto view = [this] { return GraphTestAccess::view (graph); };

    const Case cases[] {
        { "smoothing 9 takes 5", [&] { graph.setSmoothing (9); }, true, [&] { return GraphTestAccess::smoothingIndex (graph) == 5; } },
        { "smoothing 5 again", [&] { graph.tick (0.0); graph.setSmoothing (5); }, false,
          [&] { return ! GraphTestAccess::targetsDirty (graph); } },
        { "smoothing -1 takes 0", [&] { graph.setSmoothing (-1); }, true, [&] { return GraphTestAccess::smoothingIndex (graph) == 0; } },
        { "tilt 7 takes 6 dB/oct", [&] { graph.setTilt (7); }, true, [&] { return graph.getTiltSlope() == 6.0f; } },
        { "tilt 4 again", [&] { graph.setTilt (4); }, false, [] { return true; } },
        { "relative again", [&] { graph.setRelative (true); }, false, [] { return true; } },
        { "absolute", [&] { graph.setRelative (false); }, true, [&] { return ! GraphTestAccess::relativeLevels (graph); } },
        { "listen mono", [&] { graph.setListenMode (1); }, true, [] { return true; } },
        { "listen mono again", [&] { graph.setListenMode (1); }, false, [] { return true; } },
        { "region", [&] { graph.setFocusRegionName ("Low Mids"); }, true, [] { return true; } },
        { "region again", [&] { graph.setFocusRegionName ("Low Mids"); }, false, [] { return true; } },
        { "inset", [&] { graph.setTitleInset (120.0f); }, true, [] { return true; } },
        { "inset again", [&] { graph.setTitleInset (120.0f); }, false, [] { return true; } },
        { "solo", [&] { graph.setSoloState (false, true, false, 150.0f, 5000.0f); }, true, [&] { return graph.isPartialBandSolo(); } },
        { "solo within 0.5 Hz", [&] { graph.setSoloState (false, true, false, 150.4f, 4999.6f); }, false, [] { return true; } },
        { "zoom", [&] { graph.setZoom (1000.0f, 1200.0f, 10.0f, 8.0f); }, true,
          [&] { return view() == std::array<float, 4> { 1000.0f, 2000.0f, 10.0f, 4.0f } && zoomCalls == 0; } },
        { "zoom without numbers", [&] { graph.setZoom (NAN, INFINITY, NAN, -INFINITY); }, true,
          [&] { return view() == std::array<float, 4> { 30.0f, 20000.0f, 36.0f, -72.0f } && graph.isLevelRangeFull(); } },
        { "range 10..30000", [&] { graph.setFrequencyRange (10.0f, 30000.0f); }, true,
          [&] { return graph.getFullRange() == std::pair<float, float> (20.0f, 20000.0f) && zoomCalls == 1
                       && reported == std::array<float, 4> { 20.0f, 20000.0f, 36.0f, -72.0f }; } },
        { "range 10..30000 again", [&] { graph.setFrequencyRange (10.0f, 30000.0f); }, false, [&] { return zoomCalls == 1; } },
        { "range 4000..5000", [&] { graph.setFrequencyRange (4000.0f, 5000.0f); }, true,
          [&] { return graph.getFullRange() == std::pair<float, float> (4000.0f, 16000.0f) && zoomCalls == 2
                       && view()[0] == 4000.0f && view()[1] == 16000.0f; } },
        { "range 6000..8000", [&] { graph.setFrequencyRange (6000.0f, 8000.0f); }, true,
          [&] { return graph.getFullRange() == std::pair<float, float> (5000.0f, 20000.0f) && zoomCalls == 3; } },
        { "range without numbers", [&] { graph.setFrequencyRange (NAN, NAN); }, true,
          [&] { return graph.getFullRange() == std::pair<float, float> (30.0f, 20000.0f) && zoomCalls == 4; } },
    };

    for (const auto& c : cases)
    {
        repaint = false;
        c.call();
        EXPECT_EQ (repaint, c.repaints) << c.what;
        EXPECT_TRUE (c.holds()) << c.what;
    }

    // While the user drags, the window's zoom and crossover values do not fight the hand.
    GraphTestAccess::beginCrossoverDrag (graph, 0);
    graph.setZoom (100.0f, 1000.0f, 0.0f, -20.0f);
    EXPECT_EQ (view(), (std::array<float, 4> { 30.0f, 20000.0f, 36.0f, -72.0f }));
    graph.setSoloState (true, false, false, 120.0f, 6000.0f);
    EXPECT_EQ (GraphTestAccess::crossoverLowHz (graph), 150.0f);
    EXPECT_EQ (GraphTestAccess::crossoverHighHz (graph), 5000.0f);
    EXPECT_TRUE (graph.isPartialBandSolo());
}

TEST_F (GraphFixture, RelativeLevelReferenceWithTilt)
{
    graph.setSmoothing (1);
    graph.setTilt (2);   // 3 dB/oct
    settle (SnapshotBuilder().mix (-20.0f).reference (-30.0f));

    EXPECT_NEAR (GraphTestAccess::levels (graph)[0], -31.0925f, 0.01f);

    // Without a reference the mix sets it.
    GraphComponent mixOnly;
    mixOnly.setSize (1200, 600);
    mixOnly.setSmoothing (1);
    mixOnly.setTilt (0);
    mixOnly.setAnalysis (SnapshotBuilder().mix (-25.0f));
    mixOnly.tick (0.0);
    EXPECT_NEAR (GraphTestAccess::levels (mixOnly)[0], -25.0f, 1e-3f);
}

TEST_F (GraphFixture, AbsoluteLevelReferenceRoundsToThreeDecibels)
{
    struct Case { float mix, ref, expected; };

    for (const auto& c : { Case { -20.0f, -20.0f, -21.0f }, Case { -31.4f, -31.4f, -30.0f },
                           Case { -31.6f, -31.6f, -33.0f }, Case { -10.0f, -14.0f, -12.0f }, Case { 1.5f, 1.5f, 3.0f } })
    {
        GraphComponent g;
        g.setSize (1200, 600);
        g.setSmoothing (1);
        g.setTilt (0);
        g.setRelative (false);
        g.setAnalysis (SnapshotBuilder().mix (c.mix).reference (c.ref));
        g.tick (0.0);
        EXPECT_NEAR (GraphTestAccess::levels (g)[0], c.expected, 1e-4f) << c.mix << ", " << c.ref;
    }
}

TEST_F (GraphFixture, NoCurvesGiveTheEmptyRange)
{
    const auto l = GraphTestAccess::levels (graph);
    EXPECT_EQ (l[0], -40.0f);
    EXPECT_EQ (l[1], -16.0f);
    EXPECT_EQ (l[2], -76.0f);
    EXPECT_FALSE (GraphTestAccess::levelReference (graph).has_value());
}

TEST_F (GraphFixture, AutomaticRangeFollowsTheCurvesWithA150msGlide)
{
    graph.setSmoothing (1);
    graph.setTilt (0);
    settle (SnapshotBuilder().mix (-20.0f).reference (-30.0f));
    GraphTestAccess::levels (graph);

    // Curves from -30 to -20: mid -25, half max(5 + 3, 6) = 8: -33 .. -15 (+2 at the top).
    EXPECT_NEAR (*GraphTestAccess::autoTop (graph), -15.0f, 1e-4f);
    EXPECT_NEAR (*GraphTestAccess::autoBottom (graph), -33.0f, 1e-4f);

    graph.setAnalysis (SnapshotBuilder().mix (-10.0f).reference (-30.0f));
    for (int i = 0; i < 100; ++i)
        graph.tick (0.1);   // the curves arrive; without a paint the range has no new target yet

    EXPECT_NEAR (*GraphTestAccess::autoTop (graph), -15.0f, 1e-4f);
    GraphTestAccess::levels (graph);
    EXPECT_NEAR (GraphTestAccess::autoTopTarget (graph), -5.0f, 1e-4f);   // mid -20, half 13
    graph.tick (0.05);
    const auto k = 1.0f - std::exp (-0.05f / 0.15f);
    EXPECT_NEAR (*GraphTestAccess::autoTop (graph), -15.0f + 10.0f * k, 1e-3f);
    EXPECT_NEAR (*GraphTestAccess::autoBottom (graph), -33.0f, 1e-3f);
}

// A 22.05 kHz reference holds nothing above 11 kHz: its points there read the engine's -300 dB
// floor. They place neither the level reference nor the automatic range: untilted, those stay
// where the flat curves put them (-30 in relative mode; -33 .. -15 dB); at the steepest tilt
// (+26 dB at 20 kHz) the floor still does not drag the range down.
TEST_F (GraphFixture, BandsWithoutEnergyPlaceNeitherTheLevelNorTheRange)
{
    SnapshotBuilder lowRate;
    lowRate.mix (-20.0f).reference (-30.0f);

    for (int i = SnapshotBuilder::indexOf (11100.0f); i < tn::SpectrumGrid::numPoints; ++i)
        lowRate.referencePoint (i, -300.0f);

    graph.setSmoothing (1);
    graph.setTilt (0);
    graph.setAnalysis (lowRate);
    graph.tick (0.0);
    const auto flat = GraphTestAccess::levels (graph);
    EXPECT_NEAR (flat[0], -30.0f, 1e-4f);
    EXPECT_NEAR (flat[1], -15.0f, 1e-4f);
    EXPECT_NEAR (flat[2], -33.0f, 1e-4f);

    graph.setTilt (4);
    graph.tick (0.0);
    const auto tilted = GraphTestAccess::levels (graph);
    EXPECT_GT (tilted[0], -60.0f);
    EXPECT_GT (tilted[2], -80.0f);
}

TEST_F (GraphFixture, TheLevelReferenceGlidesWhileTheWindowSetsTheModeEveryFrame)
{
    // Absolute levels, zoomed: the programme's mean sits near a rounding boundary of 3 dB.
    graph.setSmoothing (1);
    graph.setTilt (0);
    graph.setRelative (false);
    graph.setZoom (30.0f, 20000.0f, 12.0f, -24.0f);
    settle (SnapshotBuilder().mix (-31.4f).reference (-31.4f));
    EXPECT_NEAR (GraphTestAccess::levels (graph)[0], -30.0f, 1e-4f);

    // The mean crosses the boundary; the window sets the same mode on every frame.
    graph.setAnalysis (SnapshotBuilder().mix (-31.6f).reference (-31.6f));

    for (int i = 0; i < 200; ++i)
    {
        graph.setRelative (false);
        graph.tick (0.1);
    }

    graph.setRelative (false);
    const auto v = GraphTestAccess::levels (graph)[0];
    EXPECT_NEAR (v, -30.15f, 1e-3f) << "the zoomed view jumped instead of gliding";

    // Switching the mode forgets the reference: the next paint starts from the mean itself.
    graph.setRelative (true);
    EXPECT_FALSE (GraphTestAccess::levelReference (graph).has_value());
    EXPECT_NEAR (GraphTestAccess::levels (graph)[0], -31.6f, 1e-3f);
}

TEST (GraphLevels, GridSteps)
{
    EXPECT_EQ (tn::levelGridStep (15.0f), 2.0f);
    EXPECT_EQ (tn::levelGridStep (15.1f), 3.0f);
    EXPECT_EQ (tn::levelGridStep (30.0f), 3.0f);
    EXPECT_EQ (tn::levelGridStep (48.0f), 6.0f);
    EXPECT_EQ (tn::levelGridStep (60.0f), 12.0f);

    std::vector<float> lines;
    const auto collect = [&] (float top, float bottom, float origin)
    {
        lines.clear();
        return tn::forEachLevelLine (top, bottom, origin, [&] (float v) { lines.push_back (v); });
    };

    EXPECT_EQ (collect (-16.0f, -76.0f, -40.0f), 6);
    EXPECT_EQ (lines, (std::vector<float> { -36.0f, -24.0f, -12.0f, 0.0f, 12.0f, 24.0f }));
    EXPECT_EQ (collect (-16.0f, -76.0f, 0.0f), 5);
    EXPECT_EQ (lines, (std::vector<float> { -72.0f, -60.0f, -48.0f, -36.0f, -24.0f }));

    // Bounds without a number draw nothing and end.
    const auto inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ (collect (inf, -76.0f, 0.0f), 0);
    EXPECT_EQ (collect (0.0f, -inf, 0.0f), 0);
    EXPECT_EQ (collect (0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ (collect (3e38f, -3e38f, 0.0f), tn::maxLevelLines);
}

} // namespace
