/*
 * Matches names against the user's default's name, ignoring case and outer blanks, and turns a
 * preset file's name into a one-line menu caption that marks a file sharing that name.
 */
#include "PresetMenuNames.h"

#include "PresetName.h"

namespace tn
{

bool isMyDefaultName (const juce::String& cleanedName)
{
    return cleanedName.trim().equalsIgnoreCase (myDefaultName);
}

juce::String getPresetMenuCaption (const juce::File& presetFile)
{
    juce::String caption;

    for (auto c : presetFile.getFileNameWithoutExtension())
        caption += juce::String::charToString (isControlCharacter (c) ? (juce::juce_wchar) ' ' : c);

    caption = caption.trim();

    if (caption.isEmpty())
        return "(no name)";

    return isMyDefaultName (caption) ? caption + " (preset)" : caption;
}

} // namespace tn
