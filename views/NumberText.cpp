/*
 * Formats numbers for the views by clamping the decimals, rounding, and then choosing the sign
 * from the rounded value; non-finite input gives the missing mark.
 */
#include "NumberText.h"

#include <cmath>

namespace tn
{

juce::String minusSign()
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
}

juce::String missingValue()
{
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));
}

juce::String formatNumber (double value, int decimals, bool plusSign)
{
    if (! std::isfinite (value))
        return missingValue();

    decimals = juce::jlimit (0, 6, decimals);
    const auto factor = std::pow (10.0, (double) decimals);
    // Rounding comes before the sign so tiny values lose it: -0.004 at 2 decimals rounds to -0.0,
    // which is not below zero, and reads "0.00".
    const auto rounded = std::round (value * factor) / factor;
    const auto magnitude = std::abs (rounded);
    // With no decimals the magnitude is already whole, so the int64 cast loses nothing and prints
    // no decimal point.
    const auto digits = decimals == 0 ? juce::String ((juce::int64) magnitude) : juce::String (magnitude, decimals);

    if (rounded < 0.0)
        return minusSign() + digits;

    return (plusSign && rounded > 0.0 ? "+" : "") + digits;
}

} // namespace tn
