#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** Whether any of the component can be seen: it is showing, and its window and every window
    around it are mapped on the display. A host that closes a plug-in's window by hiding its own
    window leaves the plug-in's components visible: only the display knows they cannot be seen. */
bool isOnScreen (const juce::Component&);

} // namespace tn
