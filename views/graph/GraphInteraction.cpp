// GraphComponent: the mouse (zoom bars, level strip, wheel, crossovers, title and legend), the
// cursor and the tooltips.

#include "GraphComponent.h"

#include "GraphText.h"

#include "../../engine/Parameters.h"
#include "../../shared/Palette.h"

#include <cmath>

namespace tn
{

namespace
{
    bool isCrossoverMode (GraphComponent::DragMode mode)
    {
        return mode == GraphComponent::DragMode::crossoverLow || mode == GraphComponent::DragMode::crossoverHigh;
    }

    // A frequency view moved back inside the whole range keeps its ratio (its width on the log axis).
    void moveInsideByRatio (float& low, float& high, float fullLow, float fullHigh)
    {
        // Worked example: a view of 20..200 Hz with the range starting at 30 Hz becomes 30..300
        // Hz, so its 10:1 ratio is kept.
        if (low < fullLow)
        {
            high = high * fullLow / low;
            low = fullLow;
        }

        if (high > fullHigh)
        {
            low = low * fullHigh / high;
            high = fullHigh;
        }
    }

    // A level view moved back inside the whole range keeps its span in dB.
    void moveInsideByOffset (float& low, float& high, float fullLow, float fullHigh)
    {
        // Worked example: top 30 and bottom -30 against a full top of 24 become 24 and -36. The
        // callers pass the bottom as low and the top as high.
        if (high > fullHigh)
        {
            low -= high - fullHigh;
            high = fullHigh;
        }

        if (low < fullLow)
        {
            high += fullLow - low;
            low = fullLow;
        }
    }

    /** Which end of a thumb from a to b (a < b) a press at p grabs, or the inside: -1 the a end,
        1 the b end, 0 inside. */
    int grabThumb (float p, float a, float b, float tolerance)
    {
        // Worked example, tolerance 7, thumb 100..300: p = 105 grabs the a end, p = 200 is inside,
        // p = 50 grabs the a end. A press beyond the thumb takes the nearer end. The da <= db test
        // favours the a end on a thumb narrower than twice the tolerance.
        const auto da = std::abs (p - a), db = std::abs (p - b);

        if (da <= tolerance && da <= db)
            return -1;

        if (db <= tolerance)
            return 1;

        if (p > a && p < b)
            return 0;

        return p <= a ? -1 : 1;
    }
}

float GraphComponent::viewFrequencyAt (float x, const GraphLayout& l) const
{
    return frequencyAtX (x, viewLowHz, viewHighHz, l);
}

int GraphComponent::hitTestCrossover (float x, float y, const GraphLayout& l) const
{
    // Crossovers can only be grabbed while a partial band solo is on and no focus region is named,
    // and only inside the plot's rows.
    if (! isPartialBandSolo() || focusRegionName.isNotEmpty() || ! l.hasPlot() || y < l.plotTop || y > l.plotBottom)
        return -1;

    const auto d0 = std::abs (x - xForFrequency (crossoverLowHz, viewLowHz, viewHighHz, l));
    const auto d1 = std::abs (x - xForFrequency (crossoverHighHz, viewLowHz, viewHighHz, l));

    // The grab zone is 6 px x scale each side of a line. When both lines are within reach, the
    // nearer one wins, and a tie goes to the low crossover.
    if (d0 <= 6.0f * l.scale && d0 <= d1)
        return 0;

    return d1 <= 6.0f * l.scale ? 1 : -1;
}

void GraphComponent::notifyZoomChanged()
{
    if (onZoomChanged)
        onZoomChanged (viewLowHz, viewHighHz, viewTopDb, viewBottomDb);
}

void GraphComponent::takeZoomPresetIfFull()
{
    // When the level range is full, a level gesture first switches to the preset span, then clamps
    // it.
    if (! isLevelRangeFull())
        return;

    viewTopDb = zoomPresetTop;
    viewBottomDb = zoomPresetBottom;
    clampLevelRange();
}

void GraphComponent::dragCrossover (float hz)
{
    // Within the parameters' own ranges, so the line shows the split the filter uses.
    if (dragMode == DragMode::crossoverLow)
    {
        // The low crossover stays at least a factor 1.5 below the high one. Worked example: with
        // high at 5000 Hz, dragging low to 4000 Hz stops at about 3333 Hz, if that lies within the
        // low range.
        hz = juce::jlimit (CrossoverRange::lowMin, CrossoverRange::lowMax, hz);
        crossoverLowHz = juce::jlimit (CrossoverRange::lowMin, CrossoverRange::lowMax,
                                       juce::jmin (crossoverHighHz / 1.5f, hz));
    }
    else
    {
        hz = juce::jlimit (CrossoverRange::highMin, CrossoverRange::highMax, hz);
        // The high crossover likewise stays at least a factor 1.5 above the low one, within its
        // own range.
        crossoverHighHz = juce::jlimit (CrossoverRange::highMin, CrossoverRange::highMax,
                                        juce::jmax (crossoverLowHz * 1.5f, hz));
    }
}

//==============================================================================
void GraphComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto l = getLayout();
    const auto p = e.position;

    const auto overTitle = titleBox.contains (p);

    if (overTitle != titleHovered)
    {
        titleHovered = overTitle;
        needsRepaint = true;
    }

    // Cursor priority: a crossover's resize cursor first, then the pointing hand over the title or
    // a legend box.
    if (hitTestCrossover (p.x, p.y, l) >= 0)
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else if (overTitle || mixLegendBox.contains (p) || refLegendBox.contains (p))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);

    // hoverX is -1 whenever the mouse is outside the plot; the readout takes that as "no hover". A
    // repaint is asked for only when the value changes.
    const auto overPlot = p.x >= l.plotLeft && p.x <= l.plotRight && p.y >= l.plotTop && p.y <= l.plotBottom;
    const auto x = overPlot ? p.x : -1.0f;

    if (x != hoverX)
    {
        hoverX = x;
        needsRepaint = true;
    }
}

void GraphComponent::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    needsRepaint = true;
}

void GraphComponent::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    hoverX = -1.0f;
    titleHovered = false;
    needsRepaint = true;
}

void GraphComponent::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    const auto l = getLayout();
    const auto s = l.scale;
    const auto x = e.position.x, y = e.position.y;

    // With no onHide handler, a press on the title falls through to the checks below.
    if (titleBox.contains (e.position) && onHide)
    {
        onHide();
        return;
    }

    if (mixLegendBox.contains (e.position) || refLegendBox.contains (e.position))
    {
        if (mixLegendBox.contains (e.position))
            mixLineShown = ! mixLineShown;
        else
            refLineShown = ! refLineShown;

        needsRepaint = true;

        if (onLinesChanged)
            onLinesChanged (mixLineShown, refLineShown);

        return;
    }

    // Without a plot there is nothing to map the mouse to.
    if (! l.hasPlot())
        return;

    // Press order: title, legend, crossover, frequency zoom bar, level strip. The first match
    // decides the gesture.
    if (const auto k = hitTestCrossover (x, y, l); k >= 0)
    {
        dragMode = k == 0 ? DragMode::crossoverLow : DragMode::crossoverHigh;
        dragging = true;

        if (onCrossoverChanged)
            onCrossoverChanged (k, k == 0 ? crossoverLowHz : crossoverHighHz, 0);

        return;
    }

    // The frequency zoom bar is the row within 2 px of the bottom. Its thumb is placed on the
    // full-range axis, not on the view.
    if (y >= l.bottom - 2.0f && x <= l.plotRight)
    {
        const auto xa = xForFrequency (viewLowHz, fullLowHz, fullHighHz, l);
        const auto xb = xForFrequency (viewHighHz, fullLowHz, fullHighHz, l);
        const auto grab = grabThumb (x, xa, xb, 7.0f * s);
        dragMode = grab < 0 ? DragMode::lowEdge : (grab > 0 ? DragMode::highEdge : DragMode::panFrequency);
        dragStart = x;
        dragStartLowHz = viewLowHz;
        dragStartHighHz = viewHighHz;
    }
    else if (x >= l.plotRight + 1.0f && y >= l.plotTop && y <= l.plotBottom)
    {
        // The preset is taken before the thumb is read, so a press on a full range grabs the
        // preset span.
        takeZoomPresetIfFull();
        const auto ya = stripYForLevel (viewTopDb, l), yb = stripYForLevel (viewBottomDb, l);
        const auto grab = grabThumb (y, ya, yb, 7.0f * s);
        dragMode = grab < 0 ? DragMode::topEdge : (grab > 0 ? DragMode::bottomEdge : DragMode::panLevels);
        dragStart = y;
        dragStartTopDb = viewTopDb;
        dragStartBottomDb = viewBottomDb;
    }
    else
    {
        return;
    }

    dragging = true;
    // The press is applied as a first drag. Grabbing an end therefore moves that edge to the mouse
    // at once, and a press outside the thumb pulls the nearer end to it.
    mouseDrag (e);
}

void GraphComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto l = getLayout();

    if (! dragging || ! l.hasPlot())
        return;

    const auto x = e.position.x, y = e.position.y;

    if (isCrossoverMode (dragMode))
    {
        dragCrossover (viewFrequencyAt (x, l));
        needsRepaint = true;
        const auto k = dragMode == DragMode::crossoverLow ? 0 : 1;

        if (onCrossoverChanged)
            onCrossoverChanged (k, k == 0 ? crossoverLowHz : crossoverHighHz, 1);

        return;
    }

    switch (dragMode)
    {
        // Edges follow the mouse's absolute position on the full-range axis. Order and limits are
        // left to clampFrequencyRange and clampLevelRange below.
        case DragMode::lowEdge:      viewLowHz = frequencyAtX (x, fullLowHz, fullHighHz, l); break;
        case DragMode::highEdge:     viewHighHz = frequencyAtX (x, fullLowHz, fullHighHz, l); break;
        case DragMode::topEdge:      viewTopDb = levelAtStripY (y, l); break;
        case DragMode::bottomEdge:   viewBottomDb = levelAtStripY (y, l); break;

        case DragMode::panFrequency:
        {
            // The ratio between the frequencies under the mouse now and at the press scales both
            // ends alike. The view keeps its width on the log axis.
            const auto r = frequencyAtX (x, fullLowHz, fullHighHz, l) / frequencyAtX (dragStart, fullLowHz, fullHighHz, l);
            auto lo = dragStartLowHz * r, hi = dragStartHighHz * r;

            moveInsideByRatio (lo, hi, fullLowHz, fullHighHz);
            viewLowHz = lo;
            viewHighHz = hi;
            break;
        }

        case DragMode::panLevels:
        {
            // Level pans move both ends by the same number of dB. The bottom is passed as the low
            // end.
            const auto delta = levelAtStripY (y, l) - levelAtStripY (dragStart, l);
            auto top = dragStartTopDb + delta, bottom = dragStartBottomDb + delta;

            moveInsideByOffset (bottom, top, fullBottomDb, fullTopDb);
            viewTopDb = top;
            viewBottomDb = bottom;
            break;
        }

        // Crossover modes were handled above. With no mode, nothing changed, so nothing is
        // announced.
        case DragMode::none:
        case DragMode::crossoverLow:
        case DragMode::crossoverHigh:
            return;
    }

    clampFrequencyRange();
    clampLevelRange();
    needsRepaint = true;
    notifyZoomChanged();
}

void GraphComponent::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    // A crossover gesture ends with phase 2. A zoom drag sends one last zoom notice.
    if (isCrossoverMode (dragMode))
    {
        const auto k = dragMode == DragMode::crossoverLow ? 0 : 1;

        if (onCrossoverChanged)
            onCrossoverChanged (k, k == 0 ? crossoverLowHz : crossoverHighHz, 2);
    }
    else
    {
        notifyZoomChanged();
    }

    dragging = false;
}

void GraphComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    dragging = false;
    const auto l = getLayout();
    const auto x = e.position.x, y = e.position.y;

    // The title row's clicks (title, legend) are its own; without a plot there is nothing to reset.
    if (y < l.titleHeight || ! l.hasPlot())
        return;

    if (const auto k = hitTestCrossover (x, y, l); k >= 0)
    {
        // The reset values match the members' starting crossovers. All three phases are sent, so
        // the owner receives a whole gesture.
        const auto hz = k == 0 ? 150.0f : 5000.0f;

        if (onCrossoverChanged)
            for (int phase = 0; phase < 3; ++phase)
                onCrossoverChanged (k, hz, phase);

        return;
    }

    // A double-click on the frequency bar resets only the frequency view. On the plot it resets
    // both levels and frequencies. On the level strip it resets only the levels.
    if (y >= l.bottom - 2.0f)
    {
        viewLowHz = fullLowHz;
        viewHighHz = fullHighHz;
    }
    else
    {
        viewTopDb = fullTopDb;
        viewBottomDb = fullBottomDb;

        if (x < l.plotRight + 1.0f)
        {
            viewLowHz = fullLowHz;
            viewHighHz = fullHighHz;
        }
    }

    clampFrequencyRange();
    clampLevelRange();
    needsRepaint = true;
    notifyZoomChanged();
}

void GraphComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // When horizontal scrolling dominates, it is used with its sign flipped. A reversed wheel
    // flips the direction below.
    const auto delta = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : -wheel.deltaX;
    const auto l = getLayout();

    if (delta == 0.0f || ! std::isfinite (delta) || dragging || ! l.hasPlot())
        return;

    // Worked example: delta 0.1 gives exp(-0.11), about 0.90, so the span shrinks and the view
    // zooms in. A negative delta zooms out.
    const auto factor = std::exp (-delta * (wheel.isReversed ? -1.0f : 1.0f) * 1.1f);
    const auto x = e.position.x, y = e.position.y;

    // The wheel zooms levels over the level strip and over the last 34 px x scale of the plot.
    if (x >= l.plotRight - 34.0f * l.scale && y >= l.plotTop && y <= l.plotBottom)
    {
        takeZoomPresetIfFull();
        const auto a = juce::jlimit (0.0f, 1.0f, (y - l.plotTop) / l.plotHeight);
        const auto span = viewTopDb - viewBottomDb;
        const auto newSpan = juce::jlimit (6.0f, fullTopDb - fullBottomDb, span * factor);
        // The level under the mouse stays put. Worked example: span 60, a = 0.5, factor 0.5 gives
        // a new span of 30, and the top drops by 15. Spans are held between 6 dB and the full
        // range.
        auto top = viewTopDb - span * a + newSpan * a;
        auto bottom = top - newSpan;

        moveInsideByOffset (bottom, top, fullBottomDb, fullTopDb);
        viewTopDb = top;
        viewBottomDb = bottom;
    }
    else
    {
        // Over the zoom bar, the anchor frequency is read on the full-range axis; elsewhere it is
        // read on the view.
        const auto hz = y >= l.bottom - 2.0f ? frequencyAtX (x, fullLowHz, fullHighHz, l) : viewFrequencyAt (x, l);
        const auto o = std::log (viewHighHz / viewLowHz);
        const auto p = std::log (hz / viewLowHz) / o;
        const auto v = juce::jlimit (std::log (2.0f), std::log (fullHighHz / fullLowHz), o * factor);
        // p is the anchor's share of the view's log width. The new view keeps the anchor at the
        // same share. Its width is held between one octave and the whole range.
        auto lo = hz * std::exp (-p * v), hi = lo * std::exp (v);

        moveInsideByRatio (lo, hi, fullLowHz, fullHighHz);
        viewLowHz = lo;
        viewHighHz = hi;
    }

    clampFrequencyRange();
    clampLevelRange();
    needsRepaint = true;
    notifyZoomChanged();
}

//==============================================================================
juce::String GraphComponent::getTooltipAt (float x, float y) const
{
    const auto l = getLayout();
    const juce::Point<float> p (x, y);

    if (titleBox.contains (p))
        return GraphTooltips::title;

    if (mixLegendBox.contains (p) || refLegendBox.contains (p))
        return GraphTooltips::legend;

    // Title-row points outside the title and the legend get the general tooltip.
    if (y < l.titleHeight)
        return GraphTooltips::general();

    if (hitTestCrossover (x, y, l) >= 0)
        return GraphTooltips::crossover;

    // Right of the plot is the level strip, and below it the frequency bar. Crossovers were
    // checked first, so they win inside the plot.
    if (x > l.plotRight)
        return GraphTooltips::levelZoom;

    if (y > l.plotBottom)
        return GraphTooltips::frequencyZoom;

    return GraphTooltips::general();
}

juce::String GraphComponent::getTooltip()
{
    // The tooltip asked for by the framework is the one at the mouse's current position.
    const auto p = getMouseXYRelative().toFloat();
    return getTooltipAt (p.x, p.y);
}

} // namespace tn
