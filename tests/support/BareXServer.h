#pragma once

// What a bare X server (xvfb-run, no window manager, no host application) lacks and the framework
// assumes, given by the test runner, the VST3 host test and the tools before they open windows:
// - the window-manager atoms a desktop session always has;
// - an X error handler that, as a host application's does, keeps errors about windows vanishing
//   under the process (another program's window destroyed between a query and its answer) from
//   ending it, which is what Xlib's own handler does.

#include <X11/Xlib.h>

#include <unistd.h>

#include <initializer_list>

namespace tn::test
{

/** Opens a connection to the display, waiting a moment if the server refuses it: a bare server
    starts over when its last client leaves (a test process ending, with the next one starting),
    and refuses connections until it has. */
inline Display* openDisplayWhenReady()
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        if (auto* display = XOpenDisplay (nullptr))
            return display;

        if (XDisplayName (nullptr)[0] == '\0')
            return nullptr;   // no display named: nothing to wait for

        usleep (20 * 1000);
    }

    return nullptr;
}

inline void createWindowManagerAtoms()
{
    // The connection stays open for the run: a bare server forgets its atoms when its last client
    // leaves. It is open before the framework opens its own, which then finds the atoms; had it
    // given up on a server starting over, the framework would connect a moment later to a server
    // without them and end the process on the first window it opens.
    static Display* const display = openDisplayWhenReady();

    if (display == nullptr)
        return;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_PING", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                        "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO" })
        XInternAtom (display, name, False);

    XFlush (display);
}

namespace detail
{
    inline XErrorHandler xlibErrorHandler = nullptr;

    inline int ignoreVanishedWindows (Display* display, XErrorEvent* event)
    {
        if (event->error_code == BadWindow || event->error_code == BadDrawable)
            return 0;

        return xlibErrorHandler != nullptr ? xlibErrorHandler (display, event) : 0;
    }
}

/** Errors about windows that no longer exist are ignored; any other X error still ends the
    process with Xlib's message. */
inline void installHostXErrorHandler()
{
    if (detail::xlibErrorHandler == nullptr)
        detail::xlibErrorHandler = XSetErrorHandler (detail::ignoreVanishedWindows);
}

/** Both, once the process starts. */
inline void prepareBareXServer()
{
    createWindowManagerAtoms();
    installHostXErrorHandler();
}

} // namespace tn::test
