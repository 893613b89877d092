/*
 * Draws a skin's four colours as a row of filled circles into a transparent image whose size
 * follows the scale.
 */
#include "SkinSwatch.h"

namespace tn
{

juce::Image makeSkinSwatch (const vl::Skin& skin, float scale)
{
    // A zero, negative or non-number scale falls back to 1, so the image never has zero size.
    const auto s = scale > 0.0f ? scale : 1.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (64.0f * s), juce::roundToInt (16.0f * s), true);
    juce::Graphics g (image);

    const juce::uint32 colours[] { skin.mix, skin.reference, skin.referenceMore, skin.mixMore };
    float left = 2.0f;

    for (const auto colour : colours)
    {
        g.setColour (juce::Colour (colour));
        g.fillEllipse (left * s, 2.0f * s, 12.0f * s, 12.0f * s);
        // The step stays in design units and is scaled at the fill, so circle i starts at (2 + 16
        // i) × s.
        left += 16.0f;
    }

    return image;
}

} // namespace tn
