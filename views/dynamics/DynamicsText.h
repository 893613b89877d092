#pragma once

#include "../../engine/meters/Readings.h"

#include <juce_core/juce_core.h>

namespace tn
{

/** The dynamics panel's numbers, each with one decimal through formatNumber (rounded first, minus
    sign U+2212, no sign on zero); "·" marks a value that is missing. */

/** A loudness above -69 LUFS: "−14.0". */
juce::String formatLoudness (float lufs);

/** A loudness range once measured (0 or more): "6.2". */
juce::String formatLoudnessRange (float lu);

/** Peak to loudness (true peak minus integrated loudness) of a valid reading, or -1 when it has
    none. */
float peakToLoudness (const LoudnessReading& reading);

/** The peak-to-loudness value of a reading: "8.0". */
juce::String formatPeakToLoudness (const LoudnessReading& reading);

/** A level with its sign, "+" above zero: "+0.3", "−1.0"; "·" below -200. */
juce::String formatSigned (float db);

/** Which of the two is more compressed. */
enum class DynamicsVerdict
{
    none = 0,        // nothing to compare, or they match
    mixSquashed = 1, // the reference is more dynamic
    mixDynamic = 2   // the mix is more dynamic
};

/** "Mix is 3.5 dB more squashed", "Mix is … more dynamic", "Dynamics match the ref" (within 1 dB),
    or empty while either peak-to-loudness value is missing. */
juce::String describeVerdict (const LoudnessReading& mix, const LoudnessReading& reference, DynamicsVerdict& kind);

} // namespace tn
