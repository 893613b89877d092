#include "views/dynamics/DynamicsPanel.h"
#include "views/dynamics/DynamicsText.h"

#include "shared/Fonts.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

#include "support/AudioThreadWatch.h"
#include "support/GlyphRecorder.h"
#include "support/ImageCompare.h"
#include "support/NumberGlyphs.h"
#include "support/SnapshotBuilder.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

namespace
{

using namespace tn::test;
using juce::Rectangle;
using tn::DynamicsVerdict;
using tn::LoudnessReading;
using tn::MeterBallistics;


LoudnessReading loudnessReading (float integrated, float truePeak, float range = 5.0f)
{
    LoudnessReading r;
    r.valid = integrated > -69.0f;
    r.integrated = integrated;
    r.shortTerm = integrated;
    r.truePeakDb = truePeak;
    r.range = range;
    return r;
}

LoudnessReading levels (float samplePeak, float maxRms, float integrated = -999.0f)
{
    LoudnessReading r;
    r.samplePeakDb = samplePeak;
    r.maxRmsDb = maxRms;
    r.integrated = integrated;
    r.valid = integrated > -69.0f;
    return r;
}

TEST (MeterBallistics, RiseFallHoldAndClampGoldens)
{
    // One frame from -48 towards -20: -48 + 28 (1 - exp (-(1/60) / 0.02)).
    MeterBallistics m;
    m.setTargets (-20.0f, -26.0f);
    EXPECT_TRUE (m.tick (frameSeconds));
    EXPECT_NEAR (m.peakShown, -32.17f, 0.01f);
    EXPECT_NEAR (m.rmsShown, -48.0f + 22.0f * (1.0f - std::exp (-(1.0f / 60.0f) / 0.02f)), 1e-4f);
    EXPECT_EQ (m.peakHold, -20.0f);

    // Reached, the targets are used up; then the peak sinks 26 dB/s and the RMS 20 dB/s.
    while (m.peakShown + 0.05f < -20.0f || m.rmsShown + 0.05f < -26.0f)
        m.tick (frameSeconds);

    m.tick (frameSeconds);
    const auto peak = m.peakShown, rms = m.rmsShown;
    EXPECT_EQ (m.peakTarget, -48.0f);
    m.tick (0.05);
    EXPECT_NEAR (m.peakShown, peak - 1.3f, 1e-4f);
    EXPECT_NEAR (m.rmsShown, rms - 1.0f, 1e-4f);

    // The hold stays 1 s after it was raised, then sinks 20 dB/s.
    MeterBallistics h;
    h.setTargets (-10.0f, -999.0f);

    for (int i = 0; i < 59; ++i)
        h.tick (frameSeconds);

    EXPECT_EQ (h.peakHold, -10.0f);

    for (int i = 0; i < 2; ++i)
        h.tick (frameSeconds);

    EXPECT_LT (h.peakHold, -10.0f);

    for (int i = 0; i < 29; ++i)   // 1.5 s in all: half a second of sinking
        h.tick (frameSeconds);

    EXPECT_NEAR (h.peakHold, -20.0f, 0.4f);

    // Never below the peak shown: a new, lower peak catches the sinking hold.
    const auto sinking = h.peakHold;
    h.setTargets (-21.0f, -999.0f);
    EXPECT_EQ (h.peakHold, sinking);

    bool caught = false;

    for (int i = 0; i < 30; ++i)
    {
        const auto before = h.peakHold;
        h.tick (frameSeconds);
        EXPECT_GE (h.peakHold, h.peakShown) << i;
        caught = caught || h.peakHold > before - 20.0f / 60.0f + 1e-4f;
    }

    EXPECT_TRUE (caught);

    // dt is clamped to 0..0.1 s.
    MeterBallistics a, b, c;
    a.setTargets (-6.0f, -9.0f);
    b = a;
    c = a;
    a.tick (0.5);
    b.tick (0.1);
    EXPECT_EQ (a.peakShown, b.peakShown);
    EXPECT_EQ (a.rmsShown, b.rmsShown);
    EXPECT_FALSE (c.tick (-1.0));
    EXPECT_EQ (c.peakShown, -48.0f);
}

TEST (MeterBallistics, SettledMetersReportNoChange)
{
    MeterBallistics m;
    m.setTargets (-3.0f, -9.0f);

    for (int i = 0; i < 600; ++i)
        m.tick (frameSeconds);

    EXPECT_EQ (m.peakShown, -48.0f);
    EXPECT_EQ (m.peakHold, -48.0f);

    // The hold's age keeps growing, but nothing that is drawn moves.
    for (int i = 0; i < 120; ++i)
        EXPECT_FALSE (m.tick (frameSeconds)) << i;
}

TEST (DynamicsLayout, ByHand)
{
    // 156 x 330: content (10, 9, 136, 312); title row 18; gap 6; rows 8.3 x 16 = 132.8 from the
    // bottom (y 188.2); gap 6; meter area (10, 33, 136, 149.2), legend row 14, meters 33 to 168.2;
    // scale column 22 (to x 32); meters 26 wide, 6 apart, centred in the 114 left: 60 and 92.
    const auto l = tn::computeDynamicsLayout (156, 330, 1, 1);
    EXPECT_EQ (l.titleRow, Rectangle<float> (10, 9, 136, 18));
    EXPECT_EQ (l.meterArea, Rectangle<float> (10, 33, 136, 149.2f));
    EXPECT_NEAR (l.rows.getY(), 188.2f, 1e-3f);
    EXPECT_NEAR (l.meterBottom, 168.2f, 1e-3f);
    EXPECT_FLOAT_EQ (l.meterTop, 33.0f);
    EXPECT_FLOAT_EQ (l.scaleRight, 32.0f);
    EXPECT_FLOAT_EQ (l.meterWidth, 26.0f);
    EXPECT_FLOAT_EQ (l.mixX, 60.0f);
    EXPECT_FLOAT_EQ (l.refX, 92.0f);

    struct Level { float db, y; };
    for (const auto& c : { Level { -20, 89.333f }, Level { 0, 33 }, Level { 1.5f, 33 }, Level { -48, 168.2f }, Level { -60, 168.2f } })
        EXPECT_NEAR (l.levelToY (c.db), c.y, 1e-3f) << c.db;

    // Three rows, a gap of 0.3 rows, three rows, and the verdict in the rest.
    EXPECT_NEAR (l.row (0).getY(), 188.2f, 1e-3f);
    EXPECT_NEAR (l.row (2).getBottom(), 236.2f, 1e-3f);
    EXPECT_NEAR (l.row (3).getY(), 241.0f, 1e-3f);
    EXPECT_NEAR (l.row (5).getBottom(), 289.0f, 1e-3f);
    EXPECT_NEAR (l.verdict().getY(), 289.0f, 1e-3f);
    EXPECT_NEAR (l.verdict().getHeight(), 32.0f, 1e-3f);

    // Scale 2 at 660 x 1500: meters at most 52 wide, centred in what the scale column leaves.
    const auto big = tn::computeDynamicsLayout (660, 1500, 2, 1);
    EXPECT_FLOAT_EQ (big.meterWidth, 52.0f);
    EXPECT_FLOAT_EQ (big.scaleRight, 64.0f);
    EXPECT_FLOAT_EQ (big.mixX, 64.0f + (576.0f - 116.0f) / 2.0f);

    // Short panels: the meters keep 48 s above their legend and the rows close up for them.
    // 156 x 242 at text size 6 (t 1.5), the panel at the smallest window: content (10, 9, 136,
    // 224); title 27 and a gap of 6 leave 191 from y 42. Legend 21, meters 48 and the gap of 6
    // keep 75: the rows get 116 from y 117, a pitch of 116 / 6.3 (not below 18), no room for a
    // verdict; the meters run from 42 to 90.
    const auto shortPanel = tn::computeDynamicsLayout (156, 242, 1, 1.5f);
    EXPECT_FLOAT_EQ (shortPanel.meterTop, 42.0f);
    EXPECT_FLOAT_EQ (shortPanel.meterBottom, 90.0f);
    EXPECT_FLOAT_EQ (shortPanel.rows.getY(), 117.0f);
    EXPECT_NEAR (shortPanel.rowPitch, 116.0f / 6.3f, 1e-3f);
    EXPECT_NEAR (shortPanel.row (5).getBottom(), 233.0f, 1e-3f);
    EXPECT_NEAR (shortPanel.verdict().getHeight(), 0.0f, 1e-3f);

    // Shorter still, 156 x 180: 129 from y 42; the rows keep 6.3 x 18 = 113.4 at their closest,
    // the meters take what is left: 129 - 113.4 - 6 - 21 = -11.4, nothing.
    const auto shorter = tn::computeDynamicsLayout (156, 180, 1, 1.5f);
    EXPECT_NEAR (shorter.rows.getHeight(), 113.4f, 1e-3f);
    EXPECT_NEAR (shorter.rowPitch, 18.0f, 1e-3f);
    EXPECT_NEAR (shorter.meterBottom - shorter.meterTop, 0.0f, 1e-3f);

    // The verdict's lines: lines 14 high, a text 100 wide (85 narrowed) in an area 90 wide.
    struct Verdict { float height, width; int lines; };
    for (const auto& c : { Verdict { 28, 90, 2 }, Verdict { 28, 10, 2 }, Verdict { 27.9f, 90, 1 }, Verdict { 14, 85, 1 },
                           Verdict { 14, 84.9f, 0 }, Verdict { 13.9f, 200, 0 }, Verdict { 0, 200, 0 } })
        EXPECT_EQ (tn::verdictLines ({ 10, 20, c.width, c.height }, 14, 100), c.lines) << c.height << " x " << c.width;

    // Too small for anything: nothing negative.
    const auto tiny = tn::computeDynamicsLayout (10, 10, 1, 1);
    EXPECT_GE (tiny.meterWidth, 0.0f);
    EXPECT_GE (tiny.rows.getHeight(), 0.0f);
}

TEST (DynamicsLayout, ColumnsGiveTheUnitsRoomOrLetThemGo)
{
    // Rows 100 wide from x 0: label 44, mix 28 (values from 48 to 72 with a gap of 4), reference
    // the rest (76 to 100). Without units the label column is the widest label and the values
    // share the rest.
    struct Case
    {
        const char* what;
        tn::DynamicsColumnNeeds needs;
        bool units;
        float labelWidth, mixLeft, mixRight, refLeft;
    };

    const Case cases[] {
        { "everything fits", { 30, 40, 20, 0.8f, 4 }, true, 44, 48, 72, 76 },
        { "a label and its unit do not fit", { 30, 45, 20, 0.8f, 4 }, false, 30, 34, 65, 69 },
        { "a value does not fit even narrowed", { 30, 40, 31, 0.8f, 4 }, false, 30, 34, 65, 69 },
        { "a value fits narrowed", { 30, 40, 30, 0.8f, 4 }, true, 44, 48, 72, 76 },
        { "the labels alone are too wide: their column stays", { 60, 70, 20, 0.8f, 4 }, false, 44, 48, 72, 76 },
    };

    for (const auto& c : cases)
    {
        const auto columns = tn::computeDynamicsColumns ({ 0, 0, 100, 200 }, c.needs);
        EXPECT_EQ (columns.unitsShown, c.units) << c.what;
        EXPECT_FLOAT_EQ (columns.labelWidth, c.labelWidth) << c.what;
        EXPECT_FLOAT_EQ (columns.mixRoom.getX(), c.mixLeft) << c.what;
        EXPECT_FLOAT_EQ (columns.mixRoom.getRight(), c.mixRight) << c.what;
        EXPECT_FLOAT_EQ (columns.refRoom.getX(), c.refLeft) << c.what;
        EXPECT_FLOAT_EQ (columns.refRoom.getRight(), 100.0f) << c.what;
    }
}

TEST (DynamicsText, Numbers)
{
    struct Case { juce::String (*format) (float); float value; const char* text; };

    const Case cases[] {
        { tn::formatLoudness, -14.0f, "-14.0" }, { tn::formatLoudness, -10.0f, "-10.0" },
        { tn::formatLoudness, -70.0f, "." }, { tn::formatLoudness, -69.0f, "." }, { tn::formatLoudness, -0.04f, "0.0" },
        { tn::formatLoudnessRange, 0.0f, "0.0" }, { tn::formatLoudnessRange, -1.0f, "." }, { tn::formatLoudnessRange, 6.25f, "6.3" },
        { tn::formatSigned, 0.3f, "+0.3" }, { tn::formatSigned, -250.0f, "." }, { tn::formatSigned, 0.02f, "0.0" },
        { tn::formatSigned, -1.0f, "-1.0" }, { tn::formatSigned, -0.04f, "0.0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), shown (c.text)) << c.value;

    struct Plr { LoudnessReading r; const char* text; };

    const Plr plrs[] {
        { loudnessReading (-9.0f, -1.0f), "8.0" }, { loudnessReading (-12.0f, -0.5f), "11.5" }, { loudnessReading (-70.0f, -1.0f), "." },
        { loudnessReading (-9.0f, -250.0f), "." }, { loudnessReading (-9.0f, -10.0f), "." }, { LoudnessReading {}, "." },
    };

    for (const auto& c : plrs)
        EXPECT_EQ (tn::formatPeakToLoudness (c.r), shown (c.text)) << c.r.integrated << " " << c.r.truePeakDb;
}

TEST (DynamicsText, Verdicts)
{
    struct Case { LoudnessReading mix, ref; const char* text; DynamicsVerdict kind; };

    const Case cases[] {
        { loudnessReading (-9.0f, -1.0f), loudnessReading (-12.0f, -0.5f), "Mix is 3.5 dB more squashed", DynamicsVerdict::mixSquashed },
        { loudnessReading (-12.0f, -0.5f), loudnessReading (-9.0f, -1.0f), "Mix is 3.5 dB more dynamic", DynamicsVerdict::mixDynamic },
        { loudnessReading (-9.0f, -1.0f), loudnessReading (-9.9f, -1.0f), "Dynamics match the ref", DynamicsVerdict::none },
        { loudnessReading (-9.0f, -1.0f), LoudnessReading {}, "", DynamicsVerdict::none },
        { LoudnessReading {}, loudnessReading (-9.0f, -1.0f), "", DynamicsVerdict::none },
    };

    for (const auto& c : cases)
    {
        auto kind = DynamicsVerdict::mixDynamic;
        EXPECT_EQ (tn::describeVerdict (c.mix, c.ref, kind), c.text);
        EXPECT_EQ (kind, c.kind) << c.text;
    }
}

struct DynamicsPanelTest : ::testing::Test
{
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
    tn::DynamicsPanel panel;
    const vl::Skin& skin = vl::getSkin();

    DynamicsPanelTest()   { panel.setSize (156, 330); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            panel.tick (frameSeconds);
    }

    /** The panel with nothing to show. */
    static juce::Image empty()
    {
        tn::DynamicsPanel p;
        p.setSize (156, 330);
        p.tick (frameSeconds);
        return renderComponent (p);
    }
};

TEST_F (DynamicsPanelTest, PeakBarStopsAtItsLevel)
{
    const auto base = empty();

    // A hold high up first, so that the -20 dB bar's top stands clear of it; the peak sinks
    // below -20 dB within 0.8 s, the hold stays for 1 s.
    panel.setAnalysis (SnapshotBuilder().mixReading (levels (-5.0f, -999.0f)));
    ticks (48);
    ASSERT_LT (panel.getMeter (0).peakShown, -20.1f);
    panel.setAnalysis (SnapshotBuilder().mixReading (levels (-20.0f, -999.0f)));

    while (panel.getMeter (0).peakShown + 0.05f < -20.0f)
        panel.tick (frameSeconds);

    ASSERT_GT (panel.getMeter (0).peakShown, -20.06f);
    EXPECT_EQ (panel.getMeter (0).peakHold, -5.0f);

    // The bar's top lies at y = 89.3: row 90 is filled, row 88 is not, row 89 in part.
    const auto image = renderComponent (panel);
    const auto fill = [&] (int y) { return blend (base.getPixelAt (73, y), juce::Colour (skin.mix), 0.28f); };
    EXPECT_TRUE (pixelNear (image, 73, 90, fill (90)));
    EXPECT_TRUE (pixelNear (image, 73, 140, fill (140)));
    EXPECT_TRUE (pixelNear (image, 73, 88, base.getPixelAt (73, 88), 1));
    EXPECT_GT (colourDistance (image.getPixelAt (73, 89), base.getPixelAt (73, 89)), 3);
    EXPECT_GT (colourDistance (image.getPixelAt (73, 89), fill (89)), 3);

    // The reference meter stays empty.
    EXPECT_TRUE (pixelsThatDiffer (image, base, 0, { 92, 30, 26, 140 }).empty());
}

TEST_F (DynamicsPanelTest, OverFullScaleFillsToTheTopAndTheHoldTurnsRed)
{
    const auto base = empty();
    const auto red = juce::Colour (skin.referenceMore);
    panel.setAnalysis (SnapshotBuilder().mixReading (levels (1.5f, -999.0f)));
    ticks (12);

    auto image = renderComponent (panel);
    EXPECT_TRUE (pixelNear (image, 73, 40, blend (base.getPixelAt (73, 40), juce::Colour (skin.mix), 0.28f)));
    EXPECT_TRUE (pixelsThatDiffer (image, base, 0, { 60, 0, 26, 30 }).empty()) << "nothing above 0 dB but the hold's glow";

    const auto holdPixel = image.getPixelAt (73, 33);
    EXPECT_LT (colourDistance (holdPixel, red), colourDistance (holdPixel, juce::Colour (skin.mix)));

    // Once the hold has sunk below -0.05 dB it takes the mix's colour again.
    ticks (55);
    ASSERT_LT (panel.getMeter (0).peakHold, -0.05f);
    image = renderComponent (panel);
    const auto y = juce::roundToInt (tn::computeDynamicsLayout (156, 330, 1, 1).levelToY (panel.getMeter (0).peakHold) - 0.5f);
    const auto sunk = image.getPixelAt (73, y);
    EXPECT_LT (colourDistance (sunk, juce::Colour (skin.mix)), colourDistance (sunk, red)) << y;
}

TEST_F (DynamicsPanelTest, TallMetersTakeNoLargeBlockAPaint)
{
    // The largest panel (scale 2.2), both meters full with their holds and integrated marks, at
    // the display's own pixels and at 150 %: the bars are filled a band of rows at a time. Filled
    // whole, each bar got a scanline table of the panel's every row, 290 KiB fresh from the system
    // with its pages faulted in on every frame of a host process.
    panel.scale = 2.2f;
    panel.setSize (660, 1500);
    panel.setAnalysis (SnapshotBuilder().mixReading (levels (-1.0f, -3.0f, -8.0f)).referenceReading (levels (-0.5f, -2.0f, -7.0f)));
    ticks (30);
    ASSERT_GT (panel.getMeter (1).rmsShown, -12.0f);   // the bars reach most of the way up

    for (const auto density : { 1.0f, 1.5f })
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt (660 * density), juce::roundToInt (1500 * density), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (density));
        panel.paintEntireComponent (g, false);   // builds the cached layer and the glyph caches
        const auto counts = watchAudioThread ([&] { panel.paintEntireComponent (g, false); });

        if (countsCAllocations())
        {
            EXPECT_LT (counts.largestAllocation, 128 * 1024) << density;
        }
    }
}

TEST_F (DynamicsPanelTest, IntegratedLineOnlyAboveMinus69)
{
    const auto base = empty();
    const auto white = juce::Colour (vl::colours::textBright);

    struct Case { float integrated; bool drawn; };

    for (const auto& c : { Case { -14.0f, true }, Case { -68.9f, true }, Case { -69.0f, false }, Case { -90.0f, false } })
    {
        tn::DynamicsPanel p;
        p.setSize (156, 330);
        p.setAnalysis (SnapshotBuilder().mixReading (levels (-999.0f, -999.0f, c.integrated)));
        p.tick (frameSeconds);
        const auto image = renderComponent (p);
        const auto whites = countPixels (image, near (white, 4), { 56, 30, 34, 145 });
        EXPECT_EQ (whites > 0, c.drawn) << c.integrated;

        if (c.integrated == -14.0f)   // (58, 71.43, 30, 2): row 72 is covered whole
        {
            EXPECT_TRUE (pixelNear (image, 73, 72, white, 1));
        }
    }

    EXPECT_TRUE (pixelNear (base, 73, 72, base.getPixelAt (73, 72)));
}

TEST_F (DynamicsPanelTest, NothingToShowBeforeAReading)
{
    const auto before = renderComponent (panel);
    panel.setAnalysis (SnapshotBuilder());
    ticks (10);
    EXPECT_EQ (maxImageDifference (renderComponent (panel), before), 0);
    EXPECT_EQ (countPixels (before, near (juce::Colour (skin.mix), 30), { 56, 30, 66, 140 }), 0);
    EXPECT_EQ (countPixels (before, near (juce::Colour (skin.reference), 30), { 56, 30, 66, 140 }), 0);
}

TEST_F (DynamicsPanelTest, VerdictColoursAndWeights)
{
    const auto verdictArea = Rectangle<int> (10, 289, 136, 32);
    panel.setAnalysis (SnapshotBuilder().mixReading (loudnessReading (-9.0f, -1.0f)).referenceReading (loudnessReading (-12.0f, -0.5f)));
    panel.tick (frameSeconds);
    EXPECT_GT (countPixels (renderComponent (panel), near (juce::Colour (skin.referenceMore), 20), verdictArea), 10);
    EXPECT_TRUE (panel.getTooltipAt ({ 40, 300 }).startsWith ("Verdict\n"));

    panel.setAnalysis (SnapshotBuilder().mixReading (loudnessReading (-9.0f, -1.0f)).referenceReading (loudnessReading (-9.5f, -1.0f)));
    panel.tick (frameSeconds);
    const auto match = renderComponent (panel);
    EXPECT_EQ (countPixels (match, near (juce::Colour (skin.referenceMore), 20), verdictArea), 0);
    EXPECT_GT (countPixels (match, near (juce::Colour (vl::colours::textDim), 20), verdictArea), 10);

    // No verdict: its area is no tooltip region of its own.
    panel.setAnalysis (SnapshotBuilder());
    panel.tick (frameSeconds);
    renderComponent (panel);
    EXPECT_TRUE (panel.getTooltipAt ({ 40, 300 }).startsWith ("Dynamics\nLoudness"));
}

TEST_F (DynamicsPanelTest, TooltipRegions)
{
    panel.setAnalysis (SnapshotBuilder().mixReading (loudnessReading (-9.0f, -1.0f)).referenceReading (loudnessReading (-12.0f, -0.5f)));
    panel.tick (frameSeconds);
    renderComponent (panel);

    struct Case { juce::Point<float> at; const char* firstLine; };

    const Case cases[] {
        { { 20, 18 }, "Dynamics\nClick to close." },
        { { 80, 100 }, "Meters\n" },
        { { 20, 175 }, "Meters\n" },
        { { 80, 196 }, "Integrated\n" },
        { { 80, 212 }, "Short-term\n" },
        { { 80, 228 }, "Out\n" },
        { { 80, 249 }, "Loudness range\n" },
        { { 80, 265 }, "Peak to loudness\n" },
        { { 80, 281 }, "True peak\n" },
        { { 80, 305 }, "Verdict\n" },
        { { 120, 18 }, "Dynamics\nLoudness and dynamics" },
        { { 80, 238.5f }, "Dynamics\nLoudness and dynamics" },   // the gap after the third row
        { { 3, 325 }, "Dynamics\nLoudness and dynamics" },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (panel.getTooltipAt (c.at).startsWith (c.firstLine)) << c.at.toString() << ": " << panel.getTooltipAt (c.at);
}

TEST_F (DynamicsPanelTest, TitleHoverAndClickThroughTheWindow)
{
    TestWindow window (panel, 156, 330);
    const auto before = renderComponent (panel);
    int closes = 0;

    DesktopPointer pointer (window);
    const auto hovered = pointer.hover ({ 20, 18 }, [&] { return renderComponent (panel); });
    EXPECT_FALSE (pixelsThatDiffer (hovered, before, 20, { 0, 0, 156, 30 }).empty());
    pointer.leave();
    EXPECT_EQ (maxImageDifference (renderComponent (panel), before), 0);

    pointer.click ({ 20, 18 });   // no onClose: nothing
    panel.onClose = [&] { ++closes; };
    DesktopPointer::pause (1000);
    pointer.click ({ 120, 18 });  // beside the title
    DesktopPointer::pause (1000);
    pointer.click ({ 20, 18 });
    EXPECT_EQ (closes, 1);
}

TEST_F (DynamicsPanelTest, IdleOnceTheMetersHaveSettled)
{
    auto& repaints = countRepaints (panel);
    panel.setAnalysis (SnapshotBuilder().mixReading (levels (-6.0f, -12.0f, -14.0f)).referenceReading (levels (-3.0f, -9.0f, -11.0f)));

    // Rising, sinking, holding, sinking again: the panel paints.
    EXPECT_GT (repaints.during (240, [&] { panel.tick (frameSeconds); }), 100);
    ASSERT_EQ (panel.getMeter (1).peakHold, -48.0f);

    // Nothing drawn moves any more: no paint, although the holds keep ageing.
    EXPECT_EQ (repaints.during (120, [&] { panel.tick (frameSeconds); }), 0);
}

TEST_F (DynamicsPanelTest, CachedLayerLooksLikeThePaintedOne)
{
    struct Case { int skin, textSize; float scale; int w, h; };

    const Case cases[] { { 0, 3, 1.0f, 156, 330 }, { 5, 6, 1.0f, 156, 330 }, { 2, 1, 2.2f, 660, 1500 }, { 4, 4, 1.4f, 300, 700 } };

    for (const auto& c : cases)
    {
        vl::skinSetting().store (c.skin);
        vl::textSizeSetting().store (c.textSize);
        tn::DynamicsPanel p;
        p.scale = c.scale;
        p.setSize (c.w, c.h);
        p.setAnalysis (SnapshotBuilder().mixReading (levels (0.5f, -12.0f, -14.0f)).referenceReading (levels (-3.0f, -9.0f, -11.0f))
                                        .integrated (-14.0f, -11.0f, -11.0f).solo (2, 3).listen (1));
        p.tick (frameSeconds);
        p.tick (frameSeconds);

        p.getStaticLayer().enabled = false;
        const auto painted = renderComponent (p);
        p.getStaticLayer().enabled = true;
        renderComponent (p);
        EXPECT_LE (maxImageDifference (renderComponent (p), painted), 1) << "skin " << c.skin << ", scale " << c.scale;
    }

    vl::skinSetting().store (0);
    vl::textSizeSetting().store (3);
}

TEST_F (DynamicsPanelTest, RowTextsStayWholeInsideTheirRowsAndApart)
{
    // The rows by hand at 156 x 330, scale 1: content x 10 to 146. Text size 3 (t 1): rows of 16
    // from y 188.2, a gap of 4.8 after the third. Text size 6 (t 1.5): rows of 24 from 121.8, a
    // gap of 7.2. At 6 the values do not fit 0.28 of the rows even narrowed, and "Short LUFS" not
    // 0.44: the units give way.
    struct Case
    {
        int textSize;
        float rowTops[6];
        float pitch;
        bool units;
    };

    const Case cases[] {
        { 3, { 188.2f, 204.2f, 220.2f, 241.0f, 257.0f, 273.0f }, 16.0f, true },
        { 6, { 121.8f, 145.8f, 169.8f, 201.0f, 225.0f, 249.0f }, 24.0f, false },
    };

    // Mix -14 LUFS with a true peak of -1; the reference -12 with -150.5, a wide value, and no
    // peak-to-loudness ratio; the output -12.5.
    const char* const labels[] { "Int", "Short", "Out", "LRA", "PLR", "Peak" };
    const char* const units[] { "LUFS", "LUFS", "LUFS", "LU", "dB", "dBTP" };
    const juce::String values[6][2] { { minus + "14.0", minus + "12.0" }, { minus + "14.0", minus + "12.0" },
                                      { minus + "12.5", {} }, { "5.0", "5.0" }, { "13.0", dot }, { minus + "1.0", minus + "150.5" } };

    for (const auto& c : cases)
    {
        vl::textSizeSetting().store (c.textSize);
        tn::DynamicsPanel p;
        p.setSize (156, 330);
        p.getStaticLayer().enabled = false;
        p.setAnalysis (SnapshotBuilder().mixReading (loudnessReading (-14.0f, -1.0f)).referenceReading (loudnessReading (-12.0f, -150.5f))
                                        .integrated (-14.0f, -12.0f, -12.5f));
        const auto texts = recordTexts (p);

        for (int i = 0; i < 6; ++i)
        {
            const Rectangle<float> row (10.0f, c.rowTops[i], 136.0f, c.pitch);
            auto inRow = textsBetween (texts, row.getY(), row.getBottom());
            std::sort (inRow.begin(), inRow.end(), [] (const auto& a, const auto& b) { return a.bounds.getX() < b.bounds.getX(); });

            juce::StringArray expected { labels[i] };

            if (c.units)
                expected.add (units[i]);

            for (const auto& v : values[i])
                if (v.isNotEmpty())
                    expected.add (v);

            juce::StringArray drawn;

            for (const auto& t : inRow)
                drawn.add (t.text);

            EXPECT_EQ (drawn.joinIntoString (" | "), expected.joinIntoString (" | ")) << "text size " << c.textSize;

            for (size_t j = 0; j < inRow.size(); ++j)
            {
                const auto& b = inRow[j].bounds;
                EXPECT_TRUE (row.contains (b)) << "text size " << c.textSize << ": " << inRow[j].text << " at " << b.toString()
                                               << " leaves its row " << row.toString();

                if (j > 0)
                {
                    EXPECT_GE (b.getX() - inRow[j - 1].bounds.getRight(), 2.0f)
                        << "text size " << c.textSize << ": " << inRow[j - 1].text << " touches " << inRow[j].text;
                }
            }
        }
    }

    vl::textSizeSetting().store (3);
}

} // namespace
