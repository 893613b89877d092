#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace tn
{

/** The mean difference (reference minus mix, dB) over the grid points with lo <= f < hi whose
    difference is above -900, summed in double precision; -999 when no point qualifies. */
float meanDifference (const float* difference, const float* frequencies, int numPoints, float lo, float hi);

/** The means of the seven regions and of the three bands split at the crossovers. */
struct BandValues
{
    std::array<float, 7> regions;
    std::array<float, 3> bands;
};

BandValues computeBandValues (const float* difference, const float* frequencies, int numPoints,
                              bool hasDifference, float crossoverLow, float crossoverHigh);

/** A band's value: "+1.5 dB", "−0.4 dB", "0.0 dB", or "·" without one. */
juce::String formatBandValue (float value);

/** The range of band 0, 1 or 2 split at the crossovers: "20 Hz - 150 Hz", "150 Hz - 5 kHz",
    "5 kHz - 20 kHz". */
juce::String bandRangeText (int band, float crossoverLow, float crossoverHigh);

/** The range of a named region: "12 kHz - 20 kHz". */
juce::String regionRangeText (int region);

/** The short names of the regions, for narrow tiles. */
const char* regionShortName (int region);

} // namespace tn
