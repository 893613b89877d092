#pragma once

// The display's own pointer, moved and pressed through the X server's test extension as a hand
// moves and presses it: the windows under it get the display's real crossing, motion and button
// events, in the display's order. Include it last: the system's headers define plain names. Hold a
// PointerTurn while using it (the pointer is one for the whole display).

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tn::test
{

class DisplayPointer
{
public:
    DisplayPointer() : display (XOpenDisplay (nullptr)) {}

    ~DisplayPointer()
    {
        if (display == nullptr)
            return;

        if (pressed)
            release();

        XCloseDisplay (display);
    }

    /** Moves the pointer to a point of the screen, in the display's pixels. */
    void moveTo (juce::Point<int> screen)
    {
        if (display == nullptr)
            return;

        XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
        XSync (display, False);
    }

    /** Moves the pointer in steps of about 10 pixels, as a hand drags it. */
    void glideTo (juce::Point<int> screen)
    {
        Window root, child;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int mask = 0;

        if (display == nullptr || ! XQueryPointer (display, DefaultRootWindow (display), &root, &child, &x, &y, &wx, &wy, &mask))
            return moveTo (screen);

        const juce::Point<int> from (x, y);
        const auto steps = juce::jmax (1, juce::roundToInt (from.getDistanceFrom (screen) / 10.0f));

        for (int i = 1; i <= steps; ++i)
            moveTo (from + (screen - from) * i / steps);
    }

    void press()     { button (true); }
    void release()   { button (false); }

    /** Another program holds the pointer while it exists, as a window manager moving a window or a
        host's menu does: no other window gets pointer events meanwhile, and a window the pointer
        leaves in the meantime is not told. */
    class HeldByAnother
    {
    public:
        HeldByAnother() : display (XOpenDisplay (nullptr))
        {
            if (display != nullptr)
            {
                held = XGrabPointer (display, DefaultRootWindow (display), False, ButtonPressMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
                XSync (display, False);
            }
        }

        ~HeldByAnother()
        {
            if (display == nullptr)
                return;

            XUngrabPointer (display, CurrentTime);
            XSync (display, False);
            XCloseDisplay (display);
        }

        bool isHeld() const   { return held; }

    private:
        Display* display;
        bool held = false;

        JUCE_DECLARE_NON_COPYABLE (HeldByAnother)
    };

private:
    void button (bool down)
    {
        if (display == nullptr)
            return;

        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XSync (display, False);
        pressed = down;
    }

    Display* display;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE (DisplayPointer)
};

} // namespace tn::test
