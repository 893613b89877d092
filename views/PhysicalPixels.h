#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace tn
{

/** Pictures kept at the display's own pixels: a view whose pixels are made at the physical pixel
    density of the context it paints into puts them on the display as a plain copy at any
    density, never through a resampling transform, wherever the view lies (a view at a whole
    logical position lies on half a physical pixel at 150 %: its pictures go to the nearest one). */
namespace physicalPixels
{
    /** Physical pixels per logical pixel of the context. */
    inline float densityOf (juce::Graphics& g)
    {
        return g.getInternalContext().getPhysicalPixelScaleFactor();
    }

    /** Physical pixels that cover a logical length at a density. */
    inline int cover (int logical, float density)
    {
        return juce::jmax (1, (int) std::ceil ((float) logical * density - 0.001f));
    }

    /** Whether whole coordinates of the context lie between the display's pixels, across and down
        (a view at an odd position on a display of 150 %). A rectangle clipped to then takes in
        the pixel its right (or bottom) edge falls in, so neighbouring rectangles would share a
        column (or a row). Found from the clip: its leftmost column alone, clipped to, spans two
        whole coordinates exactly when the pixels lie between them. */
    struct Offsets { bool across = false, down = false; };

    inline Offsets offsetsOf (juce::Graphics& g)
    {
        const auto clip = g.getClipBounds();

        if (clip.isEmpty())
            return {};

        const auto spanOf = [&g] (juce::Rectangle<int> probe)
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (probe);
            return g.getClipBounds();
        };

        return { spanOf (clip.withWidth (1)).getWidth() > 1, spanOf (clip.withHeight (1)).getHeight() > 1 };
    }

    /** Rows of a picture copied at once. The renderer gives every copy a table of the copied
        rows (260 bytes a row); one of 128 KiB or more comes fresh from the system, with its
        pages to fault in, on every paint of a process whose C library keeps its default
        thresholds. */
    inline constexpr int rowsPerCopy = 256;

    /** Copies needed for a picture of that many rows. */
    inline int copiesFor (int rows)
    {
        return juce::jmax (1, (rows + rowsPerCopy - 1) / rowsPerCopy);
    }

    /** Draws a picture made at the density, its top-left at a physical pixel offset from the
        component's origin, copied pixel for pixel in as many copies of equal height (at least
        one row each) as asked for, by default as few as the rows allow. */
    inline void draw (juce::Graphics& g, const juce::Image& picture, float density, juce::Point<int> offset = {},
                      int copies = 0)
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);   // images are drawn at the current colour's opacity

        const auto height = picture.getHeight();
        copies = juce::jlimit (1, juce::jmax (1, height), copies > 0 ? copies : copiesFor (height));

        for (int k = 0; k < copies; ++k)
        {
            const auto top = height * k / copies, bottom = height * (k + 1) / copies;
            const juce::Rectangle<int> rows (0, top, picture.getWidth(), bottom - top);
            const auto part = copies == 1 ? picture : picture.getClippedImage (rows);
            const auto at = offset + rows.getPosition();

            if (density == 1.0f)
                g.drawImageAt (part, at.x, at.y);
            else
                g.drawImageTransformed (part, juce::AffineTransform::translation ((float) at.x, (float) at.y)
                                                  .scaled (1.0f / density));
        }
    }
}

} // namespace tn
