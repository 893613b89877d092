// The reference strip: layout, mouse, zoom, the per-frame check and the column curves. Painting
// is in RefStripPaint.cpp.

#include "RefStrip.h"

#include "WaveformColumns.h"

#include "../../shared/Palette.h"

#include <cmath>

namespace tn
{

// Wires the mode buttons to the processor's play mode (0 loops the section, 1 follows the
// timeline). It seeds shownAudio with the current buffer so the first tick does not repaint for
// it, and reads the installed section.
RefStrip::RefStrip (TonmirraProcessor& p)
    : processor (p)
{
    // Its pictures cover it whole, so its repaints (the play position's, every frame while the
    // reference plays) do not repaint the window under it.
    setOpaque (true);

    loopButton.setTooltip ("Loop section\nListen Ref loops the selected part while your DAW plays.");
    followButton.setTooltip ("Follow timeline\nListen Ref plays in time with your session: bar 1 is the start of the file.");
    wholeButton.setTooltip ("Whole song\nCompares against the whole file again.");

    loopButton.onClick = [this]
    {
        processor.setPlayMode (0);
        // The toggles are read back from the processor, so they show the mode that actually took
        // effect.
        syncModeButtons();
        repaint();
    };

    followButton.onClick = [this]
    {
        processor.setPlayMode (1);
        syncModeButtons();
        repaint();
    };

    wholeButton.onClick = [this]
    {
        // Whole song selects the full file and commits it, which starts the analysis only if the
        // section actually changes.
        selectionStart = 0.0;
        selectionEnd = getLength();
        commitSection();
    };

    for (auto* button : { &loopButton, &followButton, &wholeButton })
        addAndMakeVisible (button);

    shownAudio.set (processor.getReferenceAudio());
    syncModeButtons();
    readSection();
}

RefStrip::~RefStrip() = default;

int RefStrip::getPreferredHeight()
{
    return getRefStripPreferredHeight (vl::getTextScale());
}

void RefStrip::resized()
{
    // Every hit test and time/x conversion reads this layout, so it must be current before any
    // mouse event.
    layout = layoutRefStrip (getWidth(), getHeight(), scale, vl::getTextScale());
    loopButton.setBounds (layout.loopButton);
    followButton.setBounds (layout.followButton);
    wholeButton.setBounds (layout.wholeButton);
}

double RefStrip::getLength() const
{
    const auto audio = processor.getReferenceAudio();
    const auto rate = processor.getReferenceRate();
    // The length in seconds is samples over rate: 441000 samples at 44100 Hz is 10 s. It is 0 when
    // there is no audio or no valid rate.
    return audio != nullptr && rate > 0.0 ? audio->getNumSamples() / rate : 0.0;
}

TimeSpan RefStrip::getView() const
{
    return isZoomed() ? TimeSpan { viewStart, viewEnd } : TimeSpan { 0.0, getLength() };
}

bool RefStrip::isZoomed() const
{
    const auto audio = processor.getReferenceAudio();
    const auto length = getLength();
    // The strip is zoomed only when the stored view belongs to the current buffer and is narrower
    // than the file by more than a microsecond. A view kept from an earlier buffer therefore reads
    // as unzoomed.
    return audio != nullptr && viewOwner.is (audio) && length > 0.0
        && length - 1.0e-6 > viewEnd - viewStart;
}

void RefStrip::setView (double start, double end)
{
    const auto audio = processor.getReferenceAudio();
    const auto length = getLength();

    // With no audio there is nothing to zoom, so the view is dropped.
    if (audio == nullptr || length <= 0.0)
    {
        viewOwner.reset();
        return;
    }

    viewOwner.set (audio);
    // The view is tied to this buffer, so a new reference does not inherit it.
    const auto view = placeView (start, end, length);
    viewStart = view.start;
    viewEnd = view.end;
    repaint();
}

void RefStrip::zoomAround (float x, double factor)
{
    const auto length = getLength();

    // Zooming needs the wave area to turn x into a time.
    if (processor.getReferenceAudio() == nullptr || length <= 0.0 || layout.waveArea.isEmpty())
        return;

    const auto view = zoomViewAround (getView(), xToTime (x), factor, length);
    setView (view.start, view.end);
}

void RefStrip::panBy (double seconds)
{
    // Panning only applies to a zoomed view. The whole file has nothing to pan to.
    if (isZoomed())
        setView (viewStart + seconds, viewEnd + seconds);
}

float RefStrip::timeToX (double seconds) const
{
    return tn::timeToX (seconds, getView(), layout.waveArea);
}

double RefStrip::xToTime (float x) const
{
    return tn::xToTime (x, getView(), layout.waveArea, getLength());
}

void RefStrip::readSection()
{
    selectionStart = processor.getSectionStart();
    const auto end = processor.getSectionEnd();
    // A section end of 0 stands for the end of the file.
    selectionEnd = end > 0.0 ? end : getLength();
}

bool RefStrip::differsFromInstalledSection() const
{
    const auto start = processor.getSectionStart();
    const auto end = processor.getSectionEnd() > 0.0 ? processor.getSectionEnd() : getLength();
    // Differences of a microsecond or less count as equal, so rounding does not restart the
    // analysis.
    return std::abs (start - selectionStart) > 1.0e-6 || std::abs (end - selectionEnd) > 1.0e-6;
}

void RefStrip::commitSection()
{
    // A click that leaves the section as it is must not start its analysis all over again.
    if (differsFromInstalledSection())
        processor.setSection (selectionStart, selectionEnd);

    readSection();
    repaint();
}

void RefStrip::syncModeButtons()
{
    const auto mode = processor.getPlayMode();
    loopButton.setToggleState (mode == 0, juce::dontSendNotification);
    followButton.setToggleState (mode == 1, juce::dontSendNotification);
}

bool RefStrip::isNearEdge (float x, double edge) const
{
    // Edges can be grabbed within 6 pixels times the scale.
    return std::abs (x - timeToX (edge)) < 6.0f * scale;
}

void RefStrip::mouseMove (const juce::MouseEvent& e)
{
    if (! layout.waveArea.contains (e.getPosition()))
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else if (isNearEdge (e.position.x, selectionStart) || isNearEdge (e.position.x, selectionEnd))
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::IBeamCursor);
}

// dragMode records what the press grabbed: 0 nothing, 1 a new selection from an anchor, 2 the
// start edge, 3 the end edge. The start edge is tested first, so it wins when the two edges are
// close together.
void RefStrip::mouseDown (const juce::MouseEvent& e)
{
    if (! layout.waveArea.contains (e.getPosition()))
    {
        dragMode = 0;
    }
    else if (isNearEdge (e.position.x, selectionStart))
    {
        dragMode = 2;
    }
    else if (isNearEdge (e.position.x, selectionEnd))
    {
        dragMode = 3;
    }
    else
    {
        dragMode = 1;
        dragAnchor = xToTime (e.position.x);
    }
}

void RefStrip::mouseDrag (const juce::MouseEvent& e)
{
    const auto t = xToTime (e.position.x);

    switch (dragMode)
    {
        case 1:
            selectionStart = juce::jmin (t, dragAnchor);
            selectionEnd = juce::jmax (t, dragAnchor);
            break;
        case 2:
            // Moving either edge keeps the selection at least one second long.
            selectionStart = juce::jmin (selectionEnd - 1.0, t);
            break;
        case 3:
            selectionEnd = juce::jmax (selectionStart + 1.0, t);
            break;
        default:
            return;
    }

    repaint();
}

void RefStrip::mouseUp (const juce::MouseEvent& e)
{
    // A press that barely moved is a click, not a selection: the installed section is restored and
    // nothing is committed.
    if (dragMode == 1 && e.getDistanceFromDragStart() < 3)
    {
        readSection();
        repaint();
    }
    else if (dragMode != 0)
    {
        commitSection();
    }

    dragMode = 0;
}

void RefStrip::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! layout.waveArea.contains (e.getPosition()))
        return;

    selectionStart = 0.0;
    selectionEnd = getLength();
    // A double-click also drops the zoom, returning to the whole file.
    viewOwner.reset();
    commitSection();
}

void RefStrip::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Outside the wave area, or with no audio, the wheel goes to the default handling.
    if (! layout.waveArea.contains (e.getPosition()) || processor.getReferenceAudio() == nullptr || getLength() <= 0.0)
    {
        Component::mouseWheelMove (e, wheel);
        return;
    }

    // A reversed wheel (natural scrolling) moves the other way, as the graph's does.
    const auto direction = wheel.isReversed ? -1.0f : 1.0f;
    const auto dx = wheel.deltaX * direction, dy = wheel.deltaY * direction;
    const auto span = getView().length();

    // A mostly horizontal wheel, or a shifted one, pans by 0.8 of the view's span per unit of
    // delta. Otherwise it zooms by 2^(-dy * 2.5), with dy limited to -1..1: dy = 0.2 gives about
    // 0.71 and dy = -0.2 about 1.41.
    if (std::abs (dx) > std::abs (dy))
        panBy (-dx * span * 0.8);
    else if (e.mods.isShiftDown())
        panBy (-dy * span * 0.8);
    else
        zoomAround (e.position.x, std::pow (2.0, juce::jlimit (-1.0f, 1.0f, -dy) * 2.5));
}

void RefStrip::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    // The pinch's scale factor is inverted before it goes to zoomAround, and non-positive factors
    // are ignored.
    if (layout.waveArea.contains (e.getPosition()) && scaleFactor > 0.0f)
        zoomAround (e.position.x, 1.0 / scaleFactor);
}

// Runs every frame: it follows buffer changes, the installed section, the loading state, the play
// position and the play mode.
void RefStrip::tick()
{
    const auto audio = processor.getReferenceAudio();

    if (! shownAudio.is (audio))
    {
        shownAudio.set (audio);
        repaint();
    }

    // A new reference (another buffer, even one at the same address) starts unzoomed.
    if (viewOwner.isSet() && ! viewOwner.is (audio))
    {
        viewOwner.reset();
        repaint();
    }

    // While a drag is in progress the strip's own selection is kept, rather than being overwritten
    // by the installed one.
    if (dragMode == 0 && differsFromInstalledSection())
    {
        readSection();
        repaint();
    }

    const auto position = processor.getPlayPosition();
    const auto loading = processor.isLoading();

    // A change in loading repaints the whole strip. Otherwise a move of more than 10 ms repaints
    // only the old and new play marks.
    if (loading != lastLoading)
    {
        lastPlayPosition = position;
        lastLoading = loading;
        repaint();
    }
    else if (std::abs (position - lastPlayPosition) > 0.01)
    {
        repaintPlayPosition (lastPlayPosition, position);
        lastPlayPosition = position;
    }

    syncModeButtons();
}

void RefStrip::repaintPlayPosition (double previous, double current)
{
    // Only the marks move: the rest of the strip stays as it was painted.
    for (auto seconds : { previous, current })
        if (seconds >= 0.0)
            repaint (getPlayPositionBounds (seconds).getSmallestIntegerContainer().expanded (1));
}

float RefStrip::getColumnWidth() const
{
    return juce::jmax (1.5f * scale, 1.0f);
}

int RefStrip::getColumnCount() const
{
    // With a wave area 300 wide at scale 1, columns are 1.5 pixels wide, giving 200. There are
    // never fewer than 2.
    return juce::jmax (2, (int) ((float) layout.waveArea.getWidth() / getColumnWidth()));
}

void RefStrip::updateCurves()
{
    // Its own reference to the audio keeps the buffer alive while the curves are computed.
    const auto audio = processor.getReferenceAudio();
    const auto view = getView();
    const auto columns = getColumnCount();

    // The curves are rebuilt only when the buffer, the column count or the view has changed since
    // they were last built.
    if (curveSource.is (audio) && curveKey.columns == columns
        && curveKey.view == view && (int) peakCurve.size() == columns && (int) rmsCurve.size() == columns)
        return;

    const WaveformSource source { audio.get(), getLength(), processor.getReferenceOverview(),
                                  processor.getReferenceBlockPeaks(), processor.getReferenceBlockPower() };
    computeColumnLevels (source, view, columns, peakCurve, rmsCurve);
    computeDrawnHeights (peakCurve, rmsCurve, getLoudestScale (processor.getReferenceOverview()), peakHeights, rmsHeights);

    curveSource.set (audio);
    curveKey = { columns, view };
    // curveBuilds counts the rebuilds.
    ++curveBuilds;
}

} // namespace tn
