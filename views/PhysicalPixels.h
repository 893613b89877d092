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
