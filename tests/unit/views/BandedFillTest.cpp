// Rectangles filled in bands of rows inside a path (the scope's dots inside its disc): each pixel
// is filled as one fill of the whole list inside the path fills it, whatever band it falls in.

#include "views/BandedFill.h"

#include <gtest/gtest.h>

namespace
{

juce::Image fillInside (const juce::RectangleList<float>& rects, const juce::Path& within, bool banded)
{
    juce::Image image (juce::Image::ARGB, 96, 96, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);

    if (banded)
    {
        juce::RectangleList<float> scratch;
        tn::bandedFill::fillRectList (g, rects, scratch, &within);
    }
    else
    {
        g.reduceClipRegion (within);
        g.fillRectList (rects);
    }

    return image;
}

/** n rectangles, each the one before moved by the step. */
juce::RectangleList<float> series (int n, juce::Rectangle<float> first, juce::Point<float> step)
{
    juce::RectangleList<float> list;

    for (int i = 0; i < n; ++i)
        list.addWithoutMerging (first + step * (float) i);

    return list;
}

TEST (BandedFill, RectanglesInsideAPathFillWhatOneFillOfTheListDoes)
{
    const juce::Point<float> centre { 45.3f, 43.4935f };
    const auto radius = 27.905f;
    juce::Path disc;
    disc.addEllipse (juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (centre));

    // Two rectangles side by side that run past the disc's foot: a band's last row holds both
    // rectangles' edges (as many as its table has room for) where the disc's edge crosses it. The
    // framework's intersection of two such tables copies one unused entry of its table over its
    // scratch row; the sanitizer's check of that copy is suppressed in tests/asan.supp, and with
    // this disc the case runs into it.
    const struct
    {
        const char* name;
        juce::RectangleList<float> rects;
    } cases[] {
        { "two columns past the disc's foot", series (2, { 10.0f, 0.0f, 30.0f, 96.0f }, { 40.0f, 0.0f }) },
        { "dots across bands' edges", series (12, { 12.7f, 25.4f, 2.6f, 2.6f }, { 5.5f, 0.9f }) },
        { "squares overlapping one another", series (6, { 30.0f, 60.0f, 8.0f, 8.0f }, { 3.0f, 2.0f }) },
    };

    for (const auto& c : cases)
    {
        const auto expected = fillInside (c.rects, disc, false);
        const auto banded = fillInside (c.rects, disc, true);
        int filled = 0;

        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
            {
                const auto a = banded.getPixelAt (x, y).getAlpha(), e = expected.getPixelAt (x, y).getAlpha();
                filled += a > 0 ? 1 : 0;
                ASSERT_NEAR (a, e, 1) << c.name << " at " << x << ", " << y;

                const auto outside = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom (centre) > radius + 1.0f;
                ASSERT_FALSE (outside && a > 0) << c.name << ": filled outside the disc at " << x << ", " << y;
            }

        EXPECT_GT (filled, 0) << c.name;
    }
}

} // namespace
