#pragma once

// Collects the host test's findings: every failed expectation is printed at once, and the
// program's exit code says whether any failed.

#include "StallWatch.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace tn::vst3host
{

class Checker
{
public:
    /** Records one expectation; prints it when it fails. Returns the condition. */
    bool expect (bool condition, const juce::String& what)
    {
        ++checks;

        if (! condition)
        {
            ++failures;
            std::cout << "FAILED: " << what << std::endl;
        }

        return condition;
    }

    /** Expects two texts to be equal, printing both when they differ. */
    bool expectEqual (const juce::String& actual, const juce::String& expected, const juce::String& what)
    {
        return expect (actual == expected, what + ": got \"" + actual + "\", expected \"" + expected + "\"");
    }

    /** Prints a finding that is neither a pass nor a failure. */
    static void note (const juce::String& text) { std::cout << "  " << text << std::endl; }

    static void section (const juce::String& title)
    {
        StallWatch::progress (title);
        std::cout << "-- " << title << std::endl;
    }

    int getNumChecks() const { return checks; }
    int getNumFailures() const { return failures; }

private:
    int checks = 0;
    int failures = 0;
};

} // namespace tn::vst3host
