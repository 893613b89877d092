// The top bar's drawn buttons: the icon buttons' stroke and colour, their six icons on pixels, the
// phone button's centred group, and the phone button with the phone panel it opens.

#include "editor/buttons/ButtonGlyphs.h"
#include "editor/buttons/IconButton.h"
#include "editor/buttons/PhoneButton.h"
#include "phone/PhonePanel.h"
#include "shared/LookAndFeel.h"
#include "shared/Palette.h"

#include "support/MessagePump.h"
#include "support/PhoneTestClient.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using tn::IconButton;
using tn::PhoneButton;
using namespace tn::test;

const juce::Colour body (vl::colours::control);
const juce::Colour labelColour (vl::colours::text);

/** The button painted by itself with the toolkit's look, as its window paints it. */
juce::Image paintButton (juce::Button& button, int width, int height)
{
    vl::LookAndFeel lookAndFeel;
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (width, height);
    auto image = renderComponent (button);
    button.setLookAndFeel (nullptr);
    return image;
}

/** Drawn over the button's body: inside it, far enough from the body colour. */
bool inked (juce::Colour c)   { return c.getAlpha() == 255 && colourDistance (c, body) > 40; }

TEST (IconButton, StrokeThicknessAndColourTable)
{
    const struct { float height; float stroke; } strokes[] {
        { 22.0f, 1.496f }, { 15.0f, 1.3f }, { 19.1f, 1.3f }, { 19.2f, 1.3056f }, { 30.0f, 2.04f }, { 48.4f, 3.2912f },
    };

    for (const auto& c : strokes)
        EXPECT_FLOAT_EQ (tn::getGlyphStroke (c.height), c.stroke) << c.height;

    const struct { bool on; const char* role; bool enabled; juce::uint32 colour; } colours[] {
        { false, "", true, vl::colours::text },
        { true, "soft", true, vl::colours::text },      // "Hold" on: a dark grey body, light icon
        { true, "", true, 0xff111111 },                 // on an accent fill
        { true, "mix", true, 0xff111111 },
        { false, "", false, 0x73e6e8ec },               // disabled: 0.45 of the alpha
        { true, "", false, 0x73111111 },
        { true, "soft", false, 0x73e6e8ec },
    };

    juce::Component parent;

    for (const auto& c : colours)
    {
        IconButton button ("Spectrum", tn::spectrumIcon);
        parent.addAndMakeVisible (button);
        parent.setEnabled (c.enabled);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.getProperties().set ("onRole", c.role);

        EXPECT_EQ (button.getIconColour().getARGB(), c.colour) << c.on << " " << c.role << " " << c.enabled;
    }
}

TEST (IconButton, TheBaseLineIsAsThickAsTheStroke)
{
    // The spectrum icon's base line, measured down one column as the ink it adds over the body.
    const struct { int height; float stroke; int top; int bottom; } cases[] {
        { 22, 1.496f, 15, 20 }, { 15, 1.3f, 10, 14 }, { 44, 2.992f, 31, 38 },
    };

    for (const auto& c : cases)
    {
        IconButton button ("Spectrum", tn::spectrumIcon);
        const auto image = paintButton (button, c.height, c.height);
        const auto column = c.height / 2 - 1;
        float ink = 0.0f;

        for (int y = c.top; y < c.bottom; ++y)
            ink += (float) (image.getPixelAt (column, y).getGreen() - body.getGreen())
                 / (float) (labelColour.getGreen() - body.getGreen());

        EXPECT_NEAR (ink, c.stroke, 0.06f) << c.height;
    }
}

TEST (IconButton, SixDistinctIconsInsideTheirSquare)
{
    // At 44 x 44 the icon square is 24.64 wide from 9.68; a stroke of 2.99 reaches 1.5 past it.
    constexpr int size = 44;
    const juce::Rectangle<int> allowed (7, 7, 30, 30);
    std::vector<juce::Image> images;

    for (int icon = 0; icon <= 6; ++icon)
    {
        IconButton button ("Icon", icon);
        images.push_back (paintButton (button, size, size));

        const auto ink = boundsOfPixels (images.back(), inked);
        const auto count = countPixels (images.back(), inked);

        SCOPED_TRACE (icon);
        EXPECT_GT (count, 40);
        EXPECT_TRUE (allowed.contains (ink)) << ink.toString();
        EXPECT_GT (ink.getWidth(), 12);
        EXPECT_GT (ink.getHeight(), 12);
    }

    const auto differing = [&images] (size_t a, size_t b)
    {
        int n = 0;

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (inked (images[a].getPixelAt (x, y)) != inked (images[b].getPixelAt (x, y)))
                    ++n;

        return n;
    };

    for (size_t a = 0; a < 6; ++a)
        for (size_t b = a + 1; b < 6; ++b)
            EXPECT_GT (differing (a, b), 40) << "icons " << a << " and " << b;

    EXPECT_EQ (differing (5, 6), 0);   // any other number draws the reset arrow
}

TEST (IconButton, OnAnAccentFillTheIconIsDark)
{
    IconButton button ("Dynamics", tn::dynamicsIcon);
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = paintButton (button, 30, 22);

    EXPECT_TRUE (pixelNear (image, 2, 11, juce::Colour (vl::getSkin().accent)));
    EXPECT_GT (countPixels (image, near (juce::Colour (0xff111111), 12)), 10);

    // Soft role: the grey body, the light icon.
    button.getProperties().set ("onRole", "soft");
    const auto soft = paintButton (button, 30, 22);
    EXPECT_TRUE (pixelNear (soft, 3, 11, juce::Colour (vl::colours::controlSoft)));
    EXPECT_EQ (countPixels (soft, near (juce::Colour (0xff111111), 12)), 0);
    EXPECT_GT (countPixels (soft, near (labelColour, 12)), 10);
}

/** The margins left and right, and above and below, of what is drawn over the body. */
struct Margins { int left, right, top, bottom; };

Margins inkMargins (const juce::Image& image)
{
    const auto ink = boundsOfPixels (image, inked);
    return { ink.getX(), image.getWidth() - ink.getRight(), ink.getY(), image.getHeight() - ink.getBottom() };
}

TEST (PhoneButton, TheGroupIsCentredWithAndWithoutCaption)
{
    PhoneButton button;
    EXPECT_EQ (button.getButtonText(), "Phone");

    const struct { const char* caption; int width; int height; } cases[] {
        { "Phone", 76, 22 }, { "Phone", 167, 48 }, { "", 30, 22 }, { "", 66, 48 }, { "Phone", 120, 22 },
    };

    for (const auto& c : cases)
    {
        button.setButtonText (c.caption);
        const auto image = paintButton (button, c.width, c.height);
        const auto m = inkMargins (image);

        SCOPED_TRACE (testing::Message() << "'" << c.caption << "' " << c.width << " x " << c.height);
        EXPECT_LE (std::abs (m.left - m.right), 2) << m.left << " " << m.right;
        EXPECT_LE (std::abs (m.top - m.bottom), 1) << m.top << " " << m.bottom;
        EXPECT_GT (m.left, 0);
    }

    // Without a caption only the phone: 0.58 × 0.56 of the height wide, 0.56 high.
    button.setButtonText ("");
    const auto ink = boundsOfPixels (paintButton (button, 30, 22), inked);
    EXPECT_NEAR (ink.getWidth(), 0.58 * 0.56 * 22, 1.0);
    EXPECT_NEAR (ink.getHeight(), 0.56 * 22, 1.0);
}

TEST (PhoneButton, ColourFollowsToggleAndEnabledState)
{
    PhoneButton button;
    vl::LookAndFeel lookAndFeel;
    button.setLookAndFeel (&lookAndFeel);

    EXPECT_EQ (button.getGlyphColour().getARGB(), vl::colours::text);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getGlyphColour().getARGB(), vl::colours::textOnAccent);
    button.setEnabled (false);
    EXPECT_EQ (button.getGlyphColour().getARGB(), 0x7315171au);

    button.setLookAndFeel (nullptr);
}

/** What the window does with its phone button: a click opens the phone panel in a call-out box
    at the button; the panel's change shows the stream's state on the button. It owns the box and
    the panel, and closes them at once. */
struct PhoneOwner : juce::Component
{
    explicit PhoneOwner (tn::PhoneStream& s)
        : stream (s)
    {
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (button);
        button.setBounds (10, 10, 76, 22);
        button.onClick = [this] { open(); };
        setSize (420, 560);
    }

    ~PhoneOwner() override
    {
        close();
        setLookAndFeel (nullptr);
    }

    void open()
    {
        panel = std::make_unique<tn::PhonePanel> (stream, 1.0f, [this]
        {
            button.setToggleState (stream.isRunning(), juce::dontSendNotification);
        });
        box = std::make_unique<juce::CallOutBox> (*panel, button.getBounds(), this);
    }

    void close()
    {
        panel.reset();
        box.reset();
    }

    vl::LookAndFeel lookAndFeel;
    tn::PhoneStream& stream;
    PhoneButton button;
    std::unique_ptr<tn::PhonePanel> panel;
    std::unique_ptr<juce::CallOutBox> box;
};

TEST (PhoneButton, AClickOpensThePhonePanelWhoseSwitchLightsTheButton)
{
    tn::PhoneStream stream;
    stream.setAddressSource ([] { return loopbackAddressForThisProcess(); });

    PhoneOwner owner (stream);
    TestWindow window (owner, owner.getWidth(), owner.getHeight());
    DesktopPointer pointer (window);

    pointer.click ({ 40.0f, 20.0f });
    ASSERT_NE (owner.panel, nullptr);
    ASSERT_NE (owner.box, nullptr);
    EXPECT_FALSE (owner.button.getToggleState());

    // The box points at the button: it opens below it, its arrow at the button, in the window.
    const auto boxArea = owner.box->getBounds();
    EXPECT_GT (boxArea.getY(), owner.button.getY());
    EXPECT_LE (boxArea.getY(), owner.button.getBottom());
    EXPECT_TRUE (boxArea.getHorizontalRange().contains (owner.button.getBounds().getCentreX()));
    EXPECT_TRUE (owner.getLocalBounds().contains (boxArea));

    // Switching the stream in the panel lights the button (accent body, dark glyph).
    auto& streamButton = owner.panel->getButton();
    DesktopPointer::pause (1000);
    pointer.click (pointer.of (streamButton, streamButton.getLocalBounds().getCentre().toFloat()));
    ASSERT_TRUE (stream.isRunning());
    EXPECT_TRUE (owner.button.getToggleState());

    vl::LookAndFeel lookAndFeel;
    owner.button.setLookAndFeel (&lookAndFeel);
    auto image = renderComponent (owner.button);
    EXPECT_TRUE (pixelNear (image, 3, 11, juce::Colour (vl::getSkin().accent)));
    owner.button.setLookAndFeel (nullptr);

    // Closing the panel leaves the stream running and the button lit.
    owner.close();
    EXPECT_TRUE (stream.isRunning());
    EXPECT_TRUE (owner.button.getToggleState());

    // A new panel switches it off again.
    DesktopPointer::pause (1000);
    pointer.click ({ 40.0f, 20.0f });
    ASSERT_NE (owner.panel, nullptr);
    EXPECT_TRUE (owner.panel->getButton().getToggleState());
    DesktopPointer::pause (1000);
    pointer.click (pointer.of (owner.panel->getButton(), owner.panel->getButton().getLocalBounds().getCentre().toFloat()));
    EXPECT_FALSE (stream.isRunning());
    EXPECT_FALSE (owner.button.getToggleState());
}

} // namespace
