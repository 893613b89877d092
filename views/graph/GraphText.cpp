/*
 * Turns frequencies, levels and solo or listen states into the short strings the spectrum graph
 * draws: grid ticks, callouts, hover readouts and title-row tags. Frequency formatters switch
 * between Hz and kHz by magnitude, and the number formatters return missingValue() for a
 * non-finite input. formatLevel is shared by level labels, callouts and the readout difference, so
 * its sign rules hold for all three.
 */
#include "GraphText.h"

#include "../NumberText.h"

#include <cmath>

namespace tn
{

namespace
{
    /** kHz rounded to one decimal, without the decimal point when whole: "1", "1.5". */
    juce::String kiloTenths (float hz)
    {
        // Rounds to whole hundreds of Hz, then drops the decimal when the tenth is zero: 1549 Hz
        // gives 15 tenths, "1.5"; 2000 Hz gives 20 tenths, "2"; 9960 Hz gives 100 tenths, "10".
        const auto tenths = std::round (hz / 100.0f);
        const auto whole = std::fmod (tenths, 10.0f) == 0.0f;
        return whole ? juce::String ((int) (tenths / 10.0f)) : juce::String (tenths / 10.0f, 1);
    }
}

juce::String formatFrequencyTick (float hz)
{
    if (! std::isfinite (hz))
        return missingValue();

    // 999.6 Hz is still below the cutoff and rounds to "1000", not "1k".
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz));

    if (hz < 10000.0f)
        return kiloTenths (hz) + "k";

    // From 10 kHz up, ticks are whole kHz: 12400 Hz gives "12k".
    return juce::String (juce::roundToInt (hz / 1000.0f)) + "k";
}

juce::String formatFrequencyLabel (float hz)
{
    if (! std::isfinite (hz))
        return missingValue();

    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    if (hz < 10000.0f)
        return kiloTenths (hz) + " kHz";

    return juce::String (juce::roundToInt (hz / 1000.0f)) + " kHz";
}

juce::String formatFrequencyReadout (float hz)
{
    if (! std::isfinite (hz))
        return missingValue();

    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    // Two decimals below 10 kHz and one above: 2350 Hz gives "2.35 kHz", 12400 Hz gives "12.4
    // kHz".
    return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
}

juce::String formatLevel (float db, int decimals, bool plusSign)
{
    if (! std::isfinite (db))
        return missingValue();

    // The magnitude is rounded without its sign, so the sign is chosen afterwards from the rounded
    // text.
    const auto magnitude = decimals > 0 ? juce::String (std::abs ((double) db), decimals)
                                        : juce::String (std::llround (std::abs ((double) db)));

    // A value that rounds to zero, such as -0.04 with one decimal giving "0.0", gets no sign at
    // all.
    if (magnitude.containsOnly ("0."))
        return magnitude;

    if (db < 0.0f)
        return minusSign() + magnitude;

    return plusSign ? "+" + magnitude : magnitude;
}

juce::String formatLevelLabel (float db, bool relative)
{
    // Near zero, relative labels read "0 dB"; otherwise the level is rounded to whole dB, and "+"
    // appears only in relative mode.
    if (relative && std::abs (db) < 0.01f)
        return "0 dB";

    return formatLevel ((float) juce::roundToInt (db), 0, relative);
}

juce::String formatCallout (float differenceDb, float hz)
{
    return formatLevel (differenceDb, 1, true) + " dB @ " + formatFrequencyLabel (hz);
}

juce::String formatReadoutDifference (float mixMinusReferenceDb)
{
    return "MIX " + formatLevel (mixMinusReferenceDb, 1, true) + " dB vs REF";
}

juce::String makeBandTag (const juce::String& focusRegionName, bool partialSolo, bool low, bool mid, bool high)
{
    // A focused region name takes precedence over the individual band flags.
    if (focusRegionName.isNotEmpty())
        return "SOLO " + focusRegionName.toUpperCase();

    if (! partialSolo)
        return {};

    juce::String tag ("SOLO ");

    if (low)
        tag << "LOW ";

    if (mid)
        tag << "MID ";

    if (high)
        tag << "HIGH";

    // Drops the trailing space left when HIGH is absent; with partialSolo set but no band flags,
    // the result is just "SOLO".
    return tag.trimEnd();
}

juce::String makeListenTag (int listenMode)
{
    if (listenMode == 1)
        return "MONO";

    // Any mode other than 1 or 2 gives an empty tag.
    return listenMode == 2 ? "SIDE ONLY" : juce::String();
}

juce::String GraphTooltips::general()
{
    // The last line's bullet is built through CharPointer_UTF8 so its escaped bytes are read as
    // UTF-8.
    return "Spectrum\n"
           "Shading marks where the reference and your mix differ: where the reference line lies above "
           "your mix, the reference has more there; where it lies below, your mix has more.\n\n"
        + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2 ")) + "Scroll to zoom";
}

} // namespace tn
