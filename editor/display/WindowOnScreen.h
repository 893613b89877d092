#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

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

/** The window's own line to the display, for what only the display knows: whether any of the
    window can be seen (it and its parents are visible, and its window and every window around it
    are mapped; a host that closes a plug-in's window by hiding its own window leaves the plug-in's
    components visible, and a minimised window, too, is unmapped by the window manager), and where
    the display's pointer is for it. One for each window, shared by its frame clock and its pointer
    watch.

    The display is asked on a connection of this object's own (xcb), opened at the first question
    and closed with the object:
    - every answer comes back with its reply, an error too: a question about a window of another
      program that has gone in the meantime (a tooltip, a menu) never reaches the process's X error
      handler, which belongs to the host, and which in many hosts ends the process on any error;
    - on the framework's connection an answer would be read together with the events that came
      before it, and the framework, which reads its events when its connection has data to read,
      would not see those until more arrive (a pointer leaving the window, say).

    The pointer is asked without waiting for the display: the questions go out together (about the
    window and each window around it, down from the root), and the answer is read from the
    framework's event loop when the display has sent it, then handed to onPointer. A slow display
    (a remote session) slows the answer, never the message thread.

    Away from X11, or without a display, the window counts as on the screen with the pointer over it
    and no button down. Message thread only. */
class WindowOnScreen
{
public:
    explicit WindowOnScreen (juce::Component& window);
    ~WindowOnScreen();

    /** Whether any of the window can be seen. One round trip, about the window's own X window. */
    bool isOnScreen();

    /** Asks where the display's pointer is for the window, unless a question is still waiting for
        its answer (that answer is then read, if it has come). onPointer gets the answer on the
        message thread; away from X11 or without a display, at once. onPointer may close the
        window: nothing of this object is touched after it returns. */
    void askPointer();

    /** Whether a question about the pointer waits for its answer. */
    bool isAskingPointer() const;

    std::function<void (PointerOnDisplay)> onPointer;

    /** The component and all its parents are visible. Unlike the framework's isShowing, which
        asks the display whether the window is minimised (a round trip on its connection), this
        asks nothing. */
    static bool isVisibleInWindow (const juce::Component&);

private:
    struct Line;

    /** The line, opened at the first call while the window has a peer; null without a display. */
    Line* getLine();

    juce::Component& window;
    std::shared_ptr<Line> line;   // the event loop's callback holds it weakly
    bool triedToOpen = false;

    JUCE_DECLARE_NON_COPYABLE (WindowOnScreen)
};

} // namespace tn
