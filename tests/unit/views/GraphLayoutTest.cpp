// The spectrum graph's geometry and its mappings, and the pure parts of its shading and callouts.

#include "views/graph/GraphDifferences.h"
#include "views/graph/GraphGrid.h"
#include "views/graph/GraphLayout.h"

#include "shared/Fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

TEST (GraphLayout, SizesAndTextScales)
{
    struct Case
    {
        float w, h, t;
        float scale, margin, titleHeight, plotRight, bottom, plotBottom;
    };

    // Worked out by hand from the rules: scale = clamp (min (h / 225, w / 470), 1.15, 2.2).
    const Case cases[] {
        { 470, 225, 1.0f, 1.15f, 10, 20, 458, 215, 200 },
        { 940, 450, 1.0f, 2.0f, 18, 34, 920, 432, 406 },
        { 1200, 600, 1.0f, 2.2f, 20, 37, 1178, 580, 551 },
        { 1200, 400, 1.0f, 400.0f / 225.0f, 16, 30, 1182, 384, 361 },
        { 1200, 600, 1.5f, 2.2f, 20, 56, 1178, 580, 537 },
        { 1200, 600, 0.82f, 2.2f, 20, 31, 1178, 580, 557 },
    };

    for (const auto& c : cases)
    {
        const auto l = tn::makeGraphLayout (c.w, c.h, c.t);
        const auto what = std::to_string ((int) c.w) + "x" + std::to_string ((int) c.h) + " t " + std::to_string (c.t);
        EXPECT_NEAR (l.scale, c.scale, 1e-5f) << what;
        EXPECT_EQ (l.margin, c.margin) << what;
        EXPECT_EQ (l.titleHeight, c.titleHeight) << what;
        EXPECT_EQ (l.plotTop, c.titleHeight) << what;
        EXPECT_EQ (l.plotLeft, 0.0f) << what;
        EXPECT_EQ (l.plotRight, c.plotRight) << what;
        EXPECT_EQ (l.bottom, c.bottom) << what;
        EXPECT_EQ (l.plotBottom, c.plotBottom) << what;
        EXPECT_EQ (l.plotWidth, c.plotRight) << what;
        EXPECT_EQ (l.plotHeight, c.plotBottom - c.titleHeight) << what;
        EXPECT_TRUE (l.hasPlot()) << what;
    }

    EXPECT_FALSE (tn::makeGraphLayout (0, 0, 1.0f).hasPlot());
    EXPECT_FALSE (tn::makeGraphLayout (10, 300, 1.0f).hasPlot());
    EXPECT_FALSE (tn::makeGraphLayout (600, 40, 1.0f).hasPlot());
}

TEST (GraphLayout, Mappings)
{
    const auto l = tn::makeGraphLayout (1200, 600, 1.0f);   // plot 0..1178 x 37..551

    // The geometric middle of the range lies in the middle of the plot.
    EXPECT_NEAR (tn::xForFrequency (std::sqrt (20.0f * 20000.0f), 20.0f, 20000.0f, l), 589.0f, 1e-3f);
    EXPECT_NEAR (tn::xForFrequency (20.0f, 20.0f, 20000.0f, l), 0.0f, 1e-4f);
    EXPECT_NEAR (tn::xForFrequency (200.0f, 20.0f, 20000.0f, l), 1178.0f / 3.0f, 1e-3f);
    EXPECT_NEAR (tn::xForFrequency (10.0f, 20.0f, 20000.0f, l), -1178.0f / 9.9658f, 0.05f);   // not clamped
    EXPECT_NEAR (tn::frequencyAtX (589.0f, 20.0f, 20000.0f, l), 632.456f, 0.01f);
    EXPECT_NEAR (tn::frequencyAtX (-50.0f, 20.0f, 20000.0f, l), 20.0f, 1e-4f);   // clamped
    EXPECT_NEAR (tn::frequencyAtX (5000.0f, 20.0f, 20000.0f, l), 20000.0f, 0.01f);

    // The strip: +36 at the plot's top, -72 at its bottom, -18 in the middle.
    EXPECT_NEAR (tn::stripYForLevel (36.0f, l), 37.0f, 1e-4f);
    EXPECT_NEAR (tn::stripYForLevel (-72.0f, l), 551.0f, 1e-4f);
    EXPECT_NEAR (tn::levelAtStripY (294.0f, l), -18.0f, 1e-4f);

    // Without a plot the mappings give the range's ends, never a number that is none.
    const auto none = tn::makeGraphLayout (0, 0, 1.0f);
    EXPECT_EQ (tn::frequencyAtX (10.0f, 20.0f, 20000.0f, none), 20.0f);
    EXPECT_EQ (tn::levelAtStripY (10.0f, none), 36.0f);
}

TEST (GraphLayout, FrequencyGridLinesAndLabels)
{
    const auto l = tn::makeGraphLayout (1200, 600, 1.0f);
    const auto font = vl::makeFont (9.0f * 2.2f);
    const auto widthOf = [&font] (const juce::String& text) { return font.getStringWidthFloat (text); };
    tn::FrequencyGrid grid;

    const auto summary = [&] (float low, float high)
    {
        const auto n = tn::makeFrequencyGrid (low, high, l, widthOf, grid);
        juce::StringArray majors, labels;

        for (int i = 0; i < n; ++i)
        {
            if (grid[(size_t) i].major)
                majors.add (juce::String (grid[(size_t) i].hz));

            if (grid[(size_t) i].labelled)
                labels.add (tn::formatFrequencyTick (grid[(size_t) i].hz));
        }

        return std::tuple { n, majors.joinIntoString (" "), labels.joinIntoString (" ") };
    };

    // About 10 octaves: 1, 2 and 5 of each decade are major; the 20k label would crowd the range
    // label "20k" and is left out, as is none at the low end ("30" then "50").
    const auto [n, majors, labels] = summary (30.0f, 20000.0f);
    EXPECT_EQ (n, 7 + 9 + 9 + 2);   // 30..90, 100..900, 1k..9k, 10k and 20k
    EXPECT_EQ (majors, "50 100 200 500 1000 2000 5000 10000 20000");
    EXPECT_EQ (labels, "50 100 200 500 1k 2k 5k 10k");

    // Three octaves: every multiple is major; the ends sit on the range labels.
    const auto [n3, majors3, labels3] = summary (1000.0f, 8000.0f);
    EXPECT_EQ (n3, 8);
    EXPECT_EQ (majors3, "1000 2000 3000 4000 5000 6000 7000 8000");
    EXPECT_EQ (labels3, "2k 3k 4k 5k 6k 7k");

    // Between 3 and 6 octaves: 1, 2, 3, 5 and 7.
    const auto [n5, majors5, labels5] = summary (100.0f, 4000.0f);
    EXPECT_EQ (majors5, "100 200 300 500 700 1000 2000 3000");
    EXPECT_EQ (labels5, "200 300 500 700 1k 2k 3k");

    // 1 kHz in the full view: ln (1000 / 30) / ln (666.7) x 1178 = 635.3, column 635.
    tn::makeFrequencyGrid (30.0f, 20000.0f, l, widthOf, grid);
    EXPECT_EQ (grid[16].hz, 1000.0f);
    EXPECT_EQ (grid[16].x, 635.5f);
}

TEST (GraphDifferences, SignsAndRuns)
{
    struct Point { float d, hz; int sign; };

    for (const auto& p : { Point { 1.0f, 30.0f, 1 }, Point { 0.99f, 1000.0f, 0 }, Point { 5.0f, 29.9f, 0 },
                           Point { -1.0f, 40.0f, -1 }, Point { -0.99f, 40.0f, 0 }, Point { -999.0f, 100.0f, 0 },
                           Point { NAN, 100.0f, 0 }, Point { 3.0f, NAN, 0 } })
        EXPECT_EQ (tn::differenceSign (p.d, p.hz), p.sign) << p.d << " dB at " << p.hz << " Hz";

    const std::vector<float> hz { 20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 110 };
    const std::vector<float> d { 3, 3, 1, 2, 7, 0.5f, -2, 4, -3, -1.5f, -999 };
    std::vector<tn::DifferenceRun> runs;
    tn::findDifferenceRuns (d.data(), hz.data(), 0, 10, runs);

    // 20 and 25 Hz lie below 30 Hz; the lone -2 and the lone +4 are not shaded.
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].first, 2);
    EXPECT_EQ (runs[0].last, 4);
    EXPECT_EQ (runs[0].sign, 1);
    EXPECT_FLOAT_EQ (runs[0].excess, 6.0f);
    EXPECT_EQ (runs[1].first, 8);
    EXPECT_EQ (runs[1].last, 9);
    EXPECT_EQ (runs[1].sign, -1);
    EXPECT_FLOAT_EQ (runs[1].excess, 2.0f);

    // The alpha laws: 7 dB (excess 6) fills at 0.72; the bar is opaque from 6 dB (excess 5).
    EXPECT_FLOAT_EQ (tn::shadingAlpha (0.0f), 0.3f);
    EXPECT_FLOAT_EQ (tn::shadingAlpha (6.0f), 0.72f);
    EXPECT_FLOAT_EQ (tn::shadingAlpha (20.0f), 0.72f);
    EXPECT_FLOAT_EQ (tn::shadingBarAlpha (0.0f), 0.5f);
    EXPECT_FLOAT_EQ (tn::shadingBarAlpha (5.0f), 1.0f);
}

TEST (GraphDifferences, CalloutGroupsHeaviestFirst)
{
    const std::vector<float> hz { 30, 35, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400 };
    const std::vector<float> d { 9, 9, 2, 3, 3, -1.2f, -1.4f, 0, 6, 5, 6, -999 };
    std::vector<tn::CalloutGroup> groups;
    tn::findCalloutGroups (d.data(), hz.data(), 0, 11, 30.0f, 1000.0f, groups);

    // Below 40 Hz nothing is called out; the first of equal peaks stays the peak.
    ASSERT_EQ (groups.size(), 3u);
    EXPECT_EQ (groups[0].sign, 1);
    EXPECT_FLOAT_EQ (groups[0].weight, 14.0f);
    EXPECT_EQ (groups[0].index, 8);
    EXPECT_EQ (groups[1].index, 3);
    EXPECT_FLOAT_EQ (groups[1].weight, 5.0f);
    EXPECT_EQ (groups[2].sign, -1);
    EXPECT_NEAR (groups[2].weight, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ (groups[2].peakDb, -1.4f);

    // Outside the view nothing takes part.
    tn::findCalloutGroups (d.data(), hz.data(), 0, 11, 30.0f, 75.0f, groups);
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (groups[1].index, 5);
}

TEST (GraphDifferences, CalloutsCollide)
{
    const tn::PlacedCallout placed { 100, 200, 80 };
    const auto fontH = 9.0f * 2.0f, s = 2.0f;   // vertical room: fontH + 4 s = 26

    EXPECT_TRUE (tn::calloutsCollide (placed, { 150, 210, 80 }, fontH, s));
    EXPECT_TRUE (tn::calloutsCollide (placed, { 185, 225.9f, 80 }, fontH, s));   // within 6 px, within 26 px
    EXPECT_FALSE (tn::calloutsCollide (placed, { 186, 210, 80 }, fontH, s));
    EXPECT_FALSE (tn::calloutsCollide (placed, { 150, 226, 80 }, fontH, s));
    EXPECT_FALSE (tn::calloutsCollide (placed, { 14, 190, 80 }, fontH, s));
}

} // namespace
