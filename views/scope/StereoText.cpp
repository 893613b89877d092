/*
 * Turns stereo meter readings into display text: correlation, width and balance strings, plus a
 * verdict line comparing the mix's width with the reference's. Each formatter returns
 * missingValue() for a reading that is not valid. stereoVerdictLine checks the listen mode first
 * and only otherwise delegates to describeStereoVerdict. Both set the tone out-parameter on every
 * path before returning.
 */
#include "StereoText.h"

#include "../NumberText.h"
#include "../../engine/Parameters.h"

#include <cmath>

namespace tn
{

namespace
{
    // Side-to-mid level at or below which width counts as mono; formatWidth and the verdict share
    // it.
    constexpr float monoWidthDb = -40.0f;

    float roundedToTenths (float value)
    {
        // Example: -39.96 becomes -399.6, rounds to -400, giving -40.0, so formatWidth shows
        // "mono".
        return std::round (value * 10.0f) / 10.0f;
    }
}

juce::String formatCorrelation (const StereoReading& reading)
{
    if (! reading.valid)
        return missingValue();

    return formatNumber (reading.correlation, 2, true);
}

juce::String formatWidth (const StereoReading& reading)
{
    if (! reading.valid)
        return missingValue();

    // Decided on the shown value, so that no "−40.0 dB" ever stands beside a "mono".
    const auto shown = roundedToTenths (reading.sideToMidDb);

    if (shown <= monoWidthDb)
        return "mono";

    return formatNumber (shown, 1) + " dB";
}

juce::String formatBalance (const StereoReading& reading)
{
    if (! reading.valid)
        return missingValue();

    const auto db = reading.getBalanceDb();

    // Tested on the raw balance, unlike formatWidth, which tests the rounded value.
    if (std::abs (db) < 0.1f)
        return "centre";

    return juce::String (db > 0.0f ? "R " : "L ") + formatNumber (std::abs (db), 1) + " dB";
}

juce::String describeStereoVerdict (const StereoReading& mix, const StereoReading& reference, VerdictTone& tone)
{
    tone = VerdictTone::neutral;

    if (! mix.valid)
        return {};

    // Checked before the reference's validity, so the phase warning appears even without a
    // reference.
    if (mix.correlation < -0.05f)
    {
        tone = VerdictTone::warning;
        return "Mix is out of phase: check polarity";
    }

    if (! reference.valid)
        return {};

    // A near-mono mix against a clearly wide reference gets its own message instead of a dB
    // difference.
    if (mix.sideToMidDb <= monoWidthDb && reference.sideToMidDb > -30.0f)
    {
        tone = VerdictTone::referenceMore;
        return "Mix is almost mono";
    }

    // A positive d means the reference is wider: reference -12, mix -18 gives d = 6, shown as "Mix
    // is 6.0 dB narrower".
    const auto d = reference.sideToMidDb - mix.sideToMidDb;

    if (std::abs (d) < 1.0f)
        return "Width matches the reference";

    tone = d > 0.0f ? VerdictTone::referenceMore : VerdictTone::mixMore;
    return "Mix is " + formatNumber (std::abs (d), 1) + " dB " + (d > 0.0f ? "narrower" : "wider") + " than the ref";
}

juce::String stereoVerdictLine (int listenMode, const StereoReading& mix, const StereoReading& reference, VerdictTone& tone)
{
    // Any other listen mode falls through to the width comparison.
    if (listenMode == listenMono || listenMode == listenSide)
    {
        tone = VerdictTone::neutral;
        return listenMode == listenMono ? "Mono is on: you hear the centre only"
                                        : "Side is on: you hear the sides only";
    }

    return describeStereoVerdict (mix, reference, tone);
}

} // namespace tn
