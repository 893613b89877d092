#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** A range of two values as the views write it: "from – to", an en dash between two spaces. */
juce::String formatRange (const juce::String& from, const juce::String& to);

} // namespace tn
