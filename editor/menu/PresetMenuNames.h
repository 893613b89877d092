#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** The user's default's name, which its own menu item carries: a preset saved under it (in any
    case) is saved as the user's default, and a preset file of that name in the presets folder is
    listed apart from it. */
inline constexpr const char* myDefaultName = "My Default";

bool isMyDefaultName (const juce::String& cleanedName);

/** A preset file's menu caption: its name without the extension, on one line (every line break,
    tab or other control character a space), "(no name)" when nothing else is left, and with
    " (preset)" after a name that reads as the user's default's. */
juce::String getPresetMenuCaption (const juce::File& presetFile);

} // namespace tn
