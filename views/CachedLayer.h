#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tn
{

/** The parts of a view that change rarely (panel body, scales, labels), kept in an image at the
    display's pixel density and painted again only when their key, the view's size or the density
    changes. Whatever the view draws afterwards lies over the layer, so the layer must hold only
    what lies under everything else. */
class CachedLayer
{
public:
    /** Whatever the layer's look depends on besides the view's size: scale, text factor, skin,
        hover and the like. */
    using Key = std::array<float, 8>;

    /** Off, the layer is painted straight into the context on every paint: the look the cached
        picture must match. */
    bool enabled = true;

    template <typename PaintLayer>
    void draw (juce::Graphics& g, int width, int height, const Key& key, PaintLayer&& paintLayer)
    {
        if (! enabled || width <= 0 || height <= 0)
        {
            paintLayer (g);
            return;
        }

        const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto imageWidth = juce::roundToInt ((float) width * density);
        const auto imageHeight = juce::roundToInt ((float) height * density);

        if (image.isNull() || image.getWidth() != imageWidth || image.getHeight() != imageHeight
            || density != imageDensity || key != imageKey)
        {
            if (image.isNull() || image.getWidth() != imageWidth || image.getHeight() != imageHeight)
                image = juce::Image (juce::Image::ARGB, juce::jmax (1, imageWidth), juce::jmax (1, imageHeight), true);
            else
                image.clear (image.getBounds());

            juce::Graphics layer (image);
            layer.addTransform (juce::AffineTransform::scale (density));
            paintLayer (layer);
            imageDensity = density;
            imageKey = key;
        }

        if (density == 1.0f)
            g.drawImageAt (image, 0, 0);
        else
            g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / density));
    }

private:
    juce::Image image;
    float imageDensity = 0.0f;
    Key imageKey {};
};

} // namespace tn
