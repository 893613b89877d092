/*
 * Derives the window's design sizes, limits and scale from the switches in SizeInputs, with no
 * component involved. Widths come from fixed design constants plus measured title and label text.
 * Heights come from the strip, the top bar's optional second row and the body. The window scale
 * divides the window size by these. The functions lean on each other: the minimum height depends
 * on whether the bar wraps at the minimum width at scale 1, and the scale depends on wrapping at a
 * first guess of the scale.
 */
#include "SizeRules.h"
#include "DesignRounding.h"

#include "../../engine/state/LayoutTree.h"
#include "../../shared/Fonts.h"
#include "../../views/refstrip/RefStripLayout.h"

#include <cmath>

namespace tn
{

namespace
{
    // Zero when the strip is hidden, so callers add it unconditionally.
    int stripDesignHeight (const SizeInputs& in)
    {
        return in.refStripShown ? getRefStripDesignHeight (in.textScale) : 0;
    }

    /** The graph-less window's design height: the strip, the second top-bar row when the panels
        are narrower than the one-row top bar, and the body. */
    int graphOffDesignHeight (const SizeInputs& in)
    {
        // The content width is already at least the wrapped bar, so the second row counts whenever
        // the panels are narrower than the one-row bar.
        const auto wrapRow = getContentWidth (in) < getTopBarWidth (in) ? getWrapDesignHeight (in.textScale) : 0;
        return stripDesignHeight (in) + wrapRow + designBodyHeight;
    }
}

int getContentWidth (const SizeInputs& in)
{
    // Graph on: 816 alone, 1056 with the scope, plus 164 for dynamics; all on gives 1220.
    if (in.graphOn)
        return (in.stereoOn ? 1056 : 816) + (in.dynamicsOn ? 164 : 0);

    // Graph off: 16 with neither panel, 172 with dynamics, 232 more for the scope and 8 between
    // them; all on gives 412, before widening to the wrapped top bar.
    const auto panels = (in.dynamicsOn ? 172 : 16) + (in.stereoOn ? 232 : 0) + (in.dynamicsOn && in.stereoOn ? 8 : 0);
    return juce::jmax (panels, getTopBarWidthWrapped (in));
}

int getMinimumWidth (const SizeInputs& in)
{
    if (! in.graphOn)
        return getContentWidth (in);

    // The graph's column is 656, widened to the controls bar plus 16 while the bar shows, so large
    // text factors widen the minimum.
    const auto column = in.sidebarShown ? juce::jmax (656, (int) std::ceil (getControlsBarDesignWidth (in.textScale)) + 16) : 656;
    // Beside the column, 240 for the scope and 164 for dynamics; all on with a 656 column gives
    // 1060.
    const auto width = (in.stereoOn ? 240 : 0) + (in.dynamicsOn ? 164 : 0) + column;
    return juce::jmax (width, getTopBarWidthWrapped (in));
}

int getScaleWidth (const SizeInputs& in)
{
    return juce::jmax (getContentWidth (in), getMinimumWidth (in));
}

float getControlsBarDesignWidth (float t)
{
    // The controls 44 + 84 + 144 + 110 + 80 t, the spaces 18 + 10 + 10 and 8 before each label.
    const auto row = 462.0f * t + 54.0f + (float) getControlsLabelWidth (smoothingShortText, 1.0f, t)
                   + (float) getControlsLabelWidth (tiltShortText, 1.0f, t);
    return row + 2.0f * 10.0f + 10.0f;
}

juce::Font makeControlsLabelFont (float s, float t)
{
    return vl::makeFont (12.5f * s * t);
}

int getControlsLabelWidth (const char* text, float s, float t)
{
    // Rounded up, so the integer width is never below the measured text.
    return (int) std::ceil (makeControlsLabelFont (s, t).getStringWidthFloat (text));
}

int getMinimumHeight (const SizeInputs& in)
{
    if (! in.graphOn)
        return graphOffDesignHeight (in);

    // The smallest window is the minimum width at scale 1: where the top bar takes two rows
    // there, the second row is added, so that the panels below keep the height they have under
    // one row.
    const auto wrapRow = isTopBarWrapped (getMinimumWidth (in), minUiScale, in) ? getWrapDesignHeight (in.textScale) : 0;
    // 360 is the body at its smallest with the graph; the controls bar adds R(24 t + 16), 40 at t
    // = 1.
    return stripDesignHeight (in) + wrapRow + 360 + (in.sidebarShown ? R (24.0f * in.textScale + 16.0f) : 0);
}

int getTopBarWidth (const SizeInputs& in)
{
    const auto t = in.textScale;
    auto w = getMakerTitleWidth (1.0f, t) + getProductTitleWidth (1.0f, t) + 14.0f
           + (30.0f * t + 14.0f)                              // pill (compact)
           + (80.0f * t + 14.0f)                              // listen segments
           + (96.0f * t + 8.0f + 4.0f + 10.0f + 164.0f * t)  // Mono, Side and the match status
           + (120.0f * t + 24.0f + 9.0f)                      // the four panel buttons
           + (76.0f * t + 6.0f + 6.0f + 30.0f * t + 14.0f);  // phone, menu, right margin

    // Optional items widen the one-row bar: update 150 t + 6, send 60 t + 6, slots 130 t + 13.
    if (in.updateVisible)
        w += 150.0f * t + 6.0f;

    if (in.linkAvailable)
        w += 60.0f * t + 6.0f;

    if (in.slotButtonsShown)
        w += getSlotButtonsDesignWidth (t);

    // Rounded once at the end, so the measured titles' fractions are not rounded item by item.
    return R (w);
}

int getTopBarWidthWrapped (const SizeInputs& in)
{
    const auto t = in.textScale;
    // The wider of the two rows sets the wrapped width; the maker's title is in neither row.
    auto row1 = getProductTitleWidth (1.0f, t) + 14.0f + 14.0f + 30.0f * t + 8.0f + 108.0f * t + 6.0f + 6.0f
              + 30.0f * t + 6.0f + 30.0f * t + 14.0f;
    // Row 2 at t = 1: 76 + 14 + 6 + 84 + 4 + 6 + 92 + 14 = 296.
    auto row2 = 76.0f * t + 14.0f + 6.0f + 84.0f * t + 4.0f + 6.0f + 92.0f * t + 14.0f;

    if (in.linkAvailable)
        row1 += 60.0f * t + 6.0f;

    if (in.slotButtonsShown)
        row1 += getSlotButtonsDesignWidth (t);

    // The update button widens row 2 here, by 120 t + 8, against 150 t + 6 in one row.
    if (in.updateVisible)
        row2 += 120.0f * t + 8.0f;

    return R (juce::jmax (row1, row2));
}

float getSlotButtonsDesignWidth (float t)
{
    // The caption's room, three buttons and three gaps, and 4 for rounding those seven parts.
    return 52.0f * t + 3.0f * 26.0f * t + 3.0f * 3.0f + 4.0f;
}

int getTopBarHeight (float s, float t, bool wrapped)
{
    return R ((wrapped ? 68.0f : 34.0f) * s * t);
}

int getWrapDesignHeight (float t)
{
    return R (34.0f * t);
}

int getRefStripDesignHeight (float t)
{
    return getRefStripPreferredHeight (t);
}

int getRefStripHeight (float s, float t)
{
    // The design height is rounded before scaling and rounded again after; a design height of 124
    // at s = 1.5 gives 186.
    return R ((float) getRefStripDesignHeight (t) * s);
}

float computeUiScale (int width, int height, int contentWidth, int extraHeight)
{
    // jmax (1, ...) keeps zero or negative sizes from dividing by zero. Example: 1830 x 900,
    // content 1220, no extra height: 1.5 by width, about 1.667 by height, so the scale is 1.5.
    const auto byWidth = (float) width / (float) juce::jmax (1, contentWidth);
    const auto byHeight = (float) height / (float) juce::jmax (1, extraHeight + designBodyHeight);
    const auto s = juce::jmin (byWidth, byHeight);
    return std::isfinite (s) ? juce::jlimit (minUiScale, maxUiScale, s) : minUiScale;
}

bool isTopBarWrapped (int width, float s, const SizeInputs& in)
{
    // One pixel of slack: a window one pixel short of the bar's rounded width still counts as one
    // row.
    return width < R ((float) getTopBarWidth (in) * s) - 1;
}

WindowScale computeWindowScale (int width, int height, const SizeInputs& in)
{
    const auto content = getScaleWidth (in);
    const auto strip = stripDesignHeight (in);

    WindowScale w;
    // First found without the second row; if the bar wraps at that scale, the row's height is
    // added, which can only lower the scale, and wrapping is not checked again.
    w.uiScale = computeUiScale (width, height, content, strip);
    w.wrapped = isTopBarWrapped (width, w.uiScale, in);

    if (w.wrapped)
        w.uiScale = computeUiScale (width, height, content, strip + getWrapDesignHeight (in.textScale));

    return w;
}

ResizeLimits getResizeLimits (const SizeInputs& in)
{
    ResizeLimits l;
    l.minWidth = getMinimumWidth (in);
    l.minHeight = getMinimumHeight (in);
    // The maximums never fall below the minimums; aspect 0 with the graph leaves the shape free.
    l.maxWidth = juce::jmax (largestWindowWidth, l.minWidth);
    l.maxHeight = juce::jmax (largestWindowHeight, l.minHeight);
    l.aspect = in.graphOn ? 0.0 : (double) getContentWidth (in) / (double) graphOffDesignHeight (in);
    return l;
}

juce::Point<int> getSizeForPanels (const SizeInputs& in, int wantedWidth, int currentHeight)
{
    // The wanted width and current height are only raised to the minimums, never lowered.
    if (in.graphOn)
        return { juce::jmax (wantedWidth, getMinimumWidth (in)), juce::jmax (currentHeight, getMinimumHeight (in)) };

    const auto base = graphOffDesignHeight (in);
    // The wanted width is ignored: the height's ratio, kept in 1..2.2, scales both sides; a design
    // height of 600 at a height of 900 gives 1.5.
    const auto r = juce::jlimit (minUiScale, maxUiScale, (float) currentHeight / (float) base);
    return { R ((float) getContentWidth (in) * r), R ((float) base * r) };
}

int getGraphPanelWidth (bool stereoOn, bool dynamicsOn, float s)
{
    return R ((float) ((stereoOn ? 1056 : 816) + (dynamicsOn ? 164 : 0)) * s);
}

int getStereoPanelStep (float s)
{
    return R (240.0f * s);
}

int getDynamicsPanelStep (float s)
{
    return R (164.0f * s);
}

StripResize getSizeForRefStrip (const SizeInputs& in, float s, int currentHeight, int addedHeight)
{
    StripResize r;

    if (in.refStripShown)
    {
        const auto u = getRefStripHeight (s, in.textScale);
        // Showing adds the strip at the current scale to the height read before the limits
        // changed, and records it as addedHeight.
        r.addedHeight = u;
        r.height = juce::jmax (getMinimumHeight (in), currentHeight + u);
    }
    else
    {
        // Hiding removes what showing added, or the strip at the current scale when nothing was
        // recorded (below 1); the minimum height still bounds the result.
        const auto u = addedHeight >= 1 ? addedHeight : getRefStripHeight (s, in.textScale);
        r.addedHeight = 0;
        r.height = juce::jmax (getMinimumHeight (in), currentHeight - u);
    }

    return r;
}

int getRefStripHeightAddedTo (const SizeInputs& in, int width, int heightWithoutStrip)
{
    auto without = in;
    without.refStripShown = false;
    // The scale comes from the size without the strip, so the strip added is the one that size is
    // laid out with.
    return getRefStripHeight (computeWindowScale (width, heightWithoutStrip, without).uiScale, in.textScale);
}

int getHeightWithoutRefStrip (const SizeInputs& in, int width, int height)
{
    // Height plus strip grows with the height, the strip by at most one pixel a pixel. The strip
    // is no higher than at this height's scale and no lower than at scale 1: the height looked
    // for lies between what those leave.
    const auto withStrip = [&] (int h) { return h + getRefStripHeightAddedTo (in, width, h); };
    // Lower bound: the strip at this full height's scale is at least as tall as at any smaller
    // height.
    auto low = height - getRefStripHeightAddedTo (in, width, height);
    // Upper bound: the strip is never lower than at scale 1.
    auto high = height - getRefStripHeight (minUiScale, in.textScale);

    while (low < high)
    {
        // The midpoint is rounded up, so low = middle still moves the search when high is low + 1.
        const auto middle = low + (high - low + 1) / 2;

        // Keeps the largest height whose total does not pass the target: if 700 adds up to 886 and
        // 701 to 888, a target of 887 keeps 700.
        if (withStrip (middle) <= height)
            low = middle;
        else
            high = middle - 1;
    }

    return low;
}

juce::Point<int> getRoomOnDisplay (juce::Point<int> workArea, double scaleOnScreen)
{
    // An empty work area gives 0 x 0, which fitRestoredSize takes as no display.
    if (workArea.x <= 0 || workArea.y <= 0)
        return {};

    const auto scale = std::isfinite (scaleOnScreen) && scaleOnScreen > 0.0 ? scaleOnScreen : 1.0;
    const auto room = [scale] (int pixels, int frame)
    {
        // For example, 2560 at scale 2 less 48 gives floor (2512 / 2) = 1256; never below 1.
        return juce::jmax (1, (int) std::floor ((double) (pixels - frame) / scale));
    };

    return { room (workArea.x, hostFrameWidth), room (workArea.y, hostFrameHeight) };
}

juce::Point<int> fitRestoredSize (const SizeInputs& in, juce::Point<int> size, juce::Point<int> available)
{
    const auto limits = getResizeLimits (in);
    auto maxWidth = limits.maxWidth;
    auto maxHeight = limits.maxHeight;

    if (available.x > 0 && available.y > 0)
    {
        // The room caps the maximum, but never below the minimum, so a small display still gets
        // the minimum size.
        maxWidth = juce::jmax (limits.minWidth, juce::jmin (maxWidth, available.x));
        maxHeight = juce::jmax (limits.minHeight, juce::jmin (maxHeight, available.y));
    }

    if (! in.graphOn && (size.x > maxWidth || size.y > maxHeight))
    {
        // One truncated ratio for both sides keeps the aspect: 1600 x 1000 into 1200 x 900 takes
        // 0.75 and gives 1200 x 750.
        const auto r = juce::jmin ((double) maxWidth / juce::jmax (1, size.x), (double) maxHeight / juce::jmax (1, size.y));
        size = { (int) (size.x * r), (int) (size.y * r) };
    }

    // The final clamp also raises sizes below the minimums.
    return { juce::jlimit (limits.minWidth, maxWidth, size.x), juce::jlimit (limits.minHeight, maxHeight, size.y) };
}

bool refPillNeedsLayout (bool pillVisible, int pillWidth, int preferredWidth, bool sendingInLayout)
{
    // Shown while not sending, or hidden while sending.
    if (pillVisible == sendingInLayout)
        return true;

    return pillVisible && pillWidth != preferredWidth;
}

juce::Font makeMakerTitleFont (float x, float t)
{
    return vl::makeFont (9.0f * x * t, true).withExtraKerningFactor (0.2f);
}

juce::Font makeProductTitleFont (float x, float t)
{
    return vl::makeFont (15.5f * x * t, true).withExtraKerningFactor (0.05f);
}

float getMakerTitleWidth (float x, float t)
{
    return makeMakerTitleFont (x, t).getStringWidthFloat (makerTitleText) + 10.0f * x;
}

float getProductTextWidth (float x, float t)
{
    return makeProductTitleFont (x, t).getStringWidthFloat (productTitleText);
}

float getProductTitleWidth (float x, float t)
{
    // The logo takes 1.55 x 13 x t, about 20.15 at x = t = 1, before its 7 x gap.
    return getProductTextWidth (x, t) + 1.55f * 13.0f * x * t + 7.0f * x;
}

} // namespace tn
