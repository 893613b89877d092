#pragma once

#include <juce_core/juce_core.h>

namespace tn::offline
{

/** What --editor asked for: the whole plug-in window painted after the run. The window's size,
    scale, skin and text size come from the picture options (--size, --scale, --skin,
    --text-size). */
struct EditorRequest
{
    enum class Wrapper { undefined, vst3, aax };

    juce::File out;          // the PNG
    juce::File layoutJson;   // every visible child's name and bounds; none when the default File
    juce::File state;        // a plug-in state (its binary chunk or its XML) restored before the run
    Wrapper wrapper = Wrapper::undefined;
    juce::String open;       // "", "menu", "skins", "advanced" or "about": opened before the picture
    float displayScale = 1.0f;   // the display's pixels per window pixel (a host or a system at 150 %: 1.5)

    bool isSet() const { return out != juce::File(); }
};

} // namespace tn::offline
