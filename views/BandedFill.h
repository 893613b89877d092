#pragma once

#include "PhysicalPixels.h"

namespace tn
{

/** Shapes filled a band of the display's rows at a time. The software renderer gives every path
    it fills a scanline table for each row of the clip, whatever the path's own size, with room
    for more crossings per row the longer the path is; a table of 128 KiB or more (a tall view on
    a dense display, a long curve) comes fresh from the system, its pages faulted in, on every
    paint of a host process whose C library keeps its default thresholds. Clipped to a band of
    rows, each table stays small. */
namespace bandedFill
{
    inline constexpr int rowsPerBand = 32;

    /** Calls draw once for each band of at most `rows` rows of an area, with the clip reduced to
        that band. Coordinates are those of the context, which must be at the display's pixels
        (a transform of 1 / densityOf undoes the view's scale); where they lie between the display's pixels each band but the
        last ends a row short, so that neighbouring bands never share a row. */
    template <typename Draw>
    void forEachBand (juce::Graphics& g, juce::Rectangle<int> area, physicalPixels::Offsets offsets, int rows,
                      Draw&& draw)
    {
        for (auto top = area.getY(); top < area.getBottom(); top += rows)
        {
            const auto bottom = juce::jmin (top + rows, area.getBottom());
            const auto shortBy = bottom < area.getBottom() && offsets.down ? 1 : 0;
            const juce::Graphics::ScopedSaveState band (g);

            if (g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (area.getX(), top, area.getRight(), bottom - shortBy)))
                draw();
        }
    }

    /** Fills the path with the fill (a colour or a gradient in the context's coordinates) as
        Graphics::fillPath does, in bands of the display's rows. */
    void fillPath (juce::Graphics&, const juce::Path&, const juce::FillType&);

    /** Strokes the path as Graphics::strokePath does, in bands of the display's rows. */
    void strokePath (juce::Graphics&, const juce::Path&, const juce::PathStrokeType&, const juce::FillType&);

    /** Fills the ellipse as Graphics::fillEllipse does, in bands of the display's rows. */
    void fillEllipse (juce::Graphics&, juce::Rectangle<float>, juce::Colour);

    /** Fills the rectangles with the current colour as Graphics::fillRectList does (a pixel
        under several of them is filled once), inside a path if one is given, in bands of the
        display's rows: a list's table has room for two crossings per row for every rectangle
        in it, so each band takes only the rectangles that reach into it. The scratch list holds
        a band's rectangles (its storage is kept). */
    void fillRectList (juce::Graphics&, const juce::RectangleList<float>&, juce::RectangleList<float>& scratch,
                       const juce::Path* within = nullptr);
}

} // namespace tn
