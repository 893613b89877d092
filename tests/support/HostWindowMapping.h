#pragma once

// Hiding and showing a host's window the way a host does when the user closes and reopens a
// plug-in's window it keeps: the host's X window is unmapped and mapped again, and the plug-in's
// components inside it are left as they are; a window manager's frame around a host's window; and
// what the server says of a window: whether it shows, where, and which window it belongs to.
// Include it last: the system's headers define plain names.

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

/** A window manager's frame around the X window of the component's peer, while it exists: a
    window of the root's, into which the window is reparented, and the WM_STATE a window manager
    gives the windows it manages. Made on a connection of its own that it keeps open (the server
    destroys a client's windows when its connection closes); the window is in that connection's
    save-set, as a window manager keeps the windows it frames, so that it goes back to the root,
    not with the frame, when the frame goes. */
class WindowManagersFrame
{
public:
    explicit WindowManagersFrame (juce::Component& hostWindow) : display (XOpenDisplay (nullptr))
    {
        auto* peer = hostWindow.getPeer();

        if (peer == nullptr || display == nullptr)
            return;

        const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        const auto frame = XCreateSimpleWindow (display, DefaultRootWindow (display), attributes.x, attributes.y,
                                                (unsigned int) attributes.width + 8, (unsigned int) attributes.height + 28, 0, 0, 0);
        XAddToSaveSet (display, window);
        XReparentWindow (display, window, frame, 4, 24);
        const auto wmState = XInternAtom (display, "WM_STATE", False);
        const long state[] { 1, 0 };   // normal, no icon
        XChangeProperty (display, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (state), 2);
        XMapWindow (display, frame);
        XSync (display, False);
    }

    ~WindowManagersFrame()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    WindowManagersFrame (const WindowManagersFrame&) = delete;
    WindowManagersFrame& operator= (const WindowManagersFrame&) = delete;

private:
    Display* display;
};

/** The window the X window of the component's peer belongs to (WM_TRANSIENT_FOR); 0 for none. */
inline unsigned long getTransientFor (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = XOpenDisplay (nullptr);
    ::Window owner = 0;

    if (peer != nullptr && display != nullptr)
        XGetTransientForHint (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &owner);

    if (display != nullptr)
        XCloseDisplay (display);

    return owner;
}

/** The X window of the component's peer; 0 without one. */
inline unsigned long getXWindow (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

} // namespace tn::test
