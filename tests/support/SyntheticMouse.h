#pragma once

// Mouse events made up by a test: handed straight to a component's mouse handlers, or driven
// through a window on the desktop so that the framework dispatches them itself.

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/display/DisplayErrors.h"

#include "FocusTurn.h"
#include "PointerTurn.h"

namespace tn::test
{

/** An event of the main mouse at a position inside the component, with the press at downAt. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt,
                                    juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &c, &c, now, downAt, now, clicks, at != downAt);
}

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    return mouseEvent (c, at, at, mods);
}

/** A wheel movement of the given deltas (one notch is about 1 on a real wheel). */
inline juce::MouseWheelDetails wheel (float deltaX, float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}

/** Input driven through a window on the desktop, as the system drives it: the framework works out
    what lies under the pointer, drags, click counts and double clicks, and delivers the events in
    its own order. Positions are in the window's coordinates.

    Presses, drags and releases come from a pen, whose hits and drags the framework takes from the
    events alone; with the mouse it would ask the system pointer, which every test process on the
    same display moves. Hover needs the mouse: hover() moves both there and measures while it holds
    the display's pointer. Event times come from a clock of its own that moves 10 ms per event,
    so that no click depends on the speed of the test; pause() moves it further. Keyboard modifiers
    are held for the event only. */
class DesktopPointer
{
public:
    explicit DesktopPointer (juce::Component& windowOnDesktop)
        : window (windowOnDesktop)
    {
        jassert (window.getPeer() != nullptr);
        pause (1000);   // no click of an earlier pointer counts towards this one's

        // The framework creates the pen's source on its first event and drops that event.
        pen ({ -100.0f, -100.0f }, {});
    }

    ~DesktopPointer()
    {
        juce::ModifierKeys::currentModifiers = {};
    }

    void press (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        const FocusTurn turn (false);
        pen (at, withButton (mods));
    }

    void dragTo (juce::Point<float> at, juce::ModifierKeys mods = {})    { pen (at, withButton (mods)); }
    void release (juce::Point<float> at, juce::ModifierKeys mods = {})   { pen (at, mods.withoutMouseButtons()); }

    void click (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        press (at, mods);
        release (at, mods);
    }

    void wheel (juce::Point<float> at, const juce::MouseWheelDetails& details, juce::ModifierKeys mods = {})
    {
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
        window.getPeer()->handleMouseWheel (mouseSource, at, tick(), details);
        juce::ModifierKeys::currentModifiers = {};
    }

    /** Rests the mouse at the point and returns what measure() gives there. The system pointer is
        one for the whole display, so every test process on it takes turns through a lock file. */
    template <typename Measure>
    auto hover (juce::Point<float> at, Measure&& measure)
    {
        const PointerTurn turn;
        juce::Desktop::setMousePosition (window.localPointToGlobal (at).roundToInt());
        juce::Desktop::getMousePosition();   // a round trip to the display: the move is done, not queued
        moveMouse (at);
        return measure();
    }

    /** Takes the mouse out of the window. */
    void leave()   { moveMouse ({ -100.0f, -100.0f }); }

    /** Lets time pass between events without waiting. */
    static void pause (int milliseconds)   { clock() += milliseconds; }

    /** A point of a child component in the window's coordinates. */
    juce::Point<float> of (juce::Component& child, juce::Point<float> at) const
    {
        return window.getLocalPoint (&child, at);
    }

private:
    static constexpr auto mouseSource = juce::MouseInputSource::InputSourceType::mouse;
    static constexpr auto penSource = juce::MouseInputSource::InputSourceType::pen;

    static juce::ModifierKeys withButton (juce::ModifierKeys mods)
    {
        return mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    static juce::int64& clock()
    {
        static juce::int64 now = juce::Time::currentTimeMillis();
        return now;
    }

    static juce::int64 tick()   { return clock() += 10; }

    void send (juce::MouseInputSource::InputSourceType source, juce::Point<float> at, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        window.getPeer()->handleMouseEvent (source, at, mods, juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, tick());

        if (! mods.isAnyMouseButtonDown())
            juce::ModifierKeys::currentModifiers = {};
    }

    void pen (juce::Point<float> at, juce::ModifierKeys mods)     { send (penSource, at, mods); }
    void moveMouse (juce::Point<float> at)                         { send (mouseSource, at, {}); }

    juce::Component& window;
};

/** A bare window on the desktop at the screen's top left, holding one component that fills it;
    the component is not owned and must outlive the window. As the plug-in's window does once it
    is on the display, it keeps errors about other programs' windows that went (the framework asks
    about the window with the focus, on the shared display another test's) from the process's X
    error handler, which is Xlib's own and ends the process. */
class TestWindow : public juce::Component
{
public:
    TestWindow (juce::Component& content, int width, int height)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setBounds (0, 0, width, height);
        content.setBounds (getLocalBounds());
        addToDesktop (0);
        keepVanishedWindowErrorsFromTheHost();
        setVisible (true);
    }

    ~TestWindow() override   { removeFromDesktop(); }

    void paint (juce::Graphics& g) override   { g.fillAll (juce::Colours::black); }

private:
    const FocusTurn onDesktop { false };   // what the window shows can take the display's focus
};

} // namespace tn::test
