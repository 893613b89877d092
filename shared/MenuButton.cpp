/*
 * Paints the menu button as a rounded face whose colour follows the pressed and hover states, with
 * three rounded bars centred on it. Every length is multiplied by the owner's scale field, which
 * is read afresh on each paint.
 */
#include "MenuButton.h"

#include "Palette.h"

namespace vl
{

namespace
{
    /** The control colour pressed in: each channel divided by 1.15, truncated. */
    juce::Colour pressed (juce::Colour c)
    {
        constexpr float factor = 0.86956525f;
        return juce::Colour ((juce::uint8) ((float) c.getRed() * factor),
                             (juce::uint8) ((float) c.getGreen() * factor),
                             (juce::uint8) ((float) c.getBlue() * factor),
                             c.getAlpha());
    }
}

MenuButton::MenuButton()
    : juce::Button ("Menu")
{
}

void MenuButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto s = scale;
    // The face is one pixel smaller than the bounds and drawn from 0.5, so its edge sits on pixel
    // centres; jmax keeps an empty button from giving negative sizes.
    const auto w = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 1.0f);

    const juce::Colour control (colours::control);
    g.setColour (down ? pressed (control) : (highlighted ? juce::Colour (colours::controlHover) : control));
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, 3.0f * s);

    g.setColour (juce::Colour (highlighted ? colours::textBright : colours::text));

    // The bars are 14 * s wide, so they start 7 * s left of the centre: at s = 1 on a
    // 41-pixel-wide button, w is 40 and left is 13.5.
    const auto left = w / 2.0f + 0.5f - 7.0f * s;
    const auto centre = h / 2.0f + 0.5f;
    const auto thickness = 1.6f * s;

    // The bars sit 4.5 * s above, on and below the centre line, each shifted up by half its
    // thickness, with fully rounded ends.
    for (const auto offset : { -4.5f * s, 0.0f, 4.5f * s })
        g.fillRoundedRectangle (left, centre + offset - thickness / 2.0f, 14.0f * s, thickness, thickness / 2.0f);
}

} // namespace vl
