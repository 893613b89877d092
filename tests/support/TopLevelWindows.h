#pragma once

// The top-level windows as the X server has them, asked through a connection of its own: which
// are mapped and what they are called; and the request a window manager sends a client to close
// one of its windows. Include it last: the system's headers define plain names.

#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace tn::test
{

/** A child of the screen's root window. */
struct TopLevelWindow
{
    unsigned long id = 0;
    juce::String name;   // its WM_NAME
    bool mapped = false;
};

/** Every child of the screen's root window, bottom first. */
inline std::vector<TopLevelWindow> getTopLevelWindows()
{
    std::vector<TopLevelWindow> found;
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return found;

    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            TopLevelWindow w;
            w.id = children[i];
            XWindowAttributes attributes {};
            w.mapped = XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state != IsUnmapped;
            // The framework writes the name as UTF-8 text, which XFetchName does not read.
            Atom type = 0;
            int format = 0;
            unsigned long length = 0, after = 0;
            unsigned char* name = nullptr;

            if (XGetWindowProperty (display, children[i], XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format,
                                    &length, &after, &name) == Success && name != nullptr)
            {
                if (format == 8)
                    w.name = juce::String::fromUTF8 (reinterpret_cast<const char*> (name), (int) length);

                XFree (name);
            }

            found.push_back (w);
        }

        if (children != nullptr)
            XFree (children);
    }

    XCloseDisplay (display);
    return found;
}

/** The mapped top-level windows of that name. */
inline std::vector<unsigned long> getMappedTopLevelWindows (const juce::String& name)
{
    std::vector<unsigned long> ids;

    for (const auto& w : getTopLevelWindows())
        if (w.mapped && w.name == name)
            ids.push_back (w.id);

    return ids;
}

/** Whether the server has that window mapped (false for one that no longer exists). */
inline bool isTopLevelWindowMapped (unsigned long id)
{
    for (const auto& w : getTopLevelWindows())
        if (w.id == id)
            return w.mapped;

    return false;
}

/** Asks the window's client to close it, as a window manager does when the user closes it: a
    WM_DELETE_WINDOW message of the WM_PROTOCOLS kind. */
inline void askToCloseWindow (unsigned long id)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) id;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, (::Window) id, False, NoEventMask, &event);
    XSync (display, False);
    XCloseDisplay (display);
}

} // namespace tn::test
