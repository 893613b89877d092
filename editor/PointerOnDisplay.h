#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** Where the display's pointer is for a component's window, as the display itself says: whether
    it lies over that window (the window is viewable there and no other window lies over it at that
    point), whether one of its buttons is down, and its position in the window's peer's own
    coordinates (those of the peer's mouse events). */
struct PointerOnDisplay
{
    bool overWindow = true;
    bool buttonDown = false;
    juce::Point<float> position;
};

/** Asks the display (a few round trips to it); without a window or a display, or away from X11,
    the pointer counts as over the window with no button down. */
PointerOnDisplay queryPointerOnDisplay (const juce::Component&);

} // namespace tn
