#pragma once

namespace tn
{

/** Keeps errors about windows that have gone, on the framework's own connection to the X server,
    from the process's X error handler. Xlib hands every error of every connection to that one
    handler, which belongs to the host, and which in many hosts ends the process on any error. The
    framework asks the server about windows of other programs (the window that has the keyboard
    focus and each window around it, as focus moves in and out of the plug-in's windows; a window
    under a drag), and about its own windows after a host has destroyed the window they were in; a
    window that goes between two of those questions gives BadWindow or BadDrawable, which the
    framework meets as a failed request. On its connection alone, those two errors are dropped
    before they reach the handler; other errors, and every other connection of the process (the
    host's), are left as they are.

    Called on the message thread once the framework has a display; does nothing until it has one,
    and nothing the second time. */
void keepVanishedWindowErrorsFromTheHost();

} // namespace tn
