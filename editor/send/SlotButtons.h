#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tn
{

/** What a top-bar reference-slot button ("1", "2", "3") shows: lit when its slot is the one this
    instance listens to, fully opaque when that slot has a Send instance or is the chosen one
    (else 0.45), and a tooltip that says whether anything sends there. */
struct SlotButtonLook
{
    bool on;
    float alpha;
    juce::String tooltip;
};

SlotButtonLook describeSlotButton (int slot, bool taken, bool chosen);

/** Shows on the three top-bar slot buttons which slots have a Send instance (read from the slot
    registry without a lock) and which one is chosen; a button repaints only when its toggle state
    or alpha changes. Message thread. */
void refreshSlotButtons (std::array<juce::TextButton, 3>& buttons, int chosenSlot);

} // namespace tn
