#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** A design size times the window's scale, to whole pixels: how the window's layout and its size
    rules round every length. */
inline int R (float x) { return juce::roundToInt (x); }

} // namespace tn
