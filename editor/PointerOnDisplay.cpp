// Built on its own (never in a unity batch): it includes the X11 headers through the framework,
// which define plain names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "PointerOnDisplay.h"

namespace tn
{

PointerOnDisplay queryPointerOnDisplay (const juce::Component& component)
{
    PointerOnDisplay result;

   #if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return result;

    auto* display = windowSystem->getDisplay();
    auto& x = *juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;

    // The pointer relative to the window, and its buttons.
    if (x.xQueryPointer (display, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask) == False)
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

        if (x.xQueryPointer (display, holder, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask) == False)
            break;

        holder = child;
    }
   #else
    juce::ignoreUnused (component);
   #endif

    return result;
}

} // namespace tn
