/*
 * Reduces the difference curve to mean values and turns them into the strip's texts. The seven
 * regions use the parameters' region table. The three bands are bounded by 20 Hz, the two
 * crossovers and 20 kHz. Each mean goes through meanDifference over a half-open range.
 */
#include "BandValues.h"

#include "../NumberText.h"
#include "../RangeText.h"
#include "../../engine/Parameters.h"
#include "../../shared/FormatFrequency.h"

namespace tn
{

float meanDifference (const float* difference, const float* frequencies, int numPoints, float lo, float hi)
{
    double sum = 0.0;
    int n = 0;

    for (int j = 0; j < numPoints; ++j)
    {
        // Half-open ranges, so a point on a shared edge counts only in the upper band; points at
        // or below -900 carry no value and are skipped.
        if (frequencies[j] >= lo && frequencies[j] < hi && difference[j] > -900.0f)
        {
            sum += difference[j];
            ++n;
        }
    }

    // E.g. the in-range points 1.0, 2.0 and -999: n is 2 and the mean is 1.5.
    return n > 0 ? (float) (sum / n) : -999.0f;
}

BandValues computeBandValues (const float* difference, const float* frequencies, int numPoints,
                              bool hasDifference, float crossoverLow, float crossoverHigh)
{
    BandValues v;
    v.regions.fill (-999.0f);
    v.bands.fill (-999.0f);

    // Without a difference every value stays -999, whatever the curve holds.
    if (! hasDifference)
        return v;

    for (size_t r = 0; r < frequencyRegions.size(); ++r)
        v.regions[r] = meanDifference (difference, frequencies, numPoints, frequencyRegions[r].lowHz, frequencyRegions[r].highHz);

    // The three bands cover 20 Hz to 20 kHz without overlap only while 20 ≤ crossoverLow ≤
    // crossoverHigh ≤ 20000.
    const float edges[] { 20.0f, crossoverLow, crossoverHigh, 20000.0f };

    for (size_t b = 0; b < 3; ++b)
        v.bands[b] = meanDifference (difference, frequencies, numPoints, edges[b], edges[b + 1]);

    return v;
}

juce::String formatBandValue (float value)
{
    // The no-value marker of meanDifference and computeBandValues.
    if (value <= -900.0f)
        return missingValue();

    return formatNumber (value, 1, true) + " dB";
}

juce::String bandRangeText (int band, float crossoverLow, float crossoverHigh)
{
    switch (band)
    {
        // Any band other than 0 or 1 gets the top band's range.
        case 0:  return formatRange ("20 Hz", vl::formatFrequency (crossoverLow));
        case 1:  return formatRange (vl::formatFrequency (crossoverLow), vl::formatFrequency (crossoverHigh));
        default: return formatRange (vl::formatFrequency (crossoverHigh), "20 kHz");
    }
}

juce::String regionRangeText (int region)
{
    // Out-of-range indices are clamped to 0..6 rather than reading past the table.
    const auto& r = frequencyRegions[(size_t) juce::jlimit (0, 6, region)];
    return formatRange (vl::formatFrequency (r.lowHz), vl::formatFrequency (r.highHz));
}

const char* regionShortName (int region)
{
    static constexpr const char* names[] { "Sub", "Low", "Lo Mid", "Mids", "Hi Mid", "Highs", "Air" };
    return names[juce::jlimit (0, 6, region)];
}

} // namespace tn
