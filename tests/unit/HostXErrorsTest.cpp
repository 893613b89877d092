// The test runner's X error handler: a window that vanishes between a query and its answer (as
// another program's focused window can while the framework asks whether its own is focused) must
// not end the run; any other X error still does.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "support/BareXServer.h"   // last: the system's headers define plain names

namespace
{
    struct Connection
    {
        Display* display = XOpenDisplay (nullptr);
        ~Connection() { if (display != nullptr) XCloseDisplay (display); }
    };

    ::Window vanishedWindow (Display* display)
    {
        const auto root = DefaultRootWindow (display);
        const auto window = XCreateSimpleWindow (display, root, 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (display, window);
        XSync (display, False);
        return window;
    }
}

TEST (HostXErrors, QueriesOfAVanishedWindowAreIgnored)
{
    Connection connection;
    ASSERT_NE (connection.display, nullptr);
    const auto window = vanishedWindow (connection.display);

    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (XQueryTree (connection.display, window, &root, &parent, &children, &count), 0);

    XWindowAttributes attributes {};
    EXPECT_EQ (XGetWindowAttributes (connection.display, window, &attributes), 0);

    XClearWindow (connection.display, window);   // BadWindow arriving later, on the sync
    XSync (connection.display, False);
}

TEST (HostXErrorsDeathTest, OtherErrorsStillEndTheProcessWithXlibsMessage)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT ({
        Connection connection;
        XGetAtomName (connection.display, (Atom) 0x7fffffff);   // BadAtom
        XSync (connection.display, False);
    }, ::testing::ExitedWithCode (1), "BadAtom");
}
