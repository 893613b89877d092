#include "MatchStatus.h"

#include "MatchReadout.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"

namespace tn
{

namespace
{
    const juce::String bulletText (juce::CharPointer_UTF8 ("\xe2\x80\xa2 "));

    constexpr juce::uint32 textOverAccent = 0xff111111;
    constexpr juce::uint32 unlitDot = 0x55000000;
    constexpr juce::uint32 clipRed = 0xffff3b3b;

    /** The control colour under the mouse: each channel c becomes 255 - (255 - c) / 1.15, cut. */
    juce::Colour hoverBrightened (juce::Colour c)
    {
        const auto brighten = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / 1.15f); };
        return juce::Colour (brighten (c.getRed()), brighten (c.getGreen()), brighten (c.getBlue()), c.getAlpha());
    }
}

MatchStatus::MatchStatus()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("LUFS Match\nTurns your mix up or down to the reference's integrated LUFS. Gain only, no EQ. "
                "The light turns red when peaks clip.\n\n" + bulletText + "Turn it off before you bounce");
    showTenths (0);
}

MatchStatus::~MatchStatus() = default;

int MatchStatus::getPreferredWidth() const
{
    return getMatchStatusWidth (active, compact, scale);
}

void MatchStatus::setActive (bool on)
{
    if (on == active)
        return;

    active = on;

    if (! on)
        clipLight = 0.0f;

    repaint();
}

void MatchStatus::setCompact (bool shouldBeCompact)
{
    if (shouldBeCompact == compact)
        return;

    compact = shouldBeCompact;
    readout = formatMatchReadout (shownTenths, compact);

    if (active)
        repaint();
}

void MatchStatus::update (float gainDb, float clipPeak, double dt)
{
    gain = gainDb;

    const auto tenths = toReadoutTenths (gainDb);
    const auto light = stepClipLight (clipLight, clipPeak, dt);
    const auto textChanged = tenths != shownTenths;
    const auto lightChanged = light != clipLight;

    clipLight = light;

    if (textChanged)
        showTenths (tenths);

    if ((textChanged && active) || lightChanged)
        repaint();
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
    const auto inside = e.position.x >= 0.0f && e.position.x < (float) getWidth()
                     && e.position.y >= 0.0f && e.position.y < (float) getHeight();

    if (isEnabled() && inside && onClick != nullptr)
        onClick();
}

void MatchStatus::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto w = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 1.0f);
    const auto k = isEnabled() ? 1.0f : 0.45f;
    const juce::Colour accent (vl::getSkin().accent);

    auto fill = active ? accent : juce::Colour (vl::colours::control);

    if (! active && hovered)
        fill = hoverBrightened (fill);

    g.setColour (fill.withMultipliedAlpha (k));
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, 4.0f * s);

    const auto left = 0.5f + 9.0f * s;
    auto room = juce::jmax (w - 18.0f * s, 0.0f);
    const auto d = 7.0f * s;
    const auto m = juce::jmin (room, d);
    const auto dotY = (h - d) / 2.0f + 0.5f;

    g.setFont (vl::makeFont (12.5f * s));

    if (! active)
    {
        g.setColour (accent.withMultipliedAlpha (k));
        g.drawEllipse (left + (m - d) / 2.0f, dotY, d, d, 1.2f * s);

        room -= m;
        const auto gap = juce::jmin (room, 6.0f * s);

        g.setColour (juce::Colour (vl::colours::text).withMultipliedAlpha (k));
        g.drawFittedText ("LUFS Match",
                          juce::Rectangle<int> (juce::roundToInt (left + m + gap), 0,
                                                juce::roundToInt (room - gap), juce::roundToInt (h)),
                          juce::Justification::centredLeft, 1, 0.75f);
        return;
    }

    const auto dotX = left + room - m + (m - d) / 2.0f;
    g.setColour (juce::Colour (unlitDot).interpolatedWith (juce::Colour (clipRed), clipLight));
    g.fillEllipse (dotX, dotY, d, d);

    if (clipLight > 0.0f)
    {
        const auto glowAlpha = juce::jlimit (0, 255, juce::roundToInt (255.0f * clipLight * 0.45f));
        const auto glow = juce::jmax (0.0f, d + 6.0f * s);
        g.setColour (juce::Colour (clipRed).withAlpha ((juce::uint8) glowAlpha));
        g.fillEllipse (dotX - 3.0f * s, dotY - 3.0f * s, glow, glow);
    }

    const auto room2 = room - m;
    const auto gap = juce::jmin (room2, 6.0f * s);

    g.setColour (juce::Colour (textOverAccent));
    g.drawFittedText (readout,
                      juce::Rectangle<int> (juce::roundToInt (left), 0, juce::roundToInt (room2 - gap), juce::roundToInt (h)),
                      juce::Justification::centredLeft, 1, 0.75f);
}

} // namespace tn
