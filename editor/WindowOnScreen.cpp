// Built on its own (never in a unity batch): it includes the X11 headers through the framework,
// which define plain names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WindowOnScreen.h"

#include <utility>

namespace tn
{

WindowOnScreen::~WindowOnScreen()
{
   #if JUCE_LINUX || JUCE_BSD
    if (display != nullptr)
        juce::X11Symbols::getInstance()->xCloseDisplay (static_cast<::Display*> (display));
   #endif
}

bool WindowOnScreen::isVisibleInWindow (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}

bool WindowOnScreen::isOnScreen (const juce::Component& component)
{
    if (! isVisibleInWindow (component))
        return false;

   #if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return true;

    if (! std::exchange (triedToOpen, true))
    {
        // The display the framework opened.
        juce::String name (getenv ("DISPLAY"));
        display = juce::X11Symbols::getInstance()->xOpenDisplay (name.isEmpty() ? ":0.0" : name.toRawUTF8());
    }

    if (display == nullptr)
        return true;

    // A window is viewable when it and all its ancestors are mapped.
    XWindowAttributes attributes {};

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (static_cast<::Display*> (display),
                                                               (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                               &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
   #else
    return true;
   #endif
}

} // namespace tn
