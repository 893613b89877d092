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

/** Asks the display about a component's window: whether any of the component can be seen (it and
    its parents are visible, and its window and every window around it are mapped; a host that
    closes a plug-in's window by hiding its own window leaves the plug-in's components visible:
    only the display knows they cannot be seen, and a minimised window, too, is unmapped by the
    window manager), and where the display's pointer is for it.

    The display is asked on an X connection of this object's own, opened at the first question and
    closed with the object. On the framework's connection the answer would be read together with
    the events that came before it, and the framework, which reads its events when its connection
    has data to read, would not see those until more arrive (a pointer leaving the window, say).
    Away from X11, or without a display, the window counts as on the screen with the pointer over
    it and no button down. Message thread only. */
class WindowOnScreen
{
public:
    WindowOnScreen() = default;
    ~WindowOnScreen();

    bool isOnScreen (const juce::Component&);

    /** A few round trips to the display. */
    PointerOnDisplay pointerFor (const juce::Component&);

    /** The component and all its parents are visible. Unlike the framework's isShowing, which
        asks the display whether the window is minimised (a round trip on its connection), this
        asks nothing. */
    static bool isVisibleInWindow (const juce::Component&);

private:
    /** The connection, opened at the first call; null without a display. */
    void* connection();

    void* display = nullptr;   // the X connection, once open
    bool triedToOpen = false;

    JUCE_DECLARE_NON_COPYABLE (WindowOnScreen)
};

} // namespace tn
