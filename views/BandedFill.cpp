#include "BandedFill.h"

namespace tn::bandedFill
{

void fillPath (juce::Graphics& g, const juce::Path& path, const juce::FillType& fill)
{
    if (path.isEmpty() || g.getInternalContext().isClipEmpty())
        return;

    const auto density = physicalPixels::densityOf (g);
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / density));   // the display's pixels from here on

    const auto toPixels = juce::AffineTransform::scale (density);
    const auto area = path.getBoundsTransformed (toPixels).getSmallestIntegerContainer().expanded (1)
                          .getIntersection (g.getClipBounds());

    g.setFillType (fill.transformed (toPixels));

    if (! area.isEmpty())
        forEachBand (g, area, physicalPixels::offsetsOf (g), rowsPerBand, [&] { g.fillPath (path, toPixels); });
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

} // namespace tn::bandedFill
