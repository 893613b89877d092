// Where the reference strip puts its buttons, its waveform and its hint, worked out by hand.

#include "views/refstrip/RefStripLayout.h"

#include "support/RefStripAccess.h"

#include "shared/Settings.h"

#include <gtest/gtest.h>

namespace tn
{
namespace
{

using R = juce::Rectangle<int>;

TEST (RefStripLayout, ButtonsFromTheRightAndTheWaveBelowTheHeader)
{
    struct Case { int width, height; float scale, textScale; R whole, follow, loop, wave; };

    const Case cases[] {
        // Scale 1: margins 14 and 8, a header of 24, buttons 22 high centred in it.
        { 1000, 124, 1.0f, 1.0f, { 902, 9, 84, 22 }, { 780, 9, 112, 22 }, { 680, 9, 98, 22 }, { 14, 38, 972, 58 } },
        // Scale 1.75, text 1.5: 24.5 rounds to 24 and 220.5 to 220 (to even, as roundToInt does),
        // where roundf would give 25 and 221.
        { 1000, 256, 1.75f, 1.5f, { 756, 16, 220, 58 }, { 444, 16, 294, 58 }, { 183, 16, 257, 58 }, { 24, 87, 952, 103 } },
        // Scale 1.25: the gaps of 12.5 and 2.5 and the 122.5 wide button round down, not up.
        { 1000, 155, 1.25f, 1.0f, { 877, 11, 105, 28 }, { 725, 11, 140, 28 }, { 601, 11, 122, 28 }, { 18, 48, 964, 72 } },
        // Too narrow for the buttons: each keeps its width, centred on what was left of the row.
        { 200, 124, 1.0f, 1.0f, { 102, 9, 84, 22 }, { -3, 9, 112, 22 }, { -35, 9, 98, 22 }, { 14, 38, 172, 58 } },
        // Too low for the wave: nothing goes below zero.
        { 1000, 40, 1.0f, 1.0f, { 902, 9, 84, 22 }, { 780, 9, 112, 22 }, { 680, 9, 98, 22 }, { 14, 32, 972, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto layout = layoutRefStrip (c.width, c.height, c.scale, c.textScale);
        const auto where = juce::String (c.width) + "x" + juce::String (c.height) + " at " + juce::String (c.scale) + ", text "
                           + juce::String (c.textScale);
        EXPECT_EQ (layout.wholeButton, c.whole) << where;
        EXPECT_EQ (layout.followButton, c.follow) << where;
        EXPECT_EQ (layout.loopButton, c.loop) << where;
        EXPECT_EQ (layout.waveArea, c.wave) << where;
        EXPECT_GE (layout.hint.getHeight(), 0);
        EXPECT_EQ (layout.hint.getY(), c.wave.getBottom() + juce::roundToInt (3.0f * c.scale)) << where;
    }
}

TEST (RefStripLayout, PreferredHeightFollowsTheTextSize)
{
    const std::pair<float, int> cases[] { { 1.0f, 124 }, { 1.5f, 146 }, { 0.82f, 116 }, { 0.9f, 120 }, { 1.15f, 131 } };

    for (const auto& [textScale, height] : cases)
        EXPECT_EQ (getRefStripPreferredHeight (textScale), height) << textScale;

    // The component asks the user's text size.
    vl::textSizeSetting().store (6);
    EXPECT_EQ (RefStrip::getPreferredHeight(), 146);
    vl::textSizeSetting().store (1);
    EXPECT_EQ (RefStrip::getPreferredHeight(), 116);
    vl::textSizeSetting().store (3);
    EXPECT_EQ (RefStrip::getPreferredHeight(), 124);
}

TEST (RefStripLayout, TheComponentPlacesItsButtonsAtItsScale)
{
    TonmirraProcessor processor;
    RefStrip strip (processor);
    vl::textSizeSetting().store (6);
    strip.scale = 1.75f;
    strip.setSize (1000, 256);

    EXPECT_EQ (RefStripTestAccess::wholeButton (strip).getBounds(), R (756, 16, 220, 58));
    EXPECT_EQ (RefStripTestAccess::followButton (strip).getBounds(), R (444, 16, 294, 58));
    EXPECT_EQ (RefStripTestAccess::loopButton (strip).getBounds(), R (183, 16, 257, 58));
    EXPECT_EQ (RefStripTestAccess::layout (strip).waveArea, R (24, 87, 952, 103));
    EXPECT_EQ (RefStripTestAccess::loopButton (strip).getButtonText(), "Loop section");
    EXPECT_EQ (RefStripTestAccess::followButton (strip).getButtonText(), "Follow timeline");
    EXPECT_EQ (RefStripTestAccess::wholeButton (strip).getButtonText(), "Whole song");
    vl::textSizeSetting().store (3);
}

} // namespace
} // namespace tn
