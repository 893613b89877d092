#pragma once

// Keys typed into a window on the desktop: its peer hands each key to the component that has the
// keyboard focus (or on up its parents), and Tab moves the focus, as with the system's key events.
// Some reactions the framework posts (a text editor's Return and Escape): pump messages after them.

#include "MessagePump.h"
#include "SyntheticMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn::test
{

/** Holds the display's keyboard focus turn (FocusTurn) for its lifetime, so that no other test
    process takes the focus from its window meanwhile. */
class DesktopKeyboard
{
public:
    explicit DesktopKeyboard (juce::Component& windowOnDesktop)
        : window (windowOnDesktop)
    {
        jassert (window.getPeer() != nullptr);
    }

    /** Each character as one key press carrying it as its text. */
    void type (const juce::String& text)
    {
        for (auto c : text)
            press (juce::KeyPress ((int) c, {}, c));
    }

    /** A key without text: KeyPress::returnKey, escapeKey, tabKey and the like. */
    void press (const juce::KeyPress& key)
    {
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        window.getPeer()->handleKeyPress (key);
        juce::ModifierKeys::currentModifiers = {};
    }

    void press (int keyCode, juce::ModifierKeys mods = {})   { press (juce::KeyPress (keyCode, mods, 0)); }

    /** Waits until the window's system window holds the keyboard focus, as it does once the
        system has shown it; a click or grabKeyboardFocus then gives a component the focus. */
    bool waitForWindowFocus (int timeoutMs = 2000)
    {
        return pumpUntil ([this]
        {
            if (auto* peer = window.getPeer())
            {
                if (! peer->isFocused())
                    peer->grabFocus();

                return peer->isFocused();
            }

            return false;
        }, timeoutMs);
    }

private:
    const FocusTurn turn { true };
    juce::Component& window;
};

} // namespace tn::test
