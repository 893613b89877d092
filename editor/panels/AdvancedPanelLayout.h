#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tn
{

/** Where the advanced panel's texts and children go, in panel pixels, for its scale and width.
    Every design length L becomes round(L × scale); the texts reach from their left edge across
    the panel's width W, the wide buttons are W - round(24 × scale) wide. */
struct AdvancedPanelLayout
{
    AdvancedPanelLayout (float scale, int width);

    /** The panel's size: 290 × 216 design pixels, or 290 × 276 with the send row. */
    static juce::Point<int> getSize (float scale, bool showSend);

    juce::Rectangle<int> title, rangeCaption, minCaption, maxCaption, sizeCaption, sendCaption;
    juce::Rectangle<int> minEditor, maxEditor, rangeReset, multiRefs;
    std::array<juce::Rectangle<int>, 6> sizeButtons;
};

} // namespace tn
