/*
 * Formats the dynamics panel's numbers, showing missingValue wherever a reading lies below its
 * floor or is unset. It also derives the compression verdict from the difference between the mix's
 * and the reference's peak-to-loudness values.
 */
#include "DynamicsText.h"

#include "../NumberText.h"

#include <cmath>

namespace tn
{

juce::String formatLoudness (float lufs)
{
    return lufs > -69.0f ? formatNumber (lufs, 1) : missingValue();
}

juce::String formatLoudnessRange (float lu)
{
    return lu < 0.0f ? missingValue() : formatNumber (lu, 1);
}

float peakToLoudness (const LoudnessReading& r)
{
    // The negated comparisons also reject NaN; −1 is the marker that callers test with < 0.
    if (! r.valid || ! (r.integrated > -69.0f) || ! (r.truePeakDb > -200.0f))
        return -1.0f;

    return r.truePeakDb - r.integrated;
}

juce::String formatPeakToLoudness (const LoudnessReading& r)
{
    const auto d = peakToLoudness (r);
    return d >= 0.0f ? formatNumber (d, 1) : missingValue();
}

juce::String formatSigned (float db)
{
    return db < -200.0f ? missingValue() : formatNumber (db, 1, true);
}

juce::String describeVerdict (const LoudnessReading& mix, const LoudnessReading& reference, DynamicsVerdict& kind)
{
    kind = DynamicsVerdict::none;
    const auto a = peakToLoudness (mix), c = peakToLoudness (reference);

    if (a < 0.0f || c < 0.0f)
        return {};

    const auto d = std::abs (c - a);

    // For example, a mix PLR of 8.0 and a reference PLR of 11.5 give d = 3.5; the reference is
    // higher, so the result is mixSquashed with "Mix is 3.5 dB more squashed". A d of 0.8 gives a
    // match, and kind stays none.
    if (d < 1.0f)
        return "Dynamics match the ref";

    kind = c > a ? DynamicsVerdict::mixSquashed : DynamicsVerdict::mixDynamic;
    return "Mix is " + formatNumber (d, 1) + " dB " + (c > a ? "more squashed" : "more dynamic");
}

} // namespace tn
