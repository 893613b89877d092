#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tn
{

/** The parts of a view that change rarely (panel body, scales, labels), kept in an image at the
    display's pixel density and painted again only when their key, the view's size or the density
    changes. Whatever the view draws afterwards lies over the layer, so the layer must hold only
    what lies under everything else.

    A layer that starts with the view's panel covers the view opaquely inside a border as wide as
    the panel's corners are round. At a density of 1 that inside is then kept without an alpha
    channel, which the renderer copies instead of blending, and the border apart in four strips
    with theirs. */
class CachedLayer
{
public:
    /** Whatever the layer's look depends on besides the view's size: scale, text factor, skin,
        hover and the like. */
    using Key = std::array<float, 8>;

    /** Off, the layer is painted straight into the context on every paint: the look the cached
        picture must match. */
    bool enabled = true;

    /** Draws the layer of a view of the given size whose panel has rounded corners of the given
        radius (0: the layer may be transparent anywhere), painting it first when needed. */
    template <typename PaintLayer>
    void draw (juce::Graphics& g, int width, int height, float cornerRadius, const Key& key, PaintLayer&& paintLayer)
    {
        if (! enabled || width <= 0 || height <= 0)
        {
            paintLayer (g);
            return;
        }

        const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();

        if (width != layerWidth || height != layerHeight || density != layerDensity || key != layerKey)
        {
            layerWidth = width;
            layerHeight = height;
            layerDensity = density;
            layerKey = key;
            build (width, height, cornerRadius, paintLayer);
        }

        if (layerDensity != 1.0f)
            g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / layerDensity));
        else
            g.drawImageAt (image, inside.getX(), inside.getY());

        for (const auto& strip : border)
            g.drawImageAt (strip.pixels, strip.area.getX(), strip.area.getY());
    }

private:
    struct Strip
    {
        juce::Rectangle<int> area;
        juce::Image pixels;
    };

    static bool isOpaque (const juce::Image& argb, juce::Rectangle<int> area)
    {
        const juce::Image::BitmapData pixels (argb, area.getX(), area.getY(), area.getWidth(), area.getHeight());

        for (int y = 0; y < area.getHeight(); ++y)
        {
            const auto* line = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));

            for (int x = 0; x < area.getWidth(); ++x)
                if (line[x].getAlpha() != 0xff)
                    return false;
        }

        return true;
    }

    template <typename PaintLayer>
    void build (int width, int height, float cornerRadius, PaintLayer& paintLayer)
    {
        const auto pixelWidth = juce::jmax (1, juce::roundToInt ((float) width * layerDensity));
        const auto pixelHeight = juce::jmax (1, juce::roundToInt ((float) height * layerDensity));
        juce::Image full (juce::Image::ARGB, pixelWidth, pixelHeight, true);

        {
            juce::Graphics layer (full);
            layer.addTransform (juce::AffineTransform::scale (layerDensity));
            paintLayer (layer);
        }

        const auto edge = (int) std::ceil (cornerRadius) + 1;
        inside = full.getBounds().reduced (edge);
        border = {};

        if (layerDensity != 1.0f || cornerRadius <= 0.0f || inside.isEmpty() || ! isOpaque (full, inside))
        {
            image = full;
            inside = full.getBounds();
            return;
        }

        const juce::Rectangle<int> areas[] { { 0, 0, width, edge }, { 0, height - edge, width, edge },
                                             { 0, edge, edge, height - 2 * edge }, { width - edge, edge, edge, height - 2 * edge } };

        for (size_t i = 0; i < border.size(); ++i)
            border[i] = { areas[i], full.getClippedImage (areas[i]).createCopy() };

        image = full.getClippedImage (inside).convertedToFormat (juce::Image::RGB);
    }

    juce::Image image;                  // the whole layer, or its opaque inside
    juce::Rectangle<int> inside;
    std::array<Strip, 4> border;        // empty unless the inside is kept apart
    int layerWidth = 0, layerHeight = 0;
    float layerDensity = 0.0f;
    Key layerKey {};
};

} // namespace tn
