#pragma once

// Comparing two pictures of a view pixel by pixel: how far apart they are, and where they differ
// (a picture with dots against the same view without them finds the dots).

#include "ViewRendering.h"

#include <vector>

namespace tn::test
{

/** The largest difference of any channel of any pixel between two pictures of the same size. */
inline int maxImageDifference (const juce::Image& a, const juce::Image& b)
{
    jassert (a.getBounds() == b.getBounds());
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            largest = juce::jmax (largest, colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));

    return largest;
}

/** The pixels (of an area, the whole picture by default) where two pictures differ by more than
    the threshold in some channel. */
inline std::vector<juce::Point<int>> pixelsThatDiffer (const juce::Image& a, const juce::Image& b, int threshold,
                                                       juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = a.getBounds();

    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    std::vector<juce::Point<int>> found;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > threshold)
                found.push_back ({ x, y });

    return found;
}

} // namespace tn::test
