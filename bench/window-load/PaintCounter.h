#pragma once

// Counts the paints that reach the X server in a window and the windows inside it, through the
// DAMAGE extension on a connection and a thread of its own: each time the window's contents
// change after the last count was taken, one paint. Include it last: the system's headers define
// plain names.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <atomic>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <vector>

namespace tn::windowload
{

class PaintCounter
{
public:
    explicit PaintCounter (::Window top) : display (XOpenDisplay (nullptr))
    {
        int errorBase = 0;

        if (display == nullptr || ! XDamageQueryExtension (display, &eventBase, &errorBase))
            return;

        watch (top);
        XFlush (display);
        thread = std::thread ([this] { run(); });
    }

    ~PaintCounter()
    {
        running = false;

        if (thread.joinable())
            thread.join();

        if (display != nullptr)
            XCloseDisplay (display);   // frees the damage objects
    }

    /** Paints since the last call. */
    int take() { return count.exchange (0); }

private:
    void watch (::Window window)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.c_class == InputOutput)
            damages.push_back (XDamageCreate (display, window, XDamageReportNonEmpty));

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &n) != 0)
        {
            for (unsigned int i = 0; i < n; ++i)
                watch (children[i]);

            if (children != nullptr)
                XFree (children);
        }
    }

    void run()
    {
        pthread_setname_np (pthread_self(), "paint-counter");
        pollfd fd { ConnectionNumber (display), POLLIN, 0 };

        while (running)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type == eventBase + XDamageNotify)
                {
                    const auto* damage = reinterpret_cast<XDamageNotifyEvent*> (&event);
                    XDamageSubtract (display, damage->damage, 0, 0);

                    // One paint blits each repainted area: areas reported within a millisecond
                    // of the last count belong to the same paint.
                    if (damage->timestamp != lastTimestamp && damage->timestamp != lastTimestamp + 1)
                        ++count;

                    lastTimestamp = damage->timestamp;
                }
            }

            XFlush (display);
            poll (&fd, 1, 50);
        }
    }

    Display* display;
    int eventBase = 0;
    std::vector<Damage> damages;
    ::Time lastTimestamp = 0;
    std::atomic<int> count { 0 };
    std::atomic<bool> running { true };
    std::thread thread;
};

} // namespace tn::windowload
