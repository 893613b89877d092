#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** The clear cross of the reference pill: two diagonals in the box. */
void drawCloseCross (juce::Graphics&, juce::Rectangle<float> box, juce::Colour);

/** An open chevron pointing up or down, centred in the box. */
void drawChevron (juce::Graphics&, juce::Rectangle<float> box, bool up, juce::Colour);

/** An arrow into a tray: where a file may be dropped. */
void drawDropIcon (juce::Graphics&, juce::Rectangle<float> box, juce::Colour);

} // namespace tn
