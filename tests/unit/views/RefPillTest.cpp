// The reference pill: its states as a table, its clicks through a real window, and its looks.

#include "views/refpill/RefPill.h"

#include "support/ViewRendering.h"
#include "support/SyntheticMouse.h"

#include "shared/Fonts.h"
#include "shared/Palette.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

// This is the colour the failed state's outline, icon and label are compared against. The empty
// state is checked for having no pixel near it.
const juce::Colour warning (0xfff53d42);   // the default skin's referenceMore

/** An opaque window background under the pill, as the top bar gives it. */
struct Backdrop : juce::Component
{
    // The pill is made to fill the whole backdrop, so sizing the backdrop sizes the pill until a
    // test sets the pill's bounds again.
    explicit Backdrop (juce::Component& child, int w, int h)
    {
        addAndMakeVisible (child);
        setSize (w, h);
        child.setBounds (getLocalBounds());
    }

    // The backdrop paints opaque, so every pill colour read below is a blend over this known
    // background rather than over transparency.
    void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (vl::colours::background)); }
};

TEST (RefPill, StatesAsATable)
{
    // This is the label width the table assumes: the text in the label font, 12.5 design pixels
    // times the scale.
    const auto labelWidth = [] (const juce::String& text, float scale)
    {
        return vl::makeFont (12.5f * scale).getStringWidthFloat (text);
    };

    const auto longName = juce::String ("An Extremely Long Reference Song Name (Extended Club Remix) - Final Master v12");
    const auto error = juce::String ("Song.wav is silent or too short to analyse.");
    const auto dropTip = juce::String ("Reference file\nDrop a song anywhere on Tonmirra, or click to choose one. WAV, AIFF, FLAC, MP3.");

    struct Case
    {
        juce::String name; bool loading; juce::String error; bool live; bool narrow; float scale;
        juce::String label; bool compact; juce::String tooltip; int width;
    };

    // Widths follow one rule: 34 × scale plus the label, plus 46 × scale whenever a name is set,
    // even while loading or failed. At scale 2 that gives 68 + label + 92. Compact and narrow
    // pills are 30 × scale (45 at 1.5, 66 at 2.2). A long name is capped at 230 × scale, which is
    // 230 × 1.75 = 402.5 and expected as 402.
    const Case cases[] {
        { "", false, "", false, false, 1.0f, "Drop a reference file", false, dropTip,
          juce::roundToInt (34.0f + labelWidth ("Drop a reference file", 1.0f)) },
        { "", true, "", false, false, 1.0f, "Loading...", false, dropTip, juce::roundToInt (34.0f + labelWidth ("Loading...", 1.0f)) },
        { "", true, "", true, false, 1.0f, "Loading...", false, dropTip, juce::roundToInt (34.0f + labelWidth ("Loading...", 1.0f)) },
        // Loading another file while one is installed keeps its name.
        { "Song", true, "", false, false, 1.0f, "Song", false, "Song\nClick to show or hide its waveform; x clears it.",
          juce::roundToInt (34.0f + labelWidth ("Song", 1.0f) + 46.0f) },
        { "", false, error, false, false, 1.0f, "Couldn't load the file", false,
          "Couldn't load the reference\n" + error + " Click to choose another file.",
          juce::roundToInt (34.0f + labelWidth ("Couldn't load the file", 1.0f)) },
        { "Song", false, error, false, false, 1.0f, "Couldn't load the file", false,
          "Couldn't load the reference\n" + error + " Click to choose another file.",
          juce::roundToInt (34.0f + labelWidth ("Couldn't load the file", 1.0f) + 46.0f) },
        // A live reference without a file: just the icon.
        { "", false, "", true, false, 1.0f, "", true, dropTip, 30 },
        { "", false, "", true, false, 1.5f, "", true, dropTip, 45 },
        // Narrow: the icon only, whatever the state.
        { "Song", false, "", true, true, 1.0f, "Song", false, "Song\nClick to show or hide its waveform; x clears it.", 30 },
        { "", false, "", false, true, 2.2f, "Drop a reference file", false, dropTip, 66 },
        // Never wider than 230 design pixels.
        { longName, false, "", false, false, 1.0f, longName, false, longName + "\nClick to show or hide its waveform; x clears it.", 230 },
        { longName, false, "", false, false, 1.75f, longName, false, longName + "\nClick to show or hide its waveform; x clears it.", 402 },
        { "Song", false, "", false, false, 2.0f, "Song", false, "Song\nClick to show or hide its waveform; x clears it.",
          juce::roundToInt (68.0f + labelWidth ("Song", 2.0f) + 92.0f) },
    };

    // A fresh pill per row keeps state from carrying over, and scale and narrow are set before
    // setState so the width is computed with them.
    for (const auto& c : cases)
    {
        RefPill pill;
        pill.scale = c.scale;
        pill.narrow = c.narrow;
        // The fifth argument, the waveform-shown flag, is false in every row of this table.
        pill.setState (c.name, c.loading, c.error, c.live, false);
        // This builds a description of the row for each failure message.
        const auto where = "\"" + c.name + "\" loading " + juce::String ((int) c.loading) + " error \"" + c.error + "\" live "
                           + juce::String ((int) c.live) + " narrow " + juce::String ((int) c.narrow) + " at " + juce::String (c.scale);

        EXPECT_EQ (pill.getLabelText(), c.label) << where;
        EXPECT_EQ (pill.compact, c.compact) << where;
        EXPECT_EQ (pill.getTooltip(), c.tooltip) << where;
        EXPECT_EQ (pill.getPreferredWidth(), c.width) << where;
    }
}

TEST (RefPill, SetStateRepaintsOnlyOnAChange)
{
    RefPill pill;
    pill.setSize (200, 24);
    // takeAreas drains the recorded repaint areas, so each check sees only the requests made since
    // the previous one.
    auto& requests = countRepaints (pill);

    pill.setState ("Song", false, "", false, true);
    EXPECT_FALSE (requests.takeAreas().empty());
    pill.setState ("Song", false, "", false, true);
    // With a file set, flipping live changes nothing the pill shows, so it asks for no repaint.
    pill.setState ("Song", false, "", true, true);     // a live reference does not matter with a file
    EXPECT_TRUE (requests.takeAreas().empty());
    // The fifth argument sets waveformShown; changing it repaints, and the flag now reads false.
    pill.setState ("Song", false, "", false, false);   // the chevron turns
    EXPECT_FALSE (requests.takeAreas().empty());
    EXPECT_FALSE (pill.waveformShown);
    pill.setState ("", false, "", true, false);        // a live reference without a file: compact
    EXPECT_FALSE (requests.takeAreas().empty());
    EXPECT_TRUE (pill.compact);
    pill.setCachedComponentImage (nullptr);
}

TEST (RefPill, TheClearBoxIsTheSquareAtTheRightEnd)
{
    RefPill pill;
    pill.setSize (200, 24);
    // At scale 1 the clear box is the last 26 px over the full height: 200 − 26 = 174.
    EXPECT_EQ (pill.getClearBounds(), juce::Rectangle<float> (174.0f, 0.0f, 26.0f, 24.0f));
    pill.scale = 2.0f;
    pill.setSize (20, 48);
    // At scale 2 the box would be 52 wide, more than the 20 px pill, so it starts at 0 and covers
    // the whole pill.
    EXPECT_EQ (pill.getClearBounds(), juce::Rectangle<float> (0.0f, 0.0f, 20.0f, 48.0f));
}

struct PillWindow : ::testing::Test
{
    void SetUp() override
    {
        pill.onClick = [this] { ++clicks; };
        pill.onClear = [this] { ++clears; };
        // The pill sits in a real window at 200 × 24, the size the cross and body points below
        // assume.
        window = std::make_unique<TestWindow> (pill, 200, 24);
        pointer = std::make_unique<DesktopPointer> (*window);
    }

    void click (juce::Point<float> at)
    {
        pointer->click (at);
        // The pause keeps the next press apart from this click.
        DesktopPointer::pause (1000);
    }

    RefPill pill;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<DesktopPointer> pointer;
    int clicks = 0, clears = 0;
};

TEST_F (PillWindow, TheCrossClearsALoadedFileElsewhereTheClickGoesToOnClick)
{
    // The cross point lies inside the clear box 174..200; the body point lies well left of it.
    const juce::Point<float> cross (187.0f, 12.0f), body (60.0f, 12.0f);

    pill.setState ("Song", false, "", false, true);
    click (cross);
    EXPECT_EQ (clears, 1);
    click (body);
    EXPECT_EQ (clicks, 1);

    // Without a name there is no cross.
    pill.setState ("", false, "", false, false);
    // With no name there is no cross, so this click counts for onClick: clears stays 1 and clicks
    // becomes 2.
    click (cross);
    EXPECT_EQ (clears, 1);
    EXPECT_EQ (clicks, 2);

    // Narrow: only the icon, and any click is a click.
    pill.setState ("Song", false, "", false, true);
    // narrow is set after setState, and even a click at the cross's position goes to onClick.
    pill.narrow = true;
    click (cross);
    EXPECT_EQ (clears, 1);
    EXPECT_EQ (clicks, 3);
}

TEST_F (PillWindow, ReleasedOutsideOrWithoutCallbacksNothingHappens)
{
    pill.setState ("Song", false, "", false, true);

    for (auto from : { juce::Point<float> (60.0f, 12.0f), juce::Point<float> (187.0f, 12.0f) })
    {
        // Each start point is pressed, dragged past the right edge (x 250 on a 200 px pill) and
        // released there, which must fire neither callback.
        pointer->press (from);
        pointer->dragTo ({ 250.0f, 12.0f });
        pointer->release ({ 250.0f, 12.0f });
        DesktopPointer::pause (1000);
        pointer->press (from);
        // A second press is released below the pill (y 30 on a 24 px pill), which is also outside.
        pointer->release ({ 60.0f, 30.0f });
        DesktopPointer::pause (1000);
    }

    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (clears, 0);

    // With both callbacks cleared, clicks on the body and the cross must complete without calling
    // anything.
    pill.onClick = nullptr;
    pill.onClear = nullptr;
    click ({ 60.0f, 12.0f });
    click ({ 187.0f, 12.0f });
}

TEST (RefPill, LooksOnPixels)
{
    RefPill pill;
    // The backdrop makes the pill 200 × 24, so row 3 falls in the body and rows 1 and 22 fall on
    // the outline.
    Backdrop backdrop (pill, 200, 24);
    const auto background = juce::Colour (vl::colours::background);

    // Loaded: a faint accent body outlined in the accent.
    pill.setState ("Song", false, "", false, true);
    auto image = renderComponent (backdrop);
    // The loaded body is the accent at alpha 0x1f over the background. The outline is the accent
    // at 0.6 over that body, checked within a distance of 4.
    const auto body = blend (background, defaultAccent, 0x1f / 255.0f);
    EXPECT_TRUE (pixelNear (image, 100, 3, body));
    EXPECT_TRUE (pixelNear (image, 100, 1, blend (body, defaultAccent, 0.6f), 4));
    EXPECT_TRUE (pixelNear (image, 100, 22, blend (body, defaultAccent, 0.6f), 4));
    EXPECT_GT (countPixels (image, near (defaultAccent, 8), { 7, 4, 14, 16 }), 10);   // the note

    // Failed: the outline, the icon and the label in referenceMore on a plain control.
    pill.setState ("", false, "Song.wav has no audio.", false, false);
    image = renderComponent (backdrop);
    // A failed pill drops the accent body for the plain control colour, and its outline, icon and
    // label use the warning colour.
    EXPECT_TRUE (pixelNear (image, 100, 3, juce::Colour (vl::colours::control)));
    EXPECT_TRUE (pixelNear (image, 100, 1, warning));
    EXPECT_GT (countPixels (image, near (warning, 8), { 7, 4, 14, 16 }), 5);     // the icon
    EXPECT_GT (countPixels (image, near (warning, 8), { 30, 4, 150, 16 }), 20);  // the label

    // Empty: a plain control with a faint white rim, dim text.
    pill.setState ("", false, "", false, false);
    image = renderComponent (backdrop);
    EXPECT_TRUE (pixelNear (image, 100, 3, juce::Colour (vl::colours::control)));
    EXPECT_TRUE (pixelNear (image, 100, 1, blend (juce::Colour (vl::colours::control), juce::Colours::white, 0x24 / 255.0f)));
    // In the empty state no pixel anywhere comes within distance 30 of the warning colour.
    EXPECT_EQ (countPixels (image, near (warning, 30)), 0);
    EXPECT_GT (countPixels (image, near (juce::Colour (vl::colours::textDim), 20), { 30, 4, 150, 16 }), 20);

    // Compact: the icon alone.
    pill.setState ("", false, "", true, false);
    // The compact pill is 30 px wide at scale 1, so the backdrop and the pill are both shrunk to
    // that before rendering.
    backdrop.setSize (30, 24);
    pill.setBounds (backdrop.getLocalBounds());
    image = renderComponent (backdrop);
    EXPECT_GT (countPixels (image, near (juce::Colour (vl::colours::textDim), 8)), 5);
}

TEST (RefPill, ALongNameIsSqueezedThenCutInsideItsBox)
{
    RefPill pill;
    Backdrop backdrop (pill, 230, 24);
    pill.setState ("An Extremely Long Reference Song Name (Extended Club Remix)", false, "", false, true);
    const auto image = renderComponent (backdrop);

    // Label box (27, 1, 156, 22); then the chevron from 187 and the cross from 204.
    const auto text = boundsOfPixels (image, near (juce::Colour (vl::colours::text), 30), { 20, 0, 210, 24 });
    // The label box spans 27 to 183. Text ending past 167 but within 183 shows the name fills the
    // box and is cut inside it rather than stopping short.
    EXPECT_GE (text.getX(), 27);
    EXPECT_LE (text.getRight(), 27 + 156);
    EXPECT_GT (text.getRight(), 27 + 140);
    // The chevron is looked for from x 187 and the cross from x 204, both drawn in the dim text
    // colour.
    EXPECT_GT (countPixels (image, near (juce::Colour (vl::colours::textDim), 20), { 187, 0, 16, 24 }), 4);   // chevron
    EXPECT_GT (countPixels (image, near (juce::Colour (vl::colours::textDim), 20), { 204, 0, 26, 24 }), 4);   // cross
}

TEST (RefPill, TheBodyFollowsTheHover)
{
    RefPill pill;
    TestWindow window (pill, 200, 24);
    DesktopPointer pointer (window);
    // The probe renders the pill alone and reads one body pixel.
    const auto probe = [&] { return renderComponent (pill).getPixelAt (100, 3); };

    // hover returns the probe's result while the pointer rests over the body.
    const auto hovered = pointer.hover ({ 100.0f, 12.0f }, probe);
    pointer.leave();
    const auto left = probe();
    // The hovered body must be within distance 2 of the hover colour; after the pointer leaves it
    // must be back within 2 of the plain control colour.
    EXPECT_EQ (colourDistance (hovered, juce::Colour (vl::colours::controlHover)) <= 2, true) << hovered.toDisplayString (true);
    // Over the body the pill shows the pointing-hand cursor.
    EXPECT_EQ (pointer.hover ({ 50.0f, 12.0f }, [&] { return pill.getMouseCursor(); }),
               juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    pointer.leave();
    EXPECT_EQ (colourDistance (left, juce::Colour (vl::colours::control)) <= 2, true) << left.toDisplayString (true);
}

} // namespace
} // namespace tn::test
