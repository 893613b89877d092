#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace tn
{

/** The "UI" layout tree that the processor keeps for the window (its defaults are
    TonmirraProcessor::createDefaultLayout). */

/** The type of the layout tree, in states and presets alike. */
inline const juce::Identifier layoutType { "UI" };

/** Every key the layout tree may hold: those of the default layout in order, then "refStrip". */
const std::vector<juce::Identifier>& getLayoutKeys();

/** The keys of a layout read from a saved state or a preset (getLayoutKeys, in that order),
    without its children or any other property; a value that reads as a number that is not finite
    is left out, so the window uses its default there. */
juce::ValueTree layoutFromSaved (const juce::ValueTree& saved);

} // namespace tn
