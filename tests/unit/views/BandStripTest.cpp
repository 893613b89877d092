/*
 * Tests for the band strip and its helpers. BandGeometry is checked against hand-computed
 * rectangles and hit tests; formatBandValue and the range-text functions are checked against
 * expected strings. A BandStrip is then fed snapshots from SnapshotBuilder and checked through its
 * computed band and region values, rendered pixels, synthetic mouse clicks and hovers, tooltips,
 * repaint counts and cached layer. Skin and text size are global settings, so each test that
 * stores them puts back skin 0 and text size 3 at its end.
 */
#include "views/bands/BandStrip.h"
#include "views/bands/BandValues.h"
#include "engine/Parameters.h"
#include "views/TextFit.h"

#include "shared/Fonts.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

#include "support/GlyphRecorder.h"
#include "support/ImageCompare.h"
#include "support/NumberGlyphs.h"
#include "support/RectangleChecks.h"
#include "support/SnapshotBuilder.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

namespace
{

using namespace tn::test;
using juce::Rectangle;
using Part = tn::BandGeometry::Part;


/** A difference that is missing everywhere but where the test puts values. */
SnapshotBuilder missingDifference()
{
    // One run over the whole grid sets every point to -999, which the strip reads as a missing
    // value. The tests then overwrite single points with real values.
    SnapshotBuilder b;
    b.differenceRun (0.0f, 30000.0f, -999.0f);
    return b;
}

// Builds a default snapshot on each call and scans its frequency grid for the first point at or
// above hz. Returns -1 when every grid point lies below hz.
int firstGridIndexFrom (float hz)
{
    const auto f = SnapshotBuilder().build().frequencyHz;

    for (int j = 0; j < (int) f.size(); ++j)
        if (f[(size_t) j] >= hz)
            return j;

    return -1;
}

struct BandStripTest : ::testing::Test
{
    // Holds a reference to the shared font holder for the fixture's whole lifetime, while the
    // strip is measured and rendered.
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
    tn::BandStrip strip;

    // 800 x 52 is the size whose tile positions are worked out by hand in the geometry tests. The
    // pixel coordinates in the fixture's tests assume it.
    BandStripTest()   { strip.setSize (800, 52); }
};

// Worked example for 800 wide: a 4-pixel margin leaves 792, and the side column runs from 4 to 56.
// Bands start at 56 + 4 = 60 and end at 796, giving 736. For three bands, 3 x 194.667 + 2 x 76 =
// 736, and band 1 starts at 60 + 194.667 + 76 = 330.667. For seven, 7 x 101.714 + 6 x 4 = 736. At
// 40 wide there is no room left, so the bands collapse to zero width.
TEST (BandGeometry, ByHand)
{
    struct Case
    {
        float w, h, s, t;
        int count;
        Rectangle<float> title, three, seven, band0, band1;
        Rectangle<int> pair0;
    };

    // 800 x 52: inner 792 x 44, side column 52; bands from x 60, 736 wide; 3 bands of 194.67
    // 76 apart, 7 bands of 101.71 4 apart. Buttons: D 44, E 36, b 21.
    // 1600 x 104 at scale 2, text 1.5: inner 1584 x 88, column 104, bands from 120, 1472 wide,
    // 3 bands of 338.67 228 apart.
    const Case cases[] {
        { 800, 52, 1, 1, 3, { 4, 4, 52, 18.48f }, { 8, 20.96f, 21, 23.04f }, { 31, 20.96f, 21, 23.04f },
          { 60, 4, 194.667f, 44 }, { 330.667f, 4, 194.667f, 44 }, { 259, 15, 68, 22 } },
        { 800, 52, 1, 1, 7, { 4, 4, 52, 18.48f }, { 8, 20.96f, 21, 23.04f }, { 31, 20.96f, 21, 23.04f },
          { 60, 4, 101.714f, 44 }, { 165.714f, 4, 101.714f, 44 }, { 166, 15, 0, 22 } },
        { 1600, 104, 2, 1.5f, 3, { 8, 8, 104, 36.96f }, { 16, 41.92f, 42, 46.08f }, { 62, 41.92f, 42, 46.08f },
          { 120, 8, 338.667f, 88 }, { 686.667f, 8, 338.667f, 88 }, { 467, 19, 212, 66 } },
        { 40, 52, 1, 1, 7, { 4, 4, 32, 18.48f }, { 8, 20.96f, 11, 23.04f }, { 21, 20.96f, 11, 23.04f },
          { 36, 4, 0, 44 }, { 40, 4, 0, 44 }, { 40, 15, 0, 22 } },
    };

    for (const auto& c : cases)
    {
        const tn::BandGeometry g { c.w, c.h, c.s, c.t, c.count };
        const auto what = std::to_string (c.w) + " x " + std::to_string (c.h) + ", " + std::to_string (c.count) + " bands";
        // The 0.01 tolerance absorbs the thirds and sevenths in widths such as 194.667.
        expectRect (g.getTitleBounds(), c.title, what + ": title", 0.01f);
        expectRect (g.getModeButtonBounds (0), c.three, what + ": button 3", 0.01f);
        expectRect (g.getModeButtonBounds (1), c.seven, what + ": button 7", 0.01f);
        expectRect (g.getBandBounds (0), c.band0, what + ": band 0", 0.01f);
        expectRect (g.getBandBounds (1), c.band1, what + ": band 1", 0.01f);
        EXPECT_EQ (g.getPairBounds (0), c.pair0) << what;
    }

    // The last band ends at the inner right edge.
    const tn::BandGeometry seven { 800, 52, 1, 1, 7 };
    // 60 + 7 x 101.714 + 6 x 4 = 796, which is 800 minus the 4-pixel margin.
    EXPECT_NEAR (seven.getBandBounds (6).getRight(), 796.0f, 0.01f);
    EXPECT_EQ ((tn::BandGeometry { 800, 52, 1, 1, 3 }).getPairBounds (1), Rectangle<int> (529, 15, 68, 22));
}

// With three bands at 800 x 52, band 0 covers x 60 to 254.667 and y 4 to 48. Band 1 starts at
// 330.667 and band 2 ends at 796. The "3" button spans x 8 to 29 and the "7" button spans 31 to
// 52, both from y 20.96. The title spans y 4 to 22.48, so at y 21 it overlaps the buttons.
TEST (BandGeometry, PartsUnderThePointer)
{
    const tn::BandGeometry g { 800, 52, 1, 1, 3 };

    struct Case { float x, y; int part; };

    // 254.6 and 47.9 lie just inside band 0's right and bottom edges, and 254.7 lies just outside.
    // 29.5 falls between the two buttons; (2, 2) is in the outer margin.
    const Case cases[] {
        { 60, 4, 0 }, { 254.6f, 47.9f, 0 }, { 254.7f, 20, Part::none },   // right edge excluded
        { 300, 20, Part::none },                                          // in the gap
        { 330.7f, 20, 1 }, { 795, 30, 2 }, { 796.1f, 30, Part::none },
        { 10, 30, Part::threeButton }, { 40, 30, Part::sevenButton }, { 29.5f, 30, Part::none },
        { 10, 10, Part::title }, { 10, 21, Part::threeButton },           // where they overlap the button wins
        { 2, 2, Part::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (g.partAt ({ c.x, c.y }), c.part) << c.x << ", " << c.y;
}

// Values are shown to one decimal place with a sign. Values that round to zero (0.03, -0.04) show
// "0.0" with no sign, while 0.05 rounds up to "+0.1". Anything at -900 or below shows a dot
// instead of a number.
TEST (BandValues, TextsAndRanges)
{
    struct Value { float v; const char* text; };

    const Value values[] {
        { -0.4f, "-0.4 dB" }, { 0.03f, "0.0 dB" }, { -0.04f, "0.0 dB" }, { 0.05f, "+0.1 dB" },
        { 4.0f, "+4.0 dB" }, { -899.0f, "-899.0 dB" }, { -900.0f, "." }, { -999.0f, "." },
    };

    // The expected strings use ASCII "-", so it is swapped for the typographic minus and "." for
    // the dot glyph before comparing.
    for (const auto& c : values)
        EXPECT_EQ (tn::formatBandValue (c.v), juce::String (c.text) == "." ? dot : juce::String (c.text).replace ("-", minus)) << c.v;

    // Band 0 always runs from 20 Hz up to the low crossover, band 1 between the two crossovers,
    // and band 2 from the high crossover to 20 kHz.
    struct Range { int band; float low, high; const char* text; };

    // Frequencies keep three significant digits with trailing zeros dropped: 4987.3 gives "4.99
    // kHz", 5000 gives "5 kHz" and 12345 gives "12.3 kHz". 999.6 rounds to "1000 Hz" and is not
    // rewritten as kHz.
    const Range ranges[] {
        { 0, 150, 5000, "20 Hz – 150 Hz" },
        { 1, 150, 4987.3f, "150 Hz – 4.99 kHz" },      // never "4.9873 kHz"
        { 2, 150, 4980, "4.98 kHz – 20 kHz" },
        { 1, 1500, 5000, "1.5 kHz – 5 kHz" },
        { 1, 999.6f, 12345, "1000 Hz – 12.3 kHz" },
    };

    for (const auto& c : ranges)
        EXPECT_EQ (tn::bandRangeText (c.band, c.low, c.high), juce::String (juce::CharPointer_UTF8 (c.text))) << c.band;

    EXPECT_EQ (tn::regionRangeText (0), juce::String (juce::CharPointer_UTF8 ("20 Hz – 60 Hz")));   // the one dash of every range
    EXPECT_EQ (tn::regionRangeText (6), juce::String (juce::CharPointer_UTF8 ("12 kHz – 20 kHz")));
}

// The two points at 300 and 400 Hz both fall in region 2 and in the default mid band, so both
// report (3 + 5) / 2 = 4. The -999 points are skipped rather than averaged in; otherwise the mean
// would sink far below 4.
TEST_F (BandStripTest, MeansOverEachRangeSkippingMissingPoints)
{
    const auto f = SnapshotBuilder().build().frequencyHz;
    const auto a = firstGridIndexFrom (300.0f), b = firstGridIndexFrom (400.0f);

    // "Low Mids" holds +3 and +5; the 20000 Hz point belongs to no band.
    auto snapshot = missingDifference().differencePoint (a, 3.0f).differencePoint (b, 5.0f)
                                       .differencePoint (319, 12.0f).build();
    // The 12 dB point must sit exactly on 20000 Hz for the test to mean anything. If it counted
    // toward band 2, that band would read 12 instead of -999.
    ASSERT_FLOAT_EQ (f[319], 20000.0f);
    strip.setAnalysis (snapshot);

    EXPECT_FLOAT_EQ (strip.getRegionValue (2), 4.0f);
    EXPECT_FLOAT_EQ (strip.getBandValue (1), 4.0f);   // 150 Hz to 5 kHz

    // Regions that hold only missing points report -999 rather than 0.
    for (int r : { 0, 1, 3, 4, 5, 6 })
        EXPECT_EQ (strip.getRegionValue (r), -999.0f) << r;

    EXPECT_EQ (strip.getBandValue (0), -999.0f);
    EXPECT_EQ (strip.getBandValue (2), -999.0f);

    // Without a difference curve every value is missing.
    snapshot.hasDifference = false;
    strip.setAnalysis (snapshot);

    for (int r = 0; r < 7; ++r)
        EXPECT_EQ (strip.getRegionValue (r), -999.0f) << r;
}

// Grid point 90 carries 6 dB, and points 50 and 150 carry 0. With the low crossover just above
// point 90, band 0 averages (0 + 6) / 2 = 3 and band 1 holds only the 0 at point 150.
TEST_F (BandStripTest, CrossoverMovesUnderHalfAHertzAreIgnored)
{
    const auto j = 90;
    const auto fj = SnapshotBuilder().build().frequencyHz[(size_t) j];
    strip.setAnalysis (missingDifference().differencePoint (50, 0.0f).differencePoint (j, 6.0f)
                                          .differencePoint (150, 0.0f));

    strip.setCrossovers (fj + 0.1f, 5000.0f);   // the point lies below the low crossover
    EXPECT_FLOAT_EQ (strip.getBandValue (0), 3.0f);
    EXPECT_FLOAT_EQ (strip.getBandValue (1), 0.0f);

    // The crossover moves by 0.3 Hz, below the half-hertz threshold, so the stored crossover stays
    // put and point 90 remains in band 0.
    strip.setCrossovers (fj - 0.2f, 5000.0f);   // 0.3 Hz: ignored
    EXPECT_FLOAT_EQ (strip.getBandValue (0), 3.0f);

    // A 0.6 Hz move is accepted. Band 0 is left with only the 0 point, and band 1 averages 6 and 0
    // to 3.
    strip.setCrossovers (fj - 0.5f, 5000.0f);   // 0.6 Hz: the point moves to the mid band
    EXPECT_FLOAT_EQ (strip.getBandValue (0), 0.0f);
    EXPECT_FLOAT_EQ (strip.getBandValue (1), 3.0f);
}

// The tile rectangle { 271, 23, 102, 20 } is the lower part of region 2's tile in the 7-band
// layout at 800 x 52. Its tile starts at 60 + 2 x 105.714 = 271.43.
TEST_F (BandStripTest, ValueTilesOnPixels)
{
    const auto& skin = vl::getSkin();

    // Nothing yet: no bar anywhere, only the dim marks of missing values.
    const auto before = renderComponent (strip);
    EXPECT_EQ (countPixels (before, near (juce::Colour (skin.referenceMore), 60)), 0);
    EXPECT_EQ (countPixels (before, near (juce::Colour (skin.mixMore), 60)), 0);
    EXPECT_GT (countPixels (before, near (juce::Colour (vl::colours::textDim), 40), { 271, 23, 102, 20 }), 0);

    // "Low Mids" at +4.0 dB: its track (279.43, 43, 85.71, 5) centres at 322.29; the bar covers
    // 4 / 6 of the right half, to 350.86.
    strip.setAnalysis (missingDifference().differencePoint (firstGridIndexFrom (300.0f), 3.0f)
                                          .differencePoint (firstGridIndexFrom (400.0f), 5.0f));
    // 4 / 6 of the 42.86-pixel right half is 28.57, so the bar runs from 322.29 to 350.86. It is
    // drawn in referenceMore because the value is positive.
    const auto image = renderComponent (strip);
    const auto red = juce::Colour (skin.referenceMore);

    for (int x : { 324, 337, 348 })
        EXPECT_TRUE (pixelNear (image, x, 45, red)) << x;

    // 320 lies left of the centre, and 353 and 360 lie past the bar's end.
    for (int x : { 320, 353, 360 })
        EXPECT_GT (colourDistance (image.getPixelAt (x, 45), red), 100) << x;

    // The value text is in referenceMore too, and no other tile has a bar.
    EXPECT_GT (countPixels (image, near (red, 30), { 271, 23, 102, 20 }), 10);
    // Everything left of region 2's tile, then everything right of it, must hold no red at all.
    EXPECT_EQ (countPixels (image, near (red, 60), { 0, 0, 271, 52 }), 0);
    EXPECT_EQ (countPixels (image, near (red, 60), { 374, 0, 426, 52 }), 0);
}

// The bar's true length is 0.1 / 6 of the half track, far under 3 pixels, so the drawn width shows
// the minimum. Its dim colour, matched with a tight tolerance of 12, shows that small values are
// not drawn in the positive or negative colour.
TEST_F (BandStripTest, SmallDifferencesAreDimWithAMinimumBar)
{
    // Scale 2: band 1 of 7 at 1600 x 104; a value of -0.1 dB draws a dim bar 3 pixels wide that
    // starts 0.1 / 6 of the half track left of the centre.
    strip.scale = 2.0f;
    strip.setSize (1600, 104);
    const auto j = firstGridIndexFrom (100.0f);
    strip.setAnalysis (missingDifference().differencePoint (j, -0.1f));

    const tn::BandGeometry g { 1600, 104, 2, 1, 7 };
    const auto tile = g.getBandBounds (1);
    // The track is the bottom 10 pixels of the tile's lower 58 %, inset 16 on each side. That is
    // twice the 8-pixel inset and 5-pixel height seen at scale 1.
    const auto track = Rectangle<float> (tile.getX() + 16, tile.getY() + 0.42f * tile.getHeight() + 0.58f * tile.getHeight() - 10,
                                         tile.getWidth() - 32, 10);
    const auto image = renderComponent (strip);
    const auto bar = boundsOfPixels (image, near (juce::Colour (vl::colours::textDim), 12), track.toNearestInt());

    ASSERT_FALSE (bar.isEmpty());
    const auto start = track.getCentreX() - 0.1f / 6.0f * track.getWidth() / 2.0f;
    EXPECT_NEAR ((float) bar.getX(), std::floor (start), 1.0f);
    EXPECT_NEAR ((float) bar.getWidth(), 3.0f, 1.0f);
}

// Each case builds its own strip at the given width and state. The label is found as pixels of the
// expected colour in the tile's top 42 %, trimmed 3 pixels from the sides and top. Its width must
// match the named text in 10.5-point font, bold when soloed. Narrower strips switch to shorter
// names.
TEST_F (BandStripTest, LabelsSoloNamesAndNarrowTiles)
{
    const auto& skin = vl::getSkin();
    const auto labelWidth = [] (const juce::String& text, bool bold) { return vl::makeFont (10.5f, bold).getStringWidthFloat (text); };

    struct Case
    {
        const char* name;
        int width, count, bits, region, band;
        juce::String label;
        bool soloed;
    };

    // With three bands a solo bit lights a band (bit 0 is band 0). With seven, the focused region
    // is set by index instead.
    const Case cases[] {
        { "soloed low band", 800, 3, 1, -1, 0, "Solo Low", true },
        { "plain mid band", 800, 3, 1, -1, 1, "Mid", false },
        { "focused region", 800, 7, 0, 3, 3, "Solo Mids", true },
        { "wide region name", 800, 7, 0, -1, 2, "Low Mids", false },
        { "narrow: short name", 400, 7, 0, -1, 2, "Lo Mid", false },
        { "narrow: short soloed name", 480, 7, 0, 4, 4, "Solo Hi Mid", true },
    };

    for (const auto& c : cases)
    {
        tn::BandStrip s;
        s.setSize (c.width, 52);
        s.setBandCount (c.count);
        s.setSoloBits (c.bits);
        s.setSoloRegion (c.region);

        const auto image = renderComponent (s);
        const auto tile = s.getBandBounds (c.band);
        const auto labelArea = tile.withHeight (0.42f * tile.getHeight()).toNearestInt();
        const auto colour = c.soloed ? juce::Colour (skin.accent) : juce::Colour (vl::colours::textDim);
        const auto text = boundsOfPixels (image, near (colour, 60), labelArea.reduced (3, 0).withTrimmedTop (3));

        ASSERT_FALSE (text.isEmpty()) << c.name;
        EXPECT_NEAR ((float) text.getWidth(), labelWidth (c.label, c.soloed), 3.0f) << c.name;
        EXPECT_NEAR ((float) text.getCentreX(), tile.getCentreX(), 2.0f) << c.name;

        // The tile's left edge at mid height must be near the accent colour.
        if (c.soloed)   // the accent outline, and the tile's own accent tint
        {
            const auto mid = juce::roundToInt (tile.getCentreY());
            EXPECT_TRUE (pixelNear (image, (int) tile.getX(), mid, juce::Colour (skin.accent), 90)) << c.name;
        }
    }
}

// A -3.2 dB reading is drawn in mixMore. The range text is found as bright, unsaturated pixels at
// least 4 pixels right of the value. At 1000 wide both fit and the pair is centred together; at
// 500 wide the range is dropped and the value alone is centred.
TEST_F (BandStripTest, NarrowThreeBandTileShowsTheValueAlone)
{
    const auto j = firstGridIndexFrom (1000.0f);

    for (int width : { 1000, 500 })
    {
        tn::BandStrip s;
        s.setSize (width, 52);
        s.setBandCount (3);
        s.setAnalysis (missingDifference().differencePoint (j, -3.2f));

        const auto image = renderComponent (s);
        const auto tile = s.getBandBounds (1);
        const auto textArea = Rectangle<float> (tile.getX(), tile.getY() + 0.42f * tile.getHeight(), tile.getWidth(), 0.58f * tile.getHeight() - 5)
                                  .toNearestInt();
        const auto value = boundsOfPixels (image, near (juce::Colour (vl::getSkin().mixMore), 40), textArea);
        const auto range = boundsOfPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.35f && c.getSaturation() < 0.2f; },
                                           textArea.withTrimmedLeft (value.getRight() + 4 - textArea.getX()));
        ASSERT_FALSE (value.isEmpty()) << width;

        if (width == 1000)
        {
            EXPECT_FALSE (range.isEmpty());
            EXPECT_NEAR ((float) (value.getX() + range.getRight()) / 2.0f, tile.getCentreX(), 3.0f);
        }
        else
        {
            EXPECT_TRUE (range.isEmpty()) << range.toString();
            EXPECT_NEAR ((float) value.getCentreX(), tile.getCentreX(), 2.0f);
        }
    }
}

// Clicks go through a real window with synthetic desktop mouse events. Each callback only records
// what it receives, so the final vectors show the exact order of events.
TEST_F (BandStripTest, ClicksThroughTheWindow)
{
    TestWindow window (strip, 800, 52);
    DesktopPointer pointer (window);
    std::vector<int> bands, counts;
    int closes = 0;

    const auto centreOf = [&] (int band) { return strip.getBandBounds (band).getCentre(); };
    // Spaces consecutive pointer actions 1000 apart.
    const auto next = [] { DesktopPointer::pause (1000); };

    // No callbacks set: nothing happens, nothing breaks.
    pointer.click (centreOf (2));
    next();

    strip.onBandClicked = [&] (int i) { bands.push_back (i); };
    strip.onBandCountChanged = [&] (int n) { counts.push_back (n); };
    strip.onClose = [&] { ++closes; };

    // A press and release on the same band sends that band's index. A press on one band and
    // release on another sends nothing.
    pointer.click (centreOf (2));
    next();
    pointer.press (centreOf (2));
    pointer.release (centreOf (3));             // released on another band: nothing
    next();
    strip.setSoloRegion (4);
    // Clicking the focused region sends -1 instead of its index.
    pointer.click (centreOf (4));                // the focused region: back to the full range
    next();
    pointer.click (centreOf (5));
    next();
    EXPECT_EQ (bands, (std::vector<int> { 2, -1, 5 }));

    pointer.click (strip.getModeButtonBounds (1).getCentre());   // "7" while showing 7: nothing
    next();
    pointer.click (strip.getModeButtonBounds (0).getCentre());
    next();
    EXPECT_EQ (counts, (std::vector<int> { 3 }));
    // The count callback only asks for a change. getBandCount keeps 7 until setBandCount is
    // called.
    EXPECT_EQ (strip.getBandCount(), 7) << "the strip waits for the window's answer";

    strip.setBandCount (3);
    strip.setSoloBits (2);
    // Solo bits do not turn a click into -1; only the focused region does. Band 1 is lit here and
    // still sends 1.
    pointer.click (centreOf (1));                // lit or not, a band sends its index
    next();
    pointer.click (centreOf (0));
    next();
    // The "3" button while already showing 3 sends nothing. Only the "7" button adds to counts.
    pointer.click (strip.getModeButtonBounds (0).getCentre());
    next();
    pointer.click (strip.getModeButtonBounds (1).getCentre());
    next();
    EXPECT_EQ (bands, (std::vector<int> { 2, -1, 5, 1, 0 }));
    EXPECT_EQ (counts, (std::vector<int> { 3, 7 }));

    // A close needs both press and release on the title. Releasing in the gap between bands 0 and
    // 1 cancels it.
    pointer.press (strip.getTitleBounds().getCentre());
    pointer.release ({ 300, 26 });               // released in the gap: nothing
    next();
    EXPECT_EQ (closes, 0);
    pointer.click (strip.getTitleBounds().getCentre());
    EXPECT_EQ (closes, 1);
}

// The hovered image must be brighter at a point 10 pixels inside tile 3. After the pointer leaves,
// the render must match the first one exactly, so no hover state lingers.
TEST_F (BandStripTest, HoverLightsATileUntilTheMouseLeaves)
{
    TestWindow window (strip, 800, 52);
    const auto before = renderComponent (strip);
    const auto tile = strip.getBandBounds (3).toNearestInt();

    DesktopPointer pointer (window);
    const auto hovered = pointer.hover (tile.getCentre().toFloat(), [&] { return renderComponent (strip); });
    const auto p = tile.getTopLeft() + juce::Point<int> (10, 10);
    EXPECT_GT (hovered.getPixelAt (p.x, p.y).getBrightness(), before.getPixelAt (p.x, p.y).getBrightness());

    pointer.leave();
    EXPECT_EQ (maxImageDifference (renderComponent (strip), before), 0);
}

// 5 is neither 3 nor 7, so the count keeps its current 7. 3 is accepted.
TEST_F (BandStripTest, BandCountAndTooltips)
{
    strip.setBandCount (5);
    EXPECT_EQ (strip.getBandCount(), 7);
    strip.setBandCount (3);
    EXPECT_EQ (strip.getBandCount(), 3);

    strip.setCrossovers (150.0f, 4987.3f);
    // Bit 1 lights band 1, so its tooltip offers going back to the full range while band 0 offers
    // soloing.
    strip.setSoloBits (2);

    struct Case { juce::Point<float> at; const char* text; };
    const auto band = [&] (int i) { return strip.getBandBounds (i).getCentre(); };
    const juce::String bullet (juce::CharPointer_UTF8 ("\xe2\x80\xa2 "));

    const Case cases[] {
        { strip.getTitleBounds().getCentre(), "Bands\nClick to close." },
        { strip.getModeButtonBounds (0).getCentre(), "Bands\nShow 3 bands (Low, Mid, High) or 7 (Sub to Air)." },
        { { 300, 26 }, "Bands\nYour mix against the reference, band by band. Click a band to hear just that band." },
        { band (0), "Low, 20 Hz – 150 Hz\nA bar to the right: the reference has more here. To the left: your mix has more.\n\nClick to hear just this band" },
        { band (1), "Mid, 150 Hz – 4.99 kHz\nA bar to the right: the reference has more here. To the left: your mix has more.\n\nClick to go back to the full range" },
    };

    for (const auto& c : cases)
    {
        const auto text = juce::String (juce::CharPointer_UTF8 (c.text));
        // Tooltips over the title, the buttons and the gap start with "Bands" and stay as written.
        // Band tooltips gain the bullet prefix.
        const auto expected = text.startsWith ("Bands") ? text : bullet + text;
        EXPECT_EQ (strip.getTooltipAt (c.at), expected) << c.at.toString();
    }

    strip.setBandCount (7);
    // In seven-band mode tooltips use the fixed region ranges, whatever the crossovers are.
    EXPECT_TRUE (strip.getTooltipAt (band (6)).startsWith (bullet + juce::String (juce::CharPointer_UTF8 ("Air, 12 kHz – 20 kHz\n"))));
    EXPECT_TRUE (strip.getTooltipAt (band (2)).startsWith (bullet + juce::String (juce::CharPointer_UTF8 ("Low Mids, 250 Hz – 500 Hz\n"))));
}

// Each frame sets values the strip already holds. 150.2 and 4999.6 lie within half a hertz of the
// default 150 and 5000 crossovers, so none of them may trigger a repaint. Setting the solo bits to
// 1 repeatedly must repaint once, on the first change only.
TEST_F (BandStripTest, IdleWhenTheFrameBringsNothingNew)
{
    auto& repaints = countRepaints (strip);
    const auto frame = [&]
    {
        strip.setCrossovers (150.2f, 4999.6f);
        strip.setSoloBits (0);
        strip.setSoloRegion (-1);
        strip.setBandCount (7);
    };

    EXPECT_EQ (repaints.during (120, frame), 0);
    EXPECT_EQ (repaints.during (3, [&] { strip.setSoloBits (1); }), 1);
}

// Each case sets a global skin and text size, then renders the strip first with its static layer
// disabled and then through the layer. The two images may differ by at most 1 per channel. The
// cases cover both band counts, solo bits and a focused region, and scales that are not whole
// numbers.
TEST_F (BandStripTest, CachedLayerLooksLikeThePaintedOne)
{
    struct Case { int skin, textSize; float scale; int w, h, count, bits, region; };

    const Case cases[] { { 0, 3, 1.0f, 800, 52, 7, 0, 2 }, { 5, 6, 1.0f, 800, 52, 3, 5, -1 },
                         { 3, 1, 2.2f, 3600, 114, 3, 2, -1 }, { 1, 4, 1.6f, 1300, 83, 7, 0, 6 } };

    const auto snapshot = SnapshotBuilder().differenceRun (20, 400, -4.0f).differenceRun (400, 3000, 0.4f)
                                           .differenceRun (3000, 20000, 7.0f).build();

    for (const auto& c : cases)
    {
        vl::skinSetting().store (c.skin);
        vl::textSizeSetting().store (c.textSize);
        tn::BandStrip s;
        s.scale = c.scale;
        s.setSize (c.w, c.h);
        s.setBandCount (c.count);
        s.setSoloBits (c.bits);
        s.setSoloRegion (c.region);
        s.setAnalysis (snapshot);

        s.getStaticLayer().enabled = false;
        const auto painted = renderComponent (s);
        s.getStaticLayer().enabled = true;
        // The first render with the layer enabled builds it, so the compared render is one drawn
        // from the cached layer.
        renderComponent (s);
        EXPECT_LE (maxImageDifference (renderComponent (s), painted), 1) << "skin " << c.skin << ", scale " << c.scale;
    }

    vl::skinSetting().store (0);
    vl::textSizeSetting().store (3);
}

// Worked example: at 396 wide the tiles span 60 to 392, so (332 - 24) / 7 = 44. At 506 wide they
// span 60 to 502, so (442 - 24) / 7 = 59.714.
TEST_F (BandStripTest, NarrowTilesShowEveryValueWholeInsideItsTile)
{
    // Seven tiles in the strip of a narrow window, by hand: scale 1, 52 high; the side column
    // and its gap take 56 from x 4, the tiles 4 apart fill the rest up to 4 from the right end.
    // Text size 3 at 396 wide: tiles 44 wide from x 60. Text size 6 at 506 wide: 59.714 wide.
    // The value lies in the tile's lower part, from y 4 + 0.42 x 44 to its bottom at 48.
    struct Case
    {
        int textSize, width;
        float tileWidth;
    };

    // One value per region, chosen to mix signs, two-digit magnitudes and zero.
    const float values[] { 1.8f, -10.3f, 4.2f, -0.4f, 12.0f, -3.0f, 0.0f };

    for (const auto& c : { Case { 3, 396, 44.0f }, Case { 6, 506, (442.0f - 24.0f) / 7.0f } })
    {
        vl::textSizeSetting().store (c.textSize);
        tn::BandStrip s;
        s.setSize (c.width, 52);
        s.getStaticLayer().enabled = false;

        // Each run ends 0.01 Hz below its region's top so that no grid point is claimed by two
        // regions.
        auto snapshot = missingDifference();

        for (size_t i = 0; i < 7; ++i)
            snapshot.differenceRun (tn::frequencyRegions[i].lowHz, tn::frequencyRegions[i].highHz - 0.01f, values[i]);

        s.setAnalysis (snapshot);
        // Keeps only texts drawn between the top of the tiles' lower part (22.48) and their bottom
        // (48).
        auto texts = textsBetween (recordTexts (s), 4.0f + 0.42f * 44.0f, 48.0f);
        texts.erase (std::remove_if (texts.begin(), texts.end(), [] (const auto& t) { return t.bounds.getX() < 56.0f; }),
                     texts.end());   // "3" and "7" of the side column
        // Exactly one value text per tile, in tile order, must remain.
        ASSERT_EQ (texts.size(), 7u) << "text size " << c.textSize;
        bool unitsShown = true;

        for (int i = 0; i < 7; ++i)
        {
            // The expected tile is rebuilt from the worked numbers above, not read from the strip.
            const juce::Rectangle<float> tile (60.0f + (float) i * (c.tileWidth + 4.0f), 4.0f + 0.42f * 44.0f, c.tileWidth, 0.58f * 44.0f);
            const auto reading = tn::formatBandValue (values[i]);
            const auto& drawn = texts[(size_t) i];

            // The drawn text is either the full reading with spaces removed, or its number alone
            // when the unit is dropped to fit.
            EXPECT_TRUE (drawn.text == reading.removeCharacters (" ") || drawn.text == tn::splitUnit (reading).number)
                << "text size " << c.textSize << ": " << drawn.text << " for " << reading;
            EXPECT_TRUE (tile.contains (drawn.bounds)) << "text size " << c.textSize << ": " << drawn.text << " at "
                                                       << drawn.bounds.toString() << " leaves " << tile.toString();

            // Alike in every tile: all with " dB" or none.
            if (i == 0)
                unitsShown = drawn.text.endsWith ("dB");

            EXPECT_EQ (drawn.text.endsWith ("dB"), unitsShown) << "text size " << c.textSize << ": " << drawn.text;
        }
    }

    // Puts back the default text size for the tests that follow.
    vl::textSizeSetting().store (3);
}

} // namespace
