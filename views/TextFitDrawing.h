#pragma once

#include "TextFit.h"

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** A reading's widths in a font, whole and without its unit (splitUnit). */
TextWidths measureText (const juce::Font& font, const juce::String& reading);

/** The fit of a reading in a font into a room, by the rules makeFitRules gives the font's height
    at the text factor t. */
TextFit fitReading (const juce::String& reading, const juce::Font& font, float room, float textScale);

/** Readings shown side by side in a font, fitted alike into their rooms (fitAlike): at most
    maxReadingsAlike of them. */
void fitReadingsAlike (const juce::Font& font, float textScale, const juce::String* readings, const float* rooms, int count,
                       TextFit* fits);

inline constexpr int maxReadingsAlike = 8;

/** Draws the mix's and the reference's reading of a row in their colours, fitted as a pair
    (fitPair) in a font: side by side, each right-aligned in its room, or stacked in the span of
    both rooms, the mix above. The rooms span the row's height. */
void drawReadingPair (juce::Graphics& g, const juce::String* readings, const juce::Colour* colours, const juce::Font& font,
                      float textScale, juce::Rectangle<float> mixRoom, juce::Rectangle<float> refRoom);

/** The font a fit draws with. */
juce::Font fittedFont (const juce::Font& font, const TextFit& fit);

/** Draws a fitted reading in the area, placed by the justification's horizontal flag and
    vertically centred, whole: never cut and never elided, also where it is wider than the area.
    Returns the box its text takes. */
juce::Rectangle<float> drawFitted (juce::Graphics& g, const juce::String& reading, const TextFit& fit,
                                   const juce::Font& font, juce::Rectangle<float> area, juce::Justification justification);

} // namespace tn
