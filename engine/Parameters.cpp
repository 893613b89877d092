/*
 * Builds the host-visible parameter layout with three small factories and maps stored choices to
 * band-solo settings. bandSoloBitsForValue turns a raw choice value into band bits through the
 * bandSoloBits table. soloBandForRegion turns a focused frequency region into the band and
 * crossover limits that make the solo play roughly that region.
 */
#include "Parameters.h"

#include <cmath>

namespace tn
{

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Choice = juce::AudioParameterChoice;
    using Switch = juce::AudioParameterBool;
    using Float = juce::AudioParameterFloat;

    // version goes into the ParameterID; bandSolo passes 2 and the other choices pass 1.
    std::unique_ptr<Choice> choice (const char* id, const char* name, juce::StringArray choices,
                                    int defaultIndex, int version, bool automatable)
    {
        return std::make_unique<Choice> (juce::ParameterID { id, version }, name, choices, defaultIndex,
                                         juce::AudioParameterChoiceAttributes().withAutomatable (automatable));
    }

    // Switches always use version 1.
    std::unique_ptr<Switch> onOff (const char* id, const char* name, bool defaultValue, bool automatable)
    {
        return std::make_unique<Switch> (juce::ParameterID { id, 1 }, name, defaultValue,
                                         juce::AudioParameterBoolAttributes().withAutomatable (automatable));
    }

    std::unique_ptr<Float> crossover (const char* id, const char* name, float start, float end,
                                      float centre, float defaultValue)
    {
        juce::NormalisableRange<float> range { start, end };
        // The skew puts the centre value at the slider's midpoint; for the low crossover
        // (30..2000), the midpoint is 250 Hz.
        range.setSkewForCentre (centre);
        return std::make_unique<Float> (juce::ParameterID { id, 1 }, name, range, defaultValue,
                                        juce::AudioParameterFloatAttributes().withAutomatable (false)
                                                                              .withLabel ("Hz"));
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;
    // The order of these adds is the order in which the host lists the parameters.
    layout.add (choice (ParamIds::listen, "Listen", { "Mix", "Reference" }, 0, 1, true));
    layout.add (onOff (ParamIds::match, "LUFS Match", false, true));
    // Each index is looked up in bandSoloBits; for example, "Low+High" (6) gives bits 5, low plus
    // high, and "Off 2" (7) gives 0.
    layout.add (choice (ParamIds::bandSolo, "Band Solo",
                        { "Off", "Low", "Low/Mid", "Mid", "Mid/High", "High", "Low+High", "Off 2" }, 0, 2, true));
    // The default indices select "Medium" here, "1/3 oct" for smoothing and "4.5 dB/oct" for tilt.
    layout.add (choice (ParamIds::speed, "Speed", { "Fast", "Medium", "Slow", "Long term" }, 1, 1, false));
    layout.add (choice (ParamIds::smoothing, "Smoothing",
                        { "1/12 oct", "1/6 oct", "1/3 oct", "1/2 oct", "1 oct", "2 oct" }, 2, 1, false));
    layout.add (choice (ParamIds::tilt, "Tilt",
                        { "0 dB/oct", "1.5 dB/oct", "3 dB/oct", "4.5 dB/oct", "6 dB/oct" }, 3, 1, false));
    layout.add (onOff (ParamIds::relative, "Relative dB", true, false));
    layout.add (onOff (ParamIds::hold, "Hold", false, false));
    // The defaults of 150 and 5000 Hz match SoloBand's defaults and the engine's initial crossover
    // values.
    layout.add (crossover (ParamIds::xoverLow, "Low / Mid Crossover", CrossoverRange::lowMin, CrossoverRange::lowMax, 250.0f, 150.0f));
    layout.add (crossover (ParamIds::xoverHigh, "Mid / High Crossover", CrossoverRange::highMin, CrossoverRange::highMax, 3000.0f, 5000.0f));
    layout.add (onOff (ParamIds::mono, "Mono", false, true));
    layout.add (onOff (ParamIds::side, "Side", false, true));
    return layout;
}

int bandSoloBitsForValue (float rawChoice)
{
    // NaN and infinity map to no solo before any rounding happens.
    if (! std::isfinite (rawChoice))
        return 0;

    // For example, 2.6 rounds to 3 ("Mid", bits 2); -1 clamps to 0 and 12 clamps to 7, both giving
    // 0.
    const auto index = juce::jlimit (0, 7, (int) std::lround (rawChoice));
    return bandSoloBits[(size_t) index];
}

SoloBand soloBandForRegion (int regionIndex)
{
    // Negative indices take the first branch, and indices above 6 act as 6.
    const auto r = juce::jmin (regionIndex, 6);

    // Sub plays through the low band with the low crossover at 60 Hz, Sub's upper edge; the second
    // limit is 250 Hz.
    if (r <= 0)
        return { lowBand, frequencyRegions[0].highHz, frequencyRegions[1].highHz };

    // Air plays through the high band with the upper crossover at 12000 Hz, taken from the Highs
    // row, where Air begins.
    if (r == 6)
        return { highBand, frequencyRegions[5].lowHz, frequencyRegions[5].highHz };

    // For regions 1 to 5, the mid band is bounded by the region's own edges; for example, Mids
    // gives 500 to 2000 Hz.
    return { midBand, frequencyRegions[(size_t) r].lowHz, frequencyRegions[(size_t) r].highHz };
}

} // namespace tn
