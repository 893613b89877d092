// Test entry: points HOME at a fresh temporary folder before anything reads it, so no test
// touches the real user's files, and keeps the framework's message manager alive for the run.
// Under a bare X server it first creates the window-manager atoms the framework assumes, and
// keeps X errors about vanished windows from ending the process, as a host application does.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "BareXServer.h"   // after the framework: the system's headers define plain names

#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    std::string home = "/tmp/tonmirra-test-home-XXXXXX";

    if (mkdtemp (home.data()) == nullptr || setenv ("HOME", home.c_str(), 1) != 0)
        return 2;

    ::testing::InitGoogleTest (&argc, argv);
    tn::test::prepareBareXServer();

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
