#include "PresetName.h"

namespace tn
{

namespace
{
    bool holdsControlCharacter (const juce::String& text)
    {
        for (auto c : text)
            if (isControlCharacter (c))
                return true;

        return false;
    }

    /** The system reads "CON", "con.txt" and "COM1 .x" as the device, whatever follows the stem. */
    bool isDeviceName (const juce::String& name)
    {
        const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

        for (const auto* device : { "CON", "PRN", "AUX", "NUL" })
            if (stem == device)
                return true;

        return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
            && stem[3] >= '1' && stem[3] <= '9';
    }
}

bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

juce::String cleanPresetName (const juce::String& typed)
{
    if (holdsControlCharacter (typed))
        return {};

    // Trimmed after cleaning: a name ending in a removed character keeps no trailing blank.
    const auto name = juce::File::createLegalFileName (typed).trim();

    if (isDeviceName (name))
        return {};

    return name;
}

} // namespace tn
