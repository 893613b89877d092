#pragma once

#include "../../engine/meters/Readings.h"

#include <juce_core/juce_core.h>

namespace tn
{

/** The stereo scope's texts: its three readings and its one-line verdict. Numbers follow
    formatNumber (rounded first, minus sign U+2212, no sign on zero); "·" marks a reading that
    is not valid. */

/** Correlation with two decimals, "+" above zero: "+0.87", "−0.50", "0.00". */
juce::String formatCorrelation (const StereoReading& reading);

/** Side-to-mid level with one decimal and " dB"; "mono" when it rounds to −40.0 dB or less. */
juce::String formatWidth (const StereoReading& reading);

/** Balance as the level of the louder side: "centre" within 0.1 dB, else "R 3.0 dB" or "L …". */
juce::String formatBalance (const StereoReading& reading);

/** How the verdict line is coloured. */
enum class VerdictTone
{
    neutral = 0,        // nothing to fix, or a state the user chose
    referenceMore = 1,  // the mix is narrower than the reference
    mixMore = 2,        // the mix is wider
    warning = 3         // the mix is out of phase
};

/** The mix's width against the reference's, from their averaged readings; empty when the mix
    reading is not valid (and, unless the mix is out of phase, when the reference's is not). */
juce::String describeStereoVerdict (const StereoReading& mix, const StereoReading& reference, VerdictTone& tone);

/** The verdict line as the scope shows it: while mono or side listening is on it says so instead
    of comparing widths. */
juce::String stereoVerdictLine (int listenMode, const StereoReading& mix, const StereoReading& reference, VerdictTone& tone);

} // namespace tn
