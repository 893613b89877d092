#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** The advanced panel's frequency text: whole hertz below 1 kHz ("30 Hz"), else kHz with up to
    three decimals and no trailing zeros ("2.5 kHz", "19.995 kHz"), so that every text reads back
    to the whole-hertz value it shows. A value that is not a number, or beyond any frequency,
    reads "·". */
juce::String formatRangeFrequency (float hz);

/** Reads what the user typed: spaces and "hz" in any case are ignored, a trailing "k" means
    kHz ("2.5k", "16 kHz", "100Hz", "10000"); the result is rounded to whole hertz. 0 when the
    text holds no finite number above 0. */
float parseRangeFrequency (const juce::String& text);

} // namespace tn
