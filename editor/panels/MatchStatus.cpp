/*
 * Draws the loudness-match pill from a MatchStatusLayout computed for its size and scale, off or
 * on. update runs every frame, and it rebuilds the cached readout text and repaints only when the
 * shown tenths or the clip light change. Hover and enabled state only change colours, and a
 * release inside the component calls onClick.
 */
#include "MatchStatus.h"

#include "MatchReadout.h"
#include "MatchStatusLayout.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"

namespace tn
{

namespace
{
    // Prefixes the tooltip's last line.
    const juce::String bulletText (juce::CharPointer_UTF8 ("\xe2\x80\xa2 "));

    constexpr juce::uint32 textOverAccent = 0xff111111;
    constexpr juce::uint32 unlitDot = 0x55000000;
    constexpr juce::uint32 clipRed = 0xffff3b3b;

    /** The control colour under the mouse: each channel c becomes 255 - (255 - c) / 1.15, cut. */
    juce::Colour hoverBrightened (juce::Colour c)
    {
        // The cast truncates: a channel of 100 becomes 255 - 155 / 1.15 = 120.2, which gives 120.
        const auto brighten = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / 1.15f); };
        return juce::Colour (brighten (c.getRed()), brighten (c.getGreen()), brighten (c.getBlue()), c.getAlpha());
    }
}

MatchStatus::MatchStatus()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("LUFS Match\nTurns your mix up or down to the reference's integrated LUFS. Gain only, no EQ. "
                "The light turns red when peaks clip.\n\n" + bulletText + "Turn it off before you bounce");
    // The readout text exists before the first update.
    showTenths (0);
}

MatchStatus::~MatchStatus() = default;

void MatchStatus::setGround (GroundPainter painter)
{
    ground = std::move (painter);
    // The component is opaque only while a ground painter fills all of its bounds under the pill.
    setOpaque (ground != nullptr);
}

int MatchStatus::getPreferredWidth() const
{
    return getMatchStatusWidth (active, compact, scale);
}

void MatchStatus::setActive (bool on)
{
    // Setting the same state again neither changes the light nor repaints.
    if (on == active)
        return;

    active = on;

    // Switching off puts the light out, so the next time the match is on it starts dark.
    if (! on)
        clipLight = 0.0f;

    repaint();
}

void MatchStatus::setCompact (bool shouldBeCompact)
{
    if (shouldBeCompact == compact)
        return;

    compact = shouldBeCompact;
    // The readout's caption depends on the compact form. While off the pill shows "LUFS Match"
    // either way, so a repaint is needed only while on.
    readout = formatMatchReadout (shownTenths, compact);

    if (active)
        repaint();
}

void MatchStatus::update (float gainDb, float clipPeak, double dt)
{
    // The gain is stored even when its rounded readout is unchanged.
    gain = gainDb;

    const auto tenths = toReadoutTenths (gainDb);
    const auto light = stepClipLight (clipLight, clipPeak, dt);
    // Comparing tenths instead of gains means 1.52 and 1.48 dB both show 15 and cause no repaint.
    const auto textChanged = tenths != shownTenths;
    const auto lightChanged = light != clipLight;

    clipLight = light;

    if (textChanged)
        showTenths (tenths);

    // The readout and the light lie inside the pill's fill, which only a new state changes.
    if ((textChanged && active) || lightChanged)
        repaint (computeMatchStatusLayout ((float) getWidth(), (float) getHeight(), scale).liveArea());
}

void MatchStatus::showTenths (int tenths)
{
    shownTenths = tenths;
    readout = formatMatchReadout (tenths, compact);
}

juce::String MatchStatus::getShownText() const
{
    return active ? readout : juce::String ("LUFS Match");
}

void MatchStatus::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void MatchStatus::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void MatchStatus::mouseUp (const juce::MouseEvent& e)
{
    // The release must land inside the bounds, so a press that is dragged out and released does
    // not click.
    const auto inside = e.position.x >= 0.0f && e.position.x < (float) getWidth()
                     && e.position.y >= 0.0f && e.position.y < (float) getHeight();

    if (isEnabled() && inside && onClick != nullptr)
        onClick();
}

void MatchStatus::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto l = computeMatchStatusLayout ((float) getWidth(), (float) getHeight(), s);
    // A disabled status keeps its layout and draws at 45% opacity.
    const auto k = isEnabled() ? 1.0f : 0.45f;
    const juce::Colour accent (vl::getSkin().accent);

    if (ground != nullptr)
        ground (g, getLocalBounds());

    auto fill = active ? accent : juce::Colour (vl::colours::control);

    // Hover brightens only the off pill's control colour.
    if (! active && hovered)
        fill = hoverBrightened (fill);

    g.setColour (fill.withMultipliedAlpha (k));
    g.fillRoundedRectangle (l.pill, l.corner);
    g.setFont (vl::makeFont (12.5f * s));

    if (! active)
    {
        g.setColour (accent.withMultipliedAlpha (k));
        g.drawEllipse (l.offDot, 1.2f * s);
        g.setColour (juce::Colour (vl::colours::text).withMultipliedAlpha (k));
        // The text fits on one line and squeezes to 75% width before it is cut off.
        g.drawFittedText ("LUFS Match", l.offText, juce::Justification::centredLeft, 1, 0.75f);
        return;
    }

    // The dot blends from unlit to red by the light's level.
    g.setColour (juce::Colour (unlitDot).interpolatedWith (juce::Colour (clipRed), clipLight));
    g.fillEllipse (l.light);

    if (clipLight > 0.0f)
    {
        // The glow's alpha peaks at 0.45 × 255; a light at 0.5 gives round (57.375) = 57.
        const auto glowAlpha = juce::jlimit (0, 255, juce::roundToInt (255.0f * clipLight * 0.45f));
        g.setColour (juce::Colour (clipRed).withAlpha ((juce::uint8) glowAlpha));
        g.fillEllipse (l.glow);
    }

    // The readout uses a fixed dark colour over the accent fill.
    g.setColour (juce::Colour (textOverAccent));
    g.drawFittedText (readout, l.readout, juce::Justification::centredLeft, 1, 0.75f);
}

} // namespace tn
