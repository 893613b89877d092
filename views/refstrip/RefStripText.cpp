/*
 * Produces the text shown on the reference strip. It formats times as m:ss and names a selection
 * within 0.05 s of both file ends "Whole song", otherwise joining the two times with formatRange.
 * It also gives a caption that changes while loading and the hint shown under the waveform.
 */
#include "RefStripText.h"

#include "../RangeText.h"

#include <cmath>

namespace tn
{

juce::String formatMinutesSeconds (double seconds)
{
    // The time is clamped at 0 and then rounded half up, so 64.5 s gives k = 65 and "1:05". NaN or
    // infinite input reads "0:00".
    const auto k = std::isfinite (seconds) ? (juce::int64) std::floor (juce::jmax (seconds, 0.0) + 0.5) : (juce::int64) 0;
    return juce::String (k / 60) + ":" + juce::String (k % 60).paddedLeft ('0', 2);
}

bool isWholeSong (double selectionStart, double selectionEnd, double length)
{
    return selectionStart < 0.05 && selectionEnd >= length - 0.05;
}

juce::String formatSectionLabel (double selectionStart, double selectionEnd, double length)
{
    if (isWholeSong (selectionStart, selectionEnd, length))
        return "Whole song";

    return formatRange (formatMinutesSeconds (selectionStart), formatMinutesSeconds (selectionEnd));
}

juce::String formatSectionCaption (bool loading)
{
    return loading ? "Analysing...   Section " : "Section ";
}

juce::String getWaveformHint (bool zoomed)
{
    return zoomed ? "Zoomed in: scroll to zoom, shift + scroll or swipe sideways to move along the song. "
                    "Double click for the whole song."
                  : "Drag across the waveform to pick the part to compare. Drag the edges to adjust; "
                    "double click for the whole song. Scroll to zoom.";
}

} // namespace tn
