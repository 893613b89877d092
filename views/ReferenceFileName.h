#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** The name the window shows for a reference file: the last part of its absolute path, with
    its extension (the strip's header, the drop overlay) or without it (the reference pill).
    Anything but an absolute path gives an empty name. */
juce::String referenceFileName (const juce::String& path);
juce::String referenceDisplayName (const juce::String& path);

} // namespace tn
