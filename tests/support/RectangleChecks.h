#pragma once

// Checks of rectangles worked out by hand, for the layout tests.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <string>

namespace tn::test
{

/** Expects each edge of the rectangle within the tolerance of the expected one, naming the case. */
inline void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const std::string& what,
                        float tolerance = 1.0e-3f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

} // namespace tn::test
