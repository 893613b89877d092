// What the spectrum graph paints, on pixels of a 1200 x 600 graph (derived scale 2.2): the plot
// spans x 0..1178 and y 37..551, the full view 30 Hz..20 kHz.

#include "views/graph/GraphColours.h"
#include "views/graph/GraphComponent.h"

#include "shared/Palette.h"
#include "shared/Settings.h"

#include "support/AudioThreadWatch.h"
#include "support/GlyphRecorder.h"
#include "support/GraphTestAccess.h"
#include "support/SnapshotBuilder.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using tn::GraphComponent;
using tn::GraphTestAccess;
using tn::test::blend;
using tn::test::pixelNear;
using tn::test::renderComponent;
using tn::test::SnapshotBuilder;

constexpr float plotTop = 37.0f, plotBottom = 551.0f;

/** A graph of 1200 x 600 with unsmoothed, untilted curves, settled on a snapshot. */
struct PaintFixture : ::testing::Test
{
    PaintFixture()
    {
        vl::skinSetting().store (0);
        vl::textSizeSetting().store (3);
    }

    static std::unique_ptr<GraphComponent> makeGraph (const tn::AnalysisSnapshot* s = nullptr)
    {
        auto g = std::make_unique<GraphComponent>();
        g->setSize (1200, 600);
        g->setSmoothing (1);
        g->setTilt (0);

        if (s != nullptr)
            g->setAnalysis (*s);

        g->tick (0.1);
        return g;
    }

    /** The column the graph draws a grid line of this frequency in (full view). */
    static int columnOf (float hz)
    {
        return (int) (std::round (std::log (hz / 30.0f) / std::log (20000.0f / 30.0f) * 1178.0f) + 0.5f);
    }

    static juce::Colour fillOf (juce::uint32 base)   { return juce::Colour (base).withMultipliedSaturation (0.82f); }
};

TEST_F (PaintFixture, FrequencyLinesWhereTheLogMappingPutsThem)
{
    // By hand: ln (f / 30) / ln (20000 / 30) x 1178 gives 635.3 for 1 kHz, 760.9 for 2 kHz,
    // 509.7 for 500 Hz and 616.2 for 900 Hz.
    EXPECT_EQ (columnOf (1000.0f), 635);
    EXPECT_EQ (columnOf (2000.0f), 761);
    EXPECT_EQ (columnOf (500.0f), 510);
    EXPECT_EQ (columnOf (900.0f), 616);

    const auto full = makeGraph();
    const auto withLines = renderComponent (*full);

    // The same panel without those lines: a one-octave view from 1.5 kHz has none of them.
    const auto bare = makeGraph();
    bare->setZoom (1500.0f, 3000.0f, 36.0f, -72.0f);
    const auto withoutLines = renderComponent (*bare);

    const auto y = 200;

    for (const auto& [hz, major] : { std::pair { 1000.0f, true }, { 2000.0f, true }, { 500.0f, true }, { 900.0f, false } })
    {
        const auto x = columnOf (hz);
        const auto expected = blend (withoutLines.getPixelAt (x, y), juce::Colours::white,
                                     (major ? tn::gridMajorColour : tn::gridMinorColour).getFloatAlpha());
        EXPECT_TRUE (pixelNear (withLines, x, y, expected)) << hz << " Hz";
        EXPECT_TRUE (pixelNear (withLines, x + 2, y, withoutLines.getPixelAt (x + 2, y))) << hz << " Hz";
    }
}

TEST_F (PaintFixture, LevelGridAndTheRelativeZeroLine)
{
    // The empty graph: V = -40, range -76..-16 (60 dB, 12 dB steps). Relative lines at V + 24,
    // +12, 0, -12 lie in rows 37 + (24 - v) / 60 x 514: 140 (+12), 243 (0 dB), 345 (-12).
    const auto relative = makeGraph();
    const auto absolute = makeGraph();
    absolute->setRelative (false);   // lines at -24, -36 ... dB: rows 106, 208, 311, 414, 517

    const auto r = renderComponent (*relative), a = renderComponent (*absolute);
    const auto x = 300;   // 157 Hz: no frequency line

    EXPECT_TRUE (pixelNear (r, x, 243, blend (a.getPixelAt (x, 243), juce::Colours::white, tn::gridMajorColour.getFloatAlpha())));
    EXPECT_TRUE (pixelNear (r, x, 140, blend (a.getPixelAt (x, 140), juce::Colours::white, tn::gridMinorColour.getFloatAlpha())));
    EXPECT_TRUE (pixelNear (r, x, 345, blend (a.getPixelAt (x, 345), juce::Colours::white, tn::gridMinorColour.getFloatAlpha())));
    EXPECT_TRUE (pixelNear (a, x, 208, blend (r.getPixelAt (x, 208), juce::Colours::white, tn::gridMinorColour.getFloatAlpha())));

    // Nothing but the grid: no curve, no shading, no readout.
    const auto mix = juce::Colour (vl::getSkin().mix);
    EXPECT_EQ (tn::test::countPixels (r, tn::test::near (mix, 30), { 0, 37, 1178, 514 }), 0);
}

TEST_F (PaintFixture, LevelLabelsThinOutAroundZeroWhereTheyWouldCrowd)
{
    // The empty graph at 640 x 184 (scale 1.15), zoomed to 30 dB around the level reference: 3 dB
    // lines, +15 at the plot's top down to -15 at its bottom.
    // Text size 3: plot 20..159, lines 13.9 apart, labels 9.8 high and 2.3 apart: all of them
    // but +15 and -15, which lie on the plot's edges.
    // Text size 6: plot 29..152, lines 12.3 apart, labels 14.7 high: every other one from 0 dB;
    // +12 (at y 41.5) would reach over the plot's top.
    struct Case
    {
        int textSize;
        const char* labels;   // from the bottom up, as they are drawn
    };

    const Case cases[] {
        { 3, "\u221212 \u22129 \u22126 \u22123 0dB +3 +6 +9 +12" },
        { 6, "\u221212 \u22126 0dB +6" },
    };

    for (const auto& c : cases)
    {
        vl::textSizeSetting().store (c.textSize);
        GraphComponent g;
        g.setSize (640, 184);
        g.setZoom (30.0f, 20000.0f, 15.0f, -15.0f);

        tn::test::GlyphRecorder recorder;
        {
            juce::Graphics context (recorder);
            GraphTestAccess::paintLevelGrid (g, context);
        }

        juce::StringArray drawn;

        for (const auto& t : recorder.getTexts())
            drawn.add (t.text);

        EXPECT_EQ (drawn.joinIntoString (" "), juce::String (juce::CharPointer_UTF8 (c.labels))) << "text size " << c.textSize;
    }

    vl::textSizeSetting().store (3);
}

TEST_F (PaintFixture, DifferenceShadingOnlyForRunsOfOneDecibelFromThirtyHertz)
{
    // The bar under a run: rows 545..550 (plotBottom - 3 x 2.2 .. plotBottom).
    struct Case { const char* what; float fromHz, toHz, db; bool shaded; };

    const Case cases[] {
        { "+1.0 dB from 30 Hz", 30.0f, 200.0f, 1.0f, true },
        { "-1.0 dB", 30.0f, 200.0f, -1.0f, true },
        { "+0.99 dB", 30.0f, 200.0f, 0.99f, false },
        { "below 30 Hz", 20.0f, 29.9f, 6.0f, false },
        { "a lone point", 100.0f, 101.5f, 6.0f, false },
    };

    const auto plain = SnapshotBuilder().mix (-30.0f).reference (-30.0f).differenceRun (20.0f, 20000.0f, 0.0f).build();
    const auto base = makeGraph (&plain);
    base->setFrequencyRange (20.0f, 20000.0f);
    base->tick (0.0);
    const auto before = renderComponent (*base);

    for (const auto& c : cases)
    {
        const auto s = SnapshotBuilder().mix (-30.0f).reference (-30.0f).differenceRun (20.0f, 20000.0f, 0.0f)
                           .differenceRun (c.fromHz, c.toHz, c.db).build();
        const auto g = makeGraph (&s);
        g->setFrequencyRange (20.0f, 20000.0f);
        g->tick (0.0);
        const auto after = renderComponent (*g);

        const auto x = (int) (std::log (std::sqrt (c.fromHz * c.toHz) / 20.0f) / std::log (1000.0f) * 1178.0f);
        const auto colour = fillOf (c.db > 0 ? vl::getSkin().referenceMore : vl::getSkin().mixMore);

        if (c.shaded)
            EXPECT_TRUE (pixelNear (after, x, 548, blend (before.getPixelAt (x, 548), colour, 0.5f))) << c.what;
        else
            EXPECT_TRUE (pixelNear (after, x, 548, before.getPixelAt (x, 548), 0)) << c.what;
    }
}

TEST_F (PaintFixture, ShadingAlphaLawAndBarColourForSkins)
{
    // The reference 7 dB above the mix everywhere: one run of excess 6. With tilt 0 the range is
    // -33..-18 dB (34.27 px per dB): the reference at y 37 + 5 x 34.27 = 208.3, the mix at
    // 37 + 12 x 34.27 = 448.2. The band fills from alpha 0.72 at the reference to 0.252 at the mix.
    for (int skin : { 0, 5 })
    {
        vl::skinSetting().store (skin);
        const auto& palette = vl::getSkin();
        auto with = SnapshotBuilder().mix (-30.0f).reference (-23.0f).build();
        auto without = with;
        without.hasDifference = false;

        const auto shaded = makeGraph (&with), bare = makeGraph (&without);

        for (auto* g : { shaded.get(), bare.get() })
            GraphTestAccess::mixLineShown (*g) = false;   // no mix area over the bar

        const auto a = renderComponent (*shaded), b = renderComponent (*bare);
        const auto fill = fillOf (palette.referenceMore);
        const auto top = 37.0f + 5.0f * 514.0f / 15.0f, bottom = 37.0f + 12.0f * 514.0f / 15.0f;
        const auto x = 400;

        for (int y : { 230, 330, 420 })
        {
            const auto alpha = 0.72f + (0.252f - 0.72f) * (((float) y + 0.5f - top) / (bottom - top));
            EXPECT_TRUE (pixelNear (a, x, y, blend (b.getPixelAt (x, y), fill, alpha))) << "skin " << skin << ", row " << y;
        }

        // The bar is opaque from an excess of 5.
        EXPECT_TRUE (pixelNear (a, x, 548, fill)) << "skin " << skin;

        // The hidden mix line is not drawn while its shading still is.
        EXPECT_EQ (tn::test::countPixels (a, tn::test::near (juce::Colour (palette.mix), 4), { 0, 370, 1178, 20 }), 0);
    }
}

TEST_F (PaintFixture, MixAreaAndGlowStrokes)
{
    // The mix alone at -30 dB with tilt 0: range -66..-6, its line at y 37 + 24 / 60 x 514 = 242.6.
    const auto s = SnapshotBuilder().mix (-30.0f).build();
    const auto shown = makeGraph (&s), hidden = makeGraph (&s);
    GraphTestAccess::mixLineShown (*hidden) = false;
    const auto a = renderComponent (*shown), b = renderComponent (*hidden);
    const auto mix = juce::Colour (vl::getSkin().mix);
    const auto x = 300;

    EXPECT_TRUE (pixelNear (a, x, 242, mix));                                              // the line
    EXPECT_TRUE (pixelNear (a, x, 238, blend (b.getPixelAt (x, 238), mix, 0x1a / 255.0f)));  // the outer glow only

    for (int y : { 300, 450, 540 })
    {
        const auto alpha = 0.075f + (0.01f - 0.075f) * ((float) y + 0.5f - plotTop) / (plotBottom - plotTop);
        EXPECT_TRUE (pixelNear (a, x, y, blend (b.getPixelAt (x, y), juce::Colours::white, alpha))) << "row " << y;
    }

    EXPECT_TRUE (pixelNear (a, x, 200, b.getPixelAt (x, 200), 0));   // above the line: no area
}

TEST_F (PaintFixture, MixAreaLiesOverTheShading)
{
    // The mix 10 dB above the reference everywhere: the shading fills between the two lines, inside
    // the area under the mix, whose sheen is painted after it. Range -33..-15 (mid -25, half 8, +2
    // at the top): the mix at y 37 + 5 / 18 x 514 = 179.8, the reference at 465.3. The mouse rests
    // far to the right, so no callout covers the column.
    const auto s = SnapshotBuilder().mix (-20.0f).reference (-30.0f).differenceRun (20.0f, 20000.0f, -10.0f).build();
    const auto shown = makeGraph (&s), hidden = makeGraph (&s);
    GraphTestAccess::mixLineShown (*hidden) = false;

    for (auto* g : { shown.get(), hidden.get() })
        GraphTestAccess::hoverX (*g) = 1100.0f;

    const auto a = renderComponent (*shown), b = renderComponent (*hidden);
    const auto x = 300;

    for (int y : { 200, 230, 260 })
    {
        const auto alpha = 0.075f + (0.01f - 0.075f) * ((float) y + 0.5f - plotTop) / (plotBottom - plotTop);
        EXPECT_TRUE (pixelNear (a, x, y, blend (b.getPixelAt (x, y), juce::Colours::white, alpha))) << "row " << y;
    }
}

TEST_F (PaintFixture, AtMostThreeCalloutsHeaviestFirstNeverCrowded)
{
    // Five groups (reference minus mix), each with its own weight; one below 40 Hz.
    auto s = SnapshotBuilder().mix (-30.0f).reference (-30.0f).differenceRun (20.0f, 20000.0f, 0.0f)
                 .differenceRun (32.0f, 38.0f, 12.0f)      // below 40 Hz: never called out
                 .differenceRun (100.0f, 130.0f, 3.0f)     // weight about 2 x 12 points
                 .differenceRun (400.0f, 800.0f, -5.0f)    // the heaviest
                 .differenceRun (2000.0f, 2200.0f, 2.0f)   // the lightest
                 .differenceRun (6000.0f, 9000.0f, 4.0f)
                 .build();

    const auto g = makeGraph (&s);
    renderComponent (*g);
    const auto& placed = GraphTestAccess::callouts (*g);
    ASSERT_EQ (placed.size(), 3u);

    const auto centreHz = [] (const tn::PlacedCallout& c)
    { return 30.0f * std::pow (20000.0f / 30.0f, (c.x + c.width / 2.0f) / 1178.0f); };

    EXPECT_GT (centreHz (placed[0]), 390.0f);
    EXPECT_LT (centreHz (placed[0]), 820.0f);
    EXPECT_GT (centreHz (placed[1]), 5900.0f);
    EXPECT_GT (centreHz (placed[2]), 95.0f);
    EXPECT_LT (centreHz (placed[2]), 135.0f);

    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE (tn::calloutsCollide (placed[i], placed[j], 9.0f * 2.2f, 2.2f)) << i << ", " << j;

    // With the mouse over the plot there are none.
    GraphTestAccess::hoverX (*g) = 500.0f;
    renderComponent (*g);
    EXPECT_TRUE (GraphTestAccess::callouts (*g).empty());
}

TEST_F (PaintFixture, BandSoloDarkensAndDrawsCrossoverLines)
{
    const auto bare = makeGraph();
    const auto plain = renderComponent (*bare);
    const auto accent = juce::Colour (vl::getSkin().accent);

    // Columns of row 300 where the accent line stands out (reddish and bright enough).
    const auto linesIn = [] (const juce::Image& image)
    {
        int lines = 0;
        bool inLine = false;

        for (int x = 2; x < 1176; ++x)
        {
            const auto c = image.getPixelAt (x, 300);
            const auto accentish = c.getRed() > 80 && c.getRed() > c.getBlue() + 40;

            if (accentish && ! inLine)
                ++lines;

            inLine = accentish;
        }

        return lines;
    };

    struct Case { const char* what; bool low, mid, high; const char* region; float lowHz, highHz; int lines; };

    const Case cases[] {
        { "mid soloed", false, true, false, "", 150.0f, 5000.0f, 2 },
        { "low and mid", true, true, false, "", 150.0f, 5000.0f, 1 + 1 },
        { "the Sub region", true, false, false, "Sub", 60.0f, 250.0f, 1 },
        { "the Low Mids region", false, true, false, "Low Mids", 250.0f, 500.0f, 2 },
        { "none", false, false, false, "", 150.0f, 5000.0f, 0 },
        { "all", true, true, true, "", 150.0f, 5000.0f, 0 },
    };

    for (const auto& c : cases)
    {
        const auto g = makeGraph();
        g->setSoloState (c.low, c.mid, c.high, c.lowHz, c.highHz);
        g->setFocusRegionName (c.region);
        const auto image = renderComponent (*g);
        EXPECT_EQ (linesIn (image), c.lines) << c.what;
    }

    // Mid soloed at 150 Hz and 5 kHz: left of 150 Hz and right of 5 kHz are dimmed, the middle not.
    const auto g = makeGraph();
    g->setSoloState (false, true, false, 150.0f, 5000.0f);
    const auto soloed = renderComponent (*g);
    const auto dim = tn::graphPanelColour;

    EXPECT_TRUE (pixelNear (soloed, 100, 300, blend (plain.getPixelAt (100, 300), dim, 0.62f)));
    EXPECT_TRUE (pixelNear (soloed, 1150, 300, blend (plain.getPixelAt (1150, 300), dim, 0.62f)));
    EXPECT_TRUE (pixelNear (soloed, 600, 300, plain.getPixelAt (600, 300), 0));
    EXPECT_GT (tn::test::countPixels (soloed, tn::test::near (blend (blend (plain.getPixelAt (400, 300), dim, 0.0f), accent, 0.55f), 12),
                                      { 0, 300, 1178, 1 }), 0);
}

TEST_F (PaintFixture, HoverReadoutColoursBySign)
{
    struct Case { const char* what; float mix; std::optional<float> ref; std::optional<juce::uint32> textColour; };

    const auto& skin = vl::getSkin();
    const Case cases[] {
        { "mix 3 dB above", -27.0f, -30.0f, skin.mixMore },
        { "mix 3 dB below", -33.0f, -30.0f, skin.referenceMore },
        { "within a decibel", -30.5f, -30.0f, tn::readoutTextColour.getARGB() },
        { "no reference", -30.0f, std::nullopt, std::nullopt },
    };

    int withReferenceLeft = 0, withoutReferenceLeft = 0;

    for (const auto& c : cases)
    {
        auto b = SnapshotBuilder().mix (c.mix);

        if (c.ref)
            b.reference (*c.ref);

        const auto s = b.build();
        const auto g = makeGraph (&s);
        GraphTestAccess::hoverX (*g) = 600.0f;
        const auto image = renderComponent (*g);

        // The readout box: rows 41..74 at the plot's right.
        const juce::Rectangle<int> box (600, 41, 578, 34);
        const auto bright = tn::test::boundsOfPixels (image, [] (juce::Colour p) { return p.getBrightness() > 0.6f; }, box);
        ASSERT_FALSE (bright.isEmpty()) << c.what;
        (c.ref ? withReferenceLeft : withoutReferenceLeft) = bright.getX();

        for (auto other : { skin.mixMore, skin.referenceMore })
        {
            const auto count = tn::test::countPixels (image, tn::test::near (juce::Colour (other)), box);

            if (c.textColour && *c.textColour == other)
                EXPECT_GT (count, 20) << c.what;
            else
                EXPECT_EQ (count, 0) << c.what;
        }
    }

    // Without a reference only the frequency is shown: the text starts further right.
    EXPECT_GT (withoutReferenceLeft, withReferenceLeft + 100);
}

TEST_F (PaintFixture, CachedStaticLayersPaintWhatTheFullPaintDoes)
{
    struct Case { int w, h, textSize, skin; };

    for (const auto& c : { Case { 1200, 600, 3, 0 }, Case { 470, 225, 3, 5 }, Case { 1200, 600, 6, 2 }, Case { 2300, 1500, 1, 0 } })
    {
        vl::skinSetting().store (c.skin);
        vl::textSizeSetting().store (c.textSize);

        const auto s = SnapshotBuilder().mix (-30.0f).reference (-26.0f).differenceRun (20.0f, 20000.0f, 0.0f)
                           .differenceRun (80.0f, 300.0f, 4.0f).differenceRun (3000.0f, 8000.0f, -3.0f)
                           .hold (true).status ("Play your mix to compare it with the reference").build();
        const auto g = makeGraph (&s);
        g->setSize (c.w, c.h);
        g->setSoloState (false, true, false, 150.0f, 5000.0f);
        g->setListenMode (1);
        g->setZoom (40.0f, 12000.0f, 20.0f, -40.0f);
        GraphTestAccess::hoverX (*g) = (float) c.w * 0.4f;

        for (int i = 0; i < 30; ++i)
            g->tick (1.0 / 60.0);

        renderComponent (*g);   // the level reference settles on the first paint
        const auto cached = renderComponent (*g);
        g->getStaticLayer().enabled = false;
        const auto full = renderComponent (*g);

        int worst = 0;

        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                worst = juce::jmax (worst, tn::test::colourDistance (cached.getPixelAt (x, y), full.getPixelAt (x, y)));

        EXPECT_LE (worst, 1) << c.w << " x " << c.h << ", text size " << c.textSize;
    }
}

TEST_F (PaintFixture, CachedLayersOnDisplaysOfOtherDensities)
{
    // A window on a display of scale 2 or 1.5 paints through a context that scales everything:
    // the cached layers are kept at the display's pixels, not blown up from the graph's.
    const auto s = SnapshotBuilder().mix (-30.0f).reference (-26.0f).differenceRun (20.0f, 20000.0f, 0.0f)
                       .differenceRun (80.0f, 300.0f, 4.0f).build();

    for (const auto density : { 2.0f, 1.5f })
    {
        const auto g = makeGraph (&s);
        g->setSize (600, 300);
        g->setSoloState (false, true, false, 150.0f, 5000.0f);
        const auto w = juce::roundToInt (600.0f * density), h = juce::roundToInt (300.0f * density);

        const auto paintScaled = [&]
        {
            juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            juce::Graphics graphics (image);
            graphics.addTransform (juce::AffineTransform::scale (density));
            g->paintEntireComponent (graphics, false);
            return image;
        };

        paintScaled();
        const auto cached = paintScaled();
        g->getStaticLayer().enabled = false;
        const auto full = paintScaled();

        int worst = 0;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                worst = juce::jmax (worst, tn::test::colourDistance (cached.getPixelAt (x, y), full.getPixelAt (x, y)));

        EXPECT_LE (worst, 1) << "density " << density;
    }
}

TEST_F (PaintFixture, ThePlotsPictureLeavesNoPixelOfThePanelUnpainted)
{
    // The plot is put together in a picture of its own and the panel is left out under it: on
    // displays of several densities, with the view's origin between physical pixels, every pixel
    // of the panel inside its rounded corners is painted over the window's old pixels.
    const auto s = SnapshotBuilder().mix (-30.0f).reference (-26.0f).differenceRun (80.0f, 300.0f, 4.0f).build();
    const juce::Colour old (0xffff00ff);

    for (const auto density : { 1.0f, 1.5f, 2.2f })
    {
        SCOPED_TRACE (testing::Message() << "density " << density);
        const auto g = makeGraph (&s);
        g->setSize (600, 300);
        const auto corner = 6.0f * std::min (300.0f / 225.0f, 600.0f / 470.0f);   // the graph's scale: 1.28
        const auto w = juce::roundToInt (601.0f * density), h = juce::roundToInt (301.0f * density);
        juce::Image image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

        for (int paint = 0; paint < 2; ++paint)   // the first builds the cached layers
        {
            image.clear (image.getBounds(), old);
            juce::Graphics graphics (image);
            graphics.addTransform (juce::AffineTransform::scale (density));
            graphics.setOrigin (1, 1);
            g->paintEntireComponent (graphics, false);
        }

        const auto inside = juce::Rectangle<float> (1.0f, 1.0f, 600.0f, 300.0f).reduced (corner + 1.0f) * density;
        int unpainted = 0;

        for (auto y = (int) inside.getY(); y < (int) inside.getBottom(); ++y)
            for (auto x = (int) inside.getX(); x < (int) inside.getRight(); ++x)
                unpainted += image.getPixelAt (x, y) == old ? 1 : 0;

        EXPECT_EQ (unpainted, 0);
    }
}

TEST_F (PaintFixture, CurvesStrokedInPiecesCoverWhatTheWholeStrokeCovers)
{
    // Jagged curves, steep enough that pieces end on their rows as well as on their points, on
    // displays of several densities. The pieces meet without a seam (a column covered twice or
    // not at all would differ by a glow's alpha), and no paint takes a block that the C library
    // would map fresh from the system (128 KiB or more): a whole curve's scanline table did.
    auto b = SnapshotBuilder().mix (-30.0f).reference (-34.0f);

    for (int i = 0; i < tn::SpectrumGrid::numPoints; ++i)
    {
        b.mixPoint (i, -30.0f + (float) ((i * 7) % 11) * (i % 40 < 20 ? 0.4f : 2.5f));
        b.referencePoint (i, -34.0f - (float) ((i * 5) % 13) * (i % 50 < 25 ? 2.0f : 0.3f));
    }

    const auto s = b.build();

    for (const auto density : { 1.0f, 1.5f, 2.2f })
    {
        SCOPED_TRACE (testing::Message() << "density " << density);
        const auto pieces = makeGraph (&s), whole = makeGraph (&s);
        GraphTestAccess::strokeCurvesWhole (*whole);

        for (auto* g : { pieces.get(), whole.get() })
        {
            g->setSize (787, 432);
            GraphTestAccess::hoverX (*g) = 700.0f;   // no callouts
        }

        // On black, as a window shows them (the panel's rounded edge is partly transparent).
        const auto w = juce::roundToInt (788.0f * density), h = juce::roundToInt (433.0f * density);
        juce::Image a (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
        juce::Image c (juce::Image::RGB, w, h, true, juce::SoftwareImageType());

        // The view one logical pixel in from the window's corner: on a display of 150 % its
        // origin lies between physical pixels.
        const auto paint = [density] (GraphComponent& g, juce::Image& image)
        {
            juce::Graphics graphics (image);
            graphics.addTransform (juce::AffineTransform::scale (density));
            graphics.setOrigin (1, 1);
            g.paintEntireComponent (graphics, false);
        };

        paint (*pieces, a);   // builds the cached layers
        paint (*whole, c);
        a.clear (a.getBounds());
        c.clear (c.getBounds());
        paint (*whole, c);
        const auto counts = tn::test::watchAudioThread ([&] { paint (*pieces, a); });

        if (tn::test::countsCAllocations())
        {
            EXPECT_LT (counts.largestAllocation, 128 * 1024);
        }

        int worst = 0;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                worst = juce::jmax (worst, tn::test::colourDistance (a.getPixelAt (x, y), c.getPixelAt (x, y)));

        EXPECT_LE (worst, 3);
    }
}

TEST_F (PaintFixture, PaintAllocatesTheSameForNoRunsAndForty)
{
    // The mouse rests on the plot (no callouts, whose texts depend on the runs); the curves are
    // the same, only the engine's difference differs.
    const auto countFor = [] (int runs)
    {
        auto b = SnapshotBuilder().mix (-30.0f).reference (-27.0f).differenceRun (20.0f, 20000.0f, 0.0f);

        for (int r = 0; r < runs; ++r)
            for (int i = 0; i < 4; ++i)
                b.differencePoint (40 + r * 5 + i, r % 2 == 0 ? 3.0f : -3.0f);

        const auto s = b.build();
        const auto g = makeGraph (&s);
        GraphTestAccess::hoverX (*g) = 500.0f;
        juce::Image image (juce::Image::ARGB, 1200, 600, true, juce::SoftwareImageType());
        juce::Graphics graphics (image);
        g->paintEntireComponent (graphics, false);   // builds the cached layers

        return tn::test::watchAudioThread ([&] { g->paintEntireComponent (graphics, false); });
    };

    const auto none = countFor (0), forty = countFor (40);
    EXPECT_EQ (none.allocations, forty.allocations);
    EXPECT_EQ (none.deallocations, forty.deallocations);
}

} // namespace
