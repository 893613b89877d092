#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** Draws one line of text with its left end at x and its baseline at y, both on whole pixels, as
    the spectrum graph places its labels. */
inline void drawTextAt (juce::Graphics& g, const juce::String& text, float x, float baseline)
{
    g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (baseline));
}

} // namespace tn
