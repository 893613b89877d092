#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** Has the window manager keep a window of our own (the reference chooser's) above the host's
    window that holds the plug-in's window, as it keeps a dialog above the window it belongs to
    (WM_TRANSIENT_FOR). A host's plug-in window is often one the window manager keeps above the
    host's main window; a window of another program's own would then go behind it as soon as the
    user clicks the plug-in's window, out of reach, while the plug-in waits for it to close.

    The host's window is the highest around the plug-in's that the window manager manages (it has
    the WM_STATE a window manager gives the windows it manages); without a window manager, the
    highest below the screen's root. Asked and set on a connection of its own, so that an error (a
    window that went in the meantime) never reaches the host's X error handler, and done before the
    dialog's window is shown, which the window manager reads the property at. Both must be on the
    desktop. Away from X11, nothing. */
void keepAboveHostWindow (juce::Component& dialogWindow, juce::Component& pluginWindow);

} // namespace tn
