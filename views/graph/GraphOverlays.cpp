// GraphComponent: what frames the plot (zoom bars, title row with tags and legend, status message,
// outline).

#include "GraphComponent.h"

#include "GraphColours.h"
#include "GraphText.h"
#include "TextAt.h"

#include "../BandedFill.h"
#include "../TitleFont.h"

#include "StatusLines.h"
#include "../../shared/Palette.h"

namespace tn
{

namespace
{
    const char* const titleText = graphTitleText;
}

// Uses the same helper the editor's layout calls, so both agree on where the title-row controls
// start.
float GraphComponent::getTitleBoxWidth() const
{
    return getGraphTitleBoxWidth (getLayout(), vl::getTextScale());
}

void GraphComponent::paintZoomBars (juce::Graphics& g, const Frame& f) const
{
    const auto a = zoomBadgeAlpha;

    // A zero or NaN alpha draws nothing.
    if (! (a > 0.0f))
        return;

    const auto& l = f.layout;
    const auto s = f.s;
    const auto white = [&] (float alpha) { g.setColour (juce::Colours::white.withAlpha (alpha)); };
    // The frequency bar is centred in the bottom margin, and the level strip in the right margin
    // past plotRight.
    const auto barY = l.bottom + (l.margin - 1.0f) * 0.5f;
    const auto stripX = l.plotRight + 2.0f + (l.margin - 1.0f) * 0.5f;

    {
        // The frequency bar reaches into the bottom corners: clipped to the panel there.
        const juce::Graphics::ScopedSaveState saved (g);
        clipToPanelRows (g, f, l.bottom - 2.0f, l.height);
        white (0.08f * a);
        g.fillRoundedRectangle (l.plotLeft + 2.0f, barY - s, l.plotWidth - 4.0f, 2.0f * s, s);

        // The thumb places the view's frequencies on the full range. Its width never drops below
        // 4*s, so a deep zoom still shows a mark.
        const auto xa = xForFrequency (viewLowHz, fullLowHz, fullHighHz, l);
        const auto xb = xForFrequency (viewHighHz, fullLowHz, fullHighHz, l);
        white (0.42f * a);
        g.fillRoundedRectangle (xa + 1.0f, barY - 2.0f * s, juce::jmax (xb - xa - 2.0f, 4.0f * s), 4.0f * s, 2.0f * s);
    }

    white (0.08f * a);
    g.fillRoundedRectangle (stripX - s, l.plotTop + 2.0f, 2.0f * s, l.plotHeight - 4.0f, s);

    // In full mode, the thumb shows the automatic range relative to the origin, clamped so it
    // stays on the strip.
    const auto topEnd = levelRangeFull ? juce::jlimit (fullBottomDb, fullTopDb, zoomPresetTop) : viewTopDb;
    const auto bottomEnd = levelRangeFull ? juce::jlimit (fullBottomDb, fullTopDb, zoomPresetBottom) : viewBottomDb;
    const auto ya = stripYForLevel (topEnd, l), yb = stripYForLevel (bottomEnd, l);
    white ((levelRangeFull ? 0.28f : 0.42f) * a);
    g.fillRoundedRectangle (stripX - 2.0f * s, ya + 1.0f, 4.0f * s, juce::jmax (yb - ya - 2.0f, 4.0f * s), 2.0f * s);
}

void GraphComponent::paintTitleRow (juce::Graphics& g, const Frame& f)
{
    const auto& l = f.layout;
    const auto s = f.s, t = f.t;
    const auto& skin = vl::getSkin();
    auto tagFont = vl::makeFont (9.5f * s * t);
    const auto b = l.titleHeight - 6.0f * s;
    const auto bandTag = makeBandTag (focusRegionName, isPartialBandSolo(), soloLow, soloMid, soloHigh);
    const auto listenTag = makeListenTag (listenMode);

    // Each tag adds its text plus 16: 6 for its box padding, 6 for the gap before it and some
    // spare room.
    auto need = titleInset;

    if (holdActive)
        need += tagFont.getStringWidthFloat ("HOLD") + 16.0f;

    for (const auto* tag : { &bandTag, &listenTag })
        if (tag->isNotEmpty())
            need += tagFont.getStringWidthFloat (*tag) + 16.0f;

    // The tag font shrinks in proportion to the shortfall, down to a floor of 7. For example, a
    // width of 308 and a need of 400 at s = 1 give 300 * 9.5 / 400 = 7.125.
    if (need > l.width - 8.0f)
        tagFont = vl::makeFont (juce::jmax ((l.width - 8.0f) * 9.5f * s / need, 7.0f) * t);

    const auto titleFont = makeTitleFont (9.5f * s * t);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white.withAlpha (titleHovered ? 0.4f : 0.62f));
    drawTextAt (g, titleText, 4.0f, b);
    // The title's box reaches 8 past its text and spans the whole row height.
    titleBox = { 0.0f, 0.0f, titleFont.getStringWidthFloat (titleText) + 8.0f, l.titleHeight };

    g.setFont (tagFont);
    auto x = titleInset + 4.0f;

    const auto drawTag = [&] (const juce::String& text, juce::Colour box)
    {
        const auto w = tagFont.getStringWidthFloat (text);
        g.setColour (box);
        // The box extends 3 past the text on each side, and x advances by w + 6, so the next box
        // starts right after this one.
        g.fillRect (juce::Rectangle<float> (x - 3.0f, b - 9.0f * s, w + 6.0f, 11.0f * s));
        g.setColour (graphPanelColour);
        drawTextAt (g, text, x, b);
        x += w + 6.0f;
    };

    if (holdActive)
        drawTag ("HOLD", juce::Colour (skin.reference));

    for (const auto* tag : { &bandTag, &listenTag })
    {
        if (tag->isEmpty())
            continue;

        x += 6.0f;
        drawTag (*tag, juce::Colour (skin.accent));
    }

    const auto mixW = tagFont.getStringWidthFloat ("MIX"), refW = tagFont.getStringWidthFloat ("REF");
    const auto sw = 12.0f * s;
    // The legend is right-aligned: MIX swatch, label, a 10 gap, then REF swatch and label, ending
    // 4 from the edge.
    const auto lx = l.width - 4.0f - refW - sw - 10.0f - mixW - sw;

    // When the legend would come within 8 of the last tag, it is left out and both boxes are
    // emptied, so no box from an earlier paint remains.
    if (! (lx > x + 8.0f))
    {
        mixLegendBox = refLegendBox = {};
        return;
    }

    // A hidden line's legend entry is drawn at 30 % alpha.
    const auto mixFactor = mixLineShown ? 1.0f : 0.3f, refFactor = refLineShown ? 1.0f : 0.3f;
    g.setColour (juce::Colour (skin.mix).withMultipliedAlpha (mixFactor));
    g.fillRect (juce::Rectangle<float> (lx, b - 4.0f * s, 9.0f * s, 2.0f * s));
    g.setColour (juce::Colours::white.withAlpha (0.8f * mixFactor));
    drawTextAt (g, "MIX", lx + 12.0f * s, b);

    const auto rx = lx + 12.0f * s + mixW + 10.0f;
    g.setColour (juce::Colour (skin.reference).withMultipliedAlpha (refFactor));
    g.fillRect (juce::Rectangle<float> (rx, b - 4.0f * s, 9.0f * s, 2.0f * s));
    g.setColour (juce::Colours::white.withAlpha (0.8f * refFactor));
    drawTextAt (g, "REF", rx + 12.0f * s, b);

    // The MIX box stops just before the REF box, and the REF box runs to the graph's right edge.
    mixLegendBox = { lx - 3.0f, 0.0f, rx - lx - 4.0f, l.titleHeight };
    refLegendBox = { rx - 3.0f, 0.0f, l.width - rx + 3.0f, l.titleHeight };
}

void GraphComponent::paintStatus (juce::Graphics& g, const Frame& f) const
{
    if (statusText.isEmpty())
        return;

    const auto& l = f.layout;
    const auto font = vl::makeFont (10.0f * f.s * f.t);
    g.setFont (font);

    // A message wider than the plot goes on as many lines as it needs, each centred like the one
    // line, the block growing upwards from the bottom line or around the centre.
    const auto lines = breakStatusLines (statusText, font, l.plotWidth - 10.0f);
    // The line step scales with the text factor but never drops below 15*s.
    const auto step = 15.0f * f.s * juce::jmax (1.0f, f.t);
    const auto extra = (float) (lines.size() - 1) * step;
    auto sw = 0.0f;

    for (const auto& line : lines)
        sw = juce::jmax (sw, font.getStringWidthFloat (line));

    // The block is centred on plotRight, which equals the plot's width because plotLeft is 0.
    const auto x = (l.plotRight - sw) * 0.5f;
    // With both curves present, the last line sits 10*s above the plot's bottom. Otherwise the
    // block is centred on the plot, so three lines at a step of 15 run from centre-15 to
    // centre+15.
    const auto last = f.mixPresent && f.refPresent ? l.plotBottom - 10.0f * f.s : l.plotTop + l.plotHeight * 0.5f + extra * 0.5f;
    const auto first = last - extra;

    g.setColour (graphPanelColour.withAlpha ((juce::uint8) 0xcc));
    // The backdrop covers every line plus 5 on each side of the widest one.
    g.fillRect (juce::Rectangle<float> (x - 5.0f, first - 11.0f * f.s, sw + 10.0f, 15.0f * f.s + extra));
    g.setColour (readoutTextColour);

    for (int i = 0; i < lines.size(); ++i)
        drawTextAt (g, lines[i], (l.plotRight - font.getStringWidthFloat (lines[i])) * 0.5f, first + (float) i * step);
}

void GraphComponent::paintOverChildren (juce::Graphics& g)
{
    // The outline is painted after the children, so it lies on top of them.
    const auto w = (float) getWidth(), h = (float) getHeight();

    // A gradient whose ends meet has no direction: a graph of no height takes its top colour.
    const auto fill = h >= 1.0f ? juce::FillType (juce::ColourGradient (juce::Colour (0x17ffffffu), 0.0f, 0.0f,
                                                                        juce::Colour (0x08ffffffu), 0.0f, h, false))
                                : juce::FillType (juce::Colour (0x17ffffffu));

    juce::Path outline;
    // The 0.5 inset centres the 1-pixel stroke on pixel rows. The jmax calls keep a graph smaller
    // than a pixel from getting a negative size. The radius matches the panel's 6*scale corners.
    outline.addRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 6.0f * getLayout().scale);
    bandedFill::strokePath (g, outline, juce::PathStrokeType (1.0f), fill);
}

} // namespace tn
