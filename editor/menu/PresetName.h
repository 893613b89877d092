#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** The name a preset typed into the save dialog is saved under: the framework's legal file name
    of the text (without " # @ , ; : < > * ^ | ? \ /, at most 128 characters), shortened by whole
    characters to 233 bytes of UTF-8, so that its file name (with the preset extension, and the
    temporary file's that is written first) fits the 255 bytes the system allows a file name (128
    characters of a non-Latin script take more), then trimmed of white space at both ends. Empty, so that nothing is saved, when that leaves nothing, when the
    text holds a control character, or when the name is one of the system's device names (CON,
    PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case, alone or before a full stop), which
    would write to the device instead of a file. */
juce::String cleanPresetName (const juce::String& typed);

/** A character that breaks a line or controls the terminal rather than showing: C0 and C1
    controls, delete, and the line and paragraph separators. */
bool isControlCharacter (juce::juce_wchar c);

} // namespace tn
