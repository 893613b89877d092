#pragma once

// What a bare X server (xvfb-run, no window manager, no host application) lacks and the framework
// assumes: the window-manager atoms a desktop session always has. The test runner, the VST3 host
// test and the tools give them before they open windows. They keep Xlib's own error handler, which
// ends the process on any X error, as a host's does.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace tn::test
{

/** Creates the atoms on a connection that stays open for the run: a server that starts over when
    its last client leaves (an xvfb-run without -noreset) forgets its atoms then. Without a display
    named it does nothing; a display named that does not answer ends the process with a message, as
    the framework would end it on the first window it opened. */
inline void prepareBareXServer()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "Couldn't connect to the X server at DISPLAY=%s\n", std::getenv ("DISPLAY"));
        std::exit (2);
    }

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_PING", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                        "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO" })
        XInternAtom (display, name, False);

    XFlush (display);
}

} // namespace tn::test
