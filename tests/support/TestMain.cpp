// Test entry: points HOME at a fresh temporary folder before anything reads it, so no test
// touches the real user's files, and keeps the framework's message manager alive for the run.
// Each test starts with that folder empty, as a fresh user's; what the product keeps for the whole
// process (the cached per-user settings, the product record) stays, as it does between two
// instances in one host.
// Under a bare X server it first creates the window-manager atoms the framework assumes. It keeps
// Xlib's own X error handler, which ends the process on any X error, as a host's handler does.
// As host applications do, it ignores SIGPIPE: a write to a pipe or socket whose reader has gone
// fails with an error the writer reports (the X library, the sanitizers' symbolizer, the test's
// own output) instead of ending the process without a word. The test of the phone's writes puts
// the default action back while it runs, so a write of ours that would raise it still fails it.
// Given --own-display, it runs the tests on an X server of their own (see OwnDisplay).

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "BareXServer.h"   // after the framework: the system's headers define plain names
#include "OwnDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace
{
    class FreshHome : public ::testing::EmptyTestEventListener
    {
    public:
        explicit FreshHome (juce::File folder) : home (std::move (folder)) {}

        void OnTestStart (const ::testing::TestInfo&) override
        {
            home.deleteRecursively();
            home.createDirectory();
        }

    private:
        const juce::File home;
    };
}

int main (int argc, char** argv)
{
    std::string home = "/tmp/tonmirra-test-home-XXXXXX";

    if (mkdtemp (home.data()) == nullptr || setenv ("HOME", home.c_str(), 1) != 0)
        return 2;

    std::signal (SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHome (juce::File (home)));

    std::unique_ptr<tn::test::OwnDisplay> ownDisplay;

    for (int i = 1; i < argc; ++i)
        if (std::string_view (argv[i]) == "--own-display")
            ownDisplay = std::make_unique<tn::test::OwnDisplay>();

    if (ownDisplay != nullptr && ! ownDisplay->isRunning())
    {
        std::fprintf (stderr, "Couldn't start an X server for the tests (Xvfb)\n");
        return 2;
    }

    tn::test::prepareBareXServer();

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
