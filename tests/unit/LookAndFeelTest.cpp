/*
 * Tests the look-and-feel and its free helpers in two ways: by asking for colours, fonts and
 * rectangles, and by painting into software images and reading pixels back. The skin chosen by
 * vl::setSkin is shared state, so each test that depends on it sets it first. A look-and-feel's
 * colour identifiers change only on applySkin, while the button colour helpers read the current
 * skin every time they are called. Buttons carry their role and their place in a joined group as
 * the "onRole" and "joined" properties, which setUp writes before each check. Expected colours are
 * exact ARGB words.
 */
#include "shared/Fonts.h"
#include "shared/LookAndFeel.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

#include <gtest/gtest.h>

namespace
{

using juce::Colour;

// Cleared to an opaque ground (opaque black by default) so that translucent drawing blends over a
// known colour. The software type keeps the pixels in memory for getPixelAt.
juce::Image blankImage (int w, int h, juce::uint32 ground = 0xff000000)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), Colour (ground));
    return image;
}

struct ButtonSetup
{
    const char* role;
    bool on;
    bool enabled;
};

// Writes the two properties the look-and-feel reads and sets the toggle state without notifying
// listeners. joined defaults to an empty string.
void setUp (juce::Button& button, const ButtonSetup& s, const char* joined = "")
{
    button.getProperties().set ("onRole", s.role);
    button.getProperties().set ("joined", joined);
    button.setToggleState (s.on, juce::dontSendNotification);
    button.setEnabled (s.enabled);
}

// Paints only the background, at the button's size, passing a default Colour() as the background
// argument; StandAloneButtonPixels shows that this argument is ignored.
juce::Image paintBackground (vl::LookAndFeel& lf, juce::Button& button, bool highlighted, bool down)
{
    auto image = blankImage (button.getWidth(), button.getHeight());
    juce::Graphics g (image);
    lf.drawButtonBackground (g, button, Colour(), highlighted, down);
    return image;
}

TEST (LookAndFeel, ColourIdentifiersFromPaletteAndSkin)
{
    using namespace juce;
    vl::setSkin (1);
    vl::LookAndFeel lf;

    // Under skin 1 the accent 0xff2fc6d6 drives the popup highlight and the focused outline. The
    // text highlight is the same accent at alpha 0x59, about 35%.
    const std::pair<int, juce::uint32> expected[] {
        { ComboBox::backgroundColourId, 0xff2a2e35 },
        { ComboBox::textColourId, 0xffe6e8ec },
        { ComboBox::arrowColourId, 0xff9aa0aa },
        { ComboBox::outlineColourId, 0x00000000 },
        { PopupMenu::backgroundColourId, 0xff1b1e23 },
        { PopupMenu::textColourId, 0xffe6e8ec },
        { PopupMenu::highlightedBackgroundColourId, 0xff2fc6d6 },
        { TextEditor::focusedOutlineColourId, 0xff2fc6d6 },
        { TextEditor::highlightColourId, 0x592fc6d6 },
        { PopupMenu::highlightedTextColourId, 0xff000000 },
        { Label::textColourId, 0xffe6e8ec },
        { TextButton::textColourOffId, 0xffe6e8ec },
        { TextButton::textColourOnId, 0xff15171a },
        { TooltipWindow::backgroundColourId, 0xff24272d },
        { TooltipWindow::textColourId, 0xffe6e8ec },
        { TooltipWindow::outlineColourId, 0xff3a3f47 },
        { TextEditor::backgroundColourId, 0xff2a2e35 },
        { TextEditor::textColourId, 0xffe6e8ec },
        { TextEditor::outlineColourId, 0xff3a3f47 },
        { CaretComponent::caretColourId, 0xffe6e8ec },
        { ResizableWindow::backgroundColourId, 0xff1b1e23 },
        { AlertWindow::backgroundColourId, 0xff1b1e23 },
        { AlertWindow::textColourId, 0xffe6e8ec },
        { AlertWindow::outlineColourId, 0xff3a3f47 },
    };

    for (const auto& [id, argb] : expected)
        EXPECT_EQ (lf.findColour (id).getARGB(), argb) << std::hex << id;

    // scale starts at 1 on a new look-and-feel.
    EXPECT_EQ (lf.scale, 1.0f);
}

TEST (LookAndFeel, SkinColoursChangeOnlyWhenApplied)
{
    vl::setSkin (0);
    vl::LookAndFeel lf;
    vl::setSkin (4);

    // Built under skin 0, the look-and-feel keeps skin 0's accent 0xffffb32e after setSkin (4),
    // until applySkin is called.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xffffb32eu);

    // Drawing reads the skin afresh.
    juce::TextButton button;
    setUp (button, { "", true, true });
    // getButtonOnColour already returns skin 4's accent without applySkin.
    EXPECT_EQ (vl::getButtonOnColour (button).getARGB(), 0xffb18cffu);

    lf.applySkin();
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xffb18cffu);
    EXPECT_EQ (lf.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xffb18cffu);
    EXPECT_EQ (lf.findColour (juce::TextEditor::highlightColourId).getARGB(), 0x59b18cffu);
}

TEST (LookAndFeel, ButtonColourDecisions)
{
    struct Case
    {
        int skin;
        ButtonSetup button;
        bool highlighted, down;
        juce::uint32 body;      // stand-alone body
        juce::uint32 segment;   // lit fill of a joined segment (when on)
    };

    // For an enabled lit button, the table expects the skin's accent under the roles "ref" and ""
    // and under an unknown one such as "what", darkened when down (0xffffb32e to 0xffdd9b28);
    // "mix" and "soft" have their own colours. Off buttons use the control colour, lighter when
    // highlighted and slightly lighter when down as well. Disabled buttons keep their colour at
    // alpha 0x59. A lit soft button brightens when highlighted only as a stand-alone body, not as
    // a segment.
    const Case cases[] {
        { 0, { "ref",  true,  true  }, false, true,  0xffdd9b28, 0xffdd9b28 },
        { 0, { "ref",  true,  true  }, false, false, 0xffffb32e, 0xffffb32e },
        { 1, { "ref",  true,  true  }, false, false, 0xff2fc6d6, 0xff2fc6d6 },
        { 0, { "mix",  true,  true  }, true,  false, 0xffeef0f4, 0xffeef0f4 },
        { 3, { "",     true,  true  }, false, false, 0xff6fdc8c, 0xff6fdc8c },
        { 3, { "what", true,  true  }, false, false, 0xff6fdc8c, 0xff6fdc8c },
        { 0, { "soft", true,  true  }, false, false, 0xff4a515c, 0xff4a515c },
        { 0, { "soft", true,  true  }, true,  false, 0xff575d68, 0xff4a515c },   // stand-alone brightens
        { 0, { "ref",  false, true  }, false, false, 0xff2a2e35, 0 },
        { 0, { "ref",  false, true  }, true,  false, 0xff343941, 0 },
        { 0, { "ref",  false, true  }, true,  true,  0xff2d3138, 0 },
        { 0, { "",     false, false }, false, false, 0x592a2e35, 0 },
        { 0, { "mix",  true,  false }, false, false, 0x59eef0f4, 0x59eef0f4 },
        { 5, { "",     true,  false }, false, true,  0x59d0c639, 0x59d0c639 },
    };

    for (const auto& c : cases)
    {
        vl::setSkin (c.skin);
        juce::TextButton button;
        setUp (button, c.button);

        EXPECT_EQ (vl::getButtonBodyColour (button, c.highlighted, c.down).getARGB(), c.body)
            << std::hex << c.body << " role " << c.button.role;

        if (c.button.on)
        {
            // Only lit buttons are checked here; the table's segment value 0 for off buttons is
            // never read.
            EXPECT_EQ (vl::getSegmentFillColour (button, c.down).getARGB(), c.segment)
                << std::hex << c.segment << " role " << c.button.role;
        }
    }
}

TEST (LookAndFeel, ButtonTextColours)
{
    vl::setSkin (0);
    vl::LookAndFeel lf;

    struct Case { ButtonSetup button; juce::uint32 colour; };
    // Lit buttons take the dark text 0xff15171a, except the soft role, which keeps the light text.
    // Off buttons take 0xffe6e8ec, and disabled buttons keep their colour at alpha 0x73.
    const Case cases[] {
        { { "",     true,  true  }, 0xff15171a },
        { { "ref",  true,  true  }, 0xff15171a },
        { { "soft", true,  true  }, 0xffe6e8ec },
        { { "",     false, true  }, 0xffe6e8ec },
        { { "",     false, false }, 0x73e6e8ec },
        { { "",     true,  false }, 0x7315171a },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setLookAndFeel (&lf);
        setUp (button, c.button);
        EXPECT_EQ (vl::getButtonTextColour (button).getARGB(), c.colour) << std::hex << c.colour;
        button.setLookAndFeel (nullptr);
    }

    juce::TextButton own;
    own.setLookAndFeel (&lf);
    // A text colour set on the button itself wins over the role and toggle rules.
    own.setColour (juce::TextButton::textColourOffId, Colour (0xffff0000));
    EXPECT_EQ (vl::getButtonTextColour (own).getARGB(), 0xffff0000u);
    own.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, StandAloneButtonPixels)
{
    vl::setSkin (0);
    vl::LookAndFeel lf;
    juce::TextButton button;
    button.setSize (60, 24);

    setUp (button, { "ref", true, true });
    // (30, 12) is the centre of the 60 x 24 button. Down darkens the lit ref body to 0xffdd9b28.
    EXPECT_EQ (paintBackground (lf, button, false, true).getPixelAt (30, 12).getARGB(), 0xffdd9b28u);

    // A lit soft button has a light rim one pixel inside its edge.
    setUp (button, { "soft", true, true });
    const auto soft = paintBackground (lf, button, false, false);
    EXPECT_EQ (soft.getPixelAt (30, 12).getARGB(), 0xff4a515cu);
    // 0x51 is the body's own green, so the rim at y = 1 must be more than 10 levels brighter than
    // the body.
    EXPECT_GT (soft.getPixelAt (30, 1).getGreen(), 0x51 + 10);

    setUp (button, { "ref", true, true });
    // A lit ref button has no such rim: the pixel one inside the edge is the body colour.
    EXPECT_EQ (paintBackground (lf, button, false, false).getPixelAt (30, 1).getARGB(), 0xffffb32eu);

    // The background colour argument plays no part.
    auto image = blankImage (60, 24);
    {
        juce::Graphics g (image);
        // A green background argument still gives the accent body.
        lf.drawButtonBackground (g, button, Colour (0xff00ff00), false, false);
    }
    EXPECT_EQ (image.getPixelAt (30, 12).getARGB(), 0xffffb32eu);
}

TEST (LookAndFeel, JoinedSegmentsShowSeparatorsShadowsAndLitBodies)
{
    vl::setSkin (0);
    vl::LookAndFeel lf;
    // The off segment's track is the control colour darkened by a quarter, 0xff21242a.
    const auto track = Colour (vl::colours::control).darker (0.25f);
    EXPECT_EQ (track.getARGB(), 0xff21242au);

    struct Case { const char* joined; bool separatorWhenOff; };
    // Every position except "left", including the unknown "x", draws a separator when off.
    const Case cases[] { { "left", false }, { "middle", true }, { "right", true }, { "x", true } };

    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setSize (40, 24);

        setUp (button, { "", false, true }, c.joined);
        // Each position is painted three times: off, off and highlighted, and on.
        const auto off = paintBackground (lf, button, false, false);
        const auto hover = paintBackground (lf, button, true, false);
        setUp (button, { "", true, true }, c.joined);
        const auto on = paintBackground (lf, button, false, false);

        // The separator: a hairline at the left edge over the middle half of the height.
        EXPECT_EQ (off.getPixelAt (0, 12) != on.getPixelAt (0, 12), c.separatorWhenOff) << c.joined;
        // (0, 3) lies above the middle half of the 24-pixel height (rows 6 to 17), so it must look
        // the same off and on.
        EXPECT_EQ (off.getPixelAt (0, 3), on.getPixelAt (0, 3)) << c.joined;

        // At the centre, off shows the track, highlighted is brighter, and on shows skin 0's
        // accent.
        EXPECT_EQ (off.getPixelAt (20, 12).getARGB(), track.getARGB()) << c.joined;
        EXPECT_GT (hover.getPixelAt (20, 12).getGreen(), off.getPixelAt (20, 12).getGreen()) << c.joined;
        EXPECT_EQ (on.getPixelAt (20, 12).getARGB(), 0xffffb32eu) << c.joined;

        // The drop shadow under the lit body (its bottom edge is at 21.5).
        EXPECT_LT (on.getPixelAt (20, 22).getGreen(), off.getPixelAt (20, 22).getGreen()) << c.joined;
    }

    // Outer corners are rounded only on the group's outer ends.
    juce::TextButton left, right;
    left.setSize (40, 24);
    right.setSize (40, 24);
    setUp (left, { "", false, true }, "left");
    setUp (right, { "", false, true }, "right");
    const auto leftImage = paintBackground (lf, left, false, false);
    const auto rightImage = paintBackground (lf, right, false, false);
    // The left end's top-left corner is rounded, so (1, 1) is not track, while its body runs to
    // the last column. The right end rounds its top-right corner and stops half a pixel before its
    // right edge.
    EXPECT_NE (leftImage.getPixelAt (1, 1).getARGB(), track.getARGB());
    EXPECT_NEAR (leftImage.getPixelAt (39, 1).getGreen(), track.getGreen(), 1);   // reaches the right edge
    EXPECT_NE (rightImage.getPixelAt (38, 1).getARGB(), track.getARGB());
    EXPECT_NE (rightImage.getPixelAt (39, 12).getARGB(), track.getARGB());  // half a pixel short

    // A segment 4 pixels wide has an empty inner body.
    juce::TextButton narrow;
    // At 4 pixels wide, columns 2 and 3 must be identical off and on, so no lit body is drawn
    // there.
    narrow.setSize (4, 24);
    setUp (narrow, { "", false, true }, "middle");
    const auto narrowOff = paintBackground (lf, narrow, false, false);
    setUp (narrow, { "", true, true }, "middle");
    const auto narrowOn = paintBackground (lf, narrow, false, false);

    for (int y = 0; y < 24; ++y)
        for (int x = 2; x < 4; ++x)
            EXPECT_EQ (narrowOn.getPixelAt (x, y), narrowOff.getPixelAt (x, y)) << x << "," << y;
}

TEST (LookAndFeel, FontsComeFromTheEmbeddedTypefaces)
{
    vl::LookAndFeel lf;
    const auto holder = vl::getFontHolder();
    juce::TextButton button;

    struct Case { int height; float fontHeight; };
    // The table expects the button font height to follow the button height, 15.6 at a height of
    // 30, bounded between 11 and 26. So heights 10 and 0 both give 11, and 60 gives 26. Combo
    // boxes of the same height get the same size.
    for (const auto& c : { Case { 30, 15.6f }, Case { 10, 11.0f }, Case { 60, 26.0f }, Case { 0, 11.0f } })
    {
        const auto font = lf.getTextButtonFont (button, c.height);
        EXPECT_FLOAT_EQ (font.getHeight(), c.fontHeight) << c.height;
        EXPECT_EQ (font.getTypefacePtr(), holder->regular);

        juce::ComboBox box;
        box.setSize (100, c.height);
        EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), c.fontHeight) << c.height;
    }

    lf.scale = 1.5f;
    // The popup menu font follows scale: 21 at 1.5, which is 14 x 1.5.
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 21.0f);
    EXPECT_EQ (lf.getPopupMenuFont().getTypefacePtr(), holder->regular);

    // Dialogs at the framework's sizes, which their fixed layout needs, whatever the scale.
    EXPECT_FLOAT_EQ (lf.getAlertWindowTitleFont().getHeight(), 18.0f);
    EXPECT_EQ (lf.getAlertWindowTitleFont().getTypefacePtr(), holder->bold);
    EXPECT_FLOAT_EQ (lf.getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_EQ (lf.getAlertWindowMessageFont().getTypefacePtr(), holder->regular);
    EXPECT_FLOAT_EQ (lf.getAlertWindowFont().getHeight(), 14.0f);
    EXPECT_EQ (lf.getAlertWindowFont().getTypefacePtr(), holder->regular);

    // A dialog's button captions stay smaller than its message and its title.
    juce::TextButton dialogButton;
    // The dialog caption's 15.6 stays below the message's 16 and the title's 18.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (dialogButton, lf.getAlertWindowButtonHeight()).getHeight(), 15.6f);
}

TEST (LookAndFeel, ACallOutsGroundHidesWhatLiesBehindIt)
{
    // A call-out over a white window and over a black one: inside it, away from its edge, the
    // same colour, the framework's widget colour 0xff263238 at 0.8 over the window's dark ground
    // 0xff111317: 0x11 + (0x26 - 0x11) x 0.8 = 0x22 ..., as it looked over that ground before.
    vl::LookAndFeel lf;
    juce::Colour inside[2];

    for (int i = 0; i < 2; ++i)
    {
        // A plain component that fills itself with one colour: white on the first pass, black on
        // the second.
        struct Ground : juce::Component
        {
            juce::Colour colour;
            void paint (juce::Graphics& g) override   { g.fillAll (colour); }
        } window;

        window.colour = i == 0 ? juce::Colours::white : juce::Colours::black;
        window.setLookAndFeel (&lf);
        window.setSize (400, 300);

        juce::Component panel;   // paints nothing: the box's ground shows
        panel.setSize (120, 80);
        {
            // Constructed with the window as its parent and pointing at a small area near the top.
            // The panel inside paints nothing, so only the box's own ground lies at its centre.
            juce::CallOutBox box (panel, { 180, 10, 40, 20 }, &window);
            const auto centre = box.getBounds().getCentre();
            auto image = juce::Image (juce::Image::ARGB, 400, 300, true);
            juce::Graphics g (image);
            // Paints the window together with its child box, so the centre pixel shows the box
            // over the window's colour.
            window.paintEntireComponent (g, false);
            inside[i] = image.getPixelAt (centre.x, centre.y);
        }

        window.setLookAndFeel (nullptr);
    }

    // Equal results over white and over black mean that no window colour shows through the box's
    // ground.
    EXPECT_EQ (inside[0].getARGB(), inside[1].getARGB());
    EXPECT_EQ (inside[0].getARGB(), Colour (0xff111317).overlaidWith (Colour (0xff263238).withAlpha (0.8f)).getARGB());
    EXPECT_NEAR (inside[0].getRed(), 0x22, 1);
}

TEST (LookAndFeel, ComboBoxBodyAndArrow)
{
    vl::LookAndFeel lf;
    juce::ComboBox box;
    box.setSize (120, 24);

    auto image = blankImage (120, 24, 0xff808080);
    {
        juce::Graphics g (image);
        // Draws the box, pressed, into a 120 x 24 image over mid-grey 0x80.
        lf.drawComboBox (g, 120, 24, true, 0, 0, 120, 24, box);
    }

    EXPECT_EQ (image.getPixelAt (40, 12).getARGB(), vl::colours::control);
    EXPECT_EQ (image.getPixelAt (108, 11).getARGB(), vl::colours::textDim);   // inside the arrow
    EXPECT_EQ (image.getPixelAt (108, 16).getARGB(), vl::colours::control);   // below its point
    // The right column is half covered by the body's red 0x2a over the 0x80 ground, so its red is
    // about (0x80 + 0x2a) / 2 = 85, with no outline colour.
    EXPECT_NEAR (image.getPixelAt (119, 12).getRed(), (0x80 + 0x2a) / 2, 2);  // half a pixel in, no outline
    // The top and bottom rows match, so the body is centred vertically.
    EXPECT_EQ (image.getPixelAt (60, 0).getRed(), image.getPixelAt (60, 23).getRed());
}

TEST (LookAndFeel, TooltipTextIsABoldHeadingOverRegularBody)
{
    const auto holder = vl::getFontHolder();

    struct Case { const char* text; int lines; };
    for (const auto& c : { Case { "Heading\nThe help text", 2 }, Case { "Only a heading", 1 } })
    {
        // The first line becomes a bold 13.5 heading in the text colour. Any later lines are
        // regular 13 in the text colour at alpha 0xe0.
        const auto layout = vl::layoutTooltipText (c.text, 1.0f);
        ASSERT_EQ (layout.getNumLines(), c.lines) << c.text;

        const auto& heading = *layout.getLine (0).runs.getFirst();
        EXPECT_EQ (heading.font.getTypefacePtr(), holder->bold);
        EXPECT_FLOAT_EQ (heading.font.getHeight(), 13.5f);
        EXPECT_EQ (heading.colour.getARGB(), vl::colours::text);

        if (c.lines == 2)
        {
            const auto& body = *layout.getLine (1).runs.getLast();
            EXPECT_EQ (body.font.getTypefacePtr(), holder->regular);
            EXPECT_FLOAT_EQ (body.font.getHeight(), 13.0f);
            EXPECT_EQ (body.colour.getARGB(), 0xe0e6e8ecu);
        }
    }

    // Long text wraps at 340 x scale.
    const auto longText = "Title\n" + juce::String::repeatedString ("word ", 200);

    for (const auto scale : { 1.0f, 2.0f })
    {
        // 200 repetitions of a word must wrap into more than 5 lines, none wider than 340 x scale.
        const auto layout = vl::layoutTooltipText (longText, scale);
        EXPECT_GT (layout.getNumLines(), 5);
        EXPECT_LE (layout.getWidth(), 340.0f * scale);
    }
}

TEST (LookAndFeel, TooltipBoundsOpenAwayFromTheCentreAndStayInside)
{
    const juce::String tip ("Gain\nHow loud the reference plays");
    const juce::Rectangle<int> parent (0, 0, 800, 600);

    for (const auto scale : { 1.0f, 1.5f })
    {
        vl::LookAndFeel lf;
        lf.scale = scale;
        const auto layout = vl::layoutTooltipText (tip, scale);
        // The expected size is the text layout plus 22 x scale across and 18 x scale down, rounded
        // up.
        const auto w = (int) std::ceil (layout.getWidth() + 22.0f * scale);
        const auto h = (int) std::ceil (layout.getHeight() + 18.0f * scale);

        struct Case { juce::Point<int> at; juce::Rectangle<int> bounds; };
        // The tip opens 12 to the right and 6 down of the point while the point is at or before
        // the parent's centre on that axis, and 12 to the left and 6 up once it is past the
        // centre, each axis on its own. So (700, 100) flips only across. (399, 5) opens to the
        // right and is then clamped to end at 800.
        const Case cases[] {
            { { 100, 100 }, { 112, 106, w, h } },
            { { 400, 300 }, { 412, 306, w, h } },                 // the centre itself opens right and down
            { { 401, 301 }, { 401 - w - 12, 301 - h - 6, w, h } },
            { { 700, 100 }, { 700 - w - 12, 106, w, h } },
            { { 100, 500 }, { 112, 500 - h - 6, w, h } },
            { { 5, 598 },   { 17, 598 - h - 6, w, h } },
            { { 399, 5 },   { juce::jmin (411, 800 - w), 11, w, h } }, // pushed back inside
        };

        for (const auto& c : cases)
        {
            const auto bounds = lf.getTooltipBounds (tip, c.at, parent);
            EXPECT_EQ (bounds, c.bounds) << c.at.toString() << " scale " << scale;
            EXPECT_TRUE (parent.contains (bounds));
        }

        // Near the right and bottom edges of an offset parent: up and to the left, inside it.
        const juce::Rectangle<int> offsetParent (1000, 200, 400, 300);
        // The offset parent's centre is (1200, 350), so (1395, 495) is past it on both axes and
        // the tip opens up and to the left.
        const auto corner = lf.getTooltipBounds (tip, { 1395, 495 }, offsetParent);
        EXPECT_EQ (corner.getRight(), 1395 - 12);
        EXPECT_EQ (corner.getBottom(), 495 - 6);
        EXPECT_TRUE (offsetParent.contains (corner));
    }
}

TEST (LookAndFeel, TooltipPaintsBodyRimAndText)
{
    vl::LookAndFeel lf;
    auto image = blankImage (200, 50, 0xff808080);
    {
        juce::Graphics g (image);
        // Paints a 200 x 50 tooltip over mid-grey. The interior near the bottom is the tooltip
        // background, and the top and left edges are the outline colour.
        lf.drawTooltip (g, "Tip\nbody", 200, 50);
    }

    EXPECT_EQ (image.getPixelAt (100, 48).getARGB(), vl::colours::tooltipBackground);
    EXPECT_EQ (image.getPixelAt (100, 0).getARGB(), vl::colours::outline);
    EXPECT_EQ (image.getPixelAt (0, 25).getARGB(), vl::colours::outline);

    int lit = 0;   // text pixels in the text area only

    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, y).getGreen() > 0x80)
            {
                ++lit;
                // Bright pixels must lie at least 11 in from the sides and 9 from the top and
                // bottom, which are half of the 22 and 18 added to the tooltip's size at scale 1.
                EXPECT_TRUE (x >= 11 && y >= 9 && x < 189 && y < 41) << x << "," << y;
            }

    EXPECT_GT (lit, 10);
}

TEST (LookAndFeel, PopupItemsWithAnImageKeepTheTickAndTheImagesProportions)
{
    using R = juce::Rectangle<float>;

    // An 18-pixel row 166 wide: a pixel's border and a 5-pixel margin leave (6, 1, 154, 16); the
    // tick's column is round(16 / 1.3) = 12; a 64 x 16 image follows at its size; the text starts
    // half a column (6) later and stops 3 pixels (and an arrow) before the margin.
    const auto row = vl::layoutPopupImageItem ({ 0, 0, 166, 18 }, { 0, 0, 64, 16 }, 0.0f);
    EXPECT_EQ (row.tick, R (6, 1, 12, 16));
    EXPECT_EQ (row.image, R (18, 1, 64, 16));
    EXPECT_EQ (row.text, juce::Rectangle<int> (88, 1, 69, 16));
    EXPECT_FLOAT_EQ (row.maxFontHeight, 16.0f / 1.3f);

    // A row lower than the image shrinks it in proportion: 10 / 16 of 64 is 40.
    const auto low = vl::layoutPopupImageItem ({ 0, 0, 166, 12 }, { 0, 0, 64, 16 }, 7.0f);
    // The low row's inner height is 10, so the tick column is round(10 / 1.3) = 8 and the 40 x 10
    // image starts at 14. The text starts half a column later, at 58, and the third argument, 7,
    // takes another 7 off its right end: 157 - 7 = 150.
    EXPECT_EQ (low.tick, R (6, 1, 8, 10));
    EXPECT_EQ (low.image, R (14, 1, 40, 10));
    EXPECT_EQ (low.text, juce::Rectangle<int> (58, 1, 92, 10));

    // Drawn: the tick in the text colour in its column, the image unshrunk beside it.
    vl::LookAndFeel lf;
    juce::Image swatch (juce::Image::ARGB, 64, 16, true);
    swatch.clear ({ 0, 0, 64, 16 }, juce::Colour (0xff00ff00));
    juce::DrawableImage icon (swatch);

    auto image = blankImage (166, 18, vl::colours::background);
    {
        juce::Graphics g (image);
        // The arguments after the area are: not a separator, active, not highlighted, ticked, no
        // submenu.
        lf.drawPopupMenuItem (g, { 0, 0, 166, 18 }, false, true, false, true, false, "Forest", {}, &icon, nullptr);
    }

    // The image's opposite corners (18, 1) and (81, 16) are pure green, and the column after it is
    // the menu ground, so it is drawn at 64 x 16 in its own column.
    EXPECT_EQ (image.getPixelAt (18, 1).getARGB(), 0xff00ff00u);
    EXPECT_EQ (image.getPixelAt (81, 16).getARGB(), 0xff00ff00u);
    EXPECT_EQ (image.getPixelAt (82, 8).getARGB(), vl::colours::background);

    int tick = 0, text = 0, imageOutside = 0;

    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 166; ++x)
        {
            const auto c = image.getPixelAt (x, y);

            // Bright, near-grey pixels left of column 18 count as the tick and the rest as text.
            // Green pixels outside the image's rectangle would mean the image was drawn elsewhere
            // or stretched. These counts come from this first drawing and are checked at the end.
            if (c.getBrightness() > 0.6f && c.getSaturation() < 0.2f)
                ++(x < 18 ? tick : text);

            if (c.getGreen() > c.getRed() + 40 && ! juce::Rectangle<int> (18, 1, 64, 16).contains (x, y))
                ++imageOutside;
        }

    EXPECT_EQ (imageOutside, 0);

    // Highlighted, the image lies on a plate of the menu's ground, so that a circle in the accent
    // stays visible on the accent.
    image = blankImage (166, 18, vl::colours::background);
    {
        juce::Graphics g (image);
        // This second drawing is highlighted and not ticked.
        lf.drawPopupMenuItem (g, { 0, 0, 166, 18 }, false, true, true, false, false, "Forest", {}, &icon, nullptr);
    }

    // (3, 9) lies in the highlight, which takes the current skin's accent.
    EXPECT_EQ (image.getPixelAt (3, 9).getARGB(), vl::getSkin().accent);
    EXPECT_EQ (image.getPixelAt (50, 8).getARGB(), 0xff00ff00u);
    EXPECT_EQ (image.getPixelAt (17, 0 + 8).getARGB(), vl::colours::background);   // the plate's rim, left of the image

    EXPECT_GT (tick, 10);
    EXPECT_GT (text, 20);
}

} // namespace
