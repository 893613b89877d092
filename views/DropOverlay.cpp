/*
 * Paints the drop invitation. It lays down a dark translucent rounded panel inset by two scaled
 * pixels, then a dashed accent outline and the drop icon above the centre. Below the icon come a
 * headline and a second line showing the dragged file's name, or the accepted formats when the
 * name is empty. Every size is multiplied by scale, and font sizes also by the text scale.
 */
#include "DropOverlay.h"

#include "refpill/ReferenceIcons.h"

#include "../shared/Fonts.h"
#include "../shared/Palette.h"

namespace tn
{

DropOverlay::DropOverlay()
{
    // Neither the overlay nor any child takes clicks, so mouse and drag events go on to the
    // component beneath.
    setInterceptsMouseClicks (false, false);
}

DropOverlay::~DropOverlay() = default;

void DropOverlay::paint (juce::Graphics& g)
{
    const auto s = scale, t = vl::getTextScale();
    const auto accent = juce::Colour (vl::getSkin().accent);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // jmax keeps the area from a negative size when the component is smaller than the inset of two
    // scaled pixels on each side.
    const juce::Rectangle<float> area (2.0f * s, 2.0f * s, juce::jmax (w - 4.0f * s, 0.0f), juce::jmax (h - 4.0f * s, 0.0f));
    const auto cx = area.getCentreX(), cy = area.getCentreY();

    g.setColour (juce::Colour (vl::colours::backgroundDark).withAlpha ((juce::uint8) 0xe0));
    g.fillRoundedRectangle (area, 8.0f * s);

    // A dashed accent outline.
    outline.clear();
    // outline is cleared just before this, because addRoundedRectangle adds to whatever the member
    // path already holds from the last paint.
    outline.addRoundedRectangle (area, 8.0f * s);
    const float pattern[] { 8.0f * s, 5.0f * s };
    // The dash pattern has two entries, 8 scaled pixels drawn and 5 skipped; the stroked dashes
    // are written into dashes and filled as a solid shape.
    juce::PathStrokeType (2.0f * s).createDashedStroke (dashes, outline, pattern, 2);
    g.setColour (accent);
    g.fillPath (dashes);

    // At scale 1 the icon spans cy-51 to cy-17, the headline cy-9 to cy+17, and the second line
    // cy+20 to cy+40, stacked without overlap.
    drawDropIcon (g, { cx - 17.0f * s, cy - 51.0f * s, 34.0f * s, 34.0f * s }, accent);

    g.setFont (vl::makeFont (19.0f * s * t));
    g.setColour (juce::Colour (vl::colours::text));
    // The final true lets the text end in an ellipsis when it is wider than the panel.
    g.drawText ("Drop to use as your reference", juce::Rectangle<float> (area.getX(), cy - 9.0f * s, area.getWidth(), 26.0f * s),
                juce::Justification::centred, true);

    g.setFont (vl::makeFont (13.5f * s * t));
    g.setColour (juce::Colour (vl::colours::textDim));
    g.drawText (fileName.isNotEmpty() ? fileName : juce::String ("WAV, AIFF, FLAC, MP3"),
                juce::Rectangle<float> (area.getX(), cy + 20.0f * s, area.getWidth(), 20.0f * s),
                juce::Justification::centred, true);
}

} // namespace tn
