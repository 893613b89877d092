#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** Asks whether any of a component can be seen: it and its parents are visible, and its window
    and every window around it are mapped on the display. A host that closes a plug-in's window by
    hiding its own window leaves the plug-in's components visible: only the display knows they
    cannot be seen (a minimised window, too, is unmapped by the window manager).

    The display is asked on an X connection of this object's own, opened at the first question and
    closed with the object. On the framework's connection the answer would be read together with
    the events that came before it, and the framework, which reads its events when its connection
    has data to read, would not see those until more arrive (a pointer leaving the window, say). */
class WindowOnScreen
{
public:
    WindowOnScreen() = default;
    ~WindowOnScreen();

    bool isOnScreen (const juce::Component&);

    /** The component and all its parents are visible. Unlike the framework's isShowing, which
        asks the display whether the window is minimised (a round trip on its connection), this
        asks nothing. */
    static bool isVisibleInWindow (const juce::Component&);

private:
    void* display = nullptr;   // the X connection, once open
    bool triedToOpen = false;

    JUCE_DECLARE_NON_COPYABLE (WindowOnScreen)
};

} // namespace tn
