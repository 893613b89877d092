#pragma once

// Hiding and showing a host's window the way a host does when the user closes and reopens a
// plug-in's window it keeps: the host's X window is unmapped and mapped again, and the plug-in's
// components inside it are left as they are; and whether the server shows a window. Include it
// last: the system's headers define plain names.

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace tn::test
{

/** Maps or unmaps the X window of the component's peer, through a connection of its own, and
    waits until the server has done it. */
inline void setHostWindowMapped (juce::Component& hostWindow, bool mapped)
{
    auto* peer = hostWindow.getPeer();
    auto* display = XOpenDisplay (nullptr);

    if (peer == nullptr || display == nullptr)
        return;

    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    if (mapped)
        XMapWindow (display, window);
    else
        XUnmapWindow (display, window);

    XSync (display, False);
    XCloseDisplay (display);
}

/** Whether the server shows the X window of the component's peer (it and every window around it
    are mapped), asked through a connection of its own. */
inline bool isWindowViewable (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = XOpenDisplay (nullptr);

    if (peer == nullptr || display == nullptr)
        return false;

    XWindowAttributes attributes {};
    const auto ok = XGetWindowAttributes (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &attributes);
    XCloseDisplay (display);
    return ok != 0 && attributes.map_state == IsViewable;
}

/** The rectangle of the X window of the component's peer on the screen (empty without one). */
inline juce::Rectangle<int> getWindowOnScreen (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = XOpenDisplay (nullptr);
    juce::Rectangle<int> r;

    if (peer != nullptr && display != nullptr)
    {
        const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        ::Window child {};

        if (XGetWindowAttributes (display, window, &attributes) != 0
            && XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) != 0)
            r = { x, y, attributes.width, attributes.height };
    }

    if (display != nullptr)
        XCloseDisplay (display);

    return r;
}

/** The size of the screen's root window. */
inline juce::Rectangle<int> getScreenOfDisplay()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    const juce::Rectangle<int> r (0, 0, DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)));
    XCloseDisplay (display);
    return r;
}

} // namespace tn::test
