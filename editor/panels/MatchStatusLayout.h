#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** Where the match status's parts lie for its size and scale, in its own float pixels: the pill,
    the light at the right end (on) or the outlined dot at the left (off), and the text's box. */
struct MatchStatusLayout
{
    juce::Rectangle<float> pill;    // inset by half a pixel, rounded by 4 s
    float corner = 0.0f;
    juce::Rectangle<float> offDot;  // the outlined accent dot while off
    juce::Rectangle<int> offText;   // "LUFS Match" while off
    juce::Rectangle<float> light;   // the clip light while on
    juce::Rectangle<float> glow;    // its glow while it is lit
    juce::Rectangle<int> readout;   // the gain's text while on

    /** What a new readout or a change of the light paints while on: from the text's left to the
        pill's right end, between its top and bottom rows (which only a new state changes). */
    juce::Rectangle<int> liveArea() const;
};

MatchStatusLayout computeMatchStatusLayout (float width, float height, float s);

} // namespace tn
