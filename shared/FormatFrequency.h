#pragma once

#include <juce_core/juce_core.h>

namespace vl
{

/** A frequency as the controls show it: whole hertz below 1 kHz ("150 Hz"), above it kilohertz
    with at most two decimals below 10 kHz and one from there on, trailing zeros dropped
    ("1.25 kHz", "5 kHz", "12.3 kHz"). A value that is not a number reads "·". */
juce::String formatFrequency (float hz);

} // namespace vl
