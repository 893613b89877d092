/*
 * Builds the listen caption from a snapshot. It takes the soloed bands in low, mid, high order
 * joined with " + ", or the focused region's name in capitals, then appends MONO or SIDE after two
 * spaces.
 */
#include "ListenCaption.h"

#include "../../engine/Parameters.h"

namespace tn
{

juce::String buildListenCaption (const AnalysisSnapshot& snapshot)
{
    juce::StringArray words;

    if (snapshot.focusRegion < 0)
    {
        if ((snapshot.soloBits & lowBand) != 0)   words.add ("LOW");
        if ((snapshot.soloBits & midBand) != 0)   words.add ("MID");
        if ((snapshot.soloBits & highBand) != 0)  words.add ("HIGH");
    }
    else
    {
        // A focus index past the end of frequencyRegions reads the last region instead of reading
        // outside the table.
        const auto index = (size_t) juce::jmin (snapshot.focusRegion, (int) frequencyRegions.size() - 1);
        words.add (juce::String (frequencyRegions[index].name).toUpperCase());
    }

    auto caption = words.joinIntoString (" + ");

    if (snapshot.listenMode != listenStereo)
    {
        if (caption.isNotEmpty())
            caption << "  ";

        caption << (snapshot.listenMode == listenMono ? "MONO" : "SIDE");
    }

    return caption;
}

} // namespace tn
