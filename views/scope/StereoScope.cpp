/*
 * Draws the stereo image of the mix against the reference: dots of the latest sample pairs, arcs
 * of width, balance and correlation on two rings, three rows of readings and a verdict.
 * setAnalysis takes each snapshot into animated readings and row texts, and tick, once per display
 * frame, steps those animations, reads new pairs from the engine's scope histories unless held,
 * adapts the dot gain and repaints only the parts marked dirty. paint lays the panel out from its
 * size, draws the static parts through a cached layer and the moving parts over it, and records
 * the title, legend and tooltip areas. The mouse handlers and getTooltipAt rely on those areas, so
 * they are empty until the first paint.
 */
#include "StereoScope.h"

#include "ListenCaption.h"
#include "../BandedFill.h"
#include "../BrightWhite.h"
#include "../NumberText.h"
#include "../TextFitDrawing.h"
#include "../TitleFont.h"
#include "../../engine/analysis/AnalysisEngine.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"
#include "../../shared/PanelPainting.h"
#include "../../shared/Settings.h"

#include <cmath>

namespace tn
{

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // A pair this quiet draws no dot; dots are gone this long (seconds) after the last new pairs.
    constexpr float silentPair = 1.0e-6f;
    constexpr float dotsGoneAfter = 0.6f;
    // Arcs and ticks measure readings in this unit: a balance or correlation of ±1 lies 45 degrees
    // off the middle of its quarter-circle track.
    constexpr float quarterPi = pi * 0.25f;

    const char* const scopeTip = "Stereo Scope\nYour mix against the reference, each in its legend colour. "
                                   "Hover a part to see what it shows.";
    const char* const scopeTitleTip = "Stereo Scope\nClick to close.";
    const char* const legendTip = "Mix and Ref dots\nClick to hide or show them.";
    const char* const dotsTip = "Dots\nThe last moment of audio. Up the middle is mono; spread sideways is wide.";
    const char* const widthTip = "Width and balance\nA wider arc is a wider sound. Its centre shows which side is louder.";
    const char* const correlationTip = "Correlation\n+1 is mono, 0 is very wide, below 0 is out of phase.";

    // One row of readings: the label painted in the static layer, the tip for the row's tooltip
    // region, and the formatter applied to the mix and to the reference reading alike.
    struct ReadingRow
    {
        const char* label;
        const char* tip;
        juce::String (*format) (const StereoReading&);
    };

    // Index i here matches layout.row (i); updateTexts keeps row i's mix text at 2i and its
    // reference text at 2i + 1.
    const ReadingRow readingRows[] {
        { "Correlation", correlationTip, formatCorrelation },
        { "Width (S/M)", "Width (S/M)\nThe sides' level against the centre. Higher is wider.", formatWidth },
        { "Balance", "Balance\nWhich side is louder, left or right.", formatBalance },
    };

    /** The arcs' width: 0 for mono, 1 for sides only. */
    float arcWidth (const StereoReading& r)
    {
        // A side share of 0.5 already gives the full width: sqrt (2 * 0.5) = 1; a share of 0.125
        // gives sqrt (0.25) = 0.5, and a negative share counts as 0.
        return juce::jlimit (0.0f, 1.0f, std::sqrt (2.0f * std::max (r.sideShare, 0.0f)));
    }

    juce::Colour verdictColour (VerdictTone tone, const vl::Skin& skin)
    {
        // Neutral breaks out of the switch and takes the dim text colour below.
        switch (tone)
        {
            case VerdictTone::referenceMore: return juce::Colour (skin.referenceMore);
            case VerdictTone::mixMore:       return juce::Colour (skin.mixMore);
            case VerdictTone::warning:       return juce::Colour (0xffff6a3d);
            case VerdictTone::neutral:       break;
        }

        return juce::Colour (vl::colours::textDim);
    }
}

bool StereoScope::SmoothedReading::set (bool valid, float value)
{
    // A copy of all three fields, so the return value can report any change that the update made.
    const auto before = *this;

    if (valid)
    {
        target = value;

        // A reading that becomes valid appears at its value at once instead of sliding in from a
        // stale one.
        if (! active)
            shown = value;
    }

    // An invalid reading keeps its target and shown value and only stops being drawn; when it
    // turns valid again it jumps to the new value.
    active = valid;
    return before.active != active || before.target != target || before.shown != shown;
}

// Exponential smoothing: each call covers (1 - k) of the gap. With tick's k = exp (-dt / 0.12) at
// dt = 1/60 s, k is about 0.87, so a frame covers about 13 percent of the gap. Gaps of 5e-4 or
// less are left as they stand, which ends the animation and its repaints.
bool StereoScope::SmoothedReading::step (float k)
{
    if (! active || std::abs (target - shown) <= 5.0e-4f)
        return false;

    const auto before = shown;
    shown += (target - shown) * (1.0f - k);
    // A step too small to change the float reports no change either.
    return shown != before;
}

StereoScope::StereoScope (AnalysisEngine& e)
    : engine (e)
{
    // Both buffers get the history's capacity up front, because readSource hands their data()
    // pointers to the history, which writes up to pairs values into them.
    for (auto* source : { &mixDots, &refDots })
    {
        source->left.assign ((size_t) ScopeHistory::capacity, 0.0f);
        source->right.assign ((size_t) ScopeHistory::capacity, 0.0f);
    }

    // The paint scratch lists are reserved to the same capacity, since paintSourceDots adds at
    // most one square per pair.
    for (auto& bucket : buckets)
        bucket.ensureStorageAllocated (ScopeHistory::capacity);

    glows.ensureStorageAllocated (ScopeHistory::capacity);
    tooltipRegions.reserve (8);
    // Fills the row texts and verdict from the default readings, so the first paint has text
    // before any snapshot arrives.
    updateTexts();
}

StereoScope::~StereoScope() = default;

void StereoScope::setAnalysis (const AnalysisSnapshot& s)
{
    // Only what the panel draws counts: a snapshot that brings the same readings (silence while
    // the transport stands) repaints nothing, and one that moves the arcs alone repaints them
    // alone.
    const auto newCaption = buildListenCaption (s);
    // Only ever raised here; repaintChanged clears it once the header is scheduled for a repaint.
    headerDirty = headerDirty || caption != newCaption;
    // A change of hold alone counts as motion, because dotFade is full while held and paintDots
    // hides its empty-disc hint while held.
    auto moved = hold != s.holdOn;

    mixNow = s.mixStereoNow;
    refNow = s.referenceStereoNow;
    mixAverage = s.mixStereoAverage;
    refAverage = s.referenceStereoAverage;
    hold = s.holdOn;
    listenMode = s.listenMode;
    caption = newCaption;

    // The ten calls are gathered into a list before being combined, so every reading takes its
    // update even after an earlier one has already reported a change; a chain of || would skip the
    // rest.
    for (auto changedReading : { mixBalance.set (mixAverage.valid, mixAverage.balance),
                                 mixWidth.set (mixAverage.valid, arcWidth (mixAverage)),
                                 mixCorrelation.set (mixAverage.valid, mixAverage.correlation),
                                 refBalance.set (refAverage.valid, refAverage.balance),
                                 refWidth.set (refAverage.valid, arcWidth (refAverage)),
                                 refCorrelation.set (refAverage.valid, refAverage.correlation),
                                 mixNowCorrelation.set (mixNow.valid, mixNow.correlation),
                                 mixNowBalance.set (mixNow.valid, mixNow.balance),
                                 refNowCorrelation.set (refNow.valid, refNow.correlation),
                                 refNowBalance.set (refNow.valid, refNow.balance) })
        moved = moved || changedReading;

    motionDirty = motionDirty || moved;
    // updateTexts is the left operand so it runs even when textsDirty is already set.
    textsDirty = updateTexts() || textsDirty;
}

// Builds the six row texts and the verdict from the averages and keeps them only when something
// differs, so a snapshot with the same readings leaves the rows unrepainted.
bool StereoScope::updateTexts()
{
    std::array<juce::String, 6> texts;

    for (int i = 0; i < 3; ++i)
    {
        texts[(size_t) (2 * i)] = readingRows[i].format (mixAverage);
        texts[(size_t) (2 * i + 1)] = readingRows[i].format (refAverage);
    }

    // stereoVerdictLine may set the tone through this reference; it starts neutral.
    auto tone = VerdictTone::neutral;
    auto line = stereoVerdictLine (listenMode, mixAverage, refAverage, tone);

    if (texts == rowTexts && line == verdict && tone == verdictTone)
        return false;

    rowTexts = std::move (texts);
    verdict = std::move (line);
    verdictTone = tone;
    return true;
}

// Copies up to pairs of the newest pairs into the source's buffers and compares the total reported
// by the history with the last one to tell whether new pairs came. It returns whether the dots on
// screen change, and sets level for the gain control.
bool StereoScope::readSource (const ScopeHistory& history, DotSource& source, int pairs, float dt, float& level)
{
    juce::int64 total = 0;
    const auto count = history.read (source.left.data(), source.right.data(), pairs, total);
    // Whether dots were on screen before this read: audible pairs not yet past dotsGoneAfter.
    const auto wasAudible = source.audible && source.age < dotsGoneAfter;
    bool changed = true;

    if (total == source.total)
    {
        // No new pairs: only a fade still in progress changes the picture. The age is capped at 10
        // s, the same value a new source starts with.
        changed = source.audible && source.age < dotsGoneAfter;   // the dots are still fading
        source.age = std::min (source.age + dt, 10.0f);
    }
    else
    {
        source.total = total;
        // New pairs restart the fade from full brightness.
        source.age = 0.0f;

        // Silent pairs draw no dots: new ones change nothing on screen when none were drawn.
        source.audible = false;

        // Stops at the first pair loud enough to draw a dot.
        for (int i = 0; i < count && ! source.audible; ++i)
            source.audible = std::abs (source.left[(size_t) i]) + std::abs (source.right[(size_t) i]) >= silentPair;

        // Silence following silence changes nothing on screen and asks for no repaint; silence
        // following sound does, since the old dots must go.
        changed = source.audible || wasAudible;
    }

    // Stored even when nothing changed, because paintSourceDots draws exactly count pairs.
    source.count = count;
    level = 0.0f;

    // The level is only measured within 0.3 s of new pairs; otherwise it stays 0, which
    // stepDotGain ignores, so the gain holds through pauses. Example: every pair at left = right =
    // 0.5 gives sqrt (0.25 + 0.25) = 0.707, a target gain of 0.36 / 0.707 = 0.51, clamped up to
    // 0.6.
    if (source.age < 0.3f && count > 0)
    {
        double sum = 0.0;

        for (int i = 0; i < count; ++i)
            sum += (double) source.left[(size_t) i] * source.left[(size_t) i]
                 + (double) source.right[(size_t) i] * source.right[(size_t) i];

        level = (float) std::sqrt (sum / count);
    }

    return changed;
}

void StereoScope::tick (double dt)
{
    // The frame time is clamped to 0 to 0.1 s so a stalled frame does not jump the animations or
    // the fade; a non-positive dt gives k = 1, which moves no reading.
    const auto a = dt > 0.0 ? (float) std::min (dt, 0.1) : 0.0f;
    const auto k = std::exp (-a / 0.12f);
    bool changed = false;

    // step comes first in each || so every reading advances, whatever the others report.
    for (auto* r : { &mixBalance, &refBalance, &mixWidth, &refWidth, &mixCorrelation, &refCorrelation,
                     &mixNowCorrelation, &refNowCorrelation, &mixNowBalance, &refNowBalance })
        changed = r->step (k) || changed;

    // While held, no pairs are read: the dots keep their last pairs and age, and the gain freezes.
    if (! hold)
    {
        const auto pairs = scopePairCount (engine.getSampleRate(), engine.getScopeDecimation());
        float mixLevel = 0.0f, refLevel = 0.0f;
        changed = readSource (engine.mixScope, mixDots, pairs, a, mixLevel) || changed;
        changed = readSource (engine.referenceScope, refDots, pairs, a, refLevel) || changed;
        // The gain follows the louder source, so both sources share one zoom.
        dotGain = stepDotGain (dotGain, std::max (mixLevel, refLevel), a);
    }

    repaintChanged (changed);
}

// A whole-panel debt is paid by one full repaint that also clears every partial flag. Otherwise
// each dirty part is repainted in its own rectangle, taken from the same layout paint computes.
void StereoScope::repaintChanged (bool moved)
{
    if (dirty)
    {
        dirty = motionDirty = textsDirty = headerDirty = false;
        repaintInside (*this);
        return;
    }

    if (! (moved || motionDirty || textsDirty || headerDirty))
        return;

    // Each part where it lies: the dots and arcs in the square around the rings (their ticks reach
    // 3.5 s past the outer ring), the readings in the rows, the caption in the header.
    const auto s = scale;
    const auto layout = computeScopeLayout ((float) getWidth(), (float) getHeight(), s, vl::getTextScale());
    // The ticks reach 3.5 s past the outer ring; 4 s leaves half a scaled pixel of margin.
    const auto reach = layout.outerRing + 4.0f * s;

    if (moved || motionDirty)
        repaintPart (*this, juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (layout.centre));

    if (textsDirty)
        repaintPart (*this, layout.rows);

    if (headerDirty)
        repaintPart (*this, layout.header);

    // Cleared only after all three parts are scheduled; setAnalysis raises them again.
    motionDirty = textsDirty = headerDirty = false;
}

void StereoScope::setGround (GroundPainter painter)
{
    ground = std::move (painter);
    // Opaque tells JUCE it need not paint what lies behind the panel, which holds only when a
    // ground painter fills the rounded corners.
    setOpaque (ground != nullptr);
}

// Restores the switches without calling onDotsChanged, unlike a legend click; an unchanged pair
// repaints nothing.
void StereoScope::setDotsShown (bool mixShown, bool refShown)
{
    if (mixShown == mixDotsShown && refShown == refDotsShown)
        return;

    mixDotsShown = mixShown;
    refDotsShown = refShown;
    // A full repaint, because the legend's dimming lives in the cached static layer.
    repaintInside (*this);
}

juce::String StereoScope::getTooltip()
{
    return getTooltipAt (getMouseXYRelative().toFloat());
}

// The areas recorded by the last paint come first (title, legend, rows), then the distance from
// the disc's centre decides. Inside the dots disc shows the dots tip; out to the hover radius, the
// upper half shows the width and balance tip and the lower half the correlation tip, matching
// where paintArcs draws those arcs.
juce::String StereoScope::getTooltipAt (juce::Point<float> p) const
{
    for (const auto& region : tooltipRegions)
        if (region.area.contains (p))
            return juce::String::fromUTF8 (region.text);

    const auto d = p.getDistanceFrom (scopeCentre);

    if (d <= dotsRadius)
        return dotsTip;

    if (d <= ringRadius)
        return p.y < scopeCentre.y ? widthTip : correlationTip;

    return scopeTip;
}

// The pointing hand marks exactly the areas mouseDown acts on; a repaint happens only when the
// title's hover state flips, since paintTitle draws the close mark from it.
void StereoScope::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto overTitle = titleBox.contains (p);
    setMouseCursor (overTitle || mixLegendBox.contains (p) || refLegendBox.contains (p)
                        ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (overTitle != titleHovered)
    {
        titleHovered = overTitle;
        repaintInside (*this);
    }
}

void StereoScope::mouseExit (const juce::MouseEvent&)
{
    // Clears the hover, so the close mark does not stay after the pointer leaves the panel.
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (titleHovered)
    {
        titleHovered = false;
        repaintInside (*this);
    }
}

void StereoScope::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // Without an onClose handler a click on the title falls through to the legend test.
    if (titleBox.contains (p) && onClose)
    {
        onClose();
        return;
    }

    // Each legend box paired with a pointer to its switch; the switch flips before onDotsChanged
    // reports both states.
    for (auto [box, shown] : { std::pair { mixLegendBox, &mixDotsShown }, std::pair { refLegendBox, &refDotsShown } })
    {
        if (box.contains (p))
        {
            *shown = ! *shown;

            if (onDotsChanged)
                onDotsChanged (mixDotsShown, refDotsShown);

            // A full repaint, because the legend and its dimming are drawn in the cached static
            // layer.
            repaintInside (*this);
        }
    }
}

void StereoScope::paint (juce::Graphics& g)
{
    const auto s = scale, t = vl::getTextScale();
    const auto layout = computeScopeLayout ((float) getWidth(), (float) getHeight(), s, t);
    const auto& header = layout.header;

    const auto titleWidth = makeTitleFont (10.5f * s * t).getStringWidthFloat ("STEREO");
    const auto legendFont = vl::makeFont (12.0f * s * t);
    const auto legend = layoutScopeLegend (header, legendFont.getStringWidthFloat ("Mix"),
                                           legendFont.getStringWidthFloat ("Ref"), s, t);

    // With s = 1 and a title 40 px wide, the box starts 4 px left of the header and is 50 px wide,
    // 3 px taller than the header at each edge.
    titleBox = { header.getX() - 4.0f * s, header.getY() - 3.0f * s, 8.0f * s + titleWidth + 2.0f, header.getHeight() + 6.0f * s };
    mixLegendBox = legend.mix.box;
    refLegendBox = legend.ref.box;
    scopeCentre = layout.centre;
    dotsRadius = layout.radius;
    ringRadius = layout.hoverRadius;

    // Rebuilt each paint in priority order: getTooltipAt returns the first region that holds the
    // point.
    tooltipRegions.clear();
    tooltipRegions.push_back ({ titleBox, scopeTitleTip });
    tooltipRegions.push_back ({ mixLegendBox.getUnion (refLegendBox), legendTip });

    for (int i = 0; i < 3; ++i)
        tooltipRegions.push_back ({ layout.row (i), readingRows[i].tip });

    // The key holds every input of paintStatic other than the layout: scale, text scale, skin and
    // both legend switches, the last two because the legend's dimming is drawn there.
    const CachedLayer::Key key { s, t, (float) vl::getSkinIndex(), mixDotsShown ? 1.0f : 0.0f, refDotsShown ? 1.0f : 0.0f };
    paintEdgeGround (g, ground, getWidth(), getHeight(), 6.0f * scale);
    staticLayer.draw (g, getWidth(), getHeight(), 6.0f * scale, key,
                      [&] (juce::Graphics& layer) { paintStatic (layer, layout, legend); });

    // The moving parts are drawn over the cached layer in this order, so the arcs lie over the
    // dots.
    paintTitle (g, layout, legend, titleWidth);
    paintDots (g, layout);
    paintArcs (g, layout);
    paintReadings (g, layout);
}

// Everything that changes only with the layer's key: the panel body, the legend, the disc with its
// guides, the empty arc tracks and all labels.
void StereoScope::paintStatic (juce::Graphics& g, const ScopeLayout& layout, const ScopeLegend& legend)
{
    const auto s = scale, t = vl::getTextScale();
    const auto& skin = vl::getSkin();
    const auto centre = layout.centre;
    const auto radius = layout.radius;

    vl::drawPanel (g, getLocalBounds().toFloat(), s, juce::Colour (vl::colours::background));

    // Legend.
    g.setFont (vl::makeFont (12.0f * s * t));

    for (auto [entry, colour, shown, text] : { std::tuple { legend.mix, skin.mix, mixDotsShown, "Mix" },
                                               std::tuple { legend.ref, skin.reference, refDotsShown, "Ref" } })
    {
        // A hidden source's legend entry stays visible at 30 percent opacity so it can be clicked
        // back on.
        const auto alpha = shown ? 1.0f : 0.3f;
        g.setColour (juce::Colour (vl::colours::textDim).withMultipliedAlpha (alpha));
        g.drawText (text, entry.text, juce::Justification::centredLeft, false);
        g.setColour (juce::Colour (colour).withMultipliedAlpha (alpha));
        g.fillEllipse (entry.dot);
    }

    // Disc and guides.
    const auto base = juce::Colour (0xff0c0e11);
    g.setGradientFill (juce::ColourGradient (base.brighter (0.25f), centre, base.darker (0.3f),
                                             centre.translated (radius, 0.0f), true));
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));

    g.setColour (white (0.05f));
    // A guide circle at half the disc's radius.
    g.drawEllipse (juce::Rectangle<float> (radius, radius).withCentre (centre), 1.0f);
    g.setColour (white (0.07f));
    g.drawLine ({ pointAtAngle (centre, radius, 0.0f), pointAtAngle (centre, radius, pi) }, 1.0f);
    g.drawLine ({ pointAtAngle (centre, radius, -0.5f * pi), pointAtAngle (centre, radius, 0.5f * pi) }, 1.0f);
    // The diagonals at 45 degrees mark one channel alone, where dotPosition puts left-only or
    // right-only pairs.
    g.setColour (white (0.045f));
    g.drawLine ({ pointAtAngle (centre, radius, -quarterPi), pointAtAngle (centre, radius, 3.0f * quarterPi) }, 1.0f);
    g.drawLine ({ pointAtAngle (centre, radius, quarterPi), pointAtAngle (centre, radius, -3.0f * quarterPi) }, 1.0f);
    g.setColour (white (0.13f));
    g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), 1.2f);

    // Arc tracks.
    g.setColour (juce::Colour (vl::colours::textBright).withAlpha ((juce::uint8) 0x12));

    // Each ring gets two empty quarter tracks: -45 to +45 degrees at the top for width and
    // balance, 135 to 225 degrees at the bottom for correlation.
    for (auto ring : { layout.innerRing, layout.outerRing })
    {
        for (auto from : { -quarterPi, 3.0f * quarterPi })
        {
            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, ring, ring, 0.0f, from, from + 2.0f * quarterPi, true);
            g.strokePath (arc, juce::PathStrokeType (3.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
    }

    // Ring labels.
    g.setColour (juce::Colour (vl::colours::textDim));
    // L and R sit just past the top track's ends; +1 and -1 sit just past the ends of the bottom
    // track, where correlations of +1 and -1 end their arcs.
    const auto labelRadius = layout.outerRing + 9.0f * s;
    const auto label = [&] (const juce::String& text, float angle)
    {
        g.drawText (text, juce::Rectangle<float> (26.0f * s, 14.0f * s).withCentre (pointAtAngle (centre, labelRadius, angle)),
                    juce::Justification::centred, false);
    };

    g.setFont (vl::makeFont (11.5f * s * t, true));
    label ("L", -(quarterPi + 0.1f));
    label ("R", quarterPi + 0.1f);
    g.setFont (vl::makeFont (10.5f * s * t));
    label (minusSign() + "1", 5.0f * quarterPi + 0.13f);
    label ("+1", 3.0f * quarterPi - 0.13f);

    // Row labels, whole: narrower or smaller where the column is short.
    const auto labelFont = vl::makeFont (12.0f * s * t);

    for (int i = 0; i < 3; ++i)
    {
        // The label column is the left 42 percent of the rows, the same share paintReadings skips
        // before its value columns.
        const auto column = layout.row (i).withWidth (0.42f * layout.rows.getWidth());
        drawFitted (g, readingRows[i].label, fitReading (readingRows[i].label, labelFont, column.getWidth(), t), labelFont, column,
                    juce::Justification::centredLeft);
    }
}

void StereoScope::paintTitle (juce::Graphics& g, const ScopeLayout& layout, const ScopeLegend& legend, float titleWidth)
{
    const auto s = scale, t = vl::getTextScale();
    const auto& header = layout.header;

    // The title, and the close mark while it is hovered: drawn every time, so that a hover does
    // not paint the cached layer again.
    g.setColour (white (titleHovered ? 0.4f : 0.62f));
    g.setFont (makeTitleFont (10.5f * s * t));
    g.drawText ("STEREO", header, juce::Justification::centredLeft, true);

    if (titleHovered)
    {
        const auto x = header.getX() + titleBox.getWidth() - 2.0f * s;
        g.setFont (vl::makeFont (11.0f * s * t));
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), header.withLeft (x),
                    juce::Justification::centredLeft, false);
    }

    // Without a caption nothing more is drawn.
    if (caption.isEmpty())
        return;
    // The caption starts 8 s after the title, or 20 s while the close mark is shown; std::max
    // keeps the rectangle from getting a negative width when the legend crowds it.
    const auto left = header.getX() + titleWidth + (titleHovered ? 20.0f : 8.0f) * s;
    const auto right = legend.mix.box.getX() - 4.0f * s;   // the caption ends before the legend

    g.setColour (juce::Colour (vl::getSkin().accent));
    g.setFont (vl::makeFont (11.5f * s * t, true));
    g.drawText (caption, header.withLeft (left).withRight (std::max (left, right)), juce::Justification::centredLeft, true);
}

void StereoScope::paintDots (juce::Graphics& g, const ScopeLayout& layout)
{
    const auto& skin = vl::getSkin();
    const auto centre = layout.centre;
    const auto radius = layout.radius;
    bool drawn = false;
    // The disc is rebuilt every paint and clips all dot fills to the circle.
    disc.clear();
    disc.addEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));

    // The reference first, the mix over it.
    if (refDotsShown)
        drawn = paintSourceDots (g, refDots, layout, disc, juce::Colour (skin.reference), 0.75f) || drawn;

    if (mixDotsShown)
        drawn = paintSourceDots (g, mixDots, layout, disc, juce::Colour (skin.mix), 0.85f) || drawn;

    // The hint shows only when neither source drew a dot and the picture is not held.
    if (! drawn && ! hold)
    {
        const auto s = scale, t = vl::getTextScale();
        g.setColour (juce::Colour (vl::colours::textDim).withAlpha (0.8f));
        g.setFont (vl::makeFont (12.0f * s * t));
        g.drawFittedText ("Play your mix to see\nits stereo image",
                          juce::Rectangle<float> (centre.x - 0.8f * radius, centre.y - 0.3f * radius, 1.6f * radius, 0.6f * radius)
                              .toNearestInt(),
                          juce::Justification::centred, 2);
    }
}

// Sorts the pairs into five alpha buckets by their index and puts glows behind the second half;
// returns whether any audible pair existed.
bool StereoScope::paintSourceDots (juce::Graphics& g, const DotSource& source, const ScopeLayout& layout,
                                   const juce::Path& within, juce::Colour colour, float alpha)
{
    const auto fade = dotFade (source.age, hold);
    const auto n = source.count;

    if (n <= 0 || fade <= 0.0f)
        return false;

    const auto s = scale;
    // k is the disc radius times the gain divided by the square root of 2, as dotPosition expects.
    const auto k = layout.radius * dotGain * 0.707107f;
    // The dots never get smaller than 1.2 px, whatever the scale.
    const auto dot = std::max (1.6f * s, 1.2f);
    const auto glow = 3.5f * dot;

    // Squares that cannot touch the disc are left out: far out they would only make the fills'
    // coverage tables huge.
    const auto reach = juce::Rectangle<float> (2.0f * layout.radius, 2.0f * layout.radius)
                           .withCentre (layout.centre).expanded (glow);

    for (auto& bucket : buckets)
        bucket.clear();

    glows.clear();
    bool any = false;

    for (int j = 0; j < n; ++j)
    {
        const auto l = source.left[(size_t) j], r = source.right[(size_t) j];

        if (std::abs (l) + std::abs (r) < silentPair)
            continue;

        const auto p = dotPosition (layout.centre, k, l, r);
        // Set before the reach test, so loud pairs that land off the disc still count as drawn and
        // keep the empty-disc hint away.
        any = true;

        if (! reach.contains (p))
            continue;

        // Example with n = 1000: j = 0 falls in bucket 0, drawn at 0.2 of alpha; j = 450 in bucket
        // 2, at 0.6; j = 999 in bucket 4, at full alpha.
        buckets[(size_t) std::min (4, 5 * j / n)].addWithoutMerging (juce::Rectangle<float> (dot, dot).withCentre (p));

        if (2 * j >= n)
            glows.addWithoutMerging (juce::Rectangle<float> (glow, glow).withCentre (p));
    }

    if (! any)
        return false;

    // The glows are faint and filled before the squares, so the squares lie on top.
    g.setColour (colour.withAlpha (0.03f * fade));
    bandedFill::fillRectList (g, glows, bandSquares, &within);

    for (int b = 0; b < 5; ++b)
    {
        if (buckets[(size_t) b].isEmpty())
            continue;

        g.setColour (colour.withAlpha (alpha * fade * (1.0f - 0.2f * (float) (4 - b))));
        bandedFill::fillRectList (g, buckets[(size_t) b], bandSquares, &within);
    }

    return true;
}

// Draws, for each source, a width arc centred at the balance on the top track, a correlation arc
// from the bottom on the lower track, and ticks for the momentary values; the reference on the
// outer ring first, the mix inner.
void StereoScope::paintArcs (juce::Graphics& g, const ScopeLayout& layout)
{
    const auto s = scale;
    const auto& skin = vl::getSkin();
    const auto centre = layout.centre;
    const juce::PathStrokeType arcStroke (3.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    const auto arc = [&] (float ring, float from, float to, juce::Colour colour)
    {
        juce::Path p;
        p.addCentredArc (centre.x, centre.y, ring, ring, 0.0f, from, to, true);
        bandedFill::strokePath (g, p, arcStroke, colour);
    };

    const auto tick = [&] (float ring, float angle)
    {
        g.drawLine ({ pointAtAngle (centre, ring - 3.5f * s, angle), pointAtAngle (centre, ring + 3.5f * s, angle) }, 1.2f * s);
    };

    struct Source
    {
        float ring;
        juce::Colour colour;
        const SmoothedReading &balance, &width, &correlation, &nowBalance, &nowCorrelation;
    };

    const Source sources[] {
        { layout.outerRing, juce::Colour (skin.reference), refBalance, refWidth, refCorrelation, refNowBalance, refNowCorrelation },
        { layout.innerRing, juce::Colour (skin.mix), mixBalance, mixWidth, mixCorrelation, mixNowBalance, mixNowCorrelation },
    };

    for (const auto& src : sources)
    {
        if (src.width.active)
        {
            // Example: balance 0.2 and width 0.5 give a centre of 9 degrees and a half-width of
            // 22.5, so the arc runs from -13.5 to 31.5 degrees. Its ends stop at ±45 degrees, and
            // a half-width of at least 0.025 radians keeps a mono signal visible.
            const auto b = src.balance.shown * quarterPi;
            const auto w = std::max (src.width.shown * quarterPi, 0.025f);
            arc (src.ring, std::max (b - w, -quarterPi), std::min (b + w, quarterPi), src.colour.withAlpha ((juce::uint8) 0xe6));
        }

        if (src.nowBalance.active)
        {
            g.setColour (src.colour);
            tick (src.ring, src.nowBalance.shown * quarterPi);
        }

        if (src.correlation.active)
        {
            // From the bottom the arc grows towards the +1 label for a positive correlation and
            // towards -1 for a negative one; 0.5 ends 22.5 degrees towards +1.
            arc (src.ring, pi, pi - src.correlation.shown * quarterPi, src.colour.withAlpha ((juce::uint8) 0xe6));
        }

        if (src.nowCorrelation.active)
        {
            g.setColour (src.colour);
            tick (src.ring, pi - src.nowCorrelation.shown * quarterPi);
        }
    }

    // A fixed mark across both rings at the bottom, where correlation 0 lies.
    g.setColour (juce::Colour (vl::colours::textBright).withAlpha ((juce::uint8) 0x4c));
    g.drawLine ({ pointAtAngle (centre, layout.innerRing - 1.75f * s, pi), pointAtAngle (centre, layout.outerRing + 1.75f * s, pi) }, 1.0f);
}

// Each row splits as 42 percent label, 29 percent mix value and the rest for the reference value;
// every value column loses a leading gap, clamped to its width so no rectangle turns negative.
void StereoScope::paintReadings (juce::Graphics& g, const ScopeLayout& layout)
{
    const auto s = scale, t = vl::getTextScale();
    const auto& skin = vl::getSkin();
    const auto width = layout.rows.getWidth();

    const auto font = vl::makeNumberFont (12.5f * s * t, true);
    const auto gap = readingGap (font.getHeight());

    // The values right-aligned in their columns, each a gap from what lies left of it, whole and
    // fitted as a pair.
    const juce::Colour colours[2] { juce::Colour (skin.mix), juce::Colour (skin.reference) };

    for (int i = 0; i < 3; ++i)
    {
        auto row = layout.row (i);
        row.removeFromLeft (std::min (row.getWidth(), 0.42f * width));
        const auto mixColumn = row.removeFromLeft (std::min (row.getWidth(), 0.29f * width));
        const juce::Rectangle<float> rooms[2] { mixColumn.withTrimmedLeft (std::min (gap, mixColumn.getWidth())),
                                                row.withTrimmedLeft (std::min (gap, row.getWidth())) };
        const juce::String texts[2] { rowTexts[(size_t) (2 * i)], rowTexts[(size_t) (2 * i + 1)] };
        drawReadingPair (g, texts, colours, font, t, rooms[0], rooms[1]);
    }

    if (verdict.isEmpty())
        return;

    g.setColour (verdictColour (verdictTone, skin));
    g.setFont (vl::makeFont (12.0f * s * t, verdictTone != VerdictTone::neutral));
    // The verdict fits on one line and may be squeezed to 85 percent of its width; a non-neutral
    // tone draws it bold in its tone's colour.
    g.drawFittedText (verdict, layout.verdict().toNearestInt(), juce::Justification::centredLeft, 1, 0.85f);
}

} // namespace tn
