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

void* WindowOnScreen::connection()
{
   #if JUCE_LINUX || JUCE_BSD
    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return nullptr;

    if (! std::exchange (triedToOpen, true))
    {
        // The display the framework opened.
        juce::String name (getenv ("DISPLAY"));
        display = juce::X11Symbols::getInstance()->xOpenDisplay (name.isEmpty() ? ":0.0" : name.toRawUTF8());
    }
   #endif

    return display;
}

bool WindowOnScreen::isOnScreen (const juce::Component& component)
{
    if (! isVisibleInWindow (component))
        return false;

   #if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

    auto* x = static_cast<::Display*> (connection());

    if (x == nullptr)
        return true;

    // A window is viewable when it and all its ancestors are mapped.
    XWindowAttributes attributes {};

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (x, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                               &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
   #else
    return true;
   #endif
}

PointerOnDisplay WindowOnScreen::pointerFor (const juce::Component& component)
{
    PointerOnDisplay result;

   #if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* x = static_cast<::Display*> (peer != nullptr ? connection() : nullptr);

    if (x == nullptr)
        return result;

    auto& symbols = *juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;

    // The pointer relative to the window, and its buttons.
    if (symbols.xQueryPointer (x, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask) == False)
    {
        result.overWindow = false;   // on another screen
        return result;
    }

    result.buttonDown = (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
    result.position = juce::Point<float> ((float) windowX, (float) windowY) / (float) peer->getPlatformScaleFactor();

    // The windows that hold the pointer, from the root down: only viewable windows hold it, and
    // only the topmost at its place.
    result.overWindow = false;

    for (auto holder = root; holder != 0;)
    {
        if (holder == window)
        {
            result.overWindow = true;
            break;
        }

        if (symbols.xQueryPointer (x, holder, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask) == False)
            break;

        holder = child;
    }
   #else
    juce::ignoreUnused (component);
   #endif

    return result;
}

} // namespace tn
