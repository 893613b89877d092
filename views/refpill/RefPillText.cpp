/*
 * Builds the pill's label and tooltip from its state, checking the cases in a fixed order of
 * priority.
 */
#include "RefPillText.h"

namespace tn
{

juce::String getRefPillLabel (const juce::String& name, bool loading, const juce::String& error, bool compact)
{
    // "Loading..." shows only before any file has a name. While another file loads over a loaded
    // one, the old name stays on the pill.
    if (loading && name.isEmpty())
        return "Loading...";

    if (error.isNotEmpty())
        return "Couldn't load the file";

    if (name.isNotEmpty())
        return name;

    // A compact pill has no label at all.
    return compact ? juce::String() : juce::String ("Drop a reference file");
}

juce::String getRefPillTooltip (const juce::String& name, const juce::String& error)
{
    if (error.isNotEmpty())
        return "Couldn't load the reference\n" + error + " Click to choose another file.";

    if (name.isNotEmpty())
        return name + "\nClick to show or hide its waveform; x clears it.";

    return "Reference file\nDrop a song anywhere on Tonmirra, or click to choose one. WAV, AIFF, FLAC, MP3.";
}

} // namespace tn
