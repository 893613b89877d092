/*
 * Computes the editor's design sizes at scale 1 from a SizeInputs snapshot: content width, minimum
 * width and height, the one-row and two-row top bar widths, and the window scale for a given size.
 * The top bar widths are sums of measured title widths plus fixed and text-scaled spans. The
 * content and minimum widths never fall below the wrapped bar's width, so the bar always fits.
 * Every height adds the reference strip's design height when the strip is on.
 */
#include "EditorSizeRules.h"

#include "../shared/Fonts.h"

namespace tn
{

namespace
{
    int R (float x)   { return juce::roundToInt (x); }

    int stripDesignHeight (const SizeInputs& in)
    {
        // The strip's height grows with text scale: at 1.0 it is 44 + 80 = 124, at 1.5 it is 66 +
        // 80 = 146. Without the strip it is 0.
        return in.refStrip ? R (44.0f * in.textScale + 80.0f) : 0;
    }
}

int getContentWidth (const SizeInputs& in)
{
    // With the graph the width is a fixed column sum: stereo and dynamics both on give 1056 + 164
    // = 1220, and both off give 816.
    if (in.graph)
        return (in.stereo ? 1056 : 816) + (in.dynamics ? 164 : 0);

    // Without the graph, dynamics and stereo together give 172 + 232 + 8 = 412, and neither gives
    // 16. The result is then raised to the wrapped top bar's width.
    const auto w = (in.dynamics ? 172 : 16) + (in.stereo ? 232 : 0) + (in.dynamics && in.stereo ? 8 : 0);
    return juce::jmax (w, getTopBarWidthWrapped (in));
}

int getMinimumWidth (const SizeInputs& in)
{
    if (! in.graph)
        return getContentWidth (in);

    const auto t = in.textScale;
    // The sidebar column follows the text scale but never drops below 656. At t = 1 it is 620 + 16
    // = 636, so 656 holds; at t = 1.2 it is 731 + 16 = 747.
    const auto column = in.sidebar ? juce::jmax (656, R (554.0f * t + 66.0f) + 16) : 656;
    return juce::jmax ((in.stereo ? 240 : 0) + (in.dynamics ? 164 : 0) + column, getTopBarWidthWrapped (in));
}

int getMinimumHeight (const SizeInputs& in)
{
    const auto t = in.textScale;

    if (in.graph)
        return stripDesignHeight (in) + 360 + (in.sidebar ? R (24.0f * t + 16.0f) : 0);

    return getGraphlessDesignHeight (in);
}

int getGraphlessDesignHeight (const SizeInputs& in)
{
    // A second top bar row of 34 × text scale is added when the content is narrower than the
    // one-row bar, which is when the bar has to wrap.
    return stripDesignHeight (in) + 540 + (getContentWidth (in) < getTopBarWidth (in) ? R (34.0f * in.textScale) : 0);
}

int getTopBarWidth (const SizeInputs& in)
{
    const auto t = in.textScale;
    auto w = getMakerTitleWidth (1.0f, t) + getProductTitleWidth (1.0f, t) + 14.0f + (30.0f * t + 14.0f)
             + (80.0f * t + 14.0f) + (96.0f * t + 8.0f + 4.0f + 10.0f + 164.0f * t) + (120.0f * t + 24.0f + 9.0f)
             + (76.0f * t + 6.0f + 6.0f + 30.0f * t + 14.0f);

    if (in.updateShown)
        w += 150.0f * t + 6.0f;

    if (in.link)
        w += 60.0f * t + 6.0f;

    return R (w);
}

int getTopBarWidthWrapped (const SizeInputs& in)
{
    const auto t = in.textScale;
    auto row1 = getProductTitleWidth (1.0f, t) + 14.0f + 14.0f + 30.0f * t + 8.0f + 108.0f * t + 6.0f + 6.0f
                + 30.0f * t + 6.0f + 30.0f * t + 14.0f;

    if (in.link)
        row1 += 60.0f * t + 6.0f;

    auto row2 = 76.0f * t + 14.0f + 6.0f + 84.0f * t + 4.0f + 6.0f + 92.0f * t + 14.0f;

    if (in.updateShown)
        row2 += 120.0f * t + 8.0f;

    return R (juce::jmax (row1, row2));
}

float computeWindowScale (int width, int height, int contentWidth, int stripDesign)
{
    // The jmax guards against a zero content width. For example, content 1220 at 1830 × 900 with a
    // strip of 124 gives min(1.5, 900 / 664 ≈ 1.355), so 1.355.
    const auto s = juce::jmin ((float) width / (float) juce::jmax (1, contentWidth),
                               (float) height / (float) (stripDesign + 540));
    return juce::jlimit (1.0f, 2.2f, s);
}

juce::Font makeMakerTitleFont (float scale, float textScale)
{
    return vl::makeFont (9.0f * scale * textScale, true).withExtraKerningFactor (0.2f);
}

juce::Font makeProductTitleFont (float scale, float textScale)
{
    return vl::makeFont (15.5f * scale * textScale, true).withExtraKerningFactor (0.05f);
}

float getMakerTitleWidth (float scale, float textScale)
{
    return makeMakerTitleFont (scale, textScale).getStringWidthFloat (makerTitle) + 10.0f * scale;
}

float getProductTitleWidth (float scale, float textScale)
{
    // Beyond the string itself, the width adds one span that follows both scales and one that
    // follows the scale alone.
    return makeProductTitleFont (scale, textScale).getStringWidthFloat (productTitle) + 1.55f * 13.0f * scale * textScale
           + 7.0f * scale;
}

} // namespace tn
