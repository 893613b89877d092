/*
 * Draws the reference pill and routes its clicks. setState stores the reference's state and
 * derives compact from it. paint draws the capsule and icon and, for a full pill, the clear cross,
 * chevron and label, handing out the width that remains (cw) to each in turn. mouseUp sends a
 * release inside the clear square to onClear when a name is shown and the pill is not narrow, and
 * any other release inside the pill to onClick. getPreferredWidth lets the window's layout size
 * the pill from the same font and spacing that paint uses.
 */
#include "RefPill.h"

#include "RefPillText.h"
#include "ReferenceIcons.h"

#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"

namespace tn
{

RefPill::RefPill()
{
    // The empty pill's body follows the hover.
    setRepaintsOnMouseActivity (true);
    // The tooltip starts from the empty state (no name, no error).
    setTooltip (getRefPillTooltip (name, error));
}

RefPill::~RefPill() = default;

void RefPill::setState (const juce::String& newName, bool newLoading, const juce::String& newError, bool refAvailable,
                        bool newWaveformShown)
{
    // Compact means a live reference arrives while no file is loaded, loading or failed, so the
    // pill shrinks to its icon.
    const auto newCompact = refAvailable && newName.isEmpty() && ! newLoading && newError.isEmpty();

    // setState runs every frame, so it repaints and resets the tooltip only when something
    // changed.
    if (newName == name && newLoading == loading && newError == error && newCompact == compact
        && newWaveformShown == waveformShown)
        return;

    name = newName;
    loading = newLoading;
    error = newError;
    compact = newCompact;
    waveformShown = newWaveformShown;
    setTooltip (getRefPillTooltip (name, error));
    repaint();
}

juce::String RefPill::getLabelText() const
{
    return getRefPillLabel (name, loading, error, compact);
}

int RefPill::getPreferredWidth() const
{
    // A compact or narrow pill is 30 pixels at scale 1, which is room for the icon alone.
    if (compact || narrow)
        return juce::roundToInt (30.0f * scale);

    const auto textWidth = vl::makeFont (12.5f * scale * vl::getTextScale()).getStringWidthFloat (getLabelText());
    const auto nameRoom = name.isNotEmpty() ? 46.0f * scale : 0.0f;
    // With scale 1, a 100-pixel label and a name, the width is 34 + 100 + 46 = 180. It is capped
    // at 230, where drawFittedText squashes or shortens the label.
    return juce::roundToInt (juce::jmin (34.0f * scale + textWidth + nameRoom, 230.0f * scale));
}

juce::Rectangle<float> RefPill::getClearBounds() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A square as tall as the pill plus 2 * scale, but never wider than the pill: at height 24 and
    // scale 1 it is the right-most 26 pixels.
    const auto q = juce::jmin (w, 2.0f * scale + h);
    return { w - q, 0.0f, q, h };
}

void RefPill::mouseMove (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RefPill::mouseUp (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();

    // A release outside the pill cancels the click.
    if (at.x < 0 || at.y < 0 || at.x >= getWidth() || at.y >= getHeight())
        return;

    // The cross is only drawn for a named, non-narrow pill, so only that pill splits clicks
    // between clear and click.
    const auto& action = name.isNotEmpty() && ! narrow && getClearBounds().contains (e.position) ? onClear : onClick;

    if (action)
        action();
}

void RefPill::paintNote (juce::Graphics& g, juce::Rectangle<float> icon, juce::Colour colour)
{
    const auto ix = icon.getX(), iy = icon.getY(), d = icon.getWidth();
    const auto line = juce::jmax (0.1f * d, 1.2f);

    g.setColour (colour);
    g.fillEllipse (ix + 0.1f * d, iy + 0.58f * d, 0.42f * d, 0.32f * d);
    g.fillRect (juce::Rectangle<float> (ix + 0.44f * d, iy + 0.08f * d, line, 0.66f * d));
    g.fillRect (juce::Rectangle<float> (ix + 0.44f * d, iy + 0.08f * d, 0.4f * d, line));
}

void RefPill::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto& skin = vl::getSkin();
    const auto accent = juce::Colour (skin.accent), warning = juce::Colour (skin.referenceMore);
    const auto dim = juce::Colour (vl::colours::textDim);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The body is inset by one pixel on each side so the outline is not cut off. A radius of half
    // the height rounds the ends fully.
    const auto W = juce::jmax (w - 2.0f, 0.0f), H = juce::jmax (h - 2.0f, 0.0f), rho = H / 2.0f;
    const juce::Rectangle<float> body (1.0f, 1.0f, W, H);
    const auto hasName = name.isNotEmpty();

    // The capsule: lit in the accent for a loaded file, a plain control otherwise.
    if (hasName)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (body, rho);
        g.setColour (accent);
        g.drawRoundedRectangle (body, rho, 1.2f);
    }
    else
    {
        g.setColour (juce::Colour (isMouseOver (true) ? vl::colours::controlHover : vl::colours::control));
        g.fillRoundedRectangle (body, rho);
        g.setColour (error.isNotEmpty() ? warning : juce::Colour (vl::colours::textBright).withAlpha ((juce::uint8) 0x24));
        g.drawRoundedRectangle ({ 1.5f, 1.5f, juce::jmax (W - 1.0f, 0.0f), juce::jmax (H - 1.0f, 0.0f) }, rho, 1.0f);
    }

    // The icon: a note for a loaded file, else the drop icon.
    const auto x0 = 1.0f + 0.55f * rho;
    // cw is the content width left after the rounded ends' padding (0.55 * rho on each side). The
    // icon, gap, cross, chevron and spacing each take their share in turn, and what is left goes
    // to the text.
    auto cw = juce::jmax (W - 1.1f * rho, 0.0f);
    // The icon's slot shrinks with the width available, but the icon itself stays d square and is
    // centred in its slot.
    const auto iw = juce::jmin (cw, 0.62f * H);
    cw -= iw;
    const auto d = 0.62f * H;
    const juce::Rectangle<float> icon (x0 + (iw - d) / 2.0f, 1.0f + (H - d) / 2.0f, d, d);

    if (hasName)
        paintNote (g, icon, accent);
    else
        drawDropIcon (g, icon, error.isNotEmpty() ? warning : dim);

    if (compact || narrow)
        return;

    const auto gap = juce::jmin (cw, 6.0f * s);
    const auto xt = x0 + iw + gap;
    cw -= gap;

    // A loaded file: the clear cross at the right end, the chevron left of it.
    if (hasName)
    {
        const auto clear = getClearBounds();
        const auto q = clear.getWidth();
        drawCloseCross (g, { clear.getX() + 2.0f * s, 2.0f * s, juce::jmax (q - 4.0f * s, 0.0f), juce::jmax (h - 4.0f * s, 0.0f) }, dim);
        // The clear square already overlaps the right end's padding, so only q - 0.55 * rho more
        // is taken from cw.
        cw -= juce::jlimit (0.0f, cw, q - 0.55f * rho);

        const auto cv = juce::jmin (cw, 16.0f * s);
        drawChevron (g, { xt + cw - cv, 1.0f, cv, H }, waveformShown, dim);
        cw -= cv;
        cw -= juce::jmin (cw, 4.0f * s);
    }

    g.setFont (vl::makeFont (12.5f * s * vl::getTextScale()));
    g.setColour (error.isNotEmpty() ? warning : juce::Colour (hasName ? vl::colours::text : vl::colours::textDim));
    // The label fits on one line, squeezed to no less than 80% of its width before it is
    // shortened.
    g.drawFittedText (getLabelText(), { juce::roundToInt (xt), 1, juce::roundToInt (cw), juce::roundToInt (H) },
                      juce::Justification::centredLeft, 1, 0.8f);
}

} // namespace tn
