// The reference strip's painting. Everything but the play position is painted into a cached
// picture that is repainted only when something it shows changed; a frame while the reference
// plays draws that picture and the play position over it.

#include "RefStrip.h"

#include "RefStripText.h"

#include "../ReferenceFileName.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"
#include "../../shared/PanelPainting.h"
#include "../../shared/Settings.h"

namespace tn
{

namespace
{
    const juce::Colour white (vl::colours::textBright);
    const juce::Colour black (vl::colours::black);
    const juce::Colour waveGrey (0xffb4bac4);
}

bool RefStrip::LayerKey::operator== (const LayerKey& o) const
{
    return width == o.width && height == o.height && pixelScale == o.pixelScale && scale == o.scale
        && textScale == o.textScale && skin == o.skin && selection == o.selection && view == o.view
        && zoomed == o.zoomed && loading == o.loading && curveBuilds == o.curveBuilds && path == o.path;
}

void RefStrip::paint (juce::Graphics& g)
{
    updateCurves();

    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const LayerKey key { getWidth(), getHeight(), pixelScale, scale, vl::getTextScale(), vl::getSkinIndex(),
                         { selectionStart, selectionEnd }, getView(), isZoomed(), processor.isLoading(),
                         curveBuilds, processor.getReferencePath() };

    if (! layer.isValid() || ! (key == layerKey))
        renderLayer (key);

    if (pixelScale == 1.0f)
        g.drawImageAt (layer, 0, 0);
    else
        g.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / pixelScale));

    paintPlayPosition (g);
}

void RefStrip::renderLayer (const LayerKey& key)
{
    const auto w = juce::jmax (1, juce::roundToInt ((float) key.width * key.pixelScale));
    const auto h = juce::jmax (1, juce::roundToInt ((float) key.height * key.pixelScale));

    if (layer.getWidth() != w || layer.getHeight() != h)
        layer = juce::Image (juce::Image::RGB, w, h, false);

    juce::Graphics g (layer);
    g.addTransform (juce::AffineTransform::scale (key.pixelScale));
    paintLayer (g);
    layerKey = key;
}

void RefStrip::paintLayer (juce::Graphics& g)
{
    const auto s = scale;
    const auto bounds = getLocalBounds().toFloat();
    const auto area = layout.waveArea.toFloat();
    const auto corner = 4.0f * s;

    // Ground: the panel gradient with its grain and a faint line along the bottom.
    g.setGradientFill (vl::makePanelGradient (juce::Colour (vl::colours::backgroundDark).brighter (0.05f), bounds));
    g.fillRect (bounds);
    vl::fillNoise (g, bounds, 0.0f);
    g.setColour (white.withAlpha (0.06f));
    g.fillRect (juce::Rectangle<float> (0.0f, bounds.getBottom() - 1.0f, bounds.getWidth(), 1.0f));

    paintHeader (g);

    // The wave area: a dark rounded well with a faint rim; what follows stays inside it.
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.38f), 0.0f, area.getY(),
                                             black.withAlpha (0.22f), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (white.withAlpha (0.05f));
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                            juce::jmax (0.0f, area.getHeight() - 1.0f), corner, 1.0f);

    waveClip.clear();
    waveClip.addRoundedRectangle (area, corner);

    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (waveClip);

        paintTimeGrid (g);

        const auto y0 = area.getY() + area.getHeight() / 2.0f;
        g.setColour (white.withAlpha (0.07f));
        g.fillRect (juce::Rectangle<float> (area.getX(), y0 - 0.5f, area.getWidth(), 1.0f));

        paintWaveform (g, y0);
        paintSectionMarks (g, y0);
        paintZoomBar (g);
    }

    g.setFont (vl::makeFont (11.0f * s * vl::getTextScale()));
    g.setColour (juce::Colour (vl::colours::textDim).withAlpha ((juce::uint8) 0x8c));
    g.drawText (getWaveformHint (isZoomed()), layout.hint, juce::Justification::centredLeft, true);
}

void RefStrip::paintHeader (juce::Graphics& g)
{
    const auto s = scale, t = vl::getTextScale();
    const auto r = [] (float x) { return juce::roundToInt (x); };
    const auto font = vl::makeFont (13.0f * s * t);
    const auto& header = layout.header;
    const auto left = r (14.0f * s);
    const auto available = juce::jmax (0, layout.loopButton.getX() - r (12.0f * s) - left);
    const auto length = getLength();
    g.setFont (font);

    // Left: the file's name (at most half the space) and its length.
    const auto name = referenceFileName (processor.getReferencePath());
    const auto nameWidth = juce::jmin (r (font.getStringWidthFloat (name) + 2.0f), available / 2);
    g.setColour (juce::Colour (vl::colours::text));
    g.drawFittedText (name, { left, header.getY(), nameWidth, header.getHeight() }, juce::Justification::centredLeft, 1, 0.8f);

    // Right: the section, and what it is.
    const auto label = formatSectionLabel (selectionStart, selectionEnd, length);
    const auto labelWidth = font.getStringWidthFloat (label) + 2.0f;
    const auto right = (float) (left + available);
    const juce::Rectangle<float> labelBox (right - labelWidth, (float) header.getY(), labelWidth, (float) header.getHeight());
    g.setColour (juce::Colour (vl::getSkin().accent));
    g.drawText (label, labelBox, juce::Justification::centredRight, false);

    const auto caption = formatSectionCaption (processor.isLoading());
    const auto captionWidth = font.getStringWidthFloat (caption) + 2.0f;
    const auto captionBox = labelBox.withX (labelBox.getX() - captionWidth).withWidth (captionWidth);
    g.setColour (juce::Colour (vl::colours::textDim));
    g.drawText (caption, captionBox, juce::Justification::centredRight, false);

    const auto lengthX = (float) (left + nameWidth + r (10.0f * s));
    g.drawText (formatMinutesSeconds (length),
                juce::Rectangle<float> (lengthX, (float) header.getY(), juce::jmax (0.0f, captionBox.getX() - lengthX),
                                        (float) header.getHeight()),
                juce::Justification::centredLeft, false);
}

void RefStrip::paintTimeGrid (juce::Graphics& g)
{
    const auto length = getLength();

    if (processor.getReferenceAudio() == nullptr || length <= 0.0)
        return;

    const auto s = scale;
    const auto& area = layout.waveArea;
    const auto view = getView();
    const auto step = getGridStep (view.length(), area.getWidth(), s);
    g.setFont (vl::makeNumberFont (9.0f * s * vl::getTextScale()));

    for (auto k = std::ceil (view.start / step); k * step <= view.end; ++k)
    {
        const auto x = timeToX (k * step);
        g.setColour (white.withAlpha (0.06f));
        g.drawVerticalLine (juce::roundToInt (x), (float) area.getY(), (float) area.getBottom());
        g.setColour (white.withAlpha (0.3f));
        g.drawText (formatMinutesSeconds (k * step), juce::Rectangle<float> (x + 3.0f * s, area.getY() + s, 40.0f * s, 11.0f * s),
                    juce::Justification::centredLeft, false);
    }
}

void RefStrip::paintWaveform (juce::Graphics& g, float y0)
{
    if (processor.getReferenceOverview().empty())
        return;

    const auto s = scale;
    const auto area = layout.waveArea.toFloat();
    const auto c = getColumnWidth();
    const auto halfHeight = area.getHeight() / 2.0f - 5.0f * s;
    const auto columns = getColumnCount();
    const auto count = juce::jmin (columns, (int) peakHeights.size());

    const auto makeShape = [&] (juce::Path& shape, const std::vector<float>& heights)
    {
        shape.clear();
        shape.startNewSubPath (area.getX(), y0);

        for (int i = 0; i < count; ++i)
            shape.lineTo (area.getX() + ((float) i + 0.5f) * c, y0 - heights[(size_t) i] * halfHeight);

        shape.lineTo (area.getX() + (float) columns * c, y0);

        for (int i = count; --i >= 0;)
            shape.lineTo (area.getX() + ((float) i + 0.5f) * c, y0 + heights[(size_t) i] * halfHeight);

        shape.closeSubPath();
    };

    makeShape (peakShape, peakHeights);
    makeShape (rmsShape, rmsHeights);

    const auto fill = [&] (juce::Colour colour, float peakAlpha, float rmsAlpha)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (peakAlpha), 0.0f, y0 - halfHeight,
                                                 colour.withAlpha (0.55f * peakAlpha), 0.0f, y0, true));
        g.fillPath (peakShape);
        g.setGradientFill (juce::ColourGradient (colour.brighter (0.2f).withAlpha (rmsAlpha), 0.0f, y0 - 0.6f * halfHeight,
                                                 colour.withAlpha (0.8f * rmsAlpha), 0.0f, y0, true));
        g.fillPath (rmsShape);
    };

    fill (waveGrey, 0.5f, 0.85f);

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::Rectangle<float>::leftTopRightBottom (timeToX (selectionStart), area.getY(),
                                                                    timeToX (selectionEnd), area.getBottom())
                            .getSmallestIntegerContainer());
    fill (juce::Colour (vl::getSkin().accent), 0.62f, 1.0f);
}

void RefStrip::paintSectionMarks (juce::Graphics& g, float y0)
{
    if (isWholeSong (selectionStart, selectionEnd, getLength()))
        return;

    const auto s = scale;
    const auto area = layout.waveArea.toFloat();
    const auto accent = juce::Colour (vl::getSkin().accent);
    const auto xs = timeToX (selectionStart), xe = timeToX (selectionEnd);

    // Outside the section dimmed, the section lit faintly.
    g.setColour (black.withAlpha ((juce::uint8) 0x47));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (area.getX(), area.getY(), juce::jmax (area.getX(), xs), area.getBottom()));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (juce::jmin (xe, area.getRight()), area.getY(), area.getRight(), area.getBottom()));
    g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.1f), 0.0f, area.getY(), accent.withAlpha (0.03f), 0.0f,
                                             area.getBottom(), false));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (xs, area.getY(), xe, area.getBottom()));

    // Each edge: a line over the full height and a handle at the middle, with a shadow.
    const auto handleHeight = juce::jmin (0.45f * area.getHeight(), 18.0f * s);

    for (auto x : { xs, xe })
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0xe6));
        g.fillRect (juce::Rectangle<float> (x - 0.75f * s, area.getY(), 1.5f * s, area.getHeight()));

        const juce::Rectangle<float> handle (x - 2.5f * s, y0 - handleHeight / 2.0f, 5.0f * s, handleHeight);
        g.setColour (black.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (handle.translated (0.0f, 1.0f), 2.5f * s);
        g.setColour (accent);
        g.fillRoundedRectangle (handle, 2.5f * s);
    }
}

void RefStrip::paintZoomBar (juce::Graphics& g)
{
    if (! isZoomed())
        return;

    const auto s = scale;
    const auto area = layout.waveArea.toFloat();
    const auto length = getLength();
    const auto e = juce::jmin (area.getHeight(), 3.0f * s);
    const juce::Rectangle<float> track (area.getX() + 6.0f * s, area.getBottom() - 3.0f * s - e,
                                        juce::jmax (0.0f, area.getWidth() - 12.0f * s), e);
    g.setColour (white.withAlpha ((juce::uint8) 0x1a));
    g.fillRoundedRectangle (track, 1.5f * s);

    const auto x0 = track.getX() + (float) (viewStart / length) * track.getWidth();
    const auto x1 = track.getX() + (float) (viewEnd / length) * track.getWidth();
    g.setColour (white.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (track.withX (x0).withWidth (juce::jmax (4.0f * s, x1 - x0)), 1.5f * s);
}

juce::Rectangle<float> RefStrip::getPlayPositionBounds (double seconds) const
{
    const auto x = timeToX (seconds);
    const auto& area = layout.waveArea;
    return { x - 4.0f * scale, (float) area.getY(), 8.0f * scale, (float) area.getHeight() };
}

void RefStrip::paintPlayPosition (juce::Graphics& g)
{
    const auto position = processor.getPlayPosition();

    if (position < 0.0)
        return;

    const auto s = scale;
    const auto area = layout.waveArea.toFloat();
    const auto x = timeToX (position);

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (waveClip);

    g.setColour (white.withAlpha ((juce::uint8) 0x26));
    g.fillRect (juce::Rectangle<float> (x - 2.5f * s, area.getY(), 5.0f * s, area.getHeight()));
    g.setColour (white);
    g.fillRect (juce::Rectangle<float> (x - 0.75f * s, area.getY(), 1.5f * s, area.getHeight()));

    playTriangle.clear();
    playTriangle.addTriangle (x - 4.0f * s, area.getY(), x + 4.0f * s, area.getY(), x, area.getY() + 5.0f * s);
    g.fillPath (playTriangle);
}

} // namespace tn
