// Built on its own (never in a unity batch): it includes the X11 headers through the framework,
// which define plain names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WindowOnScreen.h"

namespace tn
{

bool isOnScreen (const juce::Component& component)
{
    if (! component.isShowing())
        return false;

   #if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return true;

    // A window is viewable when it and all its ancestors are mapped.
    XWindowAttributes attributes {};
    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (windowSystem->getDisplay(),
                                                               (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                               &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
   #else
    return true;
   #endif
}

} // namespace tn
