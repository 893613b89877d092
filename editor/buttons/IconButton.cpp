/*
 * Paints a text button as a stroked line icon over the look-and-feel's background instead of its
 * text. The icon's colour follows the toggle state and the "onRole" property, and fades while the
 * button is disabled.
 */
#include "IconButton.h"

#include "ButtonGlyphs.h"
#include "../../shared/Palette.h"

namespace tn
{

IconButton::IconButton (const juce::String& name, int iconNumber)
    : juce::TextButton (name), icon (iconNumber)
{
}

IconButton::~IconButton() = default;

juce::Colour IconButton::getIconColour() const
{
    // A toggled-on button with any "onRole" other than "soft" sits on an accent fill, so its icon
    // takes the dark colour.
    const auto onAccent = getToggleState() && getProperties()["onRole"].toString() != "soft";
    return fadedWhenDisabled (juce::Colour (onAccent ? 0xff111111 : vl::colours::text), *this);
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, juce::Colours::transparentBlack, highlighted, down);

    const auto path = makeIconPath (icon, (float) getWidth(), (float) getHeight());

    // Nothing is stroked when no area needs repainting or the icon number gives an empty path.
    if (g.getClipBounds().isEmpty() || path.isEmpty())
        return;

    g.setColour (getIconColour());
    // The stroke width comes from the height, so the icon's lines thicken as the button grows.
    g.strokePath (path, juce::PathStrokeType (getGlyphStroke ((float) getHeight()),
                                              juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace tn
