#include "PresetName.h"

#include "../../engine/TonmirraProcessor.h"

#include <cstring>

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

    /** The longest start of the name, in whole characters, that takes at most maxBytes of UTF-8. */
    juce::String withinUtf8Bytes (const juce::String& name, size_t maxBytes)
    {
        size_t bytes = 0;
        int characters = 0;

        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++characters)
        {
            bytes += juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());

            if (bytes > maxBytes)
                break;
        }

        return name.substring (0, characters);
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

    // The file is written first as a temporary file beside it, whose name adds "_temp" and up to
    // eight hexadecimal digits to the preset's name: both names must fit the system's 255 bytes.
    // Trimmed after cleaning and shortening: a name ending in a removed character, or cut after a
    // blank, keeps no trailing blank.
    constexpr size_t maxFileNameBytes = 255, temporaryNameBytes = 13;
    const auto name = withinUtf8Bytes (juce::File::createLegalFileName (typed),
                                       maxFileNameBytes - temporaryNameBytes - std::strlen (TonmirraProcessor::presetExtension)).trim();

    if (isDeviceName (name))
        return {};

    return name;
}

} // namespace tn
