#pragma once

#include "PhysicalPixels.h"

#include <array>

namespace tn
{

/** The parts of a view that change rarely (panel body, scales, labels), kept in an image of the
    display's physical pixels and painted again only when their key, the view's size or the
    display's density changes. Drawing the layer is a plain copy of its pixels at any density.
    Whatever the view draws afterwards lies over the layer, so the layer must hold only what lies
    under everything else.

    A layer that starts with the view's panel covers the view opaquely inside a border as wide as
    the panel's corners are round. That inside is then kept without an alpha channel, which the
    renderer copies instead of blending, and the border apart in four strips with theirs; a layer
    that is opaque throughout is kept whole without one. */
class CachedLayer
{
public:
    /** Whatever the layer's look depends on besides the view's size: scale, text factor, skin,
        hover and the like. */
    using Key = std::array<float, 8>;

    /** How the layer was put on the display: painted afresh, copied pixel for pixel, or drawn
        through a scaling transform (never, while the layer follows the display's density). */
    struct Counters
    {
        int builds = 0;
        int plainCopies = 0;
        int scaledDraws = 0;
    };

    /** Off, the layer is painted straight into the context on every paint: the look the cached
        picture must match. */
    bool enabled = true;

    const Counters& getCounters() const noexcept   { return counters; }

    /** Draws the layer of a view of the given size whose panel has rounded corners of the given
        radius (0: the layer may be transparent anywhere), painting it first when needed. Where the
        view covers part of it opaquely afterwards, the pixels under that rectangle may be left
        out. */
    template <typename PaintLayer>
    void draw (juce::Graphics& g, int width, int height, float cornerRadius, const Key& key, PaintLayer&& paintLayer,
               juce::Rectangle<int> coveredLater = {})
    {
        if (! enabled || width <= 0 || height <= 0)
        {
            paintLayer (g);
            return;
        }

        const auto density = physicalPixels::densityOf (g);

        if (width != layerWidth || height != layerHeight || density != layerDensity || key != layerKey)
        {
            layerWidth = width;
            layerHeight = height;
            layerDensity = density;
            layerKey = key;
            build (width, height, cornerRadius, paintLayer);
        }

        const juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (coveredLater);
        put (g, image, inside.getPosition());

        for (const auto& strip : border)
            if (strip.pixels.isValid())
                put (g, strip.pixels, strip.area.getPosition());
    }

    /** Draws the layer's pixels inside an area of the view again (over what was painted on them
        since), as the last draw left them. */
    void redraw (juce::Graphics& g, juce::Rectangle<int> area)
    {
        if (! enabled || ! image.isValid())
            return;

        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        put (g, image, inside.getPosition());

        for (const auto& strip : border)
            if (strip.pixels.isValid())
                put (g, strip.pixels, strip.area.getPosition());
    }

private:
    struct Strip
    {
        juce::Rectangle<int> area;   // physical pixels
        juce::Image pixels;
    };

    void put (juce::Graphics& g, const juce::Image& pixels, juce::Point<int> at)
    {
        ++(physicalPixels::densityOf (g) == layerDensity ? counters.plainCopies : counters.scaledDraws);
        physicalPixels::draw (g, pixels, layerDensity, at);
    }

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
        ++counters.builds;
        const auto pixelWidth = physicalPixels::cover (width, layerDensity);
        const auto pixelHeight = physicalPixels::cover (height, layerDensity);
        juce::Image full (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());

        {
            juce::Graphics layer (full);
            layer.addTransform (juce::AffineTransform::scale (layerDensity));
            paintLayer (layer);
        }

        const auto edge = (int) std::ceil (cornerRadius * layerDensity) + 1;
        inside = full.getBounds().reduced (edge);
        border = {};

        if (isOpaque (full, full.getBounds()))
        {
            image = full.convertedToFormat (juce::Image::RGB);
            inside = full.getBounds();
            return;
        }

        if (cornerRadius <= 0.0f || inside.isEmpty() || ! isOpaque (full, inside))
        {
            image = full;
            inside = full.getBounds();
            return;
        }

        const juce::Rectangle<int> areas[] { { 0, 0, pixelWidth, edge }, { 0, pixelHeight - edge, pixelWidth, edge },
                                             { 0, edge, edge, pixelHeight - 2 * edge },
                                             { pixelWidth - edge, edge, edge, pixelHeight - 2 * edge } };

        for (size_t i = 0; i < border.size(); ++i)
            border[i] = { areas[i], full.getClippedImage (areas[i]).createCopy() };

        image = full.getClippedImage (inside).convertedToFormat (juce::Image::RGB);
    }

    juce::Image image;                  // the whole layer, or its opaque inside
    juce::Rectangle<int> inside;        // physical pixels
    std::array<Strip, 4> border;        // empty unless the inside is kept apart
    int layerWidth = 0, layerHeight = 0;
    float layerDensity = 0.0f;
    Key layerKey {};
    Counters counters;
};

} // namespace tn
