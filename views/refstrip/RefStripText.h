#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** Seconds as minutes and seconds, rounded to the nearest second ("1:05"); minutes are not
    wrapped into hours, and negative times read "0:00". */
juce::String formatMinutesSeconds (double seconds);

/** A selection that starts within 0.05 s of the file's start and ends within 0.05 s of its end
    is the whole song. */
bool isWholeSong (double selectionStart, double selectionEnd, double length);

/** The section as the strip's header names it: "Whole song", or "1:05 – 2:10". */
juce::String formatSectionLabel (double selectionStart, double selectionEnd, double length);

/** The dim caption left of the section label, which tells while the loader works. */
juce::String formatSectionCaption (bool loading);

/** The line under the waveform: how to pick a section, or how to move while zoomed. */
juce::String getWaveformHint (bool zoomed);

} // namespace tn
