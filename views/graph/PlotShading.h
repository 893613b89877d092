#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tn
{

/** The spectrum graph's shaded bands (the difference shading, its bars, the area under the mix),
    blended straight into an opaque picture of the plot at the display's pixels, without
    allocating, one band after another as the renderer would blend them. */
class PlotShading
{
public:
    /** Blends the bands that follow into a picture (Image::RGB, which shares its pixels with the
        one given) whose top-left pixel lies at the given physical pixel of a graph drawn at a
        pixel scale. */
    void target (const juce::Image& picture, juce::Point<int> origin, float pixelScale);

    /** Fills the band between two polylines that share their x positions (points first..last,
        x ascending, in the graph's pixels) in a colour whose opacity runs linearly from alphaTop
        at gradientTop to alphaBottom at gradientBottom. Edges are anti-aliased; what lies outside
        the picture is left out. */
    void fillBand (const float* xs, const float* ysA, const float* ysB, int first, int last, juce::Colour colour,
                   float alphaTop, float alphaBottom, float gradientTop, float gradientBottom);

private:
    juce::Image picture;
    juce::Point<int> origin;
    float pixelScale = 1.0f;
    std::vector<juce::PixelARGB> rowColours;   // the band's colour at each row of the picture, premultiplied
    std::vector<int> wholeFrom, wholeTo;       // each column's rows that the band covers whole

    // The same for blocks of columns: the rows every column of a block covers, and the rows
    // any of them does, so that a row crosses most blocks without looking at their columns.
    static constexpr int blockColumns = 16;
    struct Block { int allFrom, allTo, anyFrom, anyTo; };
    std::vector<Block> blocks;
};

} // namespace tn
