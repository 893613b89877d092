#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** An offscreen layer for the spectrum graph's difference shading: any number of shaded bands and
    bars are drawn into it without allocating, then laid over the graph in one go. */
class ShadingLayer
{
public:
    /** Fits the layer to a component of that size drawn at a pixel scale (a new image only when
        either changed). */
    void prepare (int width, int height, float pixelScale);

    /** Fills the band between two polylines that share their x positions (points first..last,
        x ascending) in a colour whose opacity runs linearly from alphaTop at gradientTop to
        alphaBottom at gradientBottom. Edges are anti-aliased. */
    void fillBand (const float* xs, const float* ysA, const float* ysB, int first, int last, juce::Colour colour,
                   float alphaTop, float alphaBottom, float gradientTop, float gradientBottom);

    /** Fills a rectangle in a colour (with its alpha); partly covered pixels are blended. */
    void fillRectangle (juce::Rectangle<float> area, juce::Colour colour);

    /** Counts an area as drawn, so that the next drawAndClear lays it over the context even when
        nothing was drawn there: a layer laid over a fixed area costs the same whatever it holds. */
    void include (juce::Rectangle<float> area);

    /** Lays what was drawn since the last call over the graphics context, then clears it. */
    void drawAndClear (juce::Graphics& g);

private:
    void blend (juce::PixelARGB* pixel, juce::PixelARGB colour, float alpha) const;

    juce::Image image;
    float pixelScale = 1.0f;
    juce::Rectangle<int> dirty;
};

} // namespace tn
