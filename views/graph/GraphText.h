#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** Grid labels: "80", "1k", "1.5k", "12k". */
juce::String formatFrequencyTick (float hz);

/** Callout frequencies: "80 Hz", "2.5 kHz", "12 kHz". */
juce::String formatFrequencyLabel (float hz);

/** The hover readout's frequency: "80 Hz", "2.35 kHz", "12.4 kHz". */
juce::String formatFrequencyReadout (float hz);

/** A level with a fixed count of decimals, rounded first and signed by the rounded value: the
    minus sign U+2212, a "+" when asked for, no sign at all on zero; "·" for no number. */
juce::String formatLevel (float db, int decimals, bool plusSign);

/** A level grid label: "0 dB" on the relative zero line, "+6" and "−12" in relative mode, plain
    whole numbers in absolute mode. */
juce::String formatLevelLabel (float db, bool relative);

/** A callout: "+3.4 dB @ 2.5 kHz", "−6.0 dB @ 80 Hz". */
juce::String formatCallout (float differenceDb, float hz);

/** The hover readout's difference: "MIX +2.3 dB vs REF". */
juce::String formatReadoutDifference (float mixMinusReferenceDb);

/** The band tag of the title row: "SOLO LOW MIDS" for a focused region, "SOLO LOW MID" for the
    bands that sound, empty when nothing is soloed. */
juce::String makeBandTag (const juce::String& focusRegionName, bool partialSolo, bool low, bool mid, bool high);

/** The listen tag of the title row: "MONO", "SIDE ONLY" or empty. */
juce::String makeListenTag (int listenMode);

/** The graph's tooltips: a title line, a line feed and the help text. */
namespace GraphTooltips
{
    juce::String general();
    inline constexpr const char* title = "Spectrum\nClick to hide the graph.";
    inline constexpr const char* legend = "Mix and Ref lines\nClick to hide or show them.";
    inline constexpr const char* crossover = "Crossover\nDrag to move it, double click to reset.";
    inline constexpr const char* levelZoom = "Level zoom\nDrag or scroll to zoom the levels; double click to reset.";
    inline constexpr const char* frequencyZoom = "Frequency zoom\nDrag the bar to pan; double click to reset.";
}

} // namespace tn
