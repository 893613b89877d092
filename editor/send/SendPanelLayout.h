#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tn
{

/** Where the send panel's buttons go for its size and scale, and for which of them show: the
    three slot buttons in a centred row, then "Send This Track" and "Back to Tonmirra" centred
    below, starting just above the middle. Every design length L becomes round(L × scale). */
struct SendPanelLayout
{
    SendPanelLayout (int width, int height, float scale, bool slotsShown, bool sendThisShown);

    std::array<juce::Rectangle<int>, 3> slots;   // empty when not shown
    juce::Rectangle<int> sendThis;               // empty when not shown
    juce::Rectangle<int> back;
};

} // namespace tn
