#pragma once

// Under a bare X server (xvfb-run has no window manager) the window-manager atoms that a desktop
// session always has do not exist, and the framework assumes them when it opens a window: the
// test runner and the picture tool create them first.

#include <X11/Xlib.h>

namespace tn::test
{

inline void createWindowManagerAtoms()
{
    // The connection stays open for the run: a bare server forgets its atoms when its last client
    // leaves.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_PING", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                        "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO" })
        XInternAtom (display, name, False);

    XFlush (display);
}

} // namespace tn::test
