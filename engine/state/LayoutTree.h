#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tn
{

/** The "UI" layout tree that the processor keeps for the window (its defaults are
    TonmirraProcessor::createDefaultLayout). */

/** The type of the layout tree, in states and presets alike. */
inline const juce::Identifier layoutType { "UI" };

/** The properties of a layout read from a saved state or a preset, without its children; a value
    that reads as a number that is not finite is left out, so the window uses its default there. */
juce::ValueTree layoutFromSaved (const juce::ValueTree& saved);

} // namespace tn
