/*
 * Writes the graph's range frequencies as text and reads typed text back to whole hertz. The two
 * are built so that formatting and then parsing gives back the whole-hertz value.
 */
#include "RangeText.h"

#include <cmath>
#include <limits>

namespace tn
{

juce::String formatRangeFrequency (float hz)
{
    if (! std::isfinite (hz) || std::abs (hz) > 1.0e12f)
        return juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));

    const auto whole = std::round ((double) hz);

    // Rounding comes first, so 999.6 Hz becomes 1000 and is written "1 kHz".
    if (whole < 1000.0)
        return juce::String ((juce::int64) whole) + " Hz";

    // Three decimals always write a decimal point, so trimming stops at it.
    return juce::String (whole / 1000.0, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " kHz";
}

float parseRangeFrequency (const juce::String& text)
{
    // "16 kHz" becomes "16k", whose trailing k multiplies the number to 16000.
    const auto cleaned = text.toLowerCase().removeCharacters (" ").replace ("hz", "");
    const auto value = cleaned.getDoubleValue() * (cleaned.endsWithChar ('k') ? 1000.0 : 1.0);
    const auto whole = std::round (value);

    // A value that rounds to zero or below, such as "0.4", or one beyond the float range, reads as
    // 0.
    if (! std::isfinite (whole) || whole <= 0.0 || whole > (double) std::numeric_limits<float>::max())
        return 0.0f;

    return (float) whole;
}

} // namespace tn
