/*
 * Takes analysis snapshots and turns them into a live dynamics display: two animated meters, six
 * rows of numbers, a verdict and a caption. setAnalysis stores the readings, hands the peak and
 * RMS targets to the meter ballistics, reformats the texts and raises a dirty flag for each part
 * that changed. tick advances both meters and repaints only those parts, or the whole panel while
 * dirty is set. paint rebuilds the layout from the current size and scales. It also rebuilds
 * titleBox and tooltipRegions, which mouseMove, mouseDown and getTooltipAt read, so these hold
 * nothing useful before the first paint.
 */
#include "DynamicsPanel.h"

#include "DynamicsText.h"
#include "../BandedFill.h"
#include "../BrightWhite.h"
#include "../NumberText.h"
#include "../ScaleLabels.h"
#include "../TextFitDrawing.h"
#include "../TitleFont.h"
#include "../scope/ListenCaption.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"
#include "../../shared/PanelPainting.h"
#include "../../shared/Settings.h"

#include <cmath>

namespace tn
{

namespace
{
    // getTooltipAt returns this when the point lies in none of the regions that the last paint
    // recorded.
    const char* const generalTip = "Dynamics\nLoudness and dynamics of your mix and the reference, each in its colour. "
                                   "Hover a part to see what it shows.";
    const char* const titleTip = "Dynamics\nClick to close.";
    const char* const metersTip = "Meters\nDark: peak. Light: RMS. The line reaching past the meter is the integrated loudness.";
    const char* const verdictTip = "Verdict\nWhich of the two is more compressed, from their peak-to-loudness ratios.";

    // One of the number rows: paintStatic draws its label and unit into the cached layer, and
    // paint records its tip as a tooltip region over the row.
    struct Row
    {
        const char* label;
        const char* unit;
        const char* tip;
    };

    // The order must match updateTexts: row i draws valueTexts[2i] for the mix and valueTexts[2i +
    // 1] for the reference, so moving an entry here without moving its texts shows the wrong
    // numbers.
    const Row rows[] {
        { "Int", "LUFS", "Integrated\nThe average loudness since Reset." },
        { "Short", "LUFS", "Short-term\nThe loudness of the last 3 seconds." },
        { "Out", "LUFS", "Out\nYour mix's loudness after LUFS Match." },
        { "LRA", "LU", "Loudness range\nHow much the loudness moves between quiet and loud parts." },
        { "PLR", "dB", "Peak to loudness\nPeak minus loudness. Lower means more compressed." },
        { "Peak", "dBTP", "True peak\nThe highest peak so far." },
    };

    // paint uses this width to size the title box and the title's tooltip region, and to place the
    // caption after the title.
    float titleWidthFor (float s, float t)
    {
        return makeTitleFont (10.5f * s * t).getStringWidthFloat ("DYNAMICS");
    }

    // Every size is multiplied by the window scale s and the text scale t, so at s = 1.5 and t = 1
    // the label font is 16.5 tall.
    juce::Font rowLabelFont (float s, float t)   { return vl::makeFont (11.0f * s * t); }
    juce::Font rowUnitFont (float s, float t)    { return vl::makeFont (8.5f * s * t); }
    juce::Font rowValueFont (float s, float t)   { return vl::makeNumberFont (12.0f * s * t, true); }

    /** A row's label, the gap before its unit and the unit itself. */
    float labelWithUnitWidth (const Row& row, float s, float t)
    {
        // The 3 s gap grows with the window scale (6 at s = 2); computeColumns takes the widest of
        // these sums over all rows.
        return rowLabelFont (s, t).getStringWidthFloat (row.label) + 3.0f * s + rowUnitFont (s, t).getStringWidthFloat (row.unit);
    }
}

DynamicsPanel::DynamicsPanel()
{
    // paint records at most nine regions (title, six rows, verdict, meters), so this reservation
    // keeps push_back from reallocating.
    tooltipRegions.reserve (10);
    // Fills the texts from the default readings so the first paint has a string in every slot; the
    // result is ignored because dirty already starts true.
    updateTexts();
}

DynamicsPanel::~DynamicsPanel() = default;

void DynamicsPanel::setGround (GroundPainter painter)
{
    ground = std::move (painter);
    // With a ground painter, paintEdgeGround fills what the rounded panel leaves uncovered, so the
    // component can be marked opaque; without one, the parent has to show through.
    setOpaque (ground != nullptr);
}

void DynamicsPanel::setAnalysis (const AnalysisSnapshot& s)
{
    // The meters animate in tick; the rest repaints only where a value the panel shows changed.
    const auto newCaption = buildListenCaption (s);
    // The flags are OR-ed so that a change survives further snapshots that arrive before the next
    // tick, until repaintChanged clears it.
    captionDirty = captionDirty || caption != newCaption;
    // Only the integrated values move the marks on the meters; peaks and RMS reach the meters
    // through setTargets and animate in tick.
    markersDirty = markersDirty || mixReading.integrated != s.mixReading.integrated
                || refReading.integrated != s.referenceReading.integrated;

    mixReading = s.mixReading;
    refReading = s.referenceReading;
    // setTargets also raises the peak hold when the new peak reaches it.
    meters[0].setTargets (mixReading.samplePeakDb, mixReading.maxRmsDb);
    meters[1].setTargets (refReading.samplePeakDb, refReading.maxRmsDb);
    caption = newCaption;
    integratedMix = s.mixIntegrated;
    integratedRef = s.referenceIntegrated;
    integratedOut = s.outputIntegrated;
    // updateTexts stands first so it runs every time; with textsDirty first, a pending flag would
    // short-circuit the call and leave the stored texts stale.
    textsDirty = updateTexts() || textsDirty;
}

bool DynamicsPanel::updateTexts()
{
    // Pairs in row order, mix then reference; the Out row has only a mix value, so its second slot
    // stays an empty string.
    const std::array<juce::String, 12> texts {
        formatLoudness (integratedMix), formatLoudness (integratedRef),
        formatLoudness (mixReading.shortTerm), formatLoudness (refReading.shortTerm),
        formatLoudness (integratedOut), {},
        formatLoudnessRange (mixReading.range), formatLoudnessRange (refReading.range),
        formatPeakToLoudness (mixReading), formatPeakToLoudness (refReading),
        formatSigned (mixReading.truePeakDb), formatSigned (refReading.truePeakDb),
    };

    auto kind = DynamicsVerdict::none;
    auto line = describeVerdict (mixReading, refReading, kind);

    // Equal strings and kind mean nothing visible changed, so identical snapshots cause no repaint
    // of the rows.
    if (texts == valueTexts && line == verdict && kind == verdictKind)
        return false;

    valueTexts = texts;
    verdict = std::move (line);
    // verdictKind selects both the colour and the font of the verdict in paint.
    verdictKind = kind;
    return true;
}

void DynamicsPanel::tick (double dt)
{
    bool moved = false;

    // The call stands before the OR so that every meter advances even after an earlier one has
    // moved.
    for (auto& meter : meters)
        moved = meter.tick (dt) || moved;

    repaintChanged (moved);
}

void DynamicsPanel::repaintChanged (bool metersMoved)
{
    // dirty starts true, so the first tick repaints everything; a full repaint covers every part,
    // so the partial flags are cleared with it.
    if (dirty)
    {
        dirty = markersDirty = textsDirty = captionDirty = false;
        repaintInside (*this);
        return;
    }

    if (! (metersMoved || markersDirty || textsDirty || captionDirty))
        return;

    // Each part where it lies: the meters with their marks (which reach 3 s past each side and
    // 2.5 s past the ends), the rows with the verdict, the caption in the title row.
    const auto s = scale;
    // Computed from the current size with the same inputs paint uses, so these rectangles match
    // what paint will draw.
    const auto l = computeDynamicsLayout ((float) getWidth(), (float) getHeight(), s, vl::getTextScale());
    // One rectangle covers both meters plus the margin their marks reach: at s = 2 that is 6
    // beyond each side and 5 beyond each end.
    if (metersMoved || markersDirty)
        repaintPart (*this, juce::Rectangle<float>::leftTopRightBottom (l.mixX - 3.0f * s, l.meterTop - 2.5f * s,
                                                                        l.refX + l.meterWidth + 3.0f * s, l.meterBottom + 2.5f * s));

    if (textsDirty)
        repaintPart (*this, l.rows);

    if (captionDirty)
        repaintPart (*this, l.titleRow);

    // Cleared only after every repaintPart call, so a part flagged after the early return in the
    // dirty branch cannot be lost.
    markersDirty = textsDirty = captionDirty = false;
}

juce::String DynamicsPanel::getTooltip()
{
    // Answers from the regions recorded by the last paint, at the mouse's current position.
    return getTooltipAt (getMouseXYRelative().toFloat());
}

juce::String DynamicsPanel::getTooltipAt (juce::Point<float> p) const
{
    // The first matching region wins, in the order paint pushed them: title, rows, verdict,
    // meters.
    for (const auto& region : tooltipRegions)
        if (region.area.contains (p))
            return juce::String::fromUTF8 (region.text);

    return generalTip;
}

void DynamicsPanel::mouseMove (const juce::MouseEvent& e)
{
    // titleBox comes from the last paint; before any paint it is empty, so nothing counts as over
    // the title.
    const auto over = titleBox.contains (e.position);
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Repaints only when the hover state flips, because it changes the title's colour and shows or
    // hides the close mark.
    if (over != titleHover)
    {
        titleHover = over;
        repaintInside (*this);
    }
}

void DynamicsPanel::mouseExit (const juce::MouseEvent&)
{
    // Clears the hover the pointer took away with it; otherwise the close mark would stay drawn
    // after the mouse left.
    if (titleHover)
    {
        titleHover = false;
        repaintInside (*this);
    }
}

void DynamicsPanel::mouseDown (const juce::MouseEvent& e)
{
    // A click acts only inside the title box and only if an owner has set onClose.
    if (titleBox.contains (e.position) && onClose)
        onClose();
}

void DynamicsPanel::paint (juce::Graphics& g)
{
    const auto s = scale, t = vl::getTextScale();
    const auto l = computeDynamicsLayout ((float) getWidth(), (float) getHeight(), s, t);
    const auto x0 = l.content.getX(), y0 = l.content.getY();
    const auto tw = titleWidthFor (s, t);
    const auto rowHeight = l.titleRow.getHeight();

    // The title text padded by 4 s left and 3 s up; with s = 1, tw = 60 and a 14-tall row, the box
    // is 70 wide and 20 tall at (x0 − 4, y0 − 3).
    titleBox = { x0 - 4.0f * s, y0 - 3.0f * s, std::max (0.0f, 8.0f * s + std::max (0.0f, tw + 2.0f)),
                 std::max (0.0f, 6.0f * s + rowHeight) };

    const auto kind = verdictKind;

    // Rebuilt on every paint from the fresh layout, so the tooltips follow resizes and rescaling.
    tooltipRegions.clear();
    tooltipRegions.push_back ({ { x0, y0, std::max (0.0f, tw + 10.0f), rowHeight }, titleTip });

    for (int i = 0; i < 6; ++i)
        tooltipRegions.push_back ({ l.row (i), rows[i].tip });

    // The verdict gets a region only while there is verdict text to point at.
    if (verdict.isNotEmpty())
        tooltipRegions.push_back ({ l.verdict(), verdictTip });

    tooltipRegions.push_back ({ l.meterArea, metersTip });

    const auto columns = computeColumns (l);
    // The key holds what the static drawing depends on: window scale, text scale and skin index.
    const CachedLayer::Key key { s, t, (float) vl::getSkinIndex() };
    // The ground goes down first, under the whole panel, before the panel body is drawn over it.
    paintEdgeGround (g, ground, getWidth(), getHeight(), 6.0f * scale);
    staticLayer.draw (g, getWidth(), getHeight(), 6.0f * scale, key, [&] (juce::Graphics& layer) { paintStatic (layer, l, columns); });

    const auto& skin = vl::getSkin();

    // The title, and the close mark while it is hovered: drawn every time, so that a hover does
    // not paint the cached layer again.
    g.setColour (white (titleHover ? 0.4f : 0.62f));
    g.setFont (makeTitleFont (10.5f * s * t));
    g.drawText ("DYNAMICS", l.titleRow, juce::Justification::centredLeft, true);

    if (titleHover)
    {
        // Placed 2 s inside the title box's right edge and clamped to the row's right, so withLeft
        // never yields an inverted rectangle.
        const auto x = x0 + titleBox.getWidth() - 2.0f * s;
        g.setFont (vl::makeFont (11.0f * s * t));
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")),
                    l.titleRow.withLeft (std::min (x, l.titleRow.getRight())), juce::Justification::centredLeft, false);
    }

    if (caption.isNotEmpty())
    {
        g.setColour (juce::Colour (skin.accent));
        g.setFont (vl::makeFont (10.0f * s * t, true));
        // The caption starts 6 s past the title text, right-aligned on one line, and may be
        // squeezed to 70 % width before it is truncated.
        g.drawFittedText (caption, l.titleRow.withLeft (x0 + 6.0f * s + tw).toNearestInt(),
                          juce::Justification::centredRight, 1, 0.7f);
    }

    paintMeters (g, l);

    // Row i draws slots 2i and 2i + 1, the pairing that rows[] and updateTexts share.
    for (int i = 0; i < 6; ++i)
        drawRowValues (g, l.row (i), columns, valueTexts[(size_t) (2 * i)], valueTexts[(size_t) (2 * i + 1)]);

    // The verdict on up to two lines, where the rows leave room for it whole.
    const auto verdictArea = l.verdict().toNearestInt();
    // The font style differs between a plain match or no verdict and a real verdict kind.
    const auto verdictFont = vl::makeFont (11.0f * s * t, kind != DynamicsVerdict::none);
    // verdictLines decides how many lines the text needs and whether the area holds them whole; 0
    // means nothing is drawn.
    const auto lines = verdict.isEmpty() ? 0 : verdictLines (verdictArea.toFloat(), verdictFont.getHeight(),
                                                             verdictFont.getStringWidthFloat (verdict));

    if (lines > 0)
    {
        // A squashed mix takes the skin's referenceMore colour, a more dynamic mix takes mixMore,
        // and a match stays in the dimmed text colour.
        g.setColour (kind == DynamicsVerdict::mixSquashed ? juce::Colour (skin.referenceMore)
                   : kind == DynamicsVerdict::mixDynamic ? juce::Colour (skin.mixMore)
                                                         : juce::Colour (vl::colours::textDim));
        g.setFont (verdictFont);
        g.drawFittedText (verdict, verdictArea, juce::Justification::centredLeft, lines, 0.85f);
    }
}

// Measures the widest label and the widest label with its unit over all six rows, plus a typical
// value width. computeDynamicsColumns uses these to decide the column widths and whether units are
// shown.
DynamicsColumns DynamicsPanel::computeColumns (const DynamicsLayout& l) const
{
    const auto s = scale, t = vl::getTextScale();
    DynamicsColumnNeeds needs;

    for (const auto& row : rows)
    {
        needs.widestLabel = std::max (needs.widestLabel, rowLabelFont (s, t).getStringWidthFloat (row.label));
        needs.widestLabelWithUnit = std::max (needs.widestLabelWithUnit, labelWithUnitWidth (row, s, t));
    }

    // Loudness values mostly read like this one; wider ones are fitted where they occur.
    needs.valueWidth = rowValueFont (s, t).getStringWidthFloat (minusSign() + "00.0");
    needs.minHorizontalScale = makeFitRules (rowValueFont (s, t).getHeight(), t).minHorizontalScale;
    // The gap between the two value columns grows with the value font's height.
    needs.gap = readingGap (rowValueFont (s, t).getHeight());
    return computeDynamicsColumns (l.rows, needs);
}

// Draws everything that depends only on size, scale and skin: the panel body, the dB scale, the
// meter bodies with their MIX and REF labels, and the row labels.
void DynamicsPanel::paintStatic (juce::Graphics& g, const DynamicsLayout& l, const DynamicsColumns& columns)
{
    const auto s = scale, t = vl::getTextScale();
    const auto x0 = l.content.getX();

    vl::drawPanel (g, getLocalBounds().toFloat(), s, juce::Colour (0xff1b1e23));

    // Scale: a tick every 3 dB, a grid line and a label every 6 dB; on short meters the labels
    // thin out from 0 dB down, and each is fitted whole into the scale's column.
    const auto m = l.meterWidth;
    const auto scaleFont = vl::makeNumberFont (9.5f * s * t);
    // The stride comes from the pixel distance between the 0 and −6 dB lines, compared with the
    // label height plus a 2 s gap.
    const auto stride = labelStride (l.levelToY (-6.0f) - l.levelToY (0.0f), scaleFont.getHeight(), 2.0f * s);
    const auto labelLeft = x0 - 4.0f * s;
    // The labels get the width from labelLeft up to 7 s before the scale's right edge, never less
    // than zero.
    const auto labelRoom = std::max (0.0f, l.scaleRight - 7.0f * s - labelLeft);

    // Seventeen steps from 0 down to −48 dB: the nine multiples of 6 are major, and the eight in
    // between are minor ticks.
    for (int db = 0; db >= -48; db -= 3)
    {
        const auto y = l.levelToY ((float) db);
        const auto major = db % 6 == 0;
        const auto length = (major ? 5.0f : 3.0f) * s;

        g.setColour (white (major ? 0.22f : 0.12f));
        g.fillRect (juce::Rectangle<float> (l.scaleRight - length, y - 0.5f, length, 1.0f));

        if (! major)
            continue;

        g.setColour (white (0.05f));
        // The grid line is snapped to a whole pixel row and spans both meters from the mix meter's
        // left edge, 2m + 6 s wide.
        g.fillRect (juce::Rectangle<float> (l.mixX, (float) juce::roundToInt (y), 2.0f * m + 6.0f * s, 1.0f));

        if (! isLabelShown (-db / 6, stride))
            continue;

        const auto label = formatNumber (db, 0);
        g.setColour (juce::Colour (vl::colours::textDim).withAlpha (0.85f));
        drawFitted (g, label, fitReading (label, scaleFont, labelRoom, t), scaleFont,
                    juce::Rectangle<float> (labelLeft, y - 6.0f * s, labelRoom, 12.0f * s), juce::Justification::centredRight);
    }

    // Meter bodies and their labels.
    const auto height = l.meterBottom - l.meterTop;
    const auto base = juce::Colour (0xff0c0e11);

    for (auto [x, label] : { std::pair { l.mixX, "MIX" }, std::pair { l.refX, "REF" } })
    {
        const auto body = juce::Rectangle<float> (x, l.meterTop, m, height);
        g.setGradientFill (juce::ColourGradient::vertical (base.darker (0.4f), l.meterTop, base.brighter (0.05f), l.meterBottom));
        g.fillRoundedRectangle (body, 2.5f * s);
        g.setColour (white (0.05f));
        // The 0.5 inset puts the 1-pixel outline on whole pixels inside the body.
        g.drawRoundedRectangle (x + 0.5f, l.meterTop + 0.5f, std::max (0.0f, m - 1.0f), std::max (0.0f, height - 1.0f), 2.5f * s, 1.0f);

        g.setColour (juce::Colour (vl::colours::textDim));
        g.setFont (vl::makeFont (9.0f * s * t, true).withExtraKerningFactor (0.14f));
        g.drawText (label, juce::Rectangle<float> (x - 6.0f * s, l.legendRow.getY(), m + 12.0f * s, l.legendRow.getHeight()),
                    juce::Justification::centred, true);
    }

    for (int i = 0; i < 6; ++i)
        drawRowLabel (g, l.row (i), columns, rows[i].label, rows[i].unit);
}

void DynamicsPanel::fillBar (juce::Graphics& g, juce::Rectangle<float> area, float corner, const juce::FillType& fill)
{
    // Clearing keeps the path's storage, so the same member serves every bar on every frame
    // without reallocating.
    bar.clear();
    bar.addRoundedRectangle (area, corner);
    bandedFill::fillPath (g, bar, fill);
}

// Drawn on every paint, per meter from back to front: the peak bar, the RMS bar over it, the peak
// hold, then the integrated loudness mark.
void DynamicsPanel::paintMeters (juce::Graphics& g, const DynamicsLayout& l)
{
    const auto s = scale;
    const auto& skin = vl::getSkin();
    const auto m = l.meterWidth;
    const auto bottom = l.meterBottom;

    for (int i = 0; i < 2; ++i)
    {
        const auto& meter = meters[(size_t) i];
        const auto x = i == 0 ? l.mixX : l.refX;
        const auto c = juce::Colour (i == 0 ? skin.mix : skin.reference);
        const auto& reading = i == 0 ? mixReading : refReading;

        // −48 is the meters' floor; a bar is drawn only when its level lies above it.
        if (meter.peakShown > -48.0f)
        {
            const auto y = l.levelToY (meter.peakShown);
            fillBar (g, { x, y, m, std::max (0.0f, bottom - y) }, 2.5f * s, c.withAlpha (0.28f));
        }

        if (meter.rmsShown > -48.0f)
        {
            const auto y = l.levelToY (meter.rmsShown);
            fillBar (g, { x, y, m, std::max (0.0f, bottom - y) }, 2.5f * s,
                     juce::ColourGradient::vertical (c.brighter (0.15f), y, c.darker (0.25f), bottom));
            g.setColour (white (0.28f));
            // A 1-pixel highlight just inside the RMS bar's left edge, stopping 2.5 s short of
            // each end to clear the rounded corners.
            g.fillRect (juce::Rectangle<float> (x + 1.0f, y + 2.5f * s, 1.0f, std::max (0.0f, bottom - y - 5.0f * s)));
        }

        // The hold is drawn only once it stands half a dB above the floor.
        if (meter.peakHold > -47.5f)
        {
            const auto y = l.levelToY (meter.peakHold);
            // A hold at −0.05 dB or higher switches from the meter's colour to referenceMore.
            const auto colour = meter.peakHold > -0.05f ? juce::Colour (skin.referenceMore) : c;
            fillBar (g, { x, y - 2.5f * s, m, 5.0f * s }, 2.0f * s, colour.withAlpha (0.18f));
            g.setColour (colour.withAlpha (0.95f));
            g.fillRect (juce::Rectangle<float> (x, y - 0.75f * s, m, 1.5f * s));
        }

        // −69 is the same threshold below which formatLoudness shows the value as missing.
        if (reading.integrated > -69.0f)
        {
            const auto y = l.levelToY (reading.integrated);
            fillBar (g, { x - 3.0f * s, y - 2.5f * s, m + 6.0f * s, 5.0f * s }, 2.0f * s, white (0.16f));
            fillBar (g, { x - 2.0f * s, y - s, m + 4.0f * s, 2.0f * s }, s, white (1.0f));
        }
    }
}

void DynamicsPanel::drawRowLabel (juce::Graphics& g, juce::Rectangle<float> row, const DynamicsColumns& columns,
                                  const char* label, const char* unit)
{
    const auto s = scale, t = vl::getTextScale();
    // The label column never extends past the row it belongs to.
    const auto labelColumn = row.withWidth (std::min (columns.labelWidth, row.getWidth()));
    const auto font = rowLabelFont (s, t);

    g.setColour (juce::Colour (vl::colours::textDim));
    const auto fit = fitReading (label, font, labelColumn.getWidth(), t);
    // drawFitted returns the rectangle it actually used, so the unit can follow the fitted label 3
    // s later.
    const auto drawn = drawFitted (g, label, fit, font, labelColumn, juce::Justification::centredLeft);

    // The unit is drawn whole or not at all (the columns leave room for it when it is shown).
    if (! columns.unitsShown)
        return;

    g.setColour (juce::Colour (vl::colours::textDim).withAlpha (0.6f));
    g.setFont (rowUnitFont (s, t));
    g.drawText (unit, labelColumn.withLeft (drawn.getRight() + 3.0f * s), juce::Justification::centredLeft, false);
}

void DynamicsPanel::drawRowValues (juce::Graphics& g, juce::Rectangle<float> row, const DynamicsColumns& columns,
                                   const juce::String& mixText, const juce::String& refText)
{
    const auto t = vl::getTextScale();
    const auto& skin = vl::getSkin();
    const auto font = rowValueFont (scale, t);
    const juce::String texts[2] { mixText, refText };
    const juce::Colour colours[2] { juce::Colour (skin.mix), juce::Colour (skin.reference) };
    // The column rooms supply x and width; the row supplies y and height.
    drawReadingPair (g, texts, colours, font, t, columns.mixRoom.withY (row.getY()).withHeight (row.getHeight()),
                     columns.refRoom.withY (row.getY()).withHeight (row.getHeight()));
}

} // namespace tn
