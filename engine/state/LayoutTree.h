#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace tn
{

/** The "UI" layout tree that the processor keeps for the window (its defaults are
    TonmirraProcessor::createDefaultLayout). */

/** The type of the layout tree, in states and presets alike. */
inline const juce::Identifier layoutType { "UI" };

/** The largest window, in the window's own pixels, whatever its panels (the window's maximum
    size is this or its minimum size, whichever is larger). */
inline constexpr int largestWindowWidth = 3600;
inline constexpr int largestWindowHeight = 1800;

/** Every key the layout tree may hold: those of the default layout in order, then "refStrip". */
const std::vector<juce::Identifier>& getLayoutKeys();

/** The layout as states and presets keep it, for a layout read from one and for the layout
    written into one: the layout keys (getLayoutKeys, in that order, whatever order the tree holds
    them in), each as the window takes it, without the tree's children or any other property. A
    switch is 0 or 1 (or "true" or "false"); a frequency, a level or a window size is a number
    limited to what the window can show (the graph's frequency and level limits, the largest
    window); "layout" is 4 or 3 (any other number: the size comes from the panels) and
    "soloBands" 3 or 7 (any other number: seven regions). A key whose value is none of these is
    left out, so the window reads its default there. What this returns, saved and read again,
    gives the same tree, so a state or preset saved from a layout read back is written the same. */
juce::ValueTree layoutAsSaved (const juce::ValueTree& saved);

} // namespace tn
