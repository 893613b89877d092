#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace tn
{

/** An offscreen layer for the spectrum graph's difference shading: any number of shaded bands are
    drawn into it without allocating, then laid over the graph column by column, each column only
    over the rows drawn in it. */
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

    /** Lays what was drawn since the last call over the graphics context, then clears it. Every
        column is laid over (one transparent row when nothing was drawn in it), so the work of a
        paint does not depend on what the bands hold. */
    void drawAndClear (juce::Graphics& g);

    static constexpr int numColumns = 32;

private:
    juce::Image image;
    std::vector<juce::PixelARGB> rowColours;   // the band's colour at each row, premultiplied
    float pixelScale = 1.0f;
    int columnWidth = 1;
    std::array<juce::Range<int>, numColumns> dirtyRows {};
};

} // namespace tn
