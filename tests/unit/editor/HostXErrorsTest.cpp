// The window under a host's X error rules. Xlib hands every X error, from any connection of the
// process, to the process's one handler, which belongs to the host; Xlib's own, and a GTK2 host's,
// print the error and end the process. Test processes keep Xlib's own handler: nothing the window
// asks of the display may cause an error that reaches it, also while windows of other programs come
// and go between two of its questions: under the pointer (tooltips, menus, notifications), or with
// the keyboard focus (a dialog of another program that closes as soon as it opens).

#include "support/EditorHarness.h"
#include "support/FocusTurn.h"
#include "support/GraphTestAccess.h"
#include "support/MessagePump.h"
#include "support/PointerTurn.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/DisplayPointer.h"   // last: the system's headers define plain names
#include "support/XRequestCounter.h"

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

/** Another program: a small window put up under a point of the screen and taken down again, over
    and over, on a connection of its own, until it ends. */
class WindowsComingAndGoing
{
public:
    explicit WindowsComingAndGoing (juce::Point<int> at)
        : thread ([this, at] { run (at); })
    {
    }

    ~WindowsComingAndGoing()
    {
        stop = true;
        thread.join();
    }

    int windowsShown() const   { return shown.load(); }

private:
    void run (juce::Point<int> at)
    {
        auto* connection = xcb_connect (nullptr, nullptr);

        if (xcb_connection_has_error (connection) == 0)
        {
            const auto root = xcb_setup_roots_iterator (xcb_get_setup (connection)).data->root;
            const uint32_t overrideRedirect = 1;   // as tooltips and menus are: no window manager in between

            for (int i = 0; ! stop; ++i)
            {
                // A window with windows inside it, as menus and notifications have: a question
                // about each of them is one more moment at which it can go.
                const auto window = xcb_generate_id (connection);
                xcb_create_window (connection, XCB_COPY_FROM_PARENT, window, root, (int16_t) (at.x - 8 + i % 5), (int16_t) (at.y - 8),
                                   16, 16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                                   &overrideRedirect);

                for (auto parent = window, n = 0u; n < 8; ++n)
                {
                    const auto inner = xcb_generate_id (connection);
                    xcb_create_window (connection, XCB_COPY_FROM_PARENT, inner, parent, 0, 0, 16, 16, 0,
                                       XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
                    xcb_map_window (connection, inner);
                    parent = inner;
                }

                xcb_map_window (connection, window);
                xcb_flush (connection);
                std::this_thread::sleep_for (std::chrono::microseconds (100 + 100 * (i % 5)));
                xcb_destroy_window (connection, window);
                std::free (xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr));   // gone, for sure
                ++shown;
                std::this_thread::sleep_for (std::chrono::microseconds (300 + 200 * (i % 4)));
            }
        }

        xcb_disconnect (connection);
    }

    std::atomic<bool> stop { false };
    std::atomic<int> shown { 0 };
    std::thread thread;
};

TEST (HostXErrors, WindowsComingAndGoingUnderTheRestingPointerEndNothing)
{
    const FocusTurn focus { true };
    const PointerTurn turn;
    EditorHarness h;

    for (int i = 0; i < 10; ++i)   // curves to hover over
    {
        h.play (1.0 / 60.0, 0.25f, 0.2f);
        h.frame();
    }

    h.editor->setTopLeftPosition (20, 20);
    h.editor->toFront (true);

    auto& graph = Access::graph (*h.editor);
    const auto spot = graph.localPointToGlobal (graph.getLocalBounds().getCentre());
    DisplayPointer pointer;
    pointer.moveTo (spot + juce::Point<int> (0, h.editor->getHeight()));   // off the window first
    pumpMessages (50);
    pointer.glideTo (spot);
    ASSERT_TRUE (pumpUntil ([&graph] { return GraphTestAccess::mouseInside (graph); }, 5000)) << "the graph never heard the pointer come in";

    {
        XRequestCounter everyone (XRecordAllClients);
        ASSERT_TRUE (everyone.isRecording());
        const WindowsComingAndGoing others (spot);
        const auto end = juce::Time::getMillisecondCounter() + 4000;

        while (juce::Time::getMillisecondCounter() < end)
            pumpMessages (10);

        EXPECT_GT (others.windowsShown(), 200);
        EXPECT_GT (everyone.count (X_QueryPointer), 10) << "the window never asked where the pointer was";
    }

    // Alive, and the pointer, resting where it was, is over the graph again.
    EXPECT_TRUE (pumpUntil ([&graph] { return GraphTestAccess::mouseInside (graph); }, 5000));
}

/** Another program: moves the keyboard focus into the window given, then to a window of its own
    with windows around it, which it takes down at once, over and over, until it ends. */
class FocusComingAndGoing
{
public:
    explicit FocusComingAndGoing (uint32_t windowToFocus)
        : thread ([this, windowToFocus] { run (windowToFocus); })
    {
    }

    ~FocusComingAndGoing()
    {
        stop = true;
        thread.join();
    }

    int focusesTaken() const   { return taken.load(); }

private:
    void run (uint32_t windowToFocus)
    {
        auto* connection = xcb_connect (nullptr, nullptr);

        if (xcb_connection_has_error (connection) == 0)
        {
            const auto root = xcb_setup_roots_iterator (xcb_get_setup (connection)).data->root;

            for (int i = 0; ! stop; ++i)
            {
                xcb_set_input_focus (connection, XCB_INPUT_FOCUS_PARENT, windowToFocus, XCB_CURRENT_TIME);
                std::free (xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr));
                std::this_thread::sleep_for (std::chrono::microseconds (500));

                const auto outer = xcb_generate_id (connection);
                auto inner = outer;
                xcb_create_window (connection, XCB_COPY_FROM_PARENT, outer, root, 0, 0, 16, 16, 0,
                                   XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);

                for (int n = 0; n < 8; ++n)
                {
                    const auto next = xcb_generate_id (connection);
                    xcb_create_window (connection, XCB_COPY_FROM_PARENT, next, inner, 0, 0, 16, 16, 0,
                                       XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
                    xcb_map_window (connection, next);
                    inner = next;
                }

                xcb_map_window (connection, outer);
                xcb_set_input_focus (connection, XCB_INPUT_FOCUS_PARENT, inner, XCB_CURRENT_TIME);
                xcb_flush (connection);
                std::this_thread::sleep_for (std::chrono::microseconds (50 + 50 * (i % 5)));
                xcb_destroy_window (connection, outer);
                std::free (xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr));
                ++taken;
            }
        }

        xcb_disconnect (connection);
    }

    std::atomic<bool> stop { false };
    std::atomic<int> taken { 0 };
    std::thread thread;
};

TEST (HostXErrors, FocusTakenByWindowsThatGoAtOnceEndsNothing)
{
    // The framework asks which window has the focus as it moves in and out of the window, and
    // then about each window around that one: another program's windows, gone between two
    // questions.
    const FocusTurn focus { true };
    EditorHarness h;
    h.editor->setTopLeftPosition (20, 20);
    h.editor->toFront (true);
    pumpMessages (50);

    {
        const FocusComingAndGoing others ((uint32_t) (juce::pointer_sized_uint) h.editor->getPeer()->getNativeHandle());
        const auto end = juce::Time::getMillisecondCounter() + 4000;

        while (juce::Time::getMillisecondCounter() < end)
            pumpMessages (5);

        EXPECT_GT (others.focusesTaken(), 200);
    }

    pumpMessages (50);   // alive
}

TEST (HostXErrorsDeathTest, AnyXErrorOfTheHostsConnectionsStillEndsTheProcess)
{
    // Test processes keep Xlib's own handler; and what the window does on its own connection to
    // the display leaves every other connection of the process (the host's) as it was.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT ({
        EditorHarness h;
        pumpMessages (20);
        auto* display = XOpenDisplay (nullptr);
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (display, window);
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);   // BadWindow: a window gone under a question
    }, ::testing::ExitedWithCode (1), "BadWindow");
}

} // namespace
