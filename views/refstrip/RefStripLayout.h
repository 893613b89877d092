#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** Where the reference strip's parts lie for a size, a window scale and a text scale. */
struct RefStripLayout
{
    juce::Rectangle<int> inner;          // the strip less its margins
    juce::Rectangle<int> header;         // name, length and section texts, and the buttons
    juce::Rectangle<int> loopButton;
    juce::Rectangle<int> followButton;
    juce::Rectangle<int> wholeButton;
    juce::Rectangle<int> waveArea;       // the waveform
    juce::Rectangle<int> hint;           // the line of help under the waveform
};

RefStripLayout layoutRefStrip (int width, int height, float scale, float textScale);

/** The strip's height at window scale 1 for a text scale. */
int getRefStripPreferredHeight (float textScale);

} // namespace tn
