/*
 * Makes the chooser's X window transient for the host's window around the plug-in's window. The
 * host's window is found by walking the window tree upward from the plug-in's window on a separate
 * xcb connection. Other platforms get an empty function.
 */
#include "DialogAbove.h"

#if JUCE_LINUX || JUCE_BSD
 #include <xcb/xcb.h>

 #include <cstdlib>
 #include <cstring>
 #include <memory>
#endif

namespace tn
{

#if JUCE_LINUX || JUCE_BSD

namespace
{
    struct Free
    {
        // xcb replies are malloc'ed, so Owned frees them with std::free.
        void operator() (void* p) const { std::free (p); }
    };

    template <typename Reply>
    using Owned = std::unique_ptr<Reply, Free>;

    xcb_window_t nativeWindow (juce::Component& c)
    {
        auto* peer = c.getPeer();
        // The peer's native handle is the X window id; a component without a peer gives 0, which
        // the caller treats as nothing to do.
        return peer != nullptr ? (xcb_window_t) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    /** The host's window around the window: the highest managed one up to the root, else the
        highest below the root; 0 where the display does not answer. */
    xcb_window_t findHostWindow (xcb_connection_t* c, xcb_window_t window)
    {
        const auto* name = "WM_STATE";
        // only_if_exists is 1: a display that has no WM_STATE atom gives XCB_ATOM_NONE, and the
        // walk then falls back to the highest window.
        const Owned<xcb_intern_atom_reply_t> atom (xcb_intern_atom_reply (c, xcb_intern_atom (c, 1, (uint16_t) std::strlen (name), name), nullptr));
        const auto wmState = atom != nullptr ? atom->atom : (xcb_atom_t) XCB_ATOM_NONE;
        xcb_window_t managed = 0, highest = 0;

        for (auto w = window; w != 0;)
        {
            const Owned<xcb_query_tree_reply_t> tree (xcb_query_tree_reply (c, xcb_query_tree (c, w), nullptr));

            // A failed query, such as for a window that went, ends the search with 0.
            if (tree == nullptr)
                return 0;

            if (wmState != XCB_ATOM_NONE)
            {
                // A zero-length read fetches only the property's type; any type other than none
                // means the window carries WM_STATE.
                const Owned<xcb_get_property_reply_t> state (
                    xcb_get_property_reply (c, xcb_get_property (c, 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));

                if (state != nullptr && state->type != XCB_ATOM_NONE)
                    managed = w;
            }

            highest = w;
            // The walk stops below the root: for plug-in window, then host frame, then root,
            // highest ends as the frame.
            w = tree->parent == tree->root ? 0 : tree->parent;
        }

        return managed != 0 ? managed : highest;
    }
}

void keepAboveHostWindow (juce::Component& dialogWindow, juce::Component& pluginWindow)
{
    const auto dialog = nativeWindow (dialogWindow);
    const auto plugin = nativeWindow (pluginWindow);

    if (dialog == 0 || plugin == 0)
        return;

    // A null display name connects to the display named by DISPLAY.
    auto* c = xcb_connect (nullptr, nullptr);

    if (xcb_connection_has_error (c) == 0)
    {
        // A window is never made transient for itself.
        if (const auto host = findHostWindow (c, plugin); host != 0 && host != dialog)
        {
            xcb_change_property (c, XCB_PROP_MODE_REPLACE, dialog, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &host);

            // A round trip: the property is set before the framework shows the window on its own
            // connection.
            std::free (xcb_get_input_focus_reply (c, xcb_get_input_focus (c), nullptr));
        }
    }

    // A connection is disconnected even when it failed.
    xcb_disconnect (c);
}

#else

void keepAboveHostWindow (juce::Component&, juce::Component&) {}

#endif

} // namespace tn
