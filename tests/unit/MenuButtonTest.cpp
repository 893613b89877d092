/*
 * Tests the menu button's defaults, its hit area inside a parent, the body and bar colours for
 * each highlight and press state, the geometry of its three bars at scale 2, and its response to
 * real desktop mouse input. Most tests paint the button directly into an image and read single
 * pixels back. The mouse test instead snapshots what the framework paints after each pointer
 * event, so hover, press and drag states come from the button's own mouse handling.
 */
#include "shared/MenuButton.h"
#include "shared/Palette.h"

#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{

// Paints into a cleared ARGB image of the button's size, so any pixel the button leaves unpainted
// reads alpha 0, which the rounded-corner check relies on.
juce::Image paintButton (vl::MenuButton& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

TEST (MenuButton, NameAndHitArea)
{
    vl::MenuButton button;
    EXPECT_EQ (button.getName(), "Menu");
    EXPECT_EQ (button.getButtonText(), "Menu");
    EXPECT_EQ (button.scale, 1.0f);

    button.setTooltip ("Menu\nPresets, skins and more.");
    EXPECT_EQ (button.getTooltip(), "Menu\nPresets, skins and more.");

    juce::Component parent;
    parent.setSize (100, 100);
    parent.setVisible (true);
    parent.addAndMakeVisible (button);
    button.setBounds (10, 20, 30, 24);

    // Bounds 10,20 with size 30x24 cover x 10 to 39 and y 20 to 43. The points 40,30 and 20,44 lie
    // one pixel past the right and bottom edges, so they fall to the parent.
    EXPECT_EQ (parent.getComponentAt (10, 20), &button);
    EXPECT_EQ (parent.getComponentAt (39, 43), &button);
    EXPECT_EQ (parent.getComponentAt (40, 30), &parent);
    EXPECT_EQ (parent.getComponentAt (20, 44), &parent);
}

TEST (MenuButton, BodyAndBarColoursFollowTheState)
{
    struct Case { bool highlighted; bool down; juce::uint32 body; juce::uint32 bars; };

    // The pressed body is the same literal colour whether or not the button is highlighted, while
    // the bars turn bright only when it is highlighted.
    const Case cases[] {
        { false, false, vl::colours::control, vl::colours::text },
        { true, false, vl::colours::controlHover, vl::colours::textBright },
        { false, true, 0xff24282e, vl::colours::text },
        { true, true, 0xff24282e, vl::colours::textBright },
    };

    // 31 x 31, so that the middle bar (1.6 pixels thick, centred on y 16) covers row 15 wholly.
    vl::MenuButton button;
    button.setSize (31, 31);

    for (const auto& c : cases)
    {
        const auto image = paintButton (button, c.highlighted, c.down);
        SCOPED_TRACE (testing::Message() << "highlighted " << c.highlighted << " down " << c.down);

        EXPECT_EQ (image.getPixelAt (15, 2).getARGB(), c.body);     // above the bars
        EXPECT_EQ (image.getPixelAt (15, 15).getARGB(), c.bars);    // the middle bar
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);          // the rounded corner is left clear
    }
}

TEST (MenuButton, ThreeBarsCentredAndScaled)
{
    // At scale 2 in 60 x 60: bars 28 pixels wide from x 16 with round ends, 3.2 pixels thick,
    // 9 pixels apart, centred on y 30; rows wholly inside a bar and rows between bars.
    vl::MenuButton button;
    button.scale = 2.0f;
    button.setSize (60, 60);

    const auto image = paintButton (button, false, false);
    const auto bar = juce::Colour (vl::colours::text).getARGB();
    const auto body = juce::Colour (vl::colours::control).getARGB();

    // The bar centres are 21, 30 and 39, and each bar is 3.2 thick, so the bars span y 19.4 to
    // 22.6, 28.4 to 31.6 and 37.4 to 40.6. Each listed row lies wholly inside one of them. Columns
    // 18 and 41 stay clear of the round ends, which sit within 1.6 of x 16 and x 44.
    for (const auto row : { 20, 21, 29, 30, 38, 39 })
    {
        EXPECT_EQ (image.getPixelAt (18, row).getARGB(), bar) << row;
        EXPECT_EQ (image.getPixelAt (30, row).getARGB(), bar) << row;
        EXPECT_EQ (image.getPixelAt (41, row).getARGB(), bar) << row;
        EXPECT_EQ (image.getPixelAt (15, row).getARGB(), body) << row;
        EXPECT_EQ (image.getPixelAt (44, row).getARGB(), body) << row;
    }

    // Each of these rows falls outside all three bar spans; for example, row 23 starts past 22.6
    // and row 41 starts past 40.6.
    for (const auto row : { 10, 18, 23, 25, 27, 33, 35, 41, 50 })
        EXPECT_EQ (image.getPixelAt (30, row).getARGB(), body) << row;
}

TEST (MenuButton, DesktopMouseLightsPressesAndClicks)
{
    vl::MenuButton button;
    tn::test::TestWindow window (button, 31, 31);
    tn::test::DesktopPointer pointer (window);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    // The body above the bars and the middle bar, as the framework paints the button.
    const auto pixels = [&button]
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        return std::pair { image.getPixelAt (15, 2).getARGB(), image.getPixelAt (15, 15).getARGB() };
    };

    using Pixels = std::pair<juce::uint32, juce::uint32>;
    EXPECT_EQ (pixels(), (Pixels { vl::colours::control, vl::colours::text }));

    EXPECT_EQ (pointer.hover ({ 15.0f, 15.0f }, pixels), (Pixels { vl::colours::controlHover, vl::colours::textBright }));
    pointer.leave();
    EXPECT_EQ (pixels(), (Pixels { vl::colours::control, vl::colours::text }));

    // While the button is held, the pressed body shows with bright bars, and the click is counted
    // only on release.
    pointer.press ({ 15.0f, 15.0f });
    EXPECT_EQ (pixels(), (Pixels { 0xff24282e, vl::colours::textBright }));
    EXPECT_EQ (clicks, 0);

    pointer.release ({ 15.0f, 15.0f });
    EXPECT_EQ (clicks, 1);

    // Released outside after pressing inside: no click.
    tn::test::DesktopPointer::pause (1000);
    pointer.press ({ 15.0f, 15.0f });
    // x 60 lies outside the 31-wide button, so it reverts to its resting colours while dragged
    // out, and releasing there adds no click.
    pointer.dragTo ({ 60.0f, 15.0f });
    EXPECT_EQ (pixels(), (Pixels { vl::colours::control, vl::colours::text }));
    pointer.release ({ 60.0f, 15.0f });
    EXPECT_EQ (clicks, 1);
}

} // namespace
