// The spectrum graph under the mouse, through a real window: the zoom bars, the level strip, the
// wheel, the crossovers, double clicks, cursors and tooltips.

#include "views/graph/GraphComponent.h"
#include "views/graph/GraphText.h"

#include "shared/Settings.h"

#include "support/GraphTestAccess.h"
#include "support/SnapshotBuilder.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using tn::GraphComponent;
using tn::GraphTestAccess;
using Mode = GraphComponent::DragMode;

/** A graph of 940 x 450 (scale 2.0) in a window: plot 0..920 x 34..406, the frequency bar from
    y 430 (bottom 432 - 2), the level strip from x 921; the full view 30 Hz..20 kHz. */
struct Interaction : ::testing::Test
{
    static constexpr float width = 940, plotRight = 920, plotTop = 34, plotBottom = 406, barY = 440;

    Interaction()
    {
        vl::textSizeSetting().store (3);
        graph.onZoomChanged = [this] (float lo, float hi, float top, float bottom) { zooms.push_back ({ lo, hi, top, bottom }); };
        graph.onCrossoverChanged = [this] (int index, float hz, int phase) { crossovers.push_back ({ index, hz, phase }); };
        graph.onLinesChanged = [this] (bool mix, bool ref) { lines.push_back ({ mix, ref }); };
        tn::test::renderComponent (graph);   // a paint places the title and legend boxes
    }

    /** x of a frequency on the full range (the bar) or in the view, by hand: ln (f / 30) / ln (666.67) x 920. */
    static float xOf (float hz, float lowHz = 30.0f, float highHz = 20000.0f)
    {
        return std::log (hz / lowHz) / std::log (highHz / lowHz) * plotRight;
    }

    static float hzAt (float x, float lowHz = 30.0f, float highHz = 20000.0f)
    {
        return lowHz * std::pow (highHz / lowHz, juce::jlimit (0.0f, 1.0f, x / plotRight));
    }

    std::array<float, 4> view() const   { return GraphTestAccess::view (graph); }

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        pointer.press (from);
        pointer.dragTo (to);
        pointer.release (to);
    }

    struct Crossover { int index; float hz; int phase; };

    GraphComponent graph;
    tn::test::TestWindow window { graph, 940, 450 };
    tn::test::DesktopPointer pointer { window };
    std::vector<std::array<float, 4>> zooms;
    std::vector<Crossover> crossovers;
    std::vector<std::pair<bool, bool>> lines;
};

TEST_F (Interaction, FrequencyBarPressPanAndEdges)
{
    graph.setZoom (100.0f, 1000.0f, 36.0f, -72.0f);   // thumb from x 169.3 to 494.2

    // Inside the thumb: a pan without a jump, the width in octaves kept.
    pointer.press ({ 300.0f, barY });
    EXPECT_EQ (GraphTestAccess::dragMode (graph), Mode::panFrequency);
    EXPECT_NEAR (view()[0], 100.0f, 0.01f);
    pointer.dragTo ({ 400.0f, barY });
    const auto r = hzAt (400.0f) / hzAt (300.0f);
    EXPECT_NEAR (view()[0], 100.0f * r, 0.05f);
    EXPECT_NEAR (view()[1], 1000.0f * r, 0.5f);
    pointer.release ({ 400.0f, barY });
    EXPECT_FALSE (GraphTestAccess::dragging (graph));
    EXPECT_EQ (zooms.size(), 3u);   // the press, the move, the release

    // Left of the thumb: the low end jumps to the mouse at once.
    graph.setZoom (100.0f, 1000.0f, 36.0f, -72.0f);
    pointer.press ({ 100.0f, barY });
    EXPECT_EQ (GraphTestAccess::dragMode (graph), Mode::lowEdge);
    EXPECT_NEAR (view()[0], hzAt (100.0f), 0.01f);
    pointer.release ({ 100.0f, barY });

    // Within 7 x 2 px of the high end: that end follows.
    graph.setZoom (100.0f, 1000.0f, 36.0f, -72.0f);
    drag ({ xOf (1000.0f) - 10.0f, barY }, { 600.0f, barY });
    EXPECT_NEAR (view()[1], hzAt (600.0f), 0.5f);
    EXPECT_NEAR (view()[0], 100.0f, 0.01f);

    // The low end dragged past the high end leaves one octave.
    graph.setZoom (100.0f, 1000.0f, 36.0f, -72.0f);
    drag ({ xOf (100.0f), barY }, { 800.0f, barY });
    EXPECT_NEAR (view()[0], hzAt (800.0f), 0.5f);
    EXPECT_NEAR (view()[1], 2.0f * hzAt (800.0f), 1.0f);

    // Panning into the top end stops there with the octaves kept.
    graph.setZoom (1000.0f, 4000.0f, 36.0f, -72.0f);
    drag ({ (xOf (1000.0f) + xOf (4000.0f)) / 2.0f, barY }, { 1000.0f, barY });
    EXPECT_NEAR (view()[1], 20000.0f, 0.5f);
    EXPECT_NEAR (view()[0], 5000.0f, 0.5f);
}

TEST_F (Interaction, LevelStripStartsFromThePresetAndDrags)
{
    // The empty graph shows -76..-16 around V = -40: the preset is +24..-36, so the thumb's top
    // lies at 34 + (36 - 24) / 108 x 372 = 75.3.
    ASSERT_TRUE (graph.isLevelRangeFull());
    pointer.press ({ 930.0f, 76.0f });
    EXPECT_EQ (GraphTestAccess::dragMode (graph), Mode::topEdge);
    EXPECT_NEAR (view()[3], -36.0f, 1e-3f);
    pointer.dragTo ({ 930.0f, 150.0f });
    EXPECT_NEAR (view()[2], 36.0f - (150.0f - plotTop) / 372.0f * 108.0f, 1e-3f);
    pointer.release ({ 930.0f, 150.0f });

    // A pan of the levels keeps the span and stops at the top.
    const auto before = view();
    const auto middle = (34.0f + (36.0f - before[2]) / 108.0f * 372.0f + 34.0f + (36.0f - before[3]) / 108.0f * 372.0f) / 2.0f;
    drag ({ 930.0f, middle }, { 930.0f, middle - 300.0f });
    EXPECT_NEAR (view()[2], 36.0f, 1e-3f);
    EXPECT_NEAR (view()[2] - view()[3], before[2] - before[3], 1e-3f);
}

TEST_F (Interaction, WheelKeepsWhatIsUnderTheMouse)
{
    // Levels: the first step starts from the preset (+24..-36), not from the full range.
    const juce::Point<float> strip (910.0f, 200.0f);
    pointer.wheel (strip, tn::test::wheel (0.0f, 0.01f));
    const auto a = (200.0f - plotTop) / 372.0f;
    const auto factor = std::exp (-0.01f * 1.1f);
    EXPECT_NEAR (view()[2] - view()[3], 60.0f * factor, 1e-3f);
    EXPECT_NEAR (view()[2] - (view()[2] - view()[3]) * a, 24.0f - 60.0f * a, 1e-3f);   // the level under the mouse

    const auto levelUnder = view()[2] - (view()[2] - view()[3]) * a;
    pointer.wheel (strip, tn::test::wheel (0.0f, 1.0f));
    EXPECT_NEAR (view()[2] - view()[3], 60.0f * factor * std::exp (-1.1f), 1e-3f);
    EXPECT_NEAR (view()[2] - (view()[2] - view()[3]) * a, levelUnder, 1e-3f);

    for (int i = 0; i < 5; ++i)
        pointer.wheel (strip, tn::test::wheel (0.0f, 1.0f));

    EXPECT_NEAR (view()[2] - view()[3], 6.0f, 1e-4f);

    for (int i = 0; i < 8; ++i)
        pointer.wheel (strip, tn::test::wheel (0.0f, -1.0f));

    EXPECT_NEAR (view()[2] - view()[3], 108.0f, 1e-3f);

    // Frequencies: the frequency under the mouse stays put; never narrower than an octave.
    const juce::Point<float> plot (300.0f, 200.0f);
    const auto under = hzAt (300.0f);
    pointer.wheel (plot, tn::test::wheel (0.0f, 1.0f));
    EXPECT_NEAR (std::log (view()[1] / view()[0]), std::log (20000.0f / 30.0f) * std::exp (-1.1f), 1e-3f);
    EXPECT_NEAR (hzAt (300.0f, view()[0], view()[1]), under, 0.05f);

    for (int i = 0; i < 5; ++i)
        pointer.wheel (plot, tn::test::wheel (0.0f, 1.0f));

    EXPECT_NEAR (view()[1] / view()[0], 2.0f, 1e-3f);
    EXPECT_NEAR (hzAt (300.0f, view()[0], view()[1]), under, 0.05f);

    // A horizontal wheel scrolls the other way round; a reversed wheel (which X11 never
    // delivers) as well.
    const auto octaves = std::log (view()[1] / view()[0]);
    graph.mouseWheelMove (tn::test::mouseEvent (graph, plot), tn::test::wheel (0.0f, 1.0f, true));
    EXPECT_NEAR (std::log (view()[1] / view()[0]), octaves * std::exp (1.1f), 1e-3f);
    pointer.wheel (plot, tn::test::wheel (1.0f, 0.0f));
    EXPECT_NEAR (std::log (view()[1] / view()[0]), octaves * std::exp (2.2f), 1e-3f);

    EXPECT_EQ (zooms.size(), 1u + 1u + 5u + 8u + 1u + 5u + 1u + 1u);   // one report per step
}

TEST_F (Interaction, CrossoverGrabsAndTheirGestures)
{
    graph.setSoloState (false, true, false, 150.0f, 5000.0f);   // lines at x 228.1 and 725.3

    // One begin, changes, one end; the low crossover keeps 1.5 below the high one.
    drag ({ xOf (150.0f) + 10.0f, 200.0f }, { xOf (4000.0f), 200.0f });
    ASSERT_GE (crossovers.size(), 3u);
    EXPECT_EQ (crossovers.front().phase, 0);
    EXPECT_EQ (crossovers.front().hz, 150.0f);
    EXPECT_EQ (crossovers.back().phase, 2);
    EXPECT_NEAR (crossovers.back().hz, 2000.0f, 0.01f);   // min (5000 / 1.5, 4000), within 30..2000
    EXPECT_TRUE (zooms.empty());

    // Within the ranges the crossovers keep a factor of 1.5 between them.
    crossovers.clear();
    graph.setSoloState (false, true, false, 150.0f, 1200.0f);
    drag ({ xOf (150.0f), 200.0f }, { xOf (1100.0f), 200.0f });
    EXPECT_NEAR (crossovers.back().hz, 800.0f, 0.01f);
    graph.setSoloState (false, true, false, 600.0f, 1200.0f);
    drag ({ xOf (1200.0f), 200.0f }, { xOf (700.0f), 200.0f });
    EXPECT_NEAR (crossovers.back().hz, 900.0f, 0.01f);
    EXPECT_EQ (crossovers.back().index, 1);

    // Dragged out of its parameter's range, each crossover stops at its end.
    crossovers.clear();
    graph.setFrequencyRange (20.0f, 20000.0f);
    graph.setSoloState (false, true, false, 150.0f, 5000.0f);
    drag ({ xOf (150.0f, 20.0f), 200.0f }, { 0.0f, 200.0f });
    EXPECT_EQ (crossovers.back().hz, 30.0f);
    drag ({ xOf (5000.0f, 20.0f), 200.0f }, { 919.0f, 200.0f });
    EXPECT_EQ (crossovers.back().hz, 16000.0f);

    // While the drag runs, the window's values do not move the line.
    graph.setSoloState (false, true, false, 150.0f, 5000.0f);
    crossovers.clear();
    pointer.press ({ xOf (5000.0f, 20.0f), 200.0f });
    graph.setSoloState (false, true, false, 150.0f, 9000.0f);
    EXPECT_EQ (GraphTestAccess::crossoverHighHz (graph), 5000.0f);
    pointer.release ({ xOf (5000.0f, 20.0f), 200.0f });

    // A double click: each press and release is a gesture, then the reset is one whole gesture.
    crossovers.clear();
    tn::test::DesktopPointer::pause (1000);
    pointer.click ({ xOf (5000.0f, 20.0f), 200.0f });
    pointer.click ({ xOf (5000.0f, 20.0f), 200.0f });
    std::vector<int> phases;

    for (const auto& c : crossovers)
        phases.push_back (c.phase);

    EXPECT_EQ (phases, (std::vector<int> { 0, 2, 0, 2, 0, 1, 2 }));
    EXPECT_EQ (crossovers.back().hz, 5000.0f);
    EXPECT_EQ (crossovers.back().index, 1);
}

TEST_F (Interaction, CrossoverGrabTolerance)
{
    // Crossovers 10 px apart: the middle grabs the low one; 6 px right of the low one the high.
    const auto lowHz = 1000.0f, highHz = hzAt (xOf (1000.0f) + 10.0f);
    const auto l = graph.getLayout();

    struct Case { bool low, mid, high; const char* region; float x; int grabbed; };

    const Case cases[] {
        { false, true, false, "", xOf (lowHz) + 5.0f, 0 },
        { false, true, false, "", xOf (lowHz) + 6.0f, 1 },
        { false, true, false, "", xOf (lowHz) - 11.9f, 0 },     // within 6 x 2 px
        { false, true, false, "", xOf (lowHz) - 12.1f, -1 },
        { false, true, false, "Mids", xOf (lowHz), -1 },         // a focused region has no crossovers to drag
        { true, true, true, "", xOf (lowHz), -1 },
        { false, false, false, "", xOf (lowHz), -1 },
    };

    for (const auto& c : cases)
    {
        graph.setSoloState (c.low, c.mid, c.high, lowHz, highHz);
        graph.setFocusRegionName (c.region);
        EXPECT_EQ (graph.hitTestCrossover (c.x, 200.0f, l), c.grabbed) << c.x - xOf (lowHz) << " " << c.region;
    }

    EXPECT_EQ (graph.hitTestCrossover (xOf (lowHz), plotTop - 1.0f, l), -1);
}

TEST_F (Interaction, DoubleClickResetsByRegion)
{
    struct Case { const char* what; juce::Point<float> at; bool frequencies, levels; };

    const Case cases[] {
        { "plot", { 400.0f, 200.0f }, true, true },
        { "level strip", { 930.0f, 200.0f }, false, true },
        { "frequency bar", { 400.0f, barY }, true, false },
        { "title row", { 600.0f, 10.0f }, false, false },
        { "legend", GraphTestAccess::mixLegendBox (graph).getCentre(), false, false },
    };

    for (const auto& c : cases)
    {
        graph.setZoom (100.0f, 1000.0f, 12.0f, -24.0f);
        zooms.clear();
        lines.clear();
        tn::test::DesktopPointer::pause (1000);
        pointer.click (c.at);
        pointer.click (c.at);

        const auto v = view();
        EXPECT_EQ (v[0] == 30.0f && v[1] == 20000.0f, c.frequencies) << c.what;
        EXPECT_EQ (v[2] == 36.0f && v[3] == -72.0f, c.levels) << c.what;
        EXPECT_EQ (! zooms.empty(), c.frequencies || c.levels) << c.what;
    }

    // The legend's two clicks toggled the mix line off and on again.
    EXPECT_EQ (lines, (std::vector<std::pair<bool, bool>> { { false, true }, { true, true } }));
}

TEST_F (Interaction, NothingMovesWithoutAPlot)
{
    graph.setBounds (0, 0, 10, 450);   // no plot width
    window.setSize (10, 450);
    graph.setZoom (100.0f, 1000.0f, 12.0f, -24.0f);
    const auto before = view();

    pointer.press ({ 5.0f, 445.0f });
    pointer.dragTo ({ 8.0f, 445.0f });
    pointer.release ({ 8.0f, 445.0f });
    pointer.wheel ({ 5.0f, 200.0f }, tn::test::wheel (0.0f, 1.0f));
    tn::test::DesktopPointer::pause (1000);
    pointer.click ({ 5.0f, 200.0f });
    pointer.click ({ 5.0f, 200.0f });

    EXPECT_EQ (view(), before);
    EXPECT_TRUE (zooms.empty());

    for (auto v : view())
        EXPECT_TRUE (std::isfinite (v));
}

/** The hover table runs on a graph that fits the test display (640 x 480): 600 x 300, scale 1.277. */
struct Hover : ::testing::Test
{
    Hover()
    {
        vl::textSizeSetting().store (3);
        graph.setSoloState (false, true, false, 150.0f, 5000.0f);
        tn::test::renderComponent (graph);
    }

    GraphComponent graph;
    tn::test::TestWindow window { graph, 600, 300 };
    tn::test::DesktopPointer pointer { window };
};

TEST_F (Hover, CursorsAndTooltips)
{
    const auto l = graph.getLayout();
    const auto title = GraphTestAccess::titleBox (graph), legend = GraphTestAccess::mixLegendBox (graph);
    const auto lowLine = std::log (150.0f / 30.0f) / std::log (20000.0f / 30.0f) * l.plotWidth;
    const auto general = tn::GraphTooltips::general();

    using C = juce::MouseCursor::StandardCursorType;
    struct Case { const char* what; juce::Point<float> at; C cursor; juce::String tooltip; bool hovering; };

    const Case cases[] {
        { "title", title.getCentre(), C::PointingHandCursor, tn::GraphTooltips::title, false },
        { "legend", legend.getCentre(), C::PointingHandCursor, tn::GraphTooltips::legend, false },
        { "title row", { 300.0f, 5.0f }, C::NormalCursor, general, false },
        { "crossover", { lowLine + 3.0f, 150.0f }, C::LeftRightResizeCursor, tn::GraphTooltips::crossover, true },
        { "level strip", { l.plotRight + 5.0f, 150.0f }, C::NormalCursor, tn::GraphTooltips::levelZoom, false },
        { "frequency bar", { 300.0f, l.plotBottom + 10.0f }, C::NormalCursor, tn::GraphTooltips::frequencyZoom, false },
        { "plot", { 300.0f, 150.0f }, C::NormalCursor, general, true },
    };

    for (const auto& c : cases)
    {
        const auto [cursor, tooltip, hoverX] = pointer.hover (c.at, [&]
        {
            return std::tuple { graph.getMouseCursor(), graph.getTooltip(), GraphTestAccess::hoverX (graph) };
        });

        EXPECT_TRUE (cursor == juce::MouseCursor (c.cursor)) << c.what;
        EXPECT_EQ (tooltip, c.tooltip) << c.what;
        EXPECT_EQ (graph.getTooltipAt (c.at.x, c.at.y), c.tooltip) << c.what;
        EXPECT_EQ (hoverX >= 0.0f, c.hovering) << c.what;
    }
}

TEST_F (Hover, LeavingClearsTheHoverAndTheTitleDimming)
{
    const auto title = GraphTestAccess::titleBox (graph);

    EXPECT_TRUE (pointer.hover (title.getCentre(), [&] { return GraphTestAccess::titleHovered (graph); }));
    auto& repaint = GraphTestAccess::needsRepaint (graph);
    repaint = false;

    // Out of the window straight from the title.
    pointer.leave();
    EXPECT_FALSE (GraphTestAccess::titleHovered (graph));
    EXPECT_FALSE (GraphTestAccess::mouseInside (graph));
    EXPECT_TRUE (repaint);

    EXPECT_GE (pointer.hover ({ 300.0f, 150.0f }, [&] { return GraphTestAccess::hoverX (graph); }), 0.0f);
    pointer.leave();
    EXPECT_EQ (GraphTestAccess::hoverX (graph), -1.0f);
}

} // namespace
