// Which labels of a level scale are shown: every stride-th from 0 dB, the stride doubling until two
// shown labels stand a label's height and a gap apart.

#include "views/ScaleLabels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST (ScaleLabels, StrideDoublesUntilTheLabelsStandApart)
{
    struct Case
    {
        const char* what;
        float spacing, labelHeight, gap;
        int stride;
    };

    // Labels 10 high with a gap of 2 need 12 pixels between two shown ones.
    const Case cases[] {
        { "exactly at the threshold", 12.0f, 10.0f, 2.0f, 1 },
        { "wide apart", 40.0f, 10.0f, 2.0f, 1 },
        { "just under", 11.99f, 10.0f, 2.0f, 2 },
        { "half the threshold: every other one", 6.0f, 10.0f, 2.0f, 2 },
        { "just under half", 5.99f, 10.0f, 2.0f, 4 },
        { "a pixel: every 16th (8 px is short of 12)", 1.0f, 10.0f, 2.0f, 16 },
        { "a tenth of a pixel: 128 x 0.1 = 12.8", 0.1f, 10.0f, 2.0f, 128 },
        // A level view zoomed to 15 dB (2 dB lines) on a plot 100 high: lines 13.33 apart; labels
        // of 8.5 x 1.5 = 12.75 with a gap of 2 need 14.75.
        { "zoomed graph at the largest text", 2.0f * 100.0f / 15.0f, 12.75f, 2.0f, 2 },
        // The same view at text size 3: 8.5 + 2 = 10.5 fits.
        { "zoomed graph at the usual text", 2.0f * 100.0f / 15.0f, 8.5f, 2.0f, 1 },
        // The dynamics meters 48 high: a label every 6 dB stands 6 apart; 9.5 x 1.3 + 2 = 14.35
        // needs every 4th (0, -24, -48).
        { "dynamics meters at their shortest", 6.0f, 9.5f * 1.3f, 2.0f, 4 },
        { "no spacing: the anchor alone", 0.0f, 10.0f, 2.0f, tn::maxLabelStride },
        { "not a number: the anchor alone", std::nanf (""), 10.0f, 2.0f, tn::maxLabelStride },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::labelStride (c.spacing, c.labelHeight, c.gap), c.stride) << c.what;
}

TEST (ScaleLabels, ShownLabelsKeepTheAnchor)
{
    // Lines -4 .. +4 steps from 0 dB.
    struct Case
    {
        int stride;
        const char* shown;   // one mark per line, from -4 up
    };

    const Case cases[] {
        { 1, "xxxxxxxxx" },
        { 2, "x.x.x.x.x" },
        { 4, "x...x...x" },
        { 8, "....x...." },
        { tn::maxLabelStride, "....x...." },
    };

    for (const auto& c : cases)
    {
        std::string shown;

        for (int index = -4; index <= 4; ++index)
            shown += tn::isLabelShown (index, c.stride) ? 'x' : '.';

        EXPECT_EQ (shown, c.shown) << "stride " << c.stride;
    }
}

} // namespace
