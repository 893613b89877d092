#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** The graph's status message in lines no wider than the plot: the whole text on one line when it
    fits, else broken between words, each line as full as it can be. A word wider than the width
    stands on a line of its own. */
juce::StringArray breakStatusLines (const juce::String& text, const juce::Font& font, float width);

} // namespace tn
