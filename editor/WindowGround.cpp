/*
 * Keeps one opaque RGB picture of the window's background at a given pixel density: a dark fill,
 * grain over the whole window and the top bar's colour over its rectangle. pictureAt rebuilds it
 * only when the size in pixels, the density or the top bar has changed, and counts each rebuild in
 * builds. Both draw and drawUnder go through pictureAt, so a setTopBar shows at the next paint.
 */
#include "WindowGround.h"

#include "../shared/Palette.h"
#include "../shared/PanelPainting.h"
#include "../views/PhysicalPixels.h"

namespace tn
{

WindowGround::WindowGround (const juce::Component& w)
    : window (w)
{
}

void WindowGround::setTopBar (juce::Rectangle<int> area)
{
    topBar = area;
}

const juce::Image& WindowGround::pictureAt (float density)
{
    const auto w = physicalPixels::cover (window.getWidth(), density);
    const auto h = physicalPixels::cover (window.getHeight(), density);

    // A change of density alone, at the same pixel size, repaints into the existing image without
    // allocating a new one (see the inner test).
    if (picture.getWidth() != w || picture.getHeight() != h || pictureDensity != density || pictureTopBar != topBar)
    {
        ++builds;
        pictureDensity = density;
        pictureTopBar = topBar;

        if (picture.getWidth() != w || picture.getHeight() != h)
            picture = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

        juce::Graphics g (picture);
        // Painting in window coordinates scaled by the density puts the grain and the top bar,
        // given in logical units, onto the picture's physical pixels.
        g.addTransform (juce::AffineTransform::scale (density));
        g.fillAll (juce::Colour (vl::colours::backgroundDark));
        vl::fillNoise (g, window.getLocalBounds().toFloat(), 0.0f);
        g.setColour (juce::Colour (vl::colours::background));
        g.fillRect (topBar);
    }

    return picture;
}

void WindowGround::draw (juce::Graphics& g)
{
    const auto density = physicalPixels::densityOf (g);
    physicalPixels::draw (g, pictureAt (density), density);
}

void WindowGround::drawUnder (juce::Graphics& g, const juce::Component& inside, juce::Rectangle<int> area)
{
    const auto density = physicalPixels::densityOf (g);
    const auto& pixels = pictureAt (density);
    // The top-left of the inner component in window coordinates; it maps the area into the picture
    // and back again.
    const auto origin = window.getLocalPoint (&inside, juce::Point<int>());

    // Only the picture's pixels under the area (and a pixel around it) are copied: the component's
    // context puts them where the window's own paint puts them. In bands of rows, as the window's
    // whole copy is (see physicalPixels::rowsPerCopy): an edge of a tall view is a tall copy.
    const auto part = ((area + origin).toFloat() * density).getSmallestIntegerContainer().expanded (1)
                          .getIntersection (pixels.getBounds());

    // The area lies wholly outside the picture, so there is nothing to copy.
    if (part.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    // The copied part has a one-pixel margin; clipping keeps that margin from painting outside the
    // area.
    g.reduceClipRegion (area);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);

    for (auto top = part.getY(); top < part.getBottom(); top += physicalPixels::rowsPerCopy)
    {
        const auto band = part.withTop (top).withHeight (juce::jmin (physicalPixels::rowsPerCopy, part.getBottom() - top));
        // Each band starts at its pixel origin, is scaled down to window units and is then shifted
        // into the component's coordinates. For example, density 2, a band at (40, 100) and an
        // origin of (10, 20) draw at (10, 30).
        g.drawImageTransformed (pixels.getClippedImage (band),
                                juce::AffineTransform::translation ((float) band.getX(), (float) band.getY())
                                    .scaled (1.0f / density)
                                    .translated ((float) -origin.x, (float) -origin.y));
    }
}

} // namespace tn
