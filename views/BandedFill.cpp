#include "BandedFill.h"

namespace tn::bandedFill
{

namespace
{
    /** A band of a rectangle list's fill: its table takes about 20 rows of two crossings for
        each rectangle in the band, under 128 KiB up to some 400 of them. */
    constexpr int rowsPerRectangleBand = 16;

    /** Calls draw (with the display's pixels per unit of the context) for each band of `rows` of
        the display's rows over what the bounds cover, the context at the display's pixels. */
    template <typename Draw>
    void inBandsOfPixels (juce::Graphics& g, juce::Rectangle<float> bounds, int rows, Draw&& draw)
    {
        if (bounds.isEmpty() || g.getInternalContext().isClipEmpty())
            return;

        const auto density = physicalPixels::densityOf (g);
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale (1.0f / density));

        const auto area = (bounds * density).getSmallestIntegerContainer().expanded (1).getIntersection (g.getClipBounds());

        if (! area.isEmpty())
            forEachBand (g, area, physicalPixels::offsetsOf (g), rows, [&] { draw (density); });
    }
}

void fillPath (juce::Graphics& g, const juce::Path& path, const juce::FillType& fill)
{
    inBandsOfPixels (g, path.getBounds(), rowsPerBand, [&] (float density)
    {
        const auto toPixels = juce::AffineTransform::scale (density);
        g.setFillType (fill.transformed (toPixels));
        g.fillPath (path, toPixels);
    });
}

void strokePath (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke, const juce::FillType& fill)
{
    juce::Path outline;
    stroke.createStrokedPath (outline, path);
    fillPath (g, outline, fill);
}

void fillEllipse (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    juce::Path ellipse;
    ellipse.addEllipse (area);
    fillPath (g, ellipse, colour);
}

void fillRectList (juce::Graphics& g, const juce::RectangleList<float>& rects, juce::RectangleList<float>& scratch,
                   const juce::Path* within)
{
    inBandsOfPixels (g, rects.getBounds(), rowsPerRectangleBand, [&] (float density)
    {
        const auto band = g.getClipBounds();
        scratch.clear();

        for (const auto& r : rects)
        {
            const auto pixels = r * density;

            if (pixels.getBottom() > (float) band.getY() && pixels.getY() < (float) band.getBottom())
                scratch.addWithoutMerging (pixels);
        }

        if (! scratch.isEmpty() && (within == nullptr || g.reduceClipRegion (*within, juce::AffineTransform::scale (density))))
            g.fillRectList (scratch);
    });
}

} // namespace tn::bandedFill
