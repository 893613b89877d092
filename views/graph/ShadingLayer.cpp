#include "ShadingLayer.h"

#include <cmath>

namespace tn
{

namespace
{
    constexpr int subColumns = 4;   // horizontal samples per pixel
}

void ShadingLayer::prepare (int width, int height, float scale)
{
    const auto w = juce::jmax (1, (int) std::ceil ((float) width * scale));
    const auto h = juce::jmax (1, (int) std::ceil ((float) height * scale));

    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && pixelScale == scale)
        return;

    image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    pixelScale = scale;
    dirty = {};
}

void ShadingLayer::blend (juce::PixelARGB* pixel, juce::PixelARGB colour, float alpha) const
{
    const auto a = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * (float) colour.getAlpha()));

    if (a == 0)
        return;

    juce::PixelARGB source (a, colour.getRed(), colour.getGreen(), colour.getBlue());
    source.premultiply();
    pixel->blend (source);
}

void ShadingLayer::fillBand (const float* xs, const float* ysA, const float* ysB, int first, int last,
                             juce::Colour colour, float alphaTop, float alphaBottom, float gradientTop,
                             float gradientBottom)
{
    if (! image.isValid() || last <= first)
        return;

    const auto s = pixelScale;
    const auto left = xs[first] * s, right = xs[last] * s;
    const auto pxFrom = juce::jmax (0, (int) std::floor (left));
    const auto pxTo = juce::jmin (image.getWidth(), (int) std::ceil (right));

    if (! (pxTo > pxFrom))
        return;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto base = colour.withAlpha ((juce::uint8) 255).getPixelARGB();
    const auto colourAlpha = colour.getFloatAlpha();
    const auto gradientSpan = (gradientBottom - gradientTop) * s;
    float lows[subColumns], highs[subColumns];
    int segment = first;
    int rowFrom = image.getHeight(), rowTo = 0;

    for (int px = pxFrom; px < pxTo; ++px)
    {
        auto columnTop = std::numeric_limits<float>::max(), columnBottom = std::numeric_limits<float>::lowest();

        for (int k = 0; k < subColumns; ++k)
        {
            const auto x = (float) px + ((float) k + 0.5f) / (float) subColumns;
            lows[k] = highs[k] = 0.0f;

            if (x < left || x > right)
                continue;

            while (segment < last - 1 && xs[segment + 1] * s < x)
                ++segment;

            const auto x0 = xs[segment] * s, x1 = xs[segment + 1] * s;
            const auto u = x1 > x0 ? juce::jlimit (0.0f, 1.0f, (x - x0) / (x1 - x0)) : 1.0f;
            const auto a = (ysA[segment] + (ysA[segment + 1] - ysA[segment]) * u) * s;
            const auto b = (ysB[segment] + (ysB[segment + 1] - ysB[segment]) * u) * s;
            lows[k] = juce::jmin (a, b);
            highs[k] = juce::jmax (a, b);
            columnTop = juce::jmin (columnTop, lows[k]);
            columnBottom = juce::jmax (columnBottom, highs[k]);
        }

        if (! (columnBottom > columnTop))
            continue;

        const auto pyFrom = juce::jmax (0, (int) std::floor (columnTop));
        const auto pyTo = juce::jmin (image.getHeight(), (int) std::ceil (columnBottom));
        rowFrom = juce::jmin (rowFrom, pyFrom);
        rowTo = juce::jmax (rowTo, pyTo);

        for (int py = pyFrom; py < pyTo; ++py)
        {
            float coverage = 0.0f;

            for (int k = 0; k < subColumns; ++k)
                coverage += juce::jmax (0.0f, juce::jmin (highs[k], (float) py + 1.0f) - juce::jmax (lows[k], (float) py));

            if (coverage <= 0.0f)
                continue;

            const auto t = gradientSpan > 0.0f
                               ? juce::jlimit (0.0f, 1.0f, ((float) py + 0.5f - gradientTop * s) / gradientSpan)
                               : 0.0f;
            const auto alpha = alphaTop + (alphaBottom - alphaTop) * t;
            blend ((juce::PixelARGB*) data.getPixelPointer (px, py), base,
                   colourAlpha * alpha * coverage / (float) subColumns);
        }
    }

    if (rowTo > rowFrom)
        dirty = dirty.getUnion (juce::Rectangle<int> (pxFrom, rowFrom, pxTo - pxFrom, rowTo - rowFrom));
}

void ShadingLayer::fillRectangle (juce::Rectangle<float> area, juce::Colour colour)
{
    if (! image.isValid())
        return;

    const auto r = area * pixelScale;
    const auto pxFrom = juce::jmax (0, (int) std::floor (r.getX()));
    const auto pxTo = juce::jmin (image.getWidth(), (int) std::ceil (r.getRight()));
    const auto pyFrom = juce::jmax (0, (int) std::floor (r.getY()));
    const auto pyTo = juce::jmin (image.getHeight(), (int) std::ceil (r.getBottom()));

    if (pxTo <= pxFrom || pyTo <= pyFrom)
        return;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto base = colour.withAlpha ((juce::uint8) 255).getPixelARGB();
    const auto colourAlpha = colour.getFloatAlpha();

    const auto overlap = [] (float from, float to, int pixel)
    {
        return juce::jmax (0.0f, juce::jmin (to, (float) pixel + 1.0f) - juce::jmax (from, (float) pixel));
    };

    for (int py = pyFrom; py < pyTo; ++py)
    {
        const auto rowCoverage = overlap (r.getY(), r.getBottom(), py);

        for (int px = pxFrom; px < pxTo; ++px)
            blend ((juce::PixelARGB*) data.getPixelPointer (px, py), base,
                   colourAlpha * rowCoverage * overlap (r.getX(), r.getRight(), px));
    }

    dirty = dirty.getUnion (juce::Rectangle<int> (pxFrom, pyFrom, pxTo - pxFrom, pyTo - pyFrom));
}

void ShadingLayer::include (juce::Rectangle<float> area)
{
    const auto r = (area * pixelScale).getSmallestIntegerContainer().getIntersection (image.getBounds());

    if (! r.isEmpty())
        dirty = dirty.getUnion (r);
}

void ShadingLayer::drawAndClear (juce::Graphics& g)
{
    if (dirty.isEmpty())
        return;

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion ((dirty.toFloat() / pixelScale).getSmallestIntegerContainer());
        g.setOpacity (1.0f);   // images are drawn at the current colour's opacity

        if (pixelScale == 1.0f)
            g.drawImageAt (image, 0, 0);
        else
            g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / pixelScale));
    }

    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = dirty.getY(); y < dirty.getBottom(); ++y)
        std::memset (data.getPixelPointer (dirty.getX(), y), 0, (size_t) (dirty.getWidth() * data.pixelStride));

    dirty = {};
}

} // namespace tn
