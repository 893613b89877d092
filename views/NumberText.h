#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** The minus sign numbers are shown with (U+2212). */
juce::String minusSign();

/** The mark of a missing value (U+00B7). */
juce::String missingValue();

/** A number as the views show it: rounded to the given decimals first, then signed from the
    rounded value: the minus sign (U+2212) below zero, "+" above zero when plusSign is set, no sign
    on zero. A value that is not a number reads as missing. */
juce::String formatNumber (double value, int decimals, bool plusSign = false);

} // namespace tn
