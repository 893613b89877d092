// Fitting a reading into its room without cutting it: narrower, then its unit gives way, then
// smaller down to a floor; alike for texts shown side by side; the unit of a reading.

#include "views/TextFit.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

// Designed at 20 pixels; no smaller than 10; no narrower than 0.8.
const TextFitRules rules { 20.0f, 10.0f, 0.8f };

::testing::AssertionResult same (const TextFit& actual, const TextFit& expected)
{
    const auto near = [] (float a, float b) { return std::abs (a - b) < 1e-4f; };

    if (actual.unitShown == expected.unitShown && near (actual.height, expected.height)
        && near (actual.horizontalScale, expected.horizontalScale) && near (actual.width, expected.width)
        && actual.fits == expected.fits)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "unit " << actual.unitShown << ", height " << actual.height << ", scale "
                                         << actual.horizontalScale << ", width " << actual.width << ", fits " << actual.fits;
}

TEST (TextFit, NarrowerThenWithoutItsUnitThenSmallerDownToTheFloor)
{
    struct Case
    {
        const char* what;
        TextWidths widths;
        float room;
        TextFit expected;
    };

    // A reading 50 pixels wide whole and 30 without its unit.
    const TextWidths withUnit { 50.0f, 30.0f };
    const Case cases[] {
        { "fits whole", withUnit, 60.0f, { true, 20.0f, 1.0f, 50.0f, true } },
        { "narrowed, unit kept", withUnit, 45.0f, { true, 20.0f, 0.9f, 45.0f, true } },
        { "narrowest with its unit", withUnit, 40.0f, { true, 20.0f, 0.8f, 40.0f, true } },
        { "the unit gives way before the digits narrow", withUnit, 39.0f, { false, 20.0f, 1.0f, 30.0f, true } },
        { "without its unit, narrowed", withUnit, 27.0f, { false, 20.0f, 0.9f, 27.0f, true } },
        { "smaller: 24 narrowest into 18 is 15 high", withUnit, 18.0f, { false, 15.0f, 0.8f, 18.0f, true } },
        { "at the floor it is drawn whole, wider than its room", withUnit, 6.0f, { false, 10.0f, 0.8f, 12.0f, false } },
        { "no room at all", withUnit, -5.0f, { false, 10.0f, 0.8f, 12.0f, false } },
        { "without a unit: narrower, then smaller", { 30.0f, 30.0f }, 20.0f, { true, 20.0f * 20.0f / 24.0f, 0.8f, 20.0f, true } },
        { "nothing to draw", { 0.0f, 0.0f }, 0.0f, { true, 20.0f, 1.0f, 0.0f, true } },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (same (fitText (c.widths, c.room, rules), c.expected)) << c.what;
}

TEST (TextFit, TextsSideBySideAreFittedAlike)
{
    struct Case
    {
        const char* what;
        TextWidths widths[2];
        float rooms[2];
        TextFit expected[2];
    };

    const Case cases[] {
        { "both keep their units, both as narrow as the narrower",
          { { 50.0f, 30.0f }, { 70.0f, 40.0f } }, { 60.0f, 60.0f },
          { { true, 20.0f, 60.0f / 70.0f, 50.0f * 60.0f / 70.0f, true }, { true, 20.0f, 60.0f / 70.0f, 60.0f, true } } },
        { "one loses its unit: both do",
          { { 50.0f, 30.0f }, { 80.0f, 40.0f } }, { 60.0f, 60.0f },
          { { false, 20.0f, 1.0f, 30.0f, true }, { false, 20.0f, 1.0f, 40.0f, true } } },
        { "one must be smaller: both are",
          { { 30.0f, 30.0f }, { 60.0f, 60.0f } }, { 60.0f, 36.0f },
          { { true, 15.0f, 0.8f, 18.0f, true }, { true, 15.0f, 0.8f, 36.0f, true } } },
    };

    for (const auto& c : cases)
    {
        TextFit fits[2];
        fitAlike (fits, c.widths, c.rooms, 2, rules);

        for (int i = 0; i < 2; ++i)
        {
            EXPECT_TRUE (same (fits[i], c.expected[i])) << c.what << ", text " << i;
            EXPECT_LE (fits[i].width, c.rooms[i] + 1e-4f) << c.what << ", text " << i;
        }
    }
}

TEST (TextFit, TheUnitOfAReading)
{
    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

    struct Case
    {
        juce::String reading, number, unit;
    };

    const Case cases[] {
        { minus + "12.3 dB", minus + "12.3", " dB" },
        { "R 2.3 dB", "R 2.3", " dB" },
        { "+1.8 dB", "+1.8", " dB" },
        { "6.2 LU", "6.2", " LU" },
        { "R 2.3", "R 2.3", "" },
        { "centre", "centre", "" },
        { "mono", "mono", "" },
        { "+0.85", "+0.85", "" },
        { juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")), juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")), "" },
        { "Whole song", "Whole song", "" },
        { "0:10 - 0:25", "0:10 - 0:25", "" },
        { "12 dB ", "12 dB ", "" },
    };

    for (const auto& c : cases)
    {
        const auto parts = splitUnit (c.reading);
        EXPECT_EQ (parts.number, c.number) << c.reading;
        EXPECT_EQ (parts.unit, c.unit) << c.reading;

        TextFit withoutUnit;
        withoutUnit.unitShown = false;
        EXPECT_EQ (fittedText (c.reading, withoutUnit), c.number) << c.reading;
        EXPECT_EQ (fittedText (c.reading, TextFit()), c.reading) << c.reading;
    }
}

TEST (TextFit, TheFloorIsTheSizeOfTheSmallestTextSize)
{
    // Designed at 12 pixels at factor 1.5: no smaller than 12 x 0.82 / 1.5.
    EXPECT_FLOAT_EQ (makeFitRules (18.0f, 1.5f).floorHeight, 9.84f);
    EXPECT_FLOAT_EQ (makeFitRules (18.0f, 1.5f).height, 18.0f);
    EXPECT_FLOAT_EQ (makeFitRules (18.0f, 1.5f).minHorizontalScale, 0.8f);
    // At the smallest text size it only narrows.
    EXPECT_FLOAT_EQ (makeFitRules (9.84f, 0.82f).floorHeight, 9.84f);
}

TEST (TextFit, PairsSideBySideThenStackedThenSmallerNeverOverlapping)
{
    // The mix's reading 50 wide whole and 30 without its unit; the reference's 40 with no unit.
    const TextWidths widths[2] { { 50.0f, 30.0f }, { 40.0f, 40.0f } };

    struct Case
    {
        const char* what;
        float rooms[2], span, rowHeight;
        bool stacked;
        TextFit mix, ref;
    };

    const Case cases[] {
        { "whole side by side", { 50, 50 }, 104, 24, false, { true, 20, 1, 50, true }, { true, 20, 1, 40, true } },
        // 50 narrowed to 45 (0.9), alike.
        { "narrowed side by side", { 45, 45 }, 94, 24, false, { true, 20, 0.9f, 45, true }, { true, 20, 0.9f, 36, true } },
        // Side by side only smaller (16.7); in the span of 44 both fit at 20 narrowed to 0.88, and
        // the row holds two lines of 20.
        { "stacked where the row has two lines", { 20, 20 }, 44, 40, true, { true, 20, 0.88f, 44, true },
          { true, 20, 0.88f, 35.2f, true } },
        // A row a little short of two lines: smaller side by side, alike at 12.5 (the reference's
        // 32 at 0.8 into 20), the mix without its unit.
        { "smaller where it has not", { 20, 20 }, 44, 39.9f, false, { false, 12.5f, 0.8f, 15, true },
          { false, 12.5f, 0.8f, 20, true } },
        // At the floor (10) the reference is 16 wide in a room of 12: both go to 7.5, the
        // reference then exactly as wide as its room.
        { "below the floor rather than overlapping", { 12, 12 }, 28, 24, false, { false, 7.5f, 0.8f, 9, false },
          { false, 7.5f, 0.8f, 12, false } },
    };

    for (const auto& c : cases)
    {
        const auto pair = fitPair (widths, c.rooms, c.span, c.rowHeight, rules);
        EXPECT_EQ (pair.stacked, c.stacked) << c.what;
        EXPECT_TRUE (same (pair.fits[0], c.mix)) << c.what << ": the mix";
        EXPECT_TRUE (same (pair.fits[1], c.ref)) << c.what << ": the reference";

        if (! pair.stacked)
        {
            for (int i = 0; i < 2; ++i)
                EXPECT_LE (pair.fits[i].width, c.rooms[i] + 1e-4f) << c.what << ": reading " << i << " leaves its room";
        }
    }
}

} // namespace
} // namespace tn::test
