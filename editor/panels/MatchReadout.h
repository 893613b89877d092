#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace tn
{

/** The match status's readout as a number of tenths of a decibel, the unit its text shows, so
    that two gains read the same exactly when their texts are the same. */
inline constexpr int missingReadout = std::numeric_limits<int>::min();

/** The gain rounded to tenths of a dB; missingReadout for a gain that is not a number or lies
    beyond any gain the match can apply (10000 dB or more). */
int toReadoutTenths (float gainDb);

/** "LUFS Match +1.5 dB", or without the caption ("+1.5 dB") when compact. The sign comes from the
    rounded value: "+" for zero and above, U+2212 for negatives; a missing value reads "·". */
juce::String formatMatchReadout (int tenths, bool compact);

/** The status's width in pixels: 100 design pixels when off, 164 when on, 92 when on and
    compact, times the scale, rounded. */
int getMatchStatusWidth (bool active, bool compact, float scale);

/** One frame of the clip light (0 dark .. 1 full): a clip peak above 1.0 lights it fully; else a
    lit light fades linearly to dark in 0.6 s. */
float stepClipLight (float light, float clipPeak, double dt);

} // namespace tn
