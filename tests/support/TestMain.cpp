// Test entry: points HOME at a fresh temporary folder before anything reads it, so no test
// touches the real user's files, and keeps the framework's message manager alive for the run.
// Under a bare X server (xvfb-run has no window manager) it first creates the window-manager
// atoms a desktop session always has, which the framework assumes when it opens a window.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace
{
// The connection stays open for the run: a bare server forgets its atoms when its last client leaves.
Display* windowManagerStandIn = nullptr;

void createWindowManagerAtoms()
{
    auto* display = windowManagerStandIn = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_PING", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                        "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO" })
        XInternAtom (display, name, False);

    XFlush (display);
}
} // namespace

int main (int argc, char** argv)
{
    std::string home = "/tmp/tonmirra-test-home-XXXXXX";

    if (mkdtemp (home.data()) == nullptr || setenv ("HOME", home.c_str(), 1) != 0)
        return 2;

    ::testing::InitGoogleTest (&argc, argv);
    createWindowManagerAtoms();

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
