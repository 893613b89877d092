#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** What the reference pill says: "Loading..." while a first file loads, the failure, the file's
    name, nothing in the compact state, else the invitation to drop a file. */
juce::String getRefPillLabel (const juce::String& name, bool loading, const juce::String& error, bool compact);

/** The pill's tooltip: the error with what to do about it, the loaded file, or how to load one. */
juce::String getRefPillTooltip (const juce::String& name, const juce::String& error);

} // namespace tn
