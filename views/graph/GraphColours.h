#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** The spectrum graph's translucent whites. */
inline const juce::Colour gridMinorColour { 0x0fffffffu };    // minor frequency lines, level lines
inline const juce::Colour gridMajorColour { 0x1cffffffu };    // major frequency lines, the relative 0 dB line
inline const juce::Colour axisTextColour { 0x94ffffffu };     // frequency labels, the legend's text
inline const juce::Colour readoutTextColour { 0xd1ffffffu };  // the hover readout and the status message

/** The graph's panel base: also its dark boxes and the text on its tags. */
inline const juce::Colour graphPanelColour { 0xff16181cu };

} // namespace tn
