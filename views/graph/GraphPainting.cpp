// GraphComponent: the plot (panel, grids, shading, curves, callouts, band solo, hover readout).

#include "GraphComponent.h"

#include "GraphColours.h"
#include "GraphGrid.h"
#include "GraphLevels.h"
#include "GraphText.h"
#include "TextAt.h"

#include "../BandedFill.h"
#include "../PhysicalPixels.h"
#include "../ScaleLabels.h"

#include "../../shared/Palette.h"
#include "../../shared/PanelPainting.h"
#include "../../shared/Settings.h"

#include <cmath>

namespace tn
{

namespace
{
    juce::Rectangle<float> boundsOf (const GraphLayout& l)
    {
        return { 0.0f, 0.0f, l.width, l.height };
    }
}

//==============================================================================
float GraphComponent::xOf (float hz, const Frame& f) const
{
    const auto& l = f.layout;
    const auto x = xForFrequency (hz, viewLowHz, viewHighHz, l);

    if (std::isnan (x))
        return l.plotLeft - 1.0f;

    return juce::jlimit (l.plotLeft - 1.0f, l.plotRight + 1.0f, x);
}

float GraphComponent::yOf (float db, const Frame& f) const
{
    auto share = (f.top - db) / (f.top - f.bottom);

    if (std::isnan (share))
        share = 1.0f;

    return juce::jlimit (0.0f, 1.0f, share) * f.layout.plotHeight + f.layout.plotTop;
}

GraphComponent::Frame GraphComponent::beginFrame()
{
    Frame f;
    f.layout = getLayout();
    f.s = f.layout.scale;
    f.t = vl::getTextScale();

    const auto n = (int) frequencies.size();
    f.n = n;
    f.mixPresent = n > 0 && (int) shownMix.size() == n;
    f.refPresent = n > 0 && (int) shownRef.size() == n;
    f.diffPresent = f.mixPresent && f.refPresent && (int) shownDiff.size() == n;

    const auto tilt = [&] (const std::vector<float>& shown, std::vector<float>& points, bool present)
    {
        points.resize (present ? (size_t) n : 0);

        for (size_t i = 0; i < points.size(); ++i)
            points[i] = shown[i] + tiltOffsets[i];
    };

    tilt (shownMix, mixPoints, f.mixPresent);
    tilt (shownRef, refPoints, f.refPresent);

    const TiltedCurves curves { f.mixPresent ? mixPoints.data() : nullptr, f.refPresent ? refPoints.data() : nullptr,
                                frequencies.data(), n };

    levelTarget = updateLevelReference (curves, relativeLevels, levelReference);
    f.origin = levelOrigin (levelReference);

    levelRangeFull = isLevelRangeFull();

    if (levelRangeFull)
    {
        const auto target = autoLevelTarget (curves, viewLowHz, viewHighHz, f.origin);
        autoTopTarget = target.top;
        autoBottomTarget = target.bottom;

        if (! autoTop.has_value() || ! autoBottom.has_value())
        {
            autoTop = target.top;
            autoBottom = target.bottom;
        }

        f.top = *autoTop;
        f.bottom = *autoBottom;
    }
    else
    {
        f.top = f.origin + viewTopDb;
        f.bottom = f.origin + viewBottomDb;
    }

    zoomPresetTop = f.top - f.origin;
    zoomPresetBottom = f.bottom - f.origin;

    // The points drawn: one beyond each edge of the view.
    f.i0 = 0;
    f.i1 = n - 1;

    for (int i = 0; i < n; ++i)
        if (frequencies[(size_t) i] < viewLowHz)
            f.i0 = i;

    for (int i = n - 1; i >= 0; --i)
        if (frequencies[(size_t) i] > viewHighHz)
            f.i1 = i;

    xs.resize ((size_t) n);

    for (int i = 0; i < n; ++i)
        xs[(size_t) i] = xOf (frequencies[(size_t) i], f);

    const auto toScreen = [&] (const std::vector<float>& points, std::vector<float>& ys)
    {
        ys.resize (points.size());

        for (size_t i = 0; i < points.size(); ++i)
            ys[i] = yOf (points[i], f);
    };

    toScreen (mixPoints, mixYs);
    toScreen (refPoints, refYs);
    return f;
}

//==============================================================================
void GraphComponent::paint (juce::Graphics& g)
{
    if (targetsDirty)
        advanceCurves (0.0);

    const auto f = beginFrame();

    // The panel and the title row's ground depend on the size, the scale, the text size and the
    // skin only: a zoom gesture does not touch them.
    const CachedLayer::Key key { f.t, (float) vl::getSkinIndex() };
    const auto paintPanelLayer = [&] (juce::Graphics& layer) { paintGround (layer, f); };

    // The plot's picture brings the panel's pixels under the plot with it.
    const auto density = physicalPixels::densityOf (g);
    const auto plotArea = plotPictureArea (f, density);
    const auto underPlot = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::ceil ((float) plotArea.getX() / density), (int) std::ceil ((float) plotArea.getY() / density),
        (int) std::floor ((float) plotArea.getRight() / density), (int) std::floor ((float) plotArea.getBottom() / density));
    panelLayer.draw (g, getWidth(), getHeight(), 6.0f * f.s, key, paintPanelLayer, underPlot.reduced (1));

    // The plot's content stays clear of the rounded corners, so it needs no clip of its own.
    paintPlot (g, f, density, plotArea);
    paintCurves (g, f);
    paintCallouts (g, f);
    paintBandSolo (g, f);
    paintHoverReadout (g, f);

    paintZoomBars (g, f);

    {
        // The title row lies over whatever reached into it (the curves' glow): its ground is the
        // panel's again. It reaches into the rounded corners: clipped to the panel as the panel is.
        const juce::Graphics::ScopedSaveState saved (g);
        const auto row = juce::Rectangle<float> (0.0f, 0.0f, f.layout.width, f.layout.titleHeight - 1.0f).toNearestInt();

        if (panelLayer.enabled)
        {
            panelLayer.redraw (g, row);
        }
        else
        {
            const juce::Graphics::ScopedSaveState ground (g);
            g.reduceClipRegion (row);
            paintGround (g, f);
        }

        clipToPanelRows (g, f, 0.0f, f.layout.plotTop);
        paintTitleRow (g, f);
    }

    paintStatus (g, f);
}

void GraphComponent::clipToPanel (juce::Graphics& g, const Frame& f) const
{
    panelOutline.clear();
    panelOutline.addRoundedRectangle (boundsOf (f.layout), 6.0f * f.s);
    g.reduceClipRegion (panelOutline);
}

void GraphComponent::clipToPanelRows (juce::Graphics& g, const Frame& f, float top, float bottom) const
{
    // The rows first: the rounded outline then costs the framework a clip of the rows' height,
    // not of the whole graph's, on every paint.
    g.reduceClipRegion (juce::Rectangle<float> (0.0f, top, f.layout.width, bottom - top).getSmallestIntegerContainer());
    clipToPanel (g, f);
}

void GraphComponent::paintGround (juce::Graphics& g, const Frame& f)
{
    const juce::Graphics::ScopedSaveState saved (g);
    paintPanel (g, f);
    paintTitleBackground (g, f);
}

juce::Rectangle<int> GraphComponent::plotPictureArea (const Frame& f, float density) const
{
    // The plot, and the column either side of it that the curves' ends and the shading reach.
    const auto& l = f.layout;
    const auto area = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor ((l.plotLeft - 1.0f) * density),
                                                                (int) std::floor (l.plotTop * density),
                                                                (int) std::ceil ((l.plotRight + 1.0f) * density),
                                                                (int) std::ceil (l.plotBottom * density));
    return area.getIntersection ({ physicalPixels::cover (getWidth(), density), physicalPixels::cover (getHeight(), density) });
}

void GraphComponent::paintPlot (juce::Graphics& g, const Frame& f, float density, juce::Rectangle<int> area)
{
    // The plot's ground, grids and shading are put together in a picture of its own at the
    // display's pixels, which then goes to the window as a plain copy: the shading is blended
    // into the picture row by row (see PlotShading), several times faster than the renderer
    // blends a picture of the shading over the window.
    levelLabelsLeft = f.layout.plotRight + 2.0f;

    if (! area.isEmpty())
    {
        // The picture is a column wider than what it shows, where the graph has that column: the
        // uncached paint clips the panel's ground to its rounded outline, and where that outline
        // reaches past the picture's last column, the renderer fills that column a level short.
        const auto pictureWidth = juce::jmin (area.getWidth() + 1, physicalPixels::cover (getWidth(), density) - area.getX());

        if (plotPicture.getWidth() != pictureWidth || plotPicture.getHeight() != area.getHeight())
            plotPicture = juce::Image (juce::Image::RGB, pictureWidth, area.getHeight(), true, juce::SoftwareImageType());

        {
            juce::Graphics picture (plotPicture);
            picture.addTransform (juce::AffineTransform::scale (density).translated ((float) -area.getX(), (float) -area.getY()));

            if (panelLayer.enabled)
                panelLayer.redraw (picture, getLocalBounds());
            else
                paintGround (picture, f);

            paintFrequencyGrid (picture, f);
            levelLabelsLeft = paintLevelGrid (picture, f);
        }

        paintShading (f, density, area);
        physicalPixels::draw (g, pictureWidth > area.getWidth() ? plotPicture.getClippedImage (area.withZeroOrigin()) : plotPicture,
                              density, area.getPosition());
    }

    // The frequency labels under the plot.
    const juce::Graphics::ScopedSaveState saved (g);
    g.excludeClipRegion (juce::Rectangle<float> ((float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                                                 (float) area.getHeight())
                             .transformedBy (juce::AffineTransform::scale (1.0f / density))
                             .getSmallestIntegerContainer());
    paintFrequencyGrid (g, f);
}

void GraphComponent::paintPanel (juce::Graphics& g, const Frame& f)
{
    const auto bounds = boundsOf (f.layout);
    g.fillAll (juce::Colour (vl::colours::backgroundDark));
    clipToPanel (g, f);

    g.setGradientFill (vl::makePanelGradient (graphPanelColour, bounds));
    g.fillAll();
    vl::fillNoise (g, bounds, 0.0f);
}

void GraphComponent::paintFrequencyGrid (juce::Graphics& g, const Frame& f) const
{
    const auto& l = f.layout;
    const auto font = vl::makeFont (9.0f * f.s * f.t);
    const auto widthOf = [&font] (const juce::String& text) { return font.getStringWidthFloat (text); };
    g.setFont (font);
    const auto baseline = l.plotBottom + 10.0f * f.s;
    const auto highLabel = formatFrequencyTick (viewHighHz);

    g.setColour (axisTextColour);
    drawTextAt (g, formatFrequencyTick (viewLowHz), l.plotLeft + 2.0f, baseline);
    drawTextAt (g, highLabel, l.plotRight - widthOf (highLabel) - 2.0f, baseline);

    FrequencyGrid grid;
    const auto n = makeFrequencyGrid (viewLowHz, viewHighHz, l, widthOf, grid);

    for (int i = 0; i < n; ++i)
    {
        const auto& line = grid[(size_t) i];
        g.setColour (line.major ? gridMajorColour : gridMinorColour);
        g.fillRect ((int) line.x, (int) l.plotTop, 1, (int) (l.plotBottom - l.plotTop));

        if (line.labelled)
        {
            const auto label = formatFrequencyTick (line.hz);
            g.setColour (axisTextColour);
            drawTextAt (g, label, line.x - widthOf (label) / 2.0f, baseline);
        }
    }
}

void GraphComponent::paintTitleBackground (juce::Graphics& g, const Frame& f) const
{
    const auto& l = f.layout;
    const juce::Rectangle<float> row (0.0f, 0.0f, l.width, l.titleHeight - 1.0f);
    g.setGradientFill (vl::makePanelGradient (graphPanelColour, boundsOf (l)));
    g.fillRect (row);
    vl::fillNoise (g, row, 0.0f);
}

float GraphComponent::paintLevelGrid (juce::Graphics& g, const Frame& f) const
{
    const auto& l = f.layout;
    const auto labelOrigin = relativeLevels ? f.origin : 0.0f;
    const auto font = vl::makeFont (8.5f * f.s * f.t);
    g.setFont (font);

    // Where the lines stand closer than a label's height, the labels thin out around 0 dB; a label
    // stands on its line, so it keeps below the plot's top.
    const auto step = levelGridStep (f.top - f.bottom);
    const auto stride = labelStride (step * l.plotHeight / (f.top - f.bottom), font.getHeight(), 2.0f * f.s);
    const auto labelTop = l.plotTop + std::max (9.0f * f.s, font.getAscent() + 2.0f);

    auto labelsLeft = l.plotRight + 2.0f;

    forEachLevelLine (f.top, f.bottom, labelOrigin, [&] (float v)
    {
        const auto y = std::round (yOf (v + labelOrigin, f)) + 0.5f;

        if (y < l.plotTop + 2.0f || y > l.plotBottom - 2.0f)
            return;

        const auto zeroLine = relativeLevels && std::abs (v) < 0.01f;

        if (l.plotRight > 0.0f)
        {
            g.setColour (zeroLine ? gridMajorColour : gridMinorColour);
            g.fillRect (juce::Rectangle<float> (0.0f, (float) (int) y, l.plotRight, 1.0f));
        }

        if (y >= labelTop && isLabelShown (juce::roundToInt (v / step), stride))
        {
            const auto label = formatLevelLabel (v, relativeLevels);
            const auto x = l.plotRight - font.getStringWidthFloat (label) - 3.0f;
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            drawTextAt (g, label, x, y - 2.0f);
            labelsLeft = std::min (labelsLeft, x);
        }
    });

    return labelsLeft;
}

void GraphComponent::paintShading (const Frame& f, float density, juce::Rectangle<int> area)
{
    // The difference shading, the bars under its runs and then the area under the mix, blended
    // over the plot's picture in this order.
    const auto sheen = f.mixPresent && mixLineShown && f.i1 > f.i0;

    if (! f.diffPresent && ! sheen)
        return;

    const auto& l = f.layout;
    const auto& skin = vl::getSkin();
    shading.target (plotPicture, area.getPosition(), density);
    barTops.assign ((size_t) f.n, l.plotBottom - 3.0f * f.s);
    plotBottoms.assign ((size_t) f.n, l.plotBottom);
    runs.clear();

    if (f.diffPresent)
        findDifferenceRuns (shownDiff.data(), frequencies.data(), f.i0, f.i1, runs);

    for (const auto& run : runs)
    {
        const auto fill = juce::Colour (run.sign > 0 ? skin.referenceMore : skin.mixMore).withMultipliedSaturation (0.82f);
        auto top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();

        for (int i = run.first; i <= run.last; ++i)
        {
            top = juce::jmin (top, mixYs[(size_t) i], refYs[(size_t) i]);
            bottom = juce::jmax (bottom, mixYs[(size_t) i], refYs[(size_t) i]);
        }

        // The strong end lies on the reference's side.
        const auto strong = shadingAlpha (run.excess), weak = strong * 0.35f;
        shading.fillBand (xs.data(), mixYs.data(), refYs.data(), run.first, run.last, fill,
                          run.sign > 0 ? strong : weak, run.sign > 0 ? weak : strong, top, bottom);
    }

    // The bars under the runs, along the plot's bottom edge.
    for (const auto& run : runs)
    {
        const auto fill = juce::Colour (run.sign > 0 ? skin.referenceMore : skin.mixMore).withMultipliedSaturation (0.82f);
        const auto alpha = shadingBarAlpha (run.excess);
        shading.fillBand (xs.data(), barTops.data(), plotBottoms.data(), run.first, run.last, fill, alpha, alpha,
                          l.plotTop, l.plotBottom);
    }

    // The area under the mix: a faint sheen from the curve down to the plot's bottom.
    if (sheen)
        shading.fillBand (xs.data(), mixYs.data(), plotBottoms.data(), f.i0, f.i1, juce::Colours::white, 0.075f, 0.01f,
                          l.plotTop, l.plotBottom);
}

void GraphComponent::drawGlowingCurve (juce::Graphics& g, const std::vector<float>& ys, const Frame& f, juce::Colour colour)
{
    if (f.i1 <= f.i0 || g.getInternalContext().isClipEmpty())
        return;

    // The curve is stroked a few columns at a time: the renderer sizes a path's scanline table by
    // the path's length and the rows of the clip, and a whole curve's table (over a megabyte) would
    // come fresh from the system, its pages faulted in, on every paint. Each piece is stroked with
    // enough of the curve on either side that, within its own columns, it covers exactly what the
    // whole curve covers, and is clipped to its own rows, a band at a time where it is steep (one
    // segment may fall through the whole plot; see BandedFill.h). Coordinates are physical pixels;
    // where they lie between the display's pixels, each piece ends a column short where the next
    // begins, so that no column is painted twice or left out.
    const auto density = physicalPixels::densityOf (g);
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / density));

    const auto clip = g.getClipBounds();
    const auto offsets = physicalPixels::offsetsOf (g);
    const auto width = f.s * density;
    const auto reach = 2.5f * width + 2.0f;   // half the widest stroke, and a pixel's smoothing
    const auto x = [&] (int i) { return xs[(size_t) i] * density; };
    const auto columnOf = [&] (int i) { return i == f.i1 ? clip.getRight() : juce::roundToInt (x (i)); };

    const struct { juce::uint8 alpha; float width; } layers[] { { 0x1a, 5.0f }, { 0x2e, 2.8f }, { 0xff, 1.4f } };

    for (int start = f.i0, end = f.i0; start < f.i1; start = end)
    {
        // A piece ends after curvePieceMaxPoints points or before it would span curvePieceMaxRows,
        // once it is two columns wide.
        const auto left = start == f.i0 ? clip.getX() : columnOf (start);
        end = start + 1;
        auto high = juce::jmin (ys[(size_t) start], ys[(size_t) end]);   // the smaller y: the higher level
        auto low = juce::jmax (ys[(size_t) start], ys[(size_t) end]);

        while (end < f.i1 && (columnOf (end) - left < 2 || end - start < curvePieceMaxPoints))
        {
            const auto y = ys[(size_t) end + 1];

            if (columnOf (end) - left >= 2 && (juce::jmax (low, y) - juce::jmin (high, y)) * density > (float) curvePieceMaxRows)
                break;

            high = juce::jmin (high, y);
            low = juce::jmax (low, y);
            ++end;
        }

        const auto right = columnOf (end) - (end < f.i1 && offsets.across ? 1 : 0);

        if (right <= left)
            continue;

        auto first = start, last = end;

        while (first > f.i0 && x (first) > (float) left - reach)
            --first;

        while (last < f.i1 && x (last) < (float) right + reach)
            ++last;

        curvePath.clear();
        curvePath.startNewSubPath (x (first), ys[(size_t) first] * density);
        high = ys[(size_t) first];
        low = high;

        for (int i = first + 1; i <= last; ++i)
        {
            curvePath.lineTo (x (i), ys[(size_t) i] * density);
            high = juce::jmin (high, ys[(size_t) i]);
            low = juce::jmax (low, ys[(size_t) i]);
        }

        const auto top = (int) std::floor (high * density - reach), bottom = (int) std::ceil (low * density + reach);

        bandedFill::forEachBand (g, juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom), offsets,
                                 curvePieceMaxRows, [&]
        {
            for (const auto& layer : layers)
            {
                g.setColour (layer.alpha == 0xff ? colour : colour.withAlpha (layer.alpha));
                g.strokePath (curvePath, juce::PathStrokeType (layer.width * width, juce::PathStrokeType::curved,
                                                               juce::PathStrokeType::rounded));
            }
        });
    }
}

void GraphComponent::paintCurves (juce::Graphics& g, const Frame& f)
{
    const auto& skin = vl::getSkin();

    if (f.mixPresent && mixLineShown)
        drawGlowingCurve (g, mixYs, f, juce::Colour (skin.mix));

    if (f.refPresent && refLineShown)
        drawGlowingCurve (g, refYs, f, juce::Colour (skin.reference));
}

void GraphComponent::paintCallouts (juce::Graphics& g, const Frame& f)
{
    placed.clear();

    if (! f.diffPresent || hoverX >= 0.0f)
        return;

    const auto& l = f.layout;
    const auto& skin = vl::getSkin();
    findCalloutGroups (shownDiff.data(), frequencies.data(), f.i0, f.i1, viewLowHz, viewHighHz, groups);

    const auto font = vl::makeFont (9.5f * f.s * f.t);
    g.setFont (font);
    const auto fontH = 9.0f * f.s;

    for (const auto& group : groups)
    {
        if ((int) placed.size() >= maxCallouts)
            break;

        if (group.weight < 0.5f)
            continue;

        const auto index = (size_t) group.index;
        const auto text = formatCallout (group.peakDb, frequencies[index]);
        const auto tw = font.getStringWidthFloat (text);

        auto x = xs[index] - tw / 2.0f;
        // Clear of the level labels at the plot's right end, which it would cover.
        x = x < 2.0f ? 2.0f : juce::jmin (juce::jmax (levelLabelsLeft - 4.0f - tw, 2.0f), x);

        auto yMin = juce::jmin (refYs[index], mixYs[index]), yMax = juce::jmax (refYs[index], mixYs[index]);

        for (int i = f.i0; i <= f.i1; ++i)
        {
            const auto xi = xs[(size_t) i];

            if (xi >= x - 2.0f && xi <= x + tw + 2.0f)
            {
                yMin = juce::jmin (yMin, refYs[(size_t) i], mixYs[(size_t) i]);
                yMax = juce::jmax (yMax, refYs[(size_t) i], mixYs[(size_t) i]);
            }
        }

        const auto above = yMin - 5.0f * f.s, below = yMax + fontH + 4.0f * f.s;
        auto y = group.sign > 0 ? (above - fontH < l.plotTop + 1.0f ? below : above)
                                : (below > l.plotBottom - 6.0f * f.s ? above : below);
        y = y < l.plotTop + 1.0f + fontH ? l.plotTop + 1.0f + fontH : juce::jmin (y, l.plotBottom - 6.0f * f.s);

        const PlacedCallout candidate { x, y, tw };
        const auto crowded = std::any_of (placed.begin(), placed.end(), [&] (const PlacedCallout& p)
                                          { return calloutsCollide (p, candidate, fontH, f.s); });

        if (crowded)
            continue;

        g.setColour (graphPanelColour.withAlpha (0.7f));
        g.fillRect (juce::Rectangle<float> (x - 2.0f, y - fontH, tw + 4.0f, 3.0f * f.s + fontH));
        g.setColour (juce::Colour (group.sign > 0 ? skin.referenceMore : skin.mixMore));
        drawTextAt (g, text, x, y);
        placed.push_back (candidate);
    }
}

void GraphComponent::paintBandSolo (juce::Graphics& g, const Frame& f) const
{
    if (! isPartialBandSolo())
        return;

    const auto& l = f.layout;
    const auto x0 = xOf (crossoverLowHz, f), x1 = xOf (crossoverHighHz, f);

    g.setColour (graphPanelColour.withAlpha (0.62f));

    const auto dim = [&] (bool sounds, float from, float to)
    {
        if (! sounds && to - from > 0.0f)
            g.fillRect (juce::Rectangle<float> (from, l.plotTop, to - from, l.plotBottom - l.plotTop));
    };

    dim (soloLow, l.plotLeft, x0);
    dim (soloMid, x0, x1);
    dim (soloHigh, x1, l.plotRight);

    g.setColour (juce::Colour (vl::getSkin().accent).withAlpha (0.55f));
    const auto focused = focusRegionName.isNotEmpty();

    const auto line = [&] (float x, bool bandsDiffer)
    {
        if (x > l.plotLeft && x < l.plotRight && (! focused || bandsDiffer))
            g.fillRect (juce::Rectangle<float> (x - 0.5f, l.plotTop, juce::jmax (0.8f * f.s, 1.0f), l.plotBottom - l.plotTop));
    };

    line (x0, soloLow != soloMid);
    line (x1, soloMid != soloHigh);
}

void GraphComponent::paintHoverReadout (juce::Graphics& g, const Frame& f) const
{
    const auto n = f.n;

    if (hoverX < 0.0f || ! f.mixPresent || n < 2)
        return;

    const auto& l = f.layout;
    const auto& skin = vl::getSkin();
    const auto share = l.plotWidth > 0.0f ? juce::jlimit (0.0f, 1.0f, (hoverX - l.plotLeft) / l.plotWidth) : 0.0f;
    const auto hz = viewLowHz * std::pow (viewHighHz / viewLowHz, share);

    int i = 0;

    while (i + 1 <= n - 2 && frequencies[(size_t) i + 1] <= hz)
        ++i;

    const auto f0 = frequencies[(size_t) i], f1 = frequencies[(size_t) i + 1];
    auto u = std::log (hz / f0) / std::log (f1 / f0);
    u = std::isnan (u) ? 0.0f : juce::jlimit (0.0f, 1.0f, u);

    const auto at = [&] (const std::vector<float>& points)
    {
        return points[(size_t) i] + (points[(size_t) i + 1] - points[(size_t) i]) * u;
    };

    const auto mixV = at (mixPoints);
    const auto x = xOf (hz, f);
    const auto yMix = yOf (mixV, f);

    if (l.plotBottom > l.plotTop)
    {
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), l.plotTop, 1.0f, l.plotBottom - l.plotTop));
    }

    auto differenceColour = readoutTextColour;
    juce::String differenceText;

    if (f.refPresent)
    {
        const auto refV = at (refPoints);
        const auto diff = mixV - refV;
        bandedFill::fillEllipse (g, { x - 2.5f * f.s, yOf (refV, f) - 2.5f * f.s, 5.0f * f.s, 5.0f * f.s },
                                 juce::Colour (skin.reference));
        differenceText = formatReadoutDifference (diff);

        if (hz >= 30.0f)
        {
            if (diff <= -1.0f)
                differenceColour = juce::Colour (skin.referenceMore);
            else if (diff >= 1.0f)
                differenceColour = juce::Colour (skin.mixMore);
        }
    }

    bandedFill::fillEllipse (g, { x - 4.5f * f.s, yMix - 4.5f * f.s, 9.0f * f.s, 9.0f * f.s }, graphPanelColour);
    bandedFill::fillEllipse (g, { x - 3.2f * f.s, yMix - 3.2f * f.s, 6.4f * f.s, 6.4f * f.s }, juce::Colour (skin.mix));

    const auto font = vl::makeFont (10.0f * f.s * f.t);
    g.setFont (font);
    const auto frequencyText = formatFrequencyReadout (hz);
    const auto fw = font.getStringWidthFloat (frequencyText);
    const auto dw = differenceText.isEmpty() ? 0.0f : font.getStringWidthFloat (differenceText) + 10.0f;
    const auto x0 = l.plotRight - 6.0f - fw - dw;
    const auto baseline = l.plotTop + 13.0f * f.s;

    g.setColour (graphPanelColour.withAlpha (0.92f));
    g.fillRect (juce::Rectangle<float> (x0 - 5.0f, baseline - 11.0f * f.s, l.plotRight - 6.0f - x0 + 10.0f, 15.0f * f.s));
    g.setColour (readoutTextColour);
    drawTextAt (g, frequencyText, x0, baseline);

    if (differenceText.isNotEmpty())
    {
        g.setColour (differenceColour);
        drawTextAt (g, differenceText, x0 + fw + 10.0f, baseline);
    }
}

} // namespace tn
