/*
 * Draws the phone button: the look-and-feel's background, then a phone outline, its filled home
 * bar and the caption, all in one colour. PhoneGlyphLayout places all three from the button's size
 * and the caption's measured width.
 */
#include "PhoneButton.h"

#include "ButtonGlyphs.h"

namespace tn
{

PhoneButton::PhoneButton()
    : juce::TextButton ("Phone")
{
}

PhoneButton::~PhoneButton() = default;

juce::Colour PhoneButton::getGlyphColour() const
{
    // The look-and-feel's on or off text colour, picked by the toggle state.
    return fadedWhenDisabled (findColour (getToggleState() ? juce::TextButton::textColourOnId
                                                           : juce::TextButton::textColourOffId), *this);
}

void PhoneButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& look = getLookAndFeel();
    look.drawButtonBackground (g, *this, juce::Colours::transparentBlack, highlighted, down);

    const auto h = (float) getHeight();
    const auto t = getGlyphStroke (h);
    // The caption is measured and drawn with this one font, so the layout's caption area fits the
    // drawn text.
    const auto font = look.getTextButtonFont (*this, getHeight());
    const auto caption = getButtonText();
    const PhoneGlyphLayout layout ((float) getWidth(), h, font.getStringWidthFloat (caption));

    g.setColour (getGlyphColour());
    g.drawRoundedRectangle (layout.body, layout.bodyCorner, t);
    // The home bar's corner radius is half the stroke width.
    g.fillRoundedRectangle (layout.homeBar, t / 2.0f);

    g.setFont (font);
    g.drawText (caption, layout.caption, juce::Justification::centredLeft, false);
}

} // namespace tn
