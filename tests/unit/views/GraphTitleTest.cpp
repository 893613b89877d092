// The spectrum graph's frame: the title row with its tags and legend, the zoom bars, the status
// message and the outline; and how often the graph paints.

#include "views/TitleFont.h"
#include "views/graph/GraphColours.h"
#include "views/graph/GraphComponent.h"
#include "views/graph/StatusLines.h"

#include "shared/Fonts.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

#include "support/GraphTestAccess.h"
#include "support/SnapshotBuilder.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

namespace
{

using tn::GraphComponent;
using tn::GraphTestAccess;
using tn::test::SnapshotBuilder;

struct TitleFixture : ::testing::Test
{
    TitleFixture()
    {
        vl::skinSetting().store (1);   // Ocean: the reference (HOLD) and the accent are one colour
        vl::textSizeSetting().store (3);
    }

    /** Left edges and widths of the boxes of one colour along a row. */
    static std::vector<juce::Range<int>> boxesAlong (const juce::Image& image, int y, juce::Colour colour)
    {
        std::vector<juce::Range<int>> boxes;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (tn::test::colourDistance (image.getPixelAt (x, y), colour) > 6)
                continue;

            if (! boxes.empty() && boxes.back().getEnd() == x)
                boxes.back().setEnd (x + 1);
            else
                boxes.push_back ({ x, x + 1 });
        }

        return boxes;
    }
};

TEST_F (TitleFixture, TagsLeftToRightFromTheInset)
{
    GraphComponent graph;
    graph.setSize (1200, 600);   // scale 2.2, title row 37 px, tag baseline 37 - 13.2 = 23.8
    graph.setTitleInset (200.0f);
    graph.setAnalysis (SnapshotBuilder().hold (true));
    graph.setFocusRegionName ("Low Mids");
    graph.setSoloState (false, true, false, 250.0f, 500.0f);
    graph.setListenMode (1);

    const auto image = tn::test::renderComponent (graph);
    const auto font = vl::makeFont (9.5f * 2.2f);
    const auto accent = juce::Colour (vl::getSkin().accent);

    // Boxes from 9 x 2.2 above the baseline: rows 4..27; row 8 runs through them above the text.
    const auto boxes = boxesAlong (image, 8, accent);
    ASSERT_EQ (boxes.size(), 3u);

    auto x = 200.0f + 4.0f;
    int i = 0;

    for (const auto* tag : { "HOLD", "SOLO LOW MIDS", "MONO" })
    {
        if (i > 0)
            x += 6.0f;

        const auto w = font.getStringWidthFloat (tag);
        EXPECT_NEAR (boxes[(size_t) i].getStart(), x - 3.0f, 1.0f) << tag;
        EXPECT_NEAR (boxes[(size_t) i].getLength(), w + 6.0f, 1.5f) << tag;
        x += w + 6.0f;
        ++i;
    }

    // The legend still fits at the right.
    EXPECT_FALSE (GraphTestAccess::mixLegendBox (graph).isEmpty());
}

TEST_F (TitleFixture, NarrowGraphShrinksTheTagsAndDropsTheLegend)
{
    GraphComponent graph;
    graph.setSize (470, 225);   // scale 1.15
    graph.setTitleInset (300.0f);
    graph.setAnalysis (SnapshotBuilder().hold (true));
    graph.setSoloState (true, true, false, 150.0f, 5000.0f);
    graph.setListenMode (2);

    const auto image = tn::test::renderComponent (graph);
    const auto boxes = boxesAlong (image, 5, juce::Colour (vl::getSkin().accent));
    ASSERT_EQ (boxes.size(), 3u);

    // At the full size the three tags would need more than the graph's width.
    const auto full = vl::makeFont (9.5f * 1.15f);
    const auto need = 300.0f + full.getStringWidthFloat ("HOLD") + full.getStringWidthFloat ("SOLO LOW MID")
                    + full.getStringWidthFloat ("SIDE ONLY") + 3 * 16.0f;
    ASSERT_GT (need, 470.0f - 8.0f);
    const auto shrunk = vl::makeFont (juce::jmax (462.0f * 9.5f * 1.15f / need, 7.0f));
    EXPECT_NEAR (boxes[1].getLength(), shrunk.getStringWidthFloat ("SOLO LOW MID") + 6.0f, 1.5f);
    EXPECT_LE (boxes[2].getEnd(), 470);

    EXPECT_TRUE (GraphTestAccess::mixLegendBox (graph).isEmpty());
    EXPECT_TRUE (GraphTestAccess::refLegendBox (graph).isEmpty());
    EXPECT_EQ (graph.getTooltipAt (440.0f, 10.0f), graph.getTooltipAt (300.0f, 10.0f));
}

TEST_F (TitleFixture, LegendClicksToggleTheLines)
{
    GraphComponent graph;
    std::vector<std::pair<bool, bool>> lines;
    graph.onLinesChanged = [&] (bool mix, bool ref) { lines.push_back ({ mix, ref }); };
    int hides = 0;
    graph.onHide = [&] { ++hides; };

    tn::test::TestWindow window (graph, 600, 300);
    tn::test::DesktopPointer pointer (window);
    tn::test::renderComponent (graph);

    pointer.click (GraphTestAccess::refLegendBox (graph).getCentre());
    tn::test::DesktopPointer::pause (1000);
    pointer.click (GraphTestAccess::mixLegendBox (graph).getCentre());
    tn::test::DesktopPointer::pause (1000);
    pointer.click (GraphTestAccess::titleBox (graph).getCentre());

    EXPECT_EQ (lines, (std::vector<std::pair<bool, bool>> { { true, false }, { false, false } }));
    EXPECT_EQ (hides, 1);

    // A hidden line's swatch keeps 0.3 of its alpha: dimmer than a shown one.
    const auto image = tn::test::renderComponent (graph);
    const auto swatch = GraphTestAccess::mixLegendBox (graph);
    const auto dimmed = image.getPixelAt ((int) swatch.getX() + 6, (int) (swatch.getBottom() - 6.0f * graph.getLayout().scale) + 2);
    EXPECT_LT (dimmed.getBrightness(), 0.5f);
}

TEST_F (TitleFixture, ZoomBarsOnlyWhileTheBadgeShows)
{
    GraphComponent graph;
    graph.setSize (940, 450);   // the bar at y 432 + 8.5 = 440.5, the strip at x 920 + 2 + 8.5 = 930.5

    const auto barPixels = [&]
    {
        const auto image = tn::test::renderComponent (graph);
        return tn::test::countPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.25f; }, { 0, 436, 920, 10 });
    };

    graph.tick (1.0);
    EXPECT_EQ (GraphTestAccess::zoomBadgeAlpha (graph), 0.0f);
    EXPECT_EQ (barPixels(), 0);

    graph.setZoom (100.0f, 1000.0f, 36.0f, -72.0f);

    for (int i = 0; i < 60; ++i)
        graph.tick (1.0 / 60.0);

    EXPECT_EQ (GraphTestAccess::zoomBadgeAlpha (graph), 0.45f);
    const auto zoomed = barPixels();
    EXPECT_GT (zoomed, 100);

    // The thumb spans the view on the full range: x 169 .. 494 (ln (f / 30) / ln (666.7) x 920).
    const auto image = tn::test::renderComponent (graph);
    const auto thumb = tn::test::boundsOfPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.25f; }, { 0, 436, 920, 10 });
    EXPECT_NEAR (thumb.getX(), 170, 2);
    EXPECT_NEAR (thumb.getRight(), 493, 2);
}

TEST_F (TitleFixture, StatusMessageSitsByTheCurves)
{
    const auto textRows = [] (const tn::AnalysisSnapshot& s)
    {
        GraphComponent graph;
        graph.setSize (1200, 600);
        graph.setAnalysis (s);
        graph.tick (0.1);
        const auto image = tn::test::renderComponent (graph);
        return tn::test::boundsOfPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.75f && c.getSaturation() < 0.1f; },
                                         { 0, 38, 1178, 512 });
    };

    // Both curves: baseline at 551 - 22 = 529. Otherwise in the plot's middle: 37 + 257 = 294.
    const auto both = textRows (SnapshotBuilder().mix (-60.0f).reference (-60.0f).status ("Play your mix to compare"));
    const auto none = textRows (SnapshotBuilder().status ("Play your mix to compare"));

    EXPECT_NEAR (both.getBottom(), 529, 6);
    EXPECT_NEAR (none.getBottom(), 294, 6);
    EXPECT_NEAR ((none.getX() + none.getRight()) / 2, 1178 / 2, 3);
}

TEST_F (TitleFixture, AStatusMessageWiderThanThePlotBreaksIntoLinesInsideIt)
{
    const juce::String message ("No reference signal. Route your reference track to the sidechain input, or drop an audio file here");
    const auto font = vl::makeFont (10.0f);

    // Lines between words, each within the width, nothing lost; one line when it fits.
    for (const auto width : { 2000.0f, 400.0f, 250.0f, 120.0f, 10.0f })
    {
        const auto lines = tn::breakStatusLines (message, font, width);
        EXPECT_EQ (lines.joinIntoString (" "), message) << width;
        EXPECT_EQ (lines.size() == 1, font.getStringWidthFloat (message) <= width) << width;

        for (const auto& line : lines)
            EXPECT_TRUE (font.getStringWidthFloat (line) <= width || ! line.containsChar (' ')) << width << ": " << line;
    }

    // A graph narrower than the message: the message and its box stay inside the plot, on more
    // than one row. What the message adds is what differs from the same graph without it.
    const auto render = [] (const juce::String& status)
    {
        GraphComponent graph;
        graph.setSize (360, 300);
        graph.setAnalysis (SnapshotBuilder().mix (-60.0f).status (status));
        graph.tick (0.1);
        return std::make_pair (tn::test::renderComponent (graph), graph.getLayout());
    };

    const auto [with, plot] = render (message);
    const auto without = render ({}).first;
    juce::Rectangle<int> changed;

    for (int y = 0; y < with.getHeight(); ++y)
        for (int x = 0; x < with.getWidth(); ++x)
            if (with.getPixelAt (x, y) != without.getPixelAt (x, y))
                changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });

    EXPECT_GE (changed.getX(), (int) plot.plotLeft) << changed.toString();
    EXPECT_LE (changed.getRight(), (int) std::ceil (plot.plotRight)) << changed.toString();
    EXPECT_GT (changed.getHeight(), 25) << "two lines or more";
}

TEST_F (TitleFixture, TitleOutlineAndTheTitleBoxWidth)
{
    GraphComponent graph;
    graph.setSize (1200, 600);
    const auto image = tn::test::renderComponent (graph);

    juce::Image bare (juce::Image::ARGB, 1200, 600, true, juce::SoftwareImageType());
    {
        juce::Graphics g (bare);
        graph.paint (g);
    }

    // The rim: white at alpha 0x17 at the top, 0x08 at the bottom, over the panel.
    EXPECT_TRUE (tn::test::pixelNear (image, 600, 0, tn::test::blend (bare.getPixelAt (600, 0), juce::Colours::white, 0x17 / 255.0f)));
    EXPECT_TRUE (tn::test::pixelNear (image, 600, 599, tn::test::blend (bare.getPixelAt (600, 599), juce::Colours::white, 0x08 / 255.0f)));
    EXPECT_TRUE (tn::test::pixelNear (image, 600, 300, bare.getPixelAt (600, 300), 0));

    // "SPECTRUM" in the title font; the title box holds it with 8 px to spare.
    const auto titleWidth = tn::makeTitleFont (9.5f * 2.2f).getStringWidthFloat ("SPECTRUM");
    EXPECT_FLOAT_EQ (graph.getTitleBoxWidth(), titleWidth + 4.0f);
    EXPECT_FLOAT_EQ (GraphTestAccess::titleBox (graph).getWidth(), titleWidth + 8.0f);
    EXPECT_EQ (GraphTestAccess::titleBox (graph).getHeight(), 37.0f);
    EXPECT_EQ (graph.getTopBarHeight(), 37.0f);

    const auto text = tn::test::boundsOfPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.45f; }, { 0, 0, 200, 37 });
    EXPECT_NEAR (text.getX(), 5, 2);
    EXPECT_NEAR (text.getRight(), 4 + titleWidth, 6);   // the kerning leaves room after the last letter
    EXPECT_LE (text.getRight(), 4 + titleWidth + 1);
}

/** A graph driven frame by frame as the window drives it, counting the repaints it asks for. */
struct Frames : ::testing::Test
{
    Frames()
    {
        vl::textSizeSetting().store (3);
        graph.setSize (600, 300);
        graph.setVisible (true);
    }

    void everyFrameSettings()
    {
        graph.setSmoothing (2);
        graph.setTilt (3);
        graph.setRelative (true);
        graph.setSoloState (false, false, false, 150.0f, 5000.0f);
        graph.setFocusRegionName ({});
        graph.setListenMode (0);
    }

    /** One display frame: the window's settings, the animation step, then the paint it asked for. */
    void frame()
    {
        const auto before = counter.repaints;
        everyFrameSettings();
        graph.tick (1.0 / 60.0);

        if (counter.repaints > before)
            tn::test::renderComponent (graph);
    }

    GraphComponent graph;
    tn::test::RepaintCounter& counter = tn::test::countRepaints (graph);
};

TEST_F (Frames, SettledGraphPaintsNothingWhileTheWindowRepeatsItsSettings)
{
    graph.setAnalysis (SnapshotBuilder().mix (-30.0f).reference (-33.0f));

    for (int i = 0; i < 300; ++i)
        frame();

    counter.repaints = 0;

    for (int i = 0; i < 120; ++i)
        frame();

    EXPECT_EQ (counter.repaints, 0);
}

TEST_F (Frames, PlayingAudioRepaintsAtMostOncePerFrame)
{
    for (int i = 0; i < 120; ++i)
    {
        const auto before = counter.repaints;
        graph.setAnalysis (SnapshotBuilder().mix (-30.0f + (float) (i % 7)).reference (-33.0f).serial (i + 1));
        frame();
        EXPECT_EQ (counter.repaints - before, 1) << "frame " << i;
    }
}

} // namespace
