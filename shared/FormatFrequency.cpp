#include "FormatFrequency.h"

#include <cmath>

namespace vl
{

juce::String formatFrequency (float hz)
{
    if (! std::isfinite (hz))
        return juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));

    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    const auto k = (double) hz / 1000.0;

    // Both branches always write a decimal point, so trimming stops at it.
    return juce::String (k, k < 10.0 ? 2 : 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " kHz";
}

} // namespace vl
