#include "PresetMenuNames.h"

namespace tn
{

namespace
{
    bool isLineOrControlCharacter (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
    }
}

bool isMyDefaultName (const juce::String& cleanedName)
{
    return cleanedName.trim().equalsIgnoreCase (myDefaultName);
}

juce::String getPresetMenuCaption (const juce::File& presetFile)
{
    juce::String caption;

    for (auto c : presetFile.getFileNameWithoutExtension())
        caption += juce::String::charToString (isLineOrControlCharacter (c) ? (juce::juce_wchar) ' ' : c);

    caption = caption.trim();

    if (caption.isEmpty())
        return "(no name)";

    return isMyDefaultName (caption) ? caption + " (preset)" : caption;
}

} // namespace tn
