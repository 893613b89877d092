// The reference strip's time axis: views within the file, zoom around a point, the mapping
// between time and x, and the time grid's step.

#include "views/refstrip/RefStripTime.h"

#include <gtest/gtest.h>

namespace tn
{
namespace
{

TEST (RefStripTime, ViewsStayInsideTheFileAndNoShorterThanHalfASecond)
{
    struct Case { double start, end, length; TimeSpan view; };

    const Case cases[] {
        { 10.0, 20.0, 60.0, { 10.0, 20.0 } },
        { 10.0, 10.1, 60.0, { 10.0, 10.5 } },       // too short: 0.5 s
        { -5.0, 5.0, 60.0, { 0.0, 10.0 } },         // before the start: moved to it
        { 55.0, 65.0, 60.0, { 50.0, 60.0 } },       // past the end: moved back
        { -10.0, 100.0, 60.0, { 0.0, 60.0 } },      // longer than the file: the file
        { 0.1, 0.2, 0.3, { 0.0, 0.3 } },            // a file under 0.5 s: the whole file
        { 59.9, 60.0, 60.0, { 59.5, 60.0 } },
    };

    for (const auto& c : cases)
    {
        const auto view = placeView (c.start, c.end, c.length);
        EXPECT_NEAR (view.start, c.view.start, 1e-12) << c.start << ".." << c.end << " of " << c.length;
        EXPECT_NEAR (view.end, c.view.end, 1e-12) << c.start << ".." << c.end << " of " << c.length;
    }
}

TEST (RefStripTime, ZoomKeepsTheTimeUnderTheMouse)
{
    const juce::Rectangle<int> area (14, 38, 972, 58);

    for (const auto factor : { std::pow (2.0, -2.5), std::pow (2.0, 2.5), 0.5, 0.9 })
        for (const auto x : { 20.0f, 321.7f, 700.0f })
        {
            const TimeSpan view { 270.0, 330.0 };
            const auto t = xToTime (x, view, area, 6000.0);
            const auto zoomed = zoomViewAround (view, t, factor, 6000.0);
            EXPECT_NEAR (zoomed.length(), 60.0 * factor, 1e-9);
            EXPECT_NEAR (xToTime (x, zoomed, area, 6000.0), t, 1e-9) << factor << " at " << x;
        }

    // At the ends of the file and of the zoom the view gives way.
    const auto atStart = zoomViewAround ({ 0.0, 60.0 }, 1.0, 4.0, 100.0);
    EXPECT_EQ (atStart.start, 0.0);
    EXPECT_EQ (atStart.end, 100.0);
    const auto deepest = zoomViewAround ({ 10.0, 11.0 }, 10.5, 0.01, 100.0);
    EXPECT_NEAR (deepest.length(), 0.5, 1e-12);
    EXPECT_NEAR (deepest.start, 10.25, 1e-12);
}

TEST (RefStripTime, TimeAndXMapBothWays)
{
    const juce::Rectangle<int> area (14, 38, 972, 58);
    const TimeSpan view { 0.0, 10.0 };

    EXPECT_FLOAT_EQ (timeToX (0.0, view, area), 14.0f);
    EXPECT_FLOAT_EQ (timeToX (10.0, view, area), 986.0f);
    EXPECT_FLOAT_EQ (timeToX (5.0, view, area), 500.0f);
    EXPECT_FLOAT_EQ (timeToX (-1.0, view, area), 14.0f - 97.2f);   // not clamped
    EXPECT_FLOAT_EQ (timeToX (5.0, { 3.0, 3.0 }, area), 14.0f);     // an empty view maps to the left

    EXPECT_DOUBLE_EQ (xToTime (500.0f, view, area, 10.0), 5.0);
    EXPECT_DOUBLE_EQ (xToTime (0.0f, view, area, 10.0), 0.0);       // clamped into the file
    EXPECT_DOUBLE_EQ (xToTime (2000.0f, view, area, 10.0), 10.0);
    EXPECT_DOUBLE_EQ (xToTime (500.0f, view, {}, 10.0), 0.0);
    EXPECT_DOUBLE_EQ (xToTime (500.0f, view, area, 0.0), 0.0);
}

TEST (RefStripTime, GridStepIsTheFirstWideEnoughOrElseTheWidest)
{
    struct Case { double viewLength; int width; float scale; double step; };

    const Case cases[] {
        { 10.0, 972, 1.0f, 1.0 },        // 97 pixels a second
        { 60.0, 972, 1.0f, 5.0 },        // 1 s is 16 px, 2 s 32 px, 5 s 81 px
        { 60.0, 972, 2.0f, 10.0 },       // 70 design pixels are 140 here
        { 1200.0, 972, 1.0f, 120.0 },
        { 1200.0, 3538, 2.2f, 60.0 },
        // No step is 70 pixels wide: the widest, not a line every second (1200 of them).
        { 1200.0, 200, 1.0f, 300.0 },
        { 1200.0, 972, 4.0f, 300.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getGridStep (c.viewLength, c.width, c.scale), c.step) << c.viewLength << " s in " << c.width << " px";
}

} // namespace
} // namespace tn
