#pragma once

namespace tn
{

/** The spectrum graph's geometry for its size, in the graph's pixels: the scale it derives from
    its size, the title row above the plot, the frequency labels and zoom bar below it and the
    level zoom strip at its right. The editor's layout asks for it too. */
struct GraphLayout
{
    float width = 0, height = 0;
    float scale = 1.15f;
    float margin = 0;
    float titleHeight = 0;
    float plotTop = 0;
    float plotLeft = 0;
    float plotRight = 0;
    float bottom = 0;
    float plotBottom = 0;
    float plotWidth = 0;
    float plotHeight = 0;

    /** A plot with room to map positions to frequencies and levels. */
    bool hasPlot() const { return plotWidth > 0.0f && plotHeight > 0.0f; }
};

/** The layout of a graph of that size at a text factor (vl::getTextScale). */
GraphLayout makeGraphLayout (float width, float height, float textScale);

/** The graph's title, and the width of its text in the title font plus 4 for a layout and text
    factor: the window's title-row controls start after it. */
inline constexpr const char* graphTitleText = "SPECTRUM";
float getGraphTitleBoxWidth (const GraphLayout& layout, float textScale);

/** Frequencies and x on the plot for a frequency range shown over the plot's width (the zoomed
    view, or the full range for the frequency bar). The x is not clamped; the frequency is. */
float xForFrequency (float hz, float lowHz, float highHz, const GraphLayout& layout);
float frequencyAtX (float x, float lowHz, float highHz, const GraphLayout& layout);

/** The whole level range, +36 dB to -72 dB, over the plot's height: the level zoom strip. */
inline constexpr float fullTopDb = 36.0f;
inline constexpr float fullBottomDb = -72.0f;
float stripYForLevel (float db, const GraphLayout& layout);
float levelAtStripY (float y, const GraphLayout& layout);

} // namespace tn
