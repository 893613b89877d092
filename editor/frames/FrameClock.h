#pragma once

#include "FramePacer.h"
#include "../display/WindowOnScreen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tn
{

/** The window's frame clock. It runs the window's frame on the display's vertical blanks (the
    blanks of the window's peer), on those that FramePacer picks by what the frames and the paints
    after them cost, and only while the window can be seen.

    A window that cannot be seen (a host hides a closed plug-in window instead of deleting it:
    the components stay visible, only the display knows that no window around them is mapped)
    stops listening to the blanks, so that nothing runs for it; whether the display shows it is
    asked on a blank at most four times a second, not on every blank. The window shows again by
    being painted (the display exposes a window that is mapped again, and a component that is
    shown repaints): its next paint asks the display once and the clock listens to the blanks
    again. Message thread only. */
class FrameClock : private juce::ComponentPeer::VBlankListener,
                   private juce::ComponentListener
{
public:
    /** screen: the window's line to the display. frame: one frame of the window, given the blank's
        time in seconds. */
    FrameClock (juce::Component& window, WindowOnScreen& screen, std::function<void (double)> frame);
    ~FrameClock() override;

    /** The window calls it at the end of each of its paints (after its children): the end of a
        frame's work, and, while the clock does not listen, a sign that the window shows. */
    void windowPainted();

    /** Whether the clock listens to the blanks. */
    bool isListening() const noexcept { return peer != nullptr; }

    /** How often the display is asked whether the window is mapped, at most. */
    static constexpr double screenCheckInterval = 0.25;

private:
    void onVBlank() override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;

    /** Listens to the blanks of the window's peer, if it has one; or, with false, to none. */
    void listen (bool on);

    juce::Component& window;
    std::function<void (double)> frame;
    juce::ComponentPeer* peer = nullptr;
    WindowOnScreen& screen;
    FramePacer pacer;
    double callbackEnd = 0.0;    // when the last blank's callback ended (0: no blank yet)
    double callbackWork = 0.0;   // what it took
    double paintEnd = 0.0;       // when the window's last paint ended
    double nextScreenCheck = 0.0;

    JUCE_DECLARE_NON_COPYABLE (FrameClock)
};

} // namespace tn
