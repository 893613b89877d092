/*
 * Draws the band strip and turns clicks into requests to the window. It keeps the last snapshot's
 * difference curve, the crossovers, the solo state, the band count and the hovered part. From
 * these it derives the per-band means through computeBandValues, and it repaints only what a
 * change touches. Each layout question goes through a BandGeometry built from the size, scale,
 * text factor and band count. Painting draws a cached static layer and then the values on top of
 * it. The setters store what the window decides, and the mouse handlers report through the
 * callbacks.
 */
#include "BandStrip.h"

#include "BandValues.h"
#include "../BrightWhite.h"
#include "../TextFitDrawing.h"
#include "../TitleFont.h"
#include "../../engine/Parameters.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"
#include "../../shared/PanelPainting.h"
#include "../../shared/Settings.h"

#include <array>
#include <cmath>
#include <utility>

namespace tn
{

namespace
{
    // Indexed by band 0..2, and used only in 3-band mode.
    const char* const threeBandNames[] { "Low", "Mid", "High" };

    /** The tile's parts below its name: the text area and the track at its bottom. */
    struct TileRows
    {
        juce::Rectangle<float> text, track;
    };

    // Splits the tile below its 42% name row into a text area and a track at most 5 s high, inset
    // 8 s on each side. E.g. a tile 40 high at s 1: the rows start 16.8 below the top, h is 23.2,
    // the text is 18.2 high and the track 5 high.
    TileRows tileRows (juce::Rectangle<float> tile, float s)
    {
        const auto y = tile.getY() + 0.42f * tile.getHeight();
        const auto h = 0.58f * tile.getHeight();
        const auto e = std::min (5.0f * s, h);
        return { { tile.getX(), y, tile.getWidth(), h - e },
                 { tile.getX() + 8.0f * s, y + h - e, std::max (0.0f, tile.getWidth() - 16.0f * s), e } };
    }
}

BandStrip::BandStrip()
{
    // -999 is the no-value marker. formatBandValue and paintValues treat anything at or below -900
    // as having no value, so no bar is drawn for it.
    regionValues.fill (-999.0f);
    bandValues.fill (-999.0f);
}

BandStrip::~BandStrip() = default;

void BandStrip::setGround (GroundPainter painter)
{
    // The strip is opaque only with a painter, since only then are the corners outside the rounded
    // panel filled.
    ground = std::move (painter);
    setOpaque (ground != nullptr);
}

BandGeometry BandStrip::geometry() const
{
    // Rebuilt on each call, so new bounds, a new scale, text factor or band count take effect with
    // no layout kept here.
    return { (float) getWidth(), (float) getHeight(), scale, vl::getTextScale(), bandCount };
}

void BandStrip::setAnalysis (const AnalysisSnapshot& snapshot)
{
    // The strip shows the band values: a snapshot that leaves them as they are repaints nothing.
    const auto before = std::make_pair (bandValues, regionValues);
    // The flag is compared on its own because with no difference, and with a difference that has
    // no points in range, every value is -999 alike.
    const auto hadDifference = hasDifference;
    frequencies = snapshot.frequencyHz;
    difference = snapshot.differenceDb;
    hasDifference = snapshot.hasDifference;
    computeBandValues();

    if (std::make_pair (bandValues, regionValues) != before || hasDifference != hadDifference)
        repaintValues();
}

void BandStrip::repaintValues()
{
    // The values and their bars lie in the tiles below the names, which stay as they were.
    const auto geo = geometry();
    juce::Rectangle<float> values;

    // The union of every tile's text and track rows: it covers each value, bar and 3-band range,
    // but not the name rows.
    for (int i = 0; i < bandCount; ++i)
    {
        const auto rows = tileRows (geo.getBandBounds (i), geo.s);
        values = values.getUnion (rows.text.getUnion (rows.track));
    }

    repaintPart (*this, values);
}

void BandStrip::setCrossovers (float lowHz, float highHz)
{
    // Returns early only when both crossovers moved less than 0.5 Hz; one larger move is enough to
    // recompute and repaint.
    if (std::abs (lowHz - crossoverLow) < 0.5f && std::abs (highHz - crossoverHigh) < 0.5f)
        return;

    crossoverLow = lowHz;
    crossoverHigh = highHz;
    computeBandValues();
    repaintValues();   // and the three bands' ranges, drawn with the values
}

void BandStrip::setSoloBits (int bits)
{
    // The whole strip is repainted, since the solo state changes the tiles' fill, outline and
    // labels and is part of the static layer's key.
    if (bits != soloBits)
    {
        soloBits = bits;
        repaintInside (*this);
    }
}

void BandStrip::setSoloRegion (int index)
{
    // Only used with 7 bands; -1 means no region is soloed.
    if (index != soloRegion)
    {
        soloRegion = index;
        repaintInside (*this);
    }
}

void BandStrip::setBandCount (int count)
{
    // The hover is reset because band indices mean different tiles in the two layouts.
    const auto n = count == 3 ? 3 : 7;

    if (n != bandCount)
    {
        bandCount = n;
        hoverPart = BandGeometry::none;
        repaintInside (*this);
    }
}

void BandStrip::computeBandValues()
{
    // The full curve size is the point count; without a difference every value comes back as -999.
    const auto v = tn::computeBandValues (difference.data(), frequencies.data(), (int) difference.size(),
                                          hasDifference, crossoverLow, crossoverHigh);
    regionValues = v.regions;
    bandValues = v.bands;
}

juce::Rectangle<int> BandStrip::getPairBounds (int index) const    { return geometry().getPairBounds (index); }
int BandStrip::partAt (juce::Point<float> p) const                 { return geometry().partAt (p); }
juce::Rectangle<float> BandStrip::getBandBounds (int index) const  { return geometry().getBandBounds (index); }
juce::Rectangle<float> BandStrip::getModeButtonBounds (int index) const { return geometry().getModeButtonBounds (index); }
juce::Rectangle<float> BandStrip::getTitleBounds() const           { return geometry().getTitleBounds(); }

bool BandStrip::isSoloed (int band) const
{
    // With 3 bands the solo state is a bit mask, so several bands can be soloed at once; with 7,
    // at most soloRegion is. E.g. bits 5 solos bands 0 and 2.
    return bandCount == 3 ? (soloBits & (1 << band)) != 0 : band == soloRegion;
}

juce::String BandStrip::bandName (int band) const
{
    // With 3 bands, band must be 0..2; the 7 names come from the parameters' region table.
    return bandCount == 3 ? threeBandNames[band] : frequencyRegions[(size_t) band].name;
}

juce::String BandStrip::labelFor (int band, const juce::Font& font, float tileWidth) const
{
    const auto prefix = isSoloed (band) ? juce::String ("Solo ") : juce::String();
    const auto label = prefix + bandName (band);

    // Only with 7 bands does a label wider than the tile less 3 s on each side fall back to the
    // short name, keeping any "Solo " prefix.
    if (bandCount == 7 && font.getStringWidthFloat (label) > tileWidth - 6.0f * scale)
        return prefix + regionShortName (band);

    return label;
}

juce::String BandStrip::getTooltip()
{
    return getTooltipAt (getMouseXYRelative().toFloat());
}

juce::String BandStrip::getTooltipAt (juce::Point<float> p) const
{
    const auto part = partAt (p);

    if (part == BandGeometry::title)
        return "Bands\nClick to close.";

    if (part == BandGeometry::threeButton || part == BandGeometry::sevenButton)
        return "Bands\nShow 3 bands (Low, Mid, High) or 7 (Sub to Air).";

    // The title and buttons are handled above, so here a negative part is none and anything else
    // is a band index.
    if (part < 0)
        return "Bands\nYour mix against the reference, band by band. Click a band to hear just that band.";

    const auto range = bandCount == 3 ? bandRangeText (part, crossoverLow, crossoverHigh) : regionRangeText (part);
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2 ")) + bandName (part) + ", " + range
         + "\nA bar to the right: the reference has more here. To the left: your mix has more.\n\n"
         + (isSoloed (part) ? "Click to go back to the full range" : "Click to hear just this band");
}

void BandStrip::mouseMove (const juce::MouseEvent& e)
{
    const auto part = partAt (e.position);
    // Each part is ≥ 0: bands 0..6, buttons 100 and 101, and the title 200. So the pointing hand
    // shows over every clickable part.
    setMouseCursor (part >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Repaints only on a change of part, since the hover tints the static layer and is part of its
    // key.
    if (part != hoverPart)
    {
        hoverPart = part;
        repaintInside (*this);
    }
}

void BandStrip::mouseExit (const juce::MouseEvent&)
{
    if (hoverPart >= 0)
    {
        hoverPart = BandGeometry::none;
        repaintInside (*this);
    }
}

void BandStrip::mouseUp (const juce::MouseEvent& e)
{
    const auto part = partAt (e.position);

    // A click counts only when the press and the release land on the same part, so a drag from one
    // band to another does nothing.
    if (part < 0 || part != partAt (e.mouseDownPosition))
        return;

    if (part == BandGeometry::title)
    {
        if (onClose)
            onClose();
    }
    else if (part == BandGeometry::threeButton || part == BandGeometry::sevenButton)
    {
        const auto n = part == BandGeometry::threeButton ? 3 : 7;

        // Only a change is reported; the strip's own count changes when the window calls
        // setBandCount.
        if (n != bandCount && onBandCountChanged)
            onBandCountChanged (n);
    }
    else if (onBandClicked)
    {
        // With 7 bands, a click on the soloed region asks for -1, back to the full range; with 3
        // the index is sent as it is.
        onBandClicked (bandCount == 7 && part == soloRegion ? -1 : part);
    }
}

void BandStrip::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    // The key holds, besides the size, everything paintStatic reads: scale, text factor, skin,
    // band count, hovered part, and the solo state of the current mode.
    const CachedLayer::Key key { scale, geo.t, (float) vl::getSkinIndex(), (float) bandCount, (float) hoverPart,
                                 (float) (bandCount == 3 ? soloBits : soloRegion) };
    // The order matters: the ground first, then the static layer over it, then the values, which
    // change most often, on top.
    paintEdgeGround (g, ground, getWidth(), getHeight(), 6.0f * geo.s);
    staticLayer.draw (g, getWidth(), getHeight(), 6.0f * geo.s, key, [&] (juce::Graphics& layer) { paintStatic (layer, geo); });
    paintValues (g, geo);
}

void BandStrip::paintStatic (juce::Graphics& g, const BandGeometry& geo)
{
    const auto s = geo.s, t = geo.t;
    const auto& skin = vl::getSkin();

    vl::drawPanel (g, getLocalBounds().toFloat(), s, juce::Colour (0xff16181c));

    g.setColour (white (0.04f));
    g.fillRoundedRectangle (geo.getSideColumn(), 3.0f * s);

    g.setColour (white (hoverPart == BandGeometry::title ? 0.4f : 0.62f));
    g.setFont (makeTitleFont (8.0f * s * t));
    g.drawText ("BANDS", geo.getTitleBounds(), juce::Justification::centred, true);

    g.setFont (vl::makeFont (12.0f * s * t, true));

    for (int i = 0; i < 2; ++i)
    {
        const auto r = geo.getModeButtonBounds (i);
        const auto current = bandCount == (i == 0 ? 3 : 7);
        const auto hovered = hoverPart == (i == 0 ? BandGeometry::threeButton : BandGeometry::sevenButton);
        g.setColour (current ? juce::Colour (skin.accent) : white (hovered ? 0.14f : 0.08f));
        g.fillRoundedRectangle (r, 2.5f * s);
        g.setColour (current ? juce::Colour (0xff111111) : juce::Colour (vl::colours::text));
        g.drawText (i == 0 ? "3" : "7", r, juce::Justification::centred, false);
    }

    for (int i = 0; i < bandCount; ++i)
    {
        const auto tile = geo.getBandBounds (i);
        const auto soloed = isSoloed (i);

        g.setColour (soloed ? juce::Colour (skin.accent).withAlpha (0.16f) : white (hoverPart == i ? 0.06f : 0.03f));
        g.fillRoundedRectangle (tile, 3.0f * s);

        if (soloed)
        {
            g.setColour (juce::Colour (skin.accent));
            // Inset half a pixel so the 1.2 s stroke stays inside the filled tile.
            g.drawRoundedRectangle (tile.getX() + 0.5f, tile.getY() + 0.5f, std::max (0.0f, tile.getWidth() - 1.0f),
                                    std::max (0.0f, tile.getHeight() - 1.0f), 3.0f * s, 1.2f * s);
        }

        const auto font = vl::makeFont (10.5f * s * t, soloed);
        g.setFont (font);
        g.setColour (soloed ? juce::Colour (skin.accent) : juce::Colour (vl::colours::textDim));
        g.drawText (labelFor (i, font, tile.getWidth()), tile.withHeight (0.42f * tile.getHeight()),
                    juce::Justification::centred, true);

        g.setColour (white (0.08f));
        g.fillRoundedRectangle (tileRows (tile, s).track, 2.0f * s);
    }

    // With 3 bands an accent line runs down the middle of each gap. It is drawn above and below
    // the crossover control's 22 s t box, leaving 2 s clear around it.
    if (bandCount == 3)
    {
        g.setColour (juce::Colour (skin.accent).withAlpha (0.8f));

        for (int i = 0; i < 2; ++i)
        {
            const auto a = geo.getBandBounds (i);
            const auto p = geo.getPairBounds (i).toFloat();
            const auto x = p.getCentreX() - 0.75f * s;
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x, a.getY() + 2.0f * s, x + 1.5f * s, p.getY() - 2.0f * s));
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x, p.getBottom() + 2.0f * s, x + 1.5f * s, a.getBottom() - 2.0f * s));
        }
    }
}

void BandStrip::paintValues (juce::Graphics& g, const BandGeometry& geo)
{
    const auto s = geo.s, t = geo.t;
    const auto& skin = vl::getSkin();
    const auto valueFont = vl::makeNumberFont (13.0f * s * t, true);
    const auto rangeFont = vl::makeFont (9.5f * s * t);

    // The values, whole and alike in every tile: narrower, then without " dB", then smaller.
    std::array<juce::String, 7> texts;
    // Only the first bandCount entries are filled and read.
    std::array<float, 7> rooms;
    std::array<TextFit, 7> fits;

    for (int i = 0; i < bandCount; ++i)
    {
        const auto k = (size_t) i;
        texts[k] = formatBandValue (bandCount == 3 ? bandValues[k] : regionValues[k]);
        rooms[k] = std::max (0.0f, geo.getBandBounds (i).getWidth() - 8.0f * s);
    }

    fitReadingsAlike (valueFont, t, texts.data(), rooms.data(), bandCount, fits.data());

    for (int i = 0; i < bandCount; ++i)
    {
        const auto k = (size_t) i;
        const auto tile = geo.getBandBounds (i);
        const auto v = bandCount == 3 ? bandValues[k] : regionValues[k];
        // Dim when there is no value or it lies within 1 dB either way. Otherwise a positive
        // value, where the reference has more, takes referenceMore, and a negative one takes
        // mixMore.
        const auto colour = v <= -900.0f || std::abs (v) < 1.0f ? juce::Colour (vl::colours::textDim)
                          : juce::Colour (v > 0.0f ? skin.referenceMore : skin.mixMore);
        const auto rows = tileRows (tile, s);

        g.setColour (colour);

        if (v > -900.0f)
        {
            // The bar grows from the track's centre, reaches the full half width at ±6 dB and is
            // clamped beyond. It is at least 1.5 s long, so 0 dB still shows a mark. E.g. v −3 on
            // a track 30 wide: bar −0.5, length 7.5, from the centre − 7.5 to the centre.
            const auto bar = juce::jlimit (-1.0f, 1.0f, v / 6.0f);
            const auto half = rows.track.getWidth() / 2.0f;
            const auto length = std::abs (bar) * half;
            const auto start = bar > 0.0f ? rows.track.getCentreX() : rows.track.getCentreX() - length;
            g.fillRoundedRectangle (rows.track.withX (start).withWidth (std::max (length, 1.5f * s)), 2.0f * s);
        }

        const auto& fit = fits[k];

        if (bandCount == 7)
        {
            drawFitted (g, texts[k], fit, valueFont, rows.text, juce::Justification::centred);
            continue;
        }

        // Three bands: the range follows the value while the two fit the tile at full size.
        const auto range = bandRangeText (i, crossoverLow, crossoverHigh);
        const auto rangeWidth = rangeFont.getStringWidthFloat (range);
        // The range is added only when the value is at full size with its unit, and value, 14 s
        // gap and range together fit the tile less 4 s on each side.
        const auto whole = fit.unitShown && fit.horizontalScale == 1.0f && fit.height == valueFont.getHeight();
        const auto withRange = whole && 14.0f * s + fit.width + rangeWidth <= tile.getWidth() - 8.0f * s;
        const auto group = withRange ? 14.0f * s + fit.width + rangeWidth : fit.width;
        // The value and its range are centred together as one group; without the range, the value
        // alone is centred.
        const auto x = tile.getX() + (tile.getWidth() - group) / 2.0f;

        drawFitted (g, texts[k], fit, valueFont, rows.text.withX (x).withWidth (fit.width), juce::Justification::centredLeft);

        if (withRange)
        {
            g.setFont (rangeFont);
            g.setColour (juce::Colour (vl::colours::textDim).withAlpha (0.7f));
            g.drawText (range, rows.text.withX (x + fit.width + 14.0f * s).withWidth (rangeWidth + 2.0f),
                        juce::Justification::centredLeft, true);
        }
    }
}

} // namespace tn
