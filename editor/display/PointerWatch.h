#pragma once

#include "WindowOnScreen.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** Keeps the framework's idea of the pointer over a window in step with the display's. The
    framework learns where the pointer is only from the events the display sends the window: it
    takes a leave for a move to the place the event names, so a leave whose place lies inside the
    window (the host unmapped it, or a window came over it under the pointer), one it drops (another
    program held the pointer, as a window manager or a host's menu does, while the pointer moved
    away) or a release it never gets leaves a component of the window under the pointer for good:
    its hover stays drawn, and the tooltip window, which asks the same mouse, keeps its tip.

    While the framework has a component of the window under the pointer, the watch asks the display
    a few times a second (through the window's own line to it, without waiting for the answer);
    when twice in a row it says otherwise, the watch hands the window's peer
    the event the display did not send: a release where the pointer is (the drag ends as a release
    there ends it) and a move off the window, so the component gets its mouseUp and its mouseExit
    and the tooltip window hides its tip. Message thread only. */
class PointerWatch : private juce::MouseListener,
                     private juce::Timer
{
public:
    /** screen: the window's line to the display; the watch takes its answers about the pointer. */
    PointerWatch (juce::Component& window, WindowOnScreen& screen);
    ~PointerWatch() override;

    /** How often the display is asked while a component of the window is under the pointer. */
    static constexpr int intervalMs = 150;

    /** Asks the display now, unless the last question waits for its answer; on the answer, acts
        on a disagreement that was there at the last answer too. */
    void check();

private:
    void mouseEnter (const juce::MouseEvent&) override    { watch(); }
    void mouseMove (const juce::MouseEvent&) override     { watch(); }
    void mouseDown (const juce::MouseEvent&) override     { watch(); }
    void mouseDrag (const juce::MouseEvent&) override     { watch(); }
    void timerCallback() override                         { check(); }

    void watch();
    void answered (PointerOnDisplay);
    bool isWatched() const;
    bool isInWindow (const juce::Component* c) const;

    juce::Component& window;
    WindowOnScreen& screen;
    bool disagreed = false;

    JUCE_DECLARE_NON_COPYABLE (PointerWatch)
};

} // namespace tn
