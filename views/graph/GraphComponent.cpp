/*
 * Draws the spectrum graph of mix, reference and their difference. setAnalysis copies only curves
 * that differ from those held, and each setter records a view option and sets needsRepaint only
 * when it changed. tick clamps dt, rebuilds the smoothed target curves when marked dirty, and
 * glides the shown curves, the zoom badge, the automatic level range and the level reference
 * toward their targets. It then repaints the whole graph or only its inner area. Zoom ranges are
 * kept inside the full range, at least an octave wide in frequency and at least 6 dB tall in
 * level.
 */
#include "GraphComponent.h"

#include "GraphText.h"

#include "../../shared/Palette.h"

#include <cmath>

namespace tn
{

namespace
{
    // Every per-point buffer is sized for this many grid points.
    constexpr size_t gridCapacity = SpectrumGrid::numPoints;

    bool isFinite (float v)   { return std::isfinite (v); }
}

GraphComponent::GraphComponent()
    : fonts (vl::getFontHolder())
{
    setOpaque (true);
    setTooltip (GraphTooltips::general());

    // Reserving up front lets the later assigns and resizes stay within capacity instead of
    // allocating while the graph runs.
    for (auto* v : { &frequencies, &mixCurve, &refCurve, &diffCurve, &fineMixCurve, &fineRefCurve, &targetMix,
                     &targetRef, &targetDiff, &shownMix, &shownRef, &shownDiff, &tiltOffsets, &mixPoints,
                     &refPoints, &xs, &mixYs, &refYs, &barTops, &plotBottoms, &smoothingScratch.powers })
        v->reserve (gridCapacity);

    smoothingScratch.kernel.reserve (2 * gridCapacity);
    runs.reserve (gridCapacity);
    groups.reserve (gridCapacity);
    placed.reserve (maxCallouts);
    curvePath.preallocateSpace ((int) (3 * gridCapacity + 16));

    frequencies.resize (gridCapacity);

    // Log-spaced from 20 Hz, with i = 319 reaching 20 kHz; the first snapshot replaces these with
    // its own frequencyHz.
    for (size_t i = 0; i < gridCapacity; ++i)
        frequencies[i] = 20.0f * std::pow (1000.0f, (float) i / 319.0f);

    // Fills tiltOffsets before any snapshot arrives, so the offsets already match the initial
    // frequencies.
    updateTilt();
}

GraphComponent::~GraphComponent() = default;

//==============================================================================
void GraphComponent::setAnalysis (const AnalysisSnapshot& s)
{
    // A snapshot that brings what the graph already has (silence while the transport stands, a
    // held analysis) changes nothing and repaints nothing.
    bool changed = false;

    const auto take = [&changed] (bool present, const AnalysisSnapshot::Curve& from, std::vector<float>& to)
    {
        // A present curve is skipped when its values are equal element by element; an absent one
        // is skipped when it is already empty. Only an actual copy or clear sets changed.
        if (present ? std::equal (from.begin(), from.end(), to.begin(), to.end()) : to.empty())
            return;

        if (present)
            to.assign (from.begin(), from.end());
        else
            to.clear();

        changed = true;
    };

    // The frequency axis is always present, so it is copied whenever it differs.
    take (true, s.frequencyHz, frequencies);
    take (s.hasMix, s.mixDb, mixCurve);
    take (s.hasMix, s.mixFineDb, fineMixCurve);
    take (s.hasReference, s.referenceDb, refCurve);
    take (s.hasReference, s.referenceFineDb, fineRefCurve);
    take (s.hasDifference, s.differenceDb, diffCurve);

    if (changed)
    {
        // The tilt offsets are computed per frequency, so they must be rebuilt after new
        // frequencies arrive.
        updateTilt();
        targetsDirty = true;
    }

    // New curves and a new status lie in the plot; the hold tag lies in the title row.
    if (changed || statusText != s.status)
        curvesChanged = true;

    // The hold tag lies in the title row, which only a full repaint reaches.
    if (holdActive != s.holdOn)
        needsRepaint = true;

    holdActive = s.holdOn;
    statusText = s.status;
}

void GraphComponent::setSmoothing (int index)
{
    // Out-of-range indices are clamped to the available smoothing settings rather than rejected.
    index = juce::jlimit (0, (int) smoothingOctaves.size() - 1, index);

    if (index == smoothingIndex)
        return;

    smoothingIndex = index;
    targetsDirty = true;
    needsRepaint = true;
}

void GraphComponent::setTilt (int index)
{
    index = juce::jlimit (0, (int) tiltSlopes.size() - 1, index);

    if (index == tiltIndex)
        return;

    tiltIndex = index;
    updateTilt();
    needsRepaint = true;
}

void GraphComponent::setRelative (bool relative)
{
    if (relative == relativeLevels)
        return;

    // The other mode measures another level: the next paint starts it afresh.
    relativeLevels = relative;
    // Levels measured in the other mode don't carry over, so both are cleared.
    levelReference.reset();
    levelTarget.reset();
    needsRepaint = true;
}

void GraphComponent::setSoloState (bool low, bool mid, bool high, float lowHz, float highHz)
{
    // While a crossover handle is dragged, incoming values are replaced by the dragged ones so the
    // handle does not jump back.
    if (dragging && (dragMode == DragMode::crossoverLow || dragMode == DragMode::crossoverHigh))
    {
        lowHz = crossoverLowHz;
        highHz = crossoverHighHz;
    }

    // Crossover changes below 0.5 Hz count as no change.
    if (low == soloLow && mid == soloMid && high == soloHigh
        && std::abs (lowHz - crossoverLowHz) < 0.5f && std::abs (highHz - crossoverHighHz) < 0.5f)
        return;

    soloLow = low;
    soloMid = mid;
    soloHigh = high;

    // A non-finite frequency keeps the previous crossover.
    if (isFinite (lowHz))
        crossoverLowHz = lowHz;

    if (isFinite (highHz))
        crossoverHighHz = highHz;

    needsRepaint = true;
}

void GraphComponent::setFocusRegionName (const juce::String& name)
{
    if (name == focusRegionName)
        return;

    focusRegionName = name;
    needsRepaint = true;
}

void GraphComponent::setListenMode (int mode)
{
    if (mode == listenMode)
        return;

    listenMode = mode;
    needsRepaint = true;
}

void GraphComponent::setLinesShown (bool mixShown, bool refShown)
{
    if (mixShown == mixLineShown && refShown == refLineShown)
        return;

    mixLineShown = mixShown;
    refLineShown = refShown;
    needsRepaint = true;
}

void GraphComponent::setTitleInset (float x)
{
    if (x == titleInset || ! isFinite (x))
        return;

    titleInset = x;
    needsRepaint = true;
}

void GraphComponent::setZoom (float lowHz, float highHz, float topDb, float bottomDb)
{
    // A zoom set from outside is ignored while the user is dragging.
    if (dragging)
        return;

    // Non-finite limits fall back to the full range.
    viewLowHz = isFinite (lowHz) ? lowHz : fullLowHz;
    viewHighHz = isFinite (highHz) ? highHz : fullHighHz;
    viewTopDb = isFinite (topDb) ? topDb : fullTopDb;
    viewBottomDb = isFinite (bottomDb) ? bottomDb : fullBottomDb;
    clampFrequencyRange();
    clampLevelRange();
    needsRepaint = true;
}

void GraphComponent::setFrequencyRange (float lowHz, float highHz)
{
    // The low limit is clamped to 20–5000 Hz (30 if not finite); the high one is at least 4 × low
    // and at most 20 kHz. For example, 1000 and 3000 give 1000 to 4000.
    const auto lo = juce::jlimit (20.0f, 5000.0f, isFinite (lowHz) ? lowHz : 30.0f);
    const auto hi = ! isFinite (highHz) ? 20000.0f : (highHz < 4.0f * lo ? 4.0f * lo : juce::jmin (highHz, 20000.0f));

    if (lo == fullLowHz && hi == fullHighHz)
        return;

    // A new full range also resets the view to it, which ends any frequency zoom.
    fullLowHz = viewLowHz = lo;
    fullHighHz = viewHighHz = hi;
    needsRepaint = true;
    notifyZoomChanged();
}

bool GraphComponent::isPartialBandSolo() const
{
    // Partial means one or two of the three bands, not none and not all three.
    const auto count = (soloLow ? 1 : 0) + (soloMid ? 1 : 0) + (soloHigh ? 1 : 0);
    return count == 1 || count == 2;
}

bool GraphComponent::isLevelRangeFull() const
{
    // Full means a top of at least 35.95 dB and a bottom of at most −71.95 dB.
    return viewTopDb >= 35.95f && viewBottomDb <= -71.95f;
}

GraphLayout GraphComponent::getLayout() const
{
    return makeGraphLayout ((float) getWidth(), (float) getHeight(), vl::getTextScale());
}

//==============================================================================
void GraphComponent::updateTilt()
{
    const auto slope = getTiltSlope();
    tiltOffsets.resize (frequencies.size());

    for (size_t i = 0; i < frequencies.size(); ++i)
        tiltOffsets[i] = tiltDb (frequencies[i], slope);
}

void GraphComponent::rebuildTargetCurves()
{
    const auto w = getSmoothingOctaves();

    // Smoothing index 0 takes the fine curves as they are.
    if (smoothingIndex == 0)
    {
        targetMix.assign (fineMixCurve.begin(), fineMixCurve.end());
        targetRef.assign (fineRefCurve.begin(), fineRefCurve.end());
    }
    else
    {
        smoothCurveOctaves (mixCurve, frequencies, w, targetMix, smoothingScratch);
        smoothCurveOctaves (refCurve, frequencies, w, targetRef, smoothingScratch);
    }

    // The difference is built from the targets just made, so it must come after them.
    buildShownDifference (diffCurve, targetMix, targetRef, w, targetDiff);
}

bool GraphComponent::advanceCurves (double dt)
{
    if (targetsDirty)
    {
        targetsDirty = false;
        rebuildTargetCurves();
    }

    const auto a = glideFactor (dt);
    auto changed = approachCurve (shownMix, targetMix, a);
    // Each call stands before the OR so that every curve advances.
    changed = approachCurve (shownRef, targetRef, a) || changed;
    changed = approachCurve (shownDiff, targetDiff, a) || changed;
    return changed;
}

bool GraphComponent::isZoomed() const
{
    // A 1 % frequency tolerance keeps rounding from counting as a zoom.
    return viewLowHz > fullLowHz * 1.01f || fullHighHz * 0.99f > viewHighHz || viewTopDb < 35.95f
        || viewBottomDb > -71.95f;
}

void GraphComponent::tick (double dt)
{
    // Non-finite dt stops all animation for the frame, and long gaps are capped at 0.1 s.
    dt = std::isfinite (dt) ? juce::jlimit (0.0, 0.1, dt) : 0.0;
    auto changed = advanceCurves (dt);

    // The badge goes fully visible on hover or drag, 0.45 while zoomed, and 0 otherwise.
    const auto badgeTarget = (mouseInside || dragging) ? 1.0f : (isZoomed() ? 0.45f : 0.0f);

    if (std::abs (badgeTarget - zoomBadgeAlpha) > 0.005f)
    {
        // Exponential approach with an 80 ms time constant; within 0.005 it snaps to the target so
        // the animation stops.
        zoomBadgeAlpha += (1.0f - std::exp (-(float) dt / 0.08f)) * (badgeTarget - zoomBadgeAlpha);

        if (std::abs (badgeTarget - zoomBadgeAlpha) <= 0.005f)
            zoomBadgeAlpha = badgeTarget;

        changed = true;
    }

    // The automatic level range glides only while the level range is full, with a 150 ms time
    // constant.
    if (levelRangeFull && autoTop.has_value() && autoBottom.has_value())
    {
        const auto k = 1.0f - std::exp (-(float) dt / 0.15f);

        if (std::abs (autoTopTarget - *autoTop) > 0.02f || std::abs (autoBottomTarget - *autoBottom) > 0.02f)
        {
            *autoTop += (autoTopTarget - *autoTop) * k;
            *autoBottom += (autoBottomTarget - *autoBottom) * k;
            changed = true;
        }
    }

    // The level reference glides a share per paint: paint until it has arrived.
    if (levelReference.has_value() && levelTarget.has_value() && std::abs (*levelTarget - *levelReference) > 0.01f)
        changed = true;

    // What animates and what a snapshot brings reach the left edge (the plot starts there) but
    // neither the top and bottom rows nor the right column, which only the title row's tags, a
    // new size or a new look change: the window under the graph stays out of a frame's repaint
    // wherever the graph's other edges lie between the display's pixels.
    if (needsRepaint)
    {
        needsRepaint = curvesChanged = false;
        repaint();
    }
    else if (changed || curvesChanged)
    {
        curvesChanged = false;
        repaint (getLocalBounds().withTrimmedTop (1).withTrimmedBottom (1).withTrimmedRight (1));
    }
}

void GraphComponent::clampFrequencyRange()
{
    // With a full range of 30–20000 Hz and a view of 15000–16000, the view is under an octave and
    // 2 × 15000 exceeds 20000, so it becomes 10000–20000.
    viewLowHz = juce::jlimit (fullLowHz, fullHighHz, viewLowHz);
    viewHighHz = fullLowHz > viewHighHz ? fullLowHz : juce::jmin (viewHighHz, fullHighHz);

    if (viewHighHz < 2.0f * viewLowHz)
    {
        if (fullHighHz >= 2.0f * viewLowHz)
        {
            viewHighHz = 2.0f * viewLowHz;
        }
        else
        {
            viewHighHz = fullHighHz;
            viewLowHz = fullHighHz / 2.0f;
        }
    }
}

void GraphComponent::clampLevelRange()
{
    // The top lies between −66 dB and the full top, and the bottom between the full bottom and 30
    // dB; a top of 10 with a bottom of 8 is widened to a bottom of 4.
    viewTopDb = juce::jlimit (-66.0f, fullTopDb, viewTopDb);
    viewBottomDb = juce::jlimit (fullBottomDb, 30.0f, viewBottomDb);

    if (viewTopDb - viewBottomDb < 6.0f)
        viewBottomDb = viewTopDb - 6.0f;
}

} // namespace tn
