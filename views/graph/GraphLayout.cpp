/*
 * Builds the spectrum graph's pixel geometry from its size and maps frequencies and levels to plot
 * positions and back. makeGraphLayout derives a scale first and sizes the margin, title row and
 * plot from it. The mapping functions read only the plot fields of that result. Frequency runs
 * logarithmically across the width, and level runs linearly down the height.
 */
#include "GraphLayout.h"

#include "../TitleFont.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tn
{

GraphLayout makeGraphLayout (float width, float height, float textScale)
{
    GraphLayout l;
    l.width = width;
    l.height = height;
    // The scale is the smaller of the height and width ratios, clamped to 1.15..2.2. For example,
    // 940x450 gives 2, and 400x200 gives 0.85, which becomes 1.15.
    l.scale = juce::jlimit (1.15f, 2.2f, juce::jmin (height / 225.0f, width / 470.0f));
    l.margin = std::round (9.0f * l.scale);
    l.titleHeight = std::round (17.0f * l.scale * textScale);
    l.plotTop = l.titleHeight;
    l.plotLeft = 0.0f;
    l.plotRight = width - l.margin - 2.0f;
    l.bottom = height - l.margin;
    l.plotBottom = l.bottom - std::round (13.0f * l.scale * textScale);
    l.plotWidth = l.plotRight - l.plotLeft;
    l.plotHeight = l.plotBottom - l.plotTop;
    return l;
}

float getGraphTitleBoxWidth (const GraphLayout& l, float textScale)
{
    return makeTitleFont (9.5f * l.scale * textScale).getStringWidthFloat (graphTitleText) + 4.0f;
}

float xForFrequency (float hz, float lowHz, float highHz, const GraphLayout& l)
{
    // With 20 Hz to 20 kHz, 632 Hz (their geometric mean) lands mid-plot. A zero or negative hz
    // yields an infinite or NaN x.
    return (std::log (hz) - std::log (lowHz)) / (std::log (highHz) - std::log (lowHz)) * l.plotWidth + l.plotLeft;
}

float frequencyAtX (float x, float lowHz, float highHz, const GraphLayout& l)
{
    // The share is clamped, so the result stays within lowHz..highHz, and a zero-width plot gives
    // lowHz.
    const auto share = l.plotWidth > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - l.plotLeft) / l.plotWidth) : 0.0f;
    return lowHz * std::pow (highHz / lowHz, share);
}

float stripYForLevel (float db, const GraphLayout& l)
{
    // For example, 0 dB lies 36/108, a third of the height, below plotTop.
    return (fullTopDb - db) / (fullTopDb - fullBottomDb) * l.plotHeight + l.plotTop;
}

float levelAtStripY (float y, const GraphLayout& l)
{
    // A zero or NaN height returns the top level instead of dividing by it.
    if (! (l.plotHeight > 0.0f))
        return fullTopDb;

    return fullTopDb - (y - l.plotTop) / l.plotHeight * (fullTopDb - fullBottomDb);
}

} // namespace tn
