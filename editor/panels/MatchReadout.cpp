/*
 * Turns a loudness-match gain into the tenths the status shows and formats them. It also gives the
 * status's width and steps its clip light once per frame.
 */
#include "MatchReadout.h"

#include <cmath>

namespace tn
{

int toReadoutTenths (float gainDb)
{
    // Rejecting non-finite and huge gains keeps the rounded tenths well inside the int range.
    if (! std::isfinite (gainDb) || std::abs (gainDb) >= 10000.0f)
        return missingReadout;

    // To the nearest tenth, halves away from zero.
    return (int) std::lround ((double) gainDb * 10.0);
}

juce::String formatMatchReadout (int tenths, bool compact)
{
    juce::String text (compact ? "" : "LUFS Match ");

    if (tenths == missingReadout)
        return text + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));

    // The tenths split into whole and decimal digits: -15 gives the minus sign and then "1.5 dB".
    const auto magnitude = std::abs (tenths);
    text << (tenths < 0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String ("+"))
         << magnitude / 10 << "." << magnitude % 10 << " dB";
    return text;
}

int getMatchStatusWidth (bool active, bool compact, float scale)
{
    const auto design = ! active ? 100.0f : (compact ? 92.0f : 164.0f);
    return juce::roundToInt (design * scale);
}

float stepClipLight (float light, float clipPeak, double dt)
{
    // A clip peak sets the light to full on every frame it occurs.
    if (clipPeak > 1.0f)
        return 1.0f;

    if (light > 0.0f)
    {
        // The light fades by dt / 0.6 per frame, so a 0.1 s frame takes off 1/6. A negative or
        // non-finite dt takes off nothing.
        const auto step = std::isfinite (dt) ? juce::jmax (0.0, dt) / 0.6 : 0.0;
        return (float) juce::jmax (0.0, (double) light - step);
    }

    return light;
}

} // namespace tn
