// The loudness-match switch and readout: its text, when it repaints, the clip light, its colours on
// pixels, clicks through a window and its widths.

#include "editor/panels/MatchReadout.h"
#include "editor/panels/MatchStatus.h"
#include "engine/TonmirraProcessor.h"
#include "shared/Palette.h"

#include "support/NumberGlyphs.h"
#include "support/ViewRendering.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using tn::MatchStatus;
using namespace tn::test;


juce::Colour control()   { return juce::Colour (vl::colours::control); }

/** The readout's dark text over the accent: opaque and dark. */
bool darkInk (juce::Colour c)   { return c.getAlpha() == 255 && c.getBrightness() < 0.25f; }

TEST (MatchStatus, ReadoutTable)
{
    const struct { float gain; const char* number; } cases[] {
        { 0.0f, "+0.0" },
        { -3.2f, "\xe2\x88\x92" "3.2" },
        { -0.04f, "+0.0" },     // rounds to zero: no "-0.0"
        { 0.04f, "+0.0" },
        { -0.05f, "\xe2\x88\x92" "0.1" },
        { 0.25f, "+0.3" },      // halves away from zero
        { -0.25f, "\xe2\x88\x92" "0.3" },
        { 12.345f, "+12.3" },
        { 1.5f, "+1.5" },
        { -17.96f, "\xe2\x88\x92" "18.0" },
        { std::numeric_limits<float>::quiet_NaN(), "\xc2\xb7" },
        { std::numeric_limits<float>::infinity(), "\xc2\xb7" },
        { 1.0e9f, "\xc2\xb7" },
    };

    MatchStatus status;
    status.setActive (true);

    for (const auto& c : cases)
    {
        const auto number = juce::String (juce::CharPointer_UTF8 (c.number));
        const auto unit = number.endsWith ("\xc2\xb7") || number == juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) ? "" : " dB";

        for (const auto compact : { false, true })
        {
            status.setCompact (compact);
            status.update (c.gain, 0.0f, frameSeconds);
            const auto expected = (compact ? "" : "LUFS Match ") + number + unit;

            SCOPED_TRACE (testing::Message() << c.gain << " compact " << compact);
            EXPECT_EQ (status.getShownText(), expected);
            EXPECT_FALSE (status.getShownText().containsChar ('-'));
            EXPECT_EQ (tn::formatMatchReadout (tn::toReadoutTenths (c.gain), compact), expected);
        }
    }

    status.setActive (false);
    EXPECT_EQ (status.getShownText(), "LUFS Match");
}

TEST (MatchStatus, WidthsFollowStateAndScale)
{
    const struct { bool active; bool compact; float scale; int width; } cases[] {
        { false, false, 1.0f, 100 }, { true, false, 1.0f, 164 }, { true, true, 1.0f, 92 },
        { false, true, 1.0f, 100 },   // compact only narrows the readout
        { false, false, 1.5f, 150 }, { true, false, 1.5f, 246 }, { true, true, 1.5f, 138 },
        { false, false, 2.2f, 220 }, { true, false, 2.2f, 361 }, { true, true, 2.2f, 202 },
        { true, false, 0.82f, 134 }, { true, true, 1.15f, 106 },
    };

    MatchStatus status;

    for (const auto& c : cases)
    {
        status.scale = c.scale;
        status.setActive (c.active);
        status.setCompact (c.compact);
        EXPECT_EQ (status.getPreferredWidth(), c.width) << c.active << c.compact << " x" << c.scale;
        EXPECT_EQ (tn::getMatchStatusWidth (c.active, c.compact, c.scale), c.width);
    }
}

TEST (MatchStatus, TooltipAndCursor)
{
    MatchStatus status;
    EXPECT_EQ (status.getTooltip(),
               juce::String (juce::CharPointer_UTF8 (
                   "LUFS Match\nTurns your mix up or down to the reference's integrated LUFS. Gain only, no EQ. "
                   "The light turns red when peaks clip.\n\n\xe2\x80\xa2 Turn it off before you bounce")));
    EXPECT_EQ (status.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (status.isActive());
    EXPECT_EQ (status.getClipLight(), 0.0f);
}

TEST (MatchStatus, ClipLightLightsFadesAndGoesOutWithTheMatch)
{
    MatchStatus status;
    status.setActive (true);

    status.update (0.0f, 1.0f, frameSeconds);   // exactly full scale is no clip
    EXPECT_EQ (status.getClipLight(), 0.0f);

    status.update (0.0f, 1.5f, frameSeconds);
    EXPECT_EQ (status.getClipLight(), 1.0f);

    for (int i = 0; i < 18; ++i)          // 0.3 s at 60 frames a second
        status.update (0.0f, 0.0f, frameSeconds);

    EXPECT_NEAR (status.getClipLight(), 0.5f, 1.0e-4f);

    status.update (0.0f, 1.0001f, frameSeconds); // a new clip lights it fully again
    EXPECT_EQ (status.getClipLight(), 1.0f);

    for (int i = 0; i < 37; ++i)
        status.update (0.0f, 0.0f, frameSeconds);

    EXPECT_EQ (status.getClipLight(), 0.0f);

    status.update (0.0f, 2.0f, frameSeconds);
    for (int i = 0; i < 6; ++i)
        status.update (0.0f, 0.0f, frameSeconds);

    ASSERT_GT (status.getClipLight(), 0.5f);
    status.setActive (false);             // off: out at once
    EXPECT_EQ (status.getClipLight(), 0.0f);
    status.setActive (true);              // and a later switch-on starts dark
    EXPECT_EQ (status.getClipLight(), 0.0f);

    // Frame times that are not times do not move the light.
    status.update (0.0f, 1.5f, frameSeconds);
    status.update (0.0f, 0.0f, std::numeric_limits<double>::quiet_NaN());
    status.update (0.0f, 0.0f, -1.0);
    EXPECT_EQ (status.getClipLight(), 1.0f);
}

/** A match status on, whose repaint requests are counted. */
struct PaintedStatus : ::testing::Test
{
    PaintedStatus()
    {
        status.setSize (164, 24);
        status.setActive (true);
        repaints.take();
    }

    /** The repaints asked for since the last call. */
    int flush()   { return repaints.take(); }

    MatchStatus status;
    RepaintCounter& repaints = countRepaints (status);
};

TEST_F (PaintedStatus, RepaintsExactlyWhenTheShownTextChanges)
{
    // A slow drift, 0.04 dB a frame: each frame moves less than 0.05 dB, yet the text changes.
    int textChanges = 0;
    juce::String shown = status.getShownText();

    for (int i = 1; i <= 30; ++i)
    {
        status.update (0.04f * (float) i, 0.0f, frameSeconds);
        const auto changed = status.getShownText() != shown;
        shown = status.getShownText();
        textChanges += changed ? 1 : 0;

        EXPECT_EQ (flush(), changed ? 1 : 0) << "frame " << i << ": " << shown;
    }

    EXPECT_EQ (textChanges, 12);   // +0.0 to +1.2
    EXPECT_EQ (shown, "LUFS Match +1.2 dB");

    // Jitter that keeps the text: nothing to paint.
    for (const auto gain : { 1.19f, 1.24f, 1.16f, 1.2f })
    {
        status.update (gain, 0.0f, frameSeconds);
        EXPECT_EQ (flush(), 0) << gain;
    }

    // A jump and a sign change paint once each; the same text again does not.
    status.update (-0.3f, 0.0f, frameSeconds);
    EXPECT_EQ (flush(), 1);
    status.update (-0.26f, 0.0f, frameSeconds);
    EXPECT_EQ (flush(), 0);

    // Compact changes the text; setting it again does not.
    status.setCompact (true);
    EXPECT_EQ (flush(), 1);
    status.setCompact (true);
    EXPECT_EQ (flush(), 0);

    // Off, the readout is not shown: its gain changes paint nothing.
    status.setActive (false);
    EXPECT_EQ (flush(), 1);
    status.update (5.0f, 0.0f, frameSeconds);
    EXPECT_EQ (flush(), 0);
    status.setActive (true);
    EXPECT_EQ (flush(), 1);
    EXPECT_EQ (status.getShownText(), "+5.0 dB");
}

TEST_F (PaintedStatus, RepaintsWhileTheClipLightChanges)
{
    status.update (0.0f, 1.5f, frameSeconds);
    EXPECT_EQ (flush(), 1);
    status.update (0.0f, 1.5f, frameSeconds);   // already full: nothing changes
    EXPECT_EQ (flush(), 0);

    int frames = 0;

    while (status.getClipLight() > 0.0f && frames < 100)
    {
        status.update (0.0f, 0.0f, frameSeconds);
        EXPECT_EQ (flush(), 1);
        ++frames;
    }

    EXPECT_EQ (frames, 36);
    status.update (0.0f, 0.0f, frameSeconds);
    EXPECT_EQ (flush(), 0);
}

/** The status in its states, painted as its window paints it. */
juce::Image paintStatus (MatchStatus& status, int width, int height = 24)
{
    status.setSize (width, height);
    return renderComponent (status);
}

TEST (MatchStatus, FillsAndColours)
{
    MatchStatus status;

    // Off: the control colour, an accent ring at the left, the caption in the text colour.
    auto image = paintStatus (status, 100);
    EXPECT_TRUE (pixelNear (image, 4, 12, control()));
    EXPECT_TRUE (pixelNear (image, 95, 12, control()));
    EXPECT_GT (countPixels (image, near (skinAccent(), 40), { 9, 7, 9, 10 }), 4);     // the ring
    EXPECT_TRUE (pixelNear (image, 13, 12, control(), 6));                        // hollow
    EXPECT_GT (countPixels (image, near (juce::Colour (vl::colours::text), 30), { 22, 4, 70, 16 }), 20);

    // On: the accent pill, dark text, the unlit dot at the right end.
    status.setActive (true);
    status.update (-3.2f, 0.0f, frameSeconds);
    image = paintStatus (status, 164);
    EXPECT_TRUE (pixelNear (image, 4, 12, skinAccent()));
    EXPECT_TRUE (pixelNear (image, 151, 12, blend (skinAccent(), juce::Colours::black, 0x55 / 255.0f)));
    EXPECT_GT (countPixels (image, darkInk, { 9, 4, 130, 16 }), 20);

    // A clip lights the dot red, its glow reaching 3 pixels around it.
    status.update (-3.2f, 1.5f, frameSeconds);
    image = paintStatus (status, 164);
    EXPECT_TRUE (pixelNear (image, 151, 12, juce::Colour (0xffff3b3b)));
    EXPECT_TRUE (pixelNear (image, 151, 7, blend (skinAccent(), juce::Colour (0xffff3b3b), 115 / 255.0f), 4));
    EXPECT_TRUE (pixelNear (image, 151, 3, skinAccent()));
}

TEST (MatchStatus, DisabledFadesThePillButNotTheActiveText)
{
    struct WhiteGround : juce::Component
    {
        void paint (juce::Graphics& g) override   { g.fillAll (juce::Colours::white); }
    };

    WhiteGround parent;
    MatchStatus status;
    parent.addAndMakeVisible (status);
    parent.setEnabled (false);   // the parent's state counts

    // Off: the pill at 0.45 of its alpha, and nothing drawn at more than the faded alphas of pill
    // and caption together.
    auto image = paintStatus (status, 100);
    EXPECT_TRUE (pixelNear (image, 4, 12, control().withAlpha ((juce::uint8) 115)));
    EXPECT_EQ (countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 185; }), 0);

    // On, over white: the accent pill faded, the readout's text still fully dark.
    status.setActive (true);
    status.setSize (164, 24);
    parent.setSize (164, 24);
    image = renderComponent (parent);
    EXPECT_TRUE (pixelNear (image, 4, 12, blend (juce::Colours::white, skinAccent(), 115 / 255.0f)));
    EXPECT_GT (countPixels (image, darkInk, { 9, 4, 130, 16 }), 20);

    // Enabled again: the full colours.
    parent.setEnabled (true);
    image = renderComponent (parent);
    EXPECT_TRUE (pixelNear (image, 4, 12, skinAccent()));
}

TEST (MatchStatus, HoverLightensThePillOnlyWhileOff)
{
    MatchStatus status;
    TestWindow window (status, 100, 24);
    DesktopPointer pointer (window);

    const auto probe = [&status] { return renderComponent (status).getPixelAt (4, 12); };

    EXPECT_EQ (probe(), control());
    const auto hovered = pointer.hover ({ 50.0f, 12.0f }, probe);
    EXPECT_TRUE (status.isHovered());
    EXPECT_EQ (hovered, juce::Colour (0xff45494f));   // each channel c: 255 - (255 - c) / 1.15, cut

    status.setActive (true);
    EXPECT_EQ (probe(), skinAccent());                    // on, hover changes nothing

    pointer.leave();
    EXPECT_FALSE (status.isHovered());
    status.setActive (false);
    EXPECT_EQ (probe(), control());
}

TEST (MatchStatus, ClicksThroughTheWindowSwitchTheMatch)
{
    tn::TonmirraProcessor processor;
    auto& match = *processor.parameters.getParameter ("match");

    MatchStatus status;
    status.onClick = [&match] { match.setValueNotifyingHost (match.getValue() > 0.5f ? 0.0f : 1.0f); };
    TestWindow window (status, 100, 24);
    DesktopPointer pointer (window);

    pointer.click ({ 50.0f, 12.0f });
    EXPECT_EQ (match.getValue(), 1.0f);

    DesktopPointer::pause (1000);
    pointer.click ({ 99.0f, 23.0f });   // the last pixel is inside
    EXPECT_EQ (match.getValue(), 0.0f);

    // Pressed inside, released after moving off: nothing.
    DesktopPointer::pause (1000);
    pointer.press ({ 50.0f, 12.0f });
    pointer.dragTo ({ 130.0f, 12.0f });
    pointer.release ({ 130.0f, 12.0f });
    EXPECT_EQ (match.getValue(), 0.0f);

    DesktopPointer::pause (1000);
    pointer.press ({ 50.0f, 12.0f });
    pointer.dragTo ({ 50.0f, 30.0f });
    pointer.release ({ 50.0f, 30.0f });
    EXPECT_EQ (match.getValue(), 0.0f);

    // Disabled: nothing.
    status.setEnabled (false);
    DesktopPointer::pause (1000);
    pointer.click ({ 50.0f, 12.0f });
    EXPECT_EQ (match.getValue(), 0.0f);

    // No owner: nothing happens.
    status.setEnabled (true);
    status.onClick = nullptr;
    DesktopPointer::pause (1000);
    pointer.click ({ 50.0f, 12.0f });
    EXPECT_EQ (match.getValue(), 0.0f);
}

} // namespace
