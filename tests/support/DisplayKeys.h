#pragma once

// Keys pressed on the display's own keyboard, through the X server's test extension, as a hand
// presses them: the window with the display's focus gets the display's key events, and the
// framework sees the key down while it is (which a button's shortcut needs). Include it last: the
// system's headers define plain names. Hold a FocusTurn while using it.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tn::test
{

/** Presses and releases the key of that X key symbol (XK_Escape, XK_Return ...). */
inline void pressDisplayKey (unsigned long keySymbol)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    if (const auto code = XKeysymToKeycode (display, (KeySym) keySymbol); code != 0)
    {
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
    }

    XSync (display, False);
    XCloseDisplay (display);
}

} // namespace tn::test
