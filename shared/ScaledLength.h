#pragma once

#include <juce_core/juce_core.h>

namespace vl
{

/** A design length in pixels at a panel's scale, to whole pixels. */
inline int scaled (float length, float scale)
{
    return juce::roundToInt (length * scale);
}

} // namespace vl
