#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** What the window's design sizes depend on. */
struct SizeInputs
{
    float textScale = 1.0f;
    bool graph = true, dynamics = true, stereo = true;
    bool sidebar = false, refStrip = false, updateShown = false, link = false;
};

/** The window's design sizes (pixels at scale 1). */
int getContentWidth (const SizeInputs&);
int getMinimumWidth (const SizeInputs&);
int getMinimumHeight (const SizeInputs&);
int getTopBarWidth (const SizeInputs&);
int getTopBarWidthWrapped (const SizeInputs&);

/** The design height a window without the graph keeps its aspect to: strip, a second top-bar row
    when the content is narrower than the one-row bar, and 540. */
int getGraphlessDesignHeight (const SizeInputs&);

/** The window's scale for its size: the smaller of width / content width and height / (strip +
    540), between 1 and 2.2. */
float computeWindowScale (int width, int height, int contentWidth, int stripDesignHeight);

/** The title fonts and widths at a scale (the text scale is applied inside). */
juce::Font makeMakerTitleFont (float scale, float textScale);
juce::Font makeProductTitleFont (float scale, float textScale);
float getMakerTitleWidth (float scale, float textScale);
float getProductTitleWidth (float scale, float textScale);

inline constexpr const char* makerTitle = "VALDOREN AUDIO";
inline constexpr const char* productTitle = "TONMIRRA";

} // namespace tn
