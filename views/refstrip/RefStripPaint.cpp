// The reference strip's painting. The strip keeps three pictures, each painted over the one
// before: the ground (the panel and the empty wave area, which follow the layout alone), the
// base (grid and the waveform in grey) and the layer (the header's texts and the help under the
// waveform, which make room for each other, the waveform in the accent within the section, the
// section marks and the zoom bar). Each is
// painted again only when something it shows changed: a frame while the reference plays draws
// the layer and the play position over it, a frame of a drag paints the layer anew over the
// base, and a new view or file the base over the ground.

#include "RefStrip.h"

#include "RefStripHeader.h"
#include "RefStripText.h"

#include "../BrightWhite.h"
#include "../PhysicalPixels.h"
#include "../ReferenceFileName.h"
#include "../TextFitDrawing.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"
#include "../../shared/PanelPainting.h"
#include "../../shared/Settings.h"

#include <cmath>

namespace tn
{

namespace
{
    // Both colours are used by every pass below: black for the wave well, the dimmed outside of
    // the section and the handle shadows, the grey for the waveform outside the section.
    const juce::Colour black (vl::colours::black);
    const juce::Colour waveGrey (0xffb4bac4);

    /** An opaque picture of the component's size at the pixel scale, kept when it fits. */
    void fitImage (juce::Image& image, int width, int height, float pixelScale)
    {
        // The picture is sized in physical pixels, so at pixel scale 2 a 400 by 100 strip needs an
        // 800 by 200 image; while the size stays the same the image is reused and only painted
        // over.
        const auto w = physicalPixels::cover (width, pixelScale);
        const auto h = physicalPixels::cover (height, pixelScale);

        // A new image is made only on a size change; it is opaque RGB and not cleared, because
        // each render covers it with the ground or a copy of the picture below.
        if (image.getWidth() != w || image.getHeight() != h)
            image = juce::Image (juce::Image::RGB, w, h, false);
    }
}

// Compared exactly: any change of size, pixel scale, window scale or text scale counts as a new
// layout and paints the ground again.
bool RefStrip::GroundKey::operator== (const GroundKey& o) const
{
    return width == o.width && height == o.height && pixelScale == o.pixelScale && scale == o.scale && textScale == o.textScale;
}

// curveBuilds is part of the key so that columns computed anew redraw the base even when the view
// and file stay the same; path catches a different reference file.
bool RefStrip::BaseKey::operator== (const BaseKey& o) const
{
    return ground == o.ground && view == o.view && zoomed == o.zoomed && curveBuilds == o.curveBuilds && path == o.path;
}

// The selection and the loading flag sit only here, so a drag or a change of loading state
// repaints the layer over the kept base and never recomputes the waveform.
bool RefStrip::LayerKey::operator== (const LayerKey& o) const
{
    return base == o.base && skin == o.skin && selection == o.selection && loading == o.loading;
}

RefStrip::LayerKey RefStrip::makeLayerKey (float pixelScale) const
{
    // Gathers, in one nested value, everything the three pictures depend on; paint compares it
    // level by level with the keys stored by the last renders.
    return { { { getWidth(), getHeight(), pixelScale, scale, vl::getTextScale() }, getView(), isZoomed(), curveBuilds,
               processor.getReferencePath() },
             vl::getSkinIndex(), { selectionStart, selectionEnd }, processor.isLoading() };
}

void RefStrip::paint (juce::Graphics& g)
{
    // Must run before the key is made: if it recomputes the columns, curveBuilds changes and the
    // base below is drawn again in this same paint.
    updateCurves();

    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = makeLayerKey (pixelScale);

    // The cascade keeps the order ground, base, layer, since each render copies the picture below
    // it; a changed ground always forces a new base, and a changed base a new layer.
    if (! layer.isValid() || ! (key == layerKey))
    {
        if (! base.isValid() || ! (key.base == baseKey))
        {
            if (! ground.isValid() || ! (key.base.ground == groundKey))
                renderGround (key.base.ground);

            renderBase (key.base);
        }

        renderLayer (key);
    }

    // The play position is not cached: it is drawn over the layer on every paint, so a frame where
    // only it moves costs one image copy and a few rectangles.
    physicalPixels::draw (g, layer, pixelScale);

    paintPlayPosition (g);
}

void RefStrip::renderGround (const GroundKey& key)
{
    fitImage (ground, key.width, key.height, key.pixelScale);
    juce::Graphics g (ground);
    // The copy of the picture below is drawn before this transform so it lands pixel for pixel;
    // after it, logical coordinates are scaled, so x = 10 falls on image pixel 20 at scale 2.
    g.addTransform (juce::AffineTransform::scale (key.pixelScale));
    paintGround (g);
    // The key is stored only after painting, so the next paint compares against what the image
    // really shows.
    groundKey = key;
}

void RefStrip::renderBase (const BaseKey& key)
{
    fitImage (base, key.ground.width, key.ground.height, key.ground.pixelScale);
    juce::Graphics g (base);
    g.drawImageAt (ground, 0, 0);
    g.addTransform (juce::AffineTransform::scale (key.ground.pixelScale));
    paintBase (g);
    baseKey = key;
}

void RefStrip::renderLayer (const LayerKey& key)
{
    fitImage (layer, key.base.ground.width, key.base.ground.height, key.base.ground.pixelScale);
    juce::Graphics g (layer);
    g.drawImageAt (base, 0, 0);
    g.addTransform (juce::AffineTransform::scale (key.base.ground.pixelScale));
    paintSelection (g);
    layerKey = key;
}

void RefStrip::paintGround (juce::Graphics& g)
{
    const auto s = scale;
    const auto bounds = getLocalBounds().toFloat();
    const auto area = layout.waveArea.toFloat();
    const auto corner = 4.0f * s;

    // The panel gradient with its grain and a faint line along the bottom.
    g.setGradientFill (vl::makePanelGradient (juce::Colour (vl::colours::backgroundDark).brighter (0.05f), bounds));
    g.fillRect (bounds);
    vl::fillNoise (g, bounds, 0.0f);
    g.setColour (white (0.06f));
    g.fillRect (juce::Rectangle<float> (0.0f, bounds.getBottom() - 1.0f, bounds.getWidth(), 1.0f));

    // The wave area: a dark rounded well with a faint rim.
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.38f), 0.0f, area.getY(),
                                             black.withAlpha (0.22f), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (white (0.05f));
    // The rim is inset by half a pixel so the 1 px line sits on pixel centres; jmax keeps its size
    // from going negative in a very small area.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                            juce::jmax (0.0f, area.getHeight() - 1.0f), corner, 1.0f);
}

void RefStrip::paintBase (juce::Graphics& g)
{
    const auto s = scale;
    const auto area = layout.waveArea.toFloat();
    const auto corner = 4.0f * s;

    // What follows stays inside the wave area.
    waveClip.clear();
    // waveClip, waveCentre and waveHalfHeight are set here and reused by paintSelection and
    // paintPlayPosition, which rely on the base having been rendered at least once before them.
    waveClip.addRoundedRectangle (area, corner);
    waveCentre = area.getY() + area.getHeight() / 2.0f;
    // Leaves 5 s of room above and below the peaks: an area 60 high at scale 1 gives centre y + 30
    // and a half height of 25.
    waveHalfHeight = area.getHeight() / 2.0f - 5.0f * s;

    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (waveClip);

        paintTimeGrid (g);

        g.setColour (white (0.07f));
        g.fillRect (juce::Rectangle<float> (area.getX(), waveCentre - 0.5f, area.getWidth(), 1.0f));

        peakShape.clear();
        rmsShape.clear();

        // Without an overview both shapes stay empty, which also makes paintSelection skip the
        // accent copy of the waveform.
        if (! processor.getReferenceOverview().empty())
        {
            const auto c = getColumnWidth();
            const auto columns = getColumnCount();
            // count is clamped to the curve's size so a curve shorter than the column count is
            // never read past its end.
            const auto count = juce::jmin (columns, (int) peakHeights.size());

            // Each shape is symmetric around the centre line: the upper contour runs left to right
            // through column centres (column 0 at x + 0.5 c), drops to the centre at the columns'
            // right end, and the lower contour comes back right to left.
            const auto makeShape = [&] (juce::Path& shape, const std::vector<float>& heights)
            {
                shape.startNewSubPath (area.getX(), waveCentre);

                for (int i = 0; i < count; ++i)
                    shape.lineTo (area.getX() + ((float) i + 0.5f) * c, waveCentre - heights[(size_t) i] * waveHalfHeight);

                shape.lineTo (area.getX() + (float) columns * c, waveCentre);

                for (int i = count; --i >= 0;)
                    shape.lineTo (area.getX() + ((float) i + 0.5f) * c, waveCentre + heights[(size_t) i] * waveHalfHeight);

                shape.closeSubPath();
            };

            makeShape (peakShape, peakHeights);
            makeShape (rmsShape, rmsHeights);
            paintWaveformShapes (g, waveGrey, 0.5f, 0.85f);
        }
    }
}

void RefStrip::paintSelection (juce::Graphics& g)
{
    // The header is painted before clipping to the wave area, since its texts lie in the header
    // row and the line under the waveform.
    paintHeader (g);

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (waveClip);

    // Within the section the waveform is drawn again in the accent.
    if (! peakShape.isEmpty())
    {
        const juce::Graphics::ScopedSaveState section (g);
        const auto& area = layout.waveArea;
        // The clip is rounded out to whole pixels, so the accent copy can overlap the grey by up
        // to a pixel at each section edge.
        g.reduceClipRegion (juce::Rectangle<float>::leftTopRightBottom (timeToX (selectionStart), (float) area.getY(),
                                                                        timeToX (selectionEnd), (float) area.getBottom())
                                .getSmallestIntegerContainer());
        paintWaveformShapes (g, juce::Colour (vl::getSkin().accent), 0.62f, 1.0f);
    }

    // Marks and zoom bar are still inside the wave clip, so the handles and bar never spill past
    // the rounded corners.
    paintSectionMarks (g);
    paintZoomBar (g);
}

void RefStrip::paintWaveformShapes (juce::Graphics& g, juce::Colour colour, float peakAlpha, float rmsAlpha)
{
    const auto y0 = waveCentre, h = waveHalfHeight;

    // Each shape takes a radial gradient whose centre lies at the strip's left edge: further
    // right than its radius every pixel takes its outer colour, which a plain fill gives alike
    // at a fraction of the cost.
    const auto fill = [&g] (const juce::Path& shape, const juce::ColourGradient& gradient, float radius)
    {
        // The radial gradient is centred at x = 0 with radius equal to the vertical distance to
        // its edge point; past x = ceil(radius) + 1, e.g. 27 for a radius of 25.3, every pixel
        // already has the outer colour.
        const auto split = (int) std::ceil (radius) + 1;
        const auto bounds = shape.getBounds().getSmallestIntegerContainer();
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (bounds.withRight (juce::jmin (bounds.getRight(), split)));
            g.setGradientFill (gradient);
            g.fillPath (shape);
        }

        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (bounds.withLeft (juce::jmax (bounds.getX(), split)));
        // The last colour of the gradient is its outer one, the colour the plain fill must match.
        g.setColour (gradient.getColour (gradient.getNumColours() - 1));
        g.fillPath (shape);
    };

    // The peak gradient spans y0 - h to y0, so its radius is h; the RMS one spans 0.6 h and gets
    // that radius.
    fill (peakShape, juce::ColourGradient (colour.withAlpha (peakAlpha), 0.0f, y0 - h, colour.withAlpha (0.55f * peakAlpha), 0.0f, y0, true), h);
    fill (rmsShape, juce::ColourGradient (colour.brighter (0.2f).withAlpha (rmsAlpha), 0.0f, y0 - 0.6f * h,
                                          colour.withAlpha (0.8f * rmsAlpha), 0.0f, y0, true), 0.6f * h);
}

void RefStrip::paintHeader (juce::Graphics& g)
{
    const auto s = scale, t = vl::getTextScale();
    const auto font = vl::makeFont (13.0f * s * t);
    const auto left = (float) juce::roundToInt (14.0f * s);
    // The header runs from the same 14 s margin the layout uses to 12 s before the loop button;
    // std::max keeps its width from going negative when the buttons crowd it out.
    const auto right = std::max (left, (float) (layout.loopButton.getX() - juce::roundToInt (12.0f * s)));
    const auto header = juce::Rectangle<float>::leftTopRightBottom (left, (float) layout.header.getY(), right,
                                                                    (float) layout.header.getBottom());
    const RefStripHeaderTexts texts { referenceFileName (processor.getReferencePath()), formatMinutesSeconds (getLength()),
                                      formatSectionLabel (selectionStart, selectionEnd, getLength()), processor.isLoading() };
    // The measure uses this font at full height and horizontal scale 1, the form the planner
    // expects; the plan then decides each text's box and fit.
    const auto plan = planRefStripHeader (texts, header, layout.hint.toFloat(), (float) juce::roundToInt (10.0f * s),
                                          makeFitRules (font.getHeight(), t),
                                          [&font] (const juce::String& text) { return font.getStringWidthFloat (text); });

    // The file's name and length, the section's caption in the dim text and the section in the
    // accent: in the header, or where the plan moved them.
    const std::pair<const PlacedHeaderText*, juce::Colour> placed[] {
        { &plan.name, juce::Colour (vl::colours::text) },
        { &plan.length, juce::Colour (vl::colours::textDim) },
        { &plan.caption, juce::Colour (vl::colours::textDim) },
        { &plan.label, juce::Colour (vl::getSkin().accent) },
    };

    // A text the plan dropped has an empty box or text and is skipped.
    for (const auto& [text, colour] : placed)
    {
        if (! text->isShown())
            continue;

        g.setColour (colour);
        drawFitted (g, text->text, text->fit, font, text->box, juce::Justification::centredLeft);
    }

    // The help box is empty when the plan left too little of the hint line to read it.
    if (! plan.help.isEmpty())
    {
        g.setFont (vl::makeFont (11.0f * s * t));
        g.setColour (juce::Colour (vl::colours::textDim).withAlpha ((juce::uint8) 0x8c));
        g.drawText (getWaveformHint (isZoomed()), plan.help, juce::Justification::centredLeft, true);
    }
}

void RefStrip::paintTimeGrid (juce::Graphics& g)
{
    const auto length = getLength();

    // Without audio or with zero length there is no time to mark, so no grid is drawn.
    if (processor.getReferenceAudio() == nullptr || length <= 0.0)
        return;

    const auto s = scale;
    const auto& area = layout.waveArea;
    const auto view = getView();
    const auto step = getGridStep (view.length(), area.getWidth(), s);
    g.setFont (vl::makeNumberFont (9.0f * s * vl::getTextScale()));

    // Starts at the first multiple of step at or after the view's start: a view of 12.4 to 30 s
    // with a 5 s step marks 15, 20, 25 and 30.
    for (auto k = std::ceil (view.start / step); k * step <= view.end; ++k)
    {
        const auto x = timeToX (k * step);
        g.setColour (white (0.06f));
        g.drawVerticalLine (juce::roundToInt (x), (float) area.getY(), (float) area.getBottom());
        g.setColour (white (0.3f));
        g.drawText (formatMinutesSeconds (k * step), juce::Rectangle<float> (x + 3.0f * s, area.getY() + s, 40.0f * s, 11.0f * s),
                    juce::Justification::centredLeft, false);
    }
}

void RefStrip::paintSectionMarks (juce::Graphics& g)
{
    // A whole-song section is shown without dimming or edges.
    if (isWholeSong (selectionStart, selectionEnd, getLength()))
        return;

    const auto s = scale;
    const auto area = layout.waveArea.toFloat();
    const auto accent = juce::Colour (vl::getSkin().accent);
    const auto xs = timeToX (selectionStart), xe = timeToX (selectionEnd);

    // Outside the section dimmed, the section lit faintly.
    g.setColour (black.withAlpha ((juce::uint8) 0x47));
    // The dimmed bands are clamped to the area, so when zoomed with an edge outside the view the
    // band on that side shrinks to nothing.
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

        const juce::Rectangle<float> handle (x - 2.5f * s, waveCentre - handleHeight / 2.0f, 5.0f * s, handleHeight);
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
    // The bar's thickness is limited by the area's height so it fits in a very short strip.
    const auto e = juce::jmin (area.getHeight(), 3.0f * s);
    const juce::Rectangle<float> track (area.getX() + 6.0f * s, area.getBottom() - 3.0f * s - e,
                                        juce::jmax (0.0f, area.getWidth() - 12.0f * s), e);
    g.setColour (white (0x1a / 255.0f));
    g.fillRoundedRectangle (track, 1.5f * s);

    // The track stands for the whole file: length 200 s, view 50 to 100 s and a 300 wide track put
    // the thumb from 75 to 150; it keeps at least 4 s width however deep the zoom.
    const auto x0 = track.getX() + (float) (viewStart / length) * track.getWidth();
    const auto x1 = track.getX() + (float) (viewEnd / length) * track.getWidth();
    g.setColour (white (0x8c / 255.0f));
    g.fillRoundedRectangle (track.withX (x0).withWidth (juce::jmax (4.0f * s, x1 - x0)), 1.5f * s);
}

juce::Rectangle<float> RefStrip::getPlayPositionBounds (double seconds) const
{
    const auto x = timeToX (seconds);
    const auto& area = layout.waveArea;
    // The box, 8 s wide, holds the 5 s glow, the 1.5 s line and the 8 s wide triangle that
    // paintPlayPosition draws around x.
    return { x - 4.0f * scale, (float) area.getY(), 8.0f * scale, (float) area.getHeight() };
}

void RefStrip::paintPlayPosition (juce::Graphics& g)
{
    const auto position = processor.getPlayPosition();

    // A negative position draws no marker.
    if (position < 0.0)
        return;

    const auto s = scale;
    const auto area = layout.waveArea.toFloat();
    const auto x = timeToX (position);

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (waveClip);

    g.setColour (white (0x26 / 255.0f));
    g.fillRect (juce::Rectangle<float> (x - 2.5f * s, area.getY(), 5.0f * s, area.getHeight()));
    g.setColour (white (1.0f));
    g.fillRect (juce::Rectangle<float> (x - 0.75f * s, area.getY(), 1.5f * s, area.getHeight()));

    // playTriangle is a member path cleared and refilled on each paint.
    playTriangle.clear();
    playTriangle.addTriangle (x - 4.0f * s, area.getY(), x + 4.0f * s, area.getY(), x, area.getY() + 5.0f * s);
    g.fillPath (playTriangle);
}

} // namespace tn
