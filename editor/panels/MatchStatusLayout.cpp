#include "MatchStatusLayout.h"

#include <cmath>

namespace tn
{

juce::Rectangle<int> MatchStatusLayout::liveArea() const
{
    // To the pill's right end: the framework's rasteriser takes a pixel's 256th off a fill that
    // runs on past the right edge of what it paints, so that edge must not cut through the pill.
    const auto whole = pill.getSmallestIntegerContainer();
    const auto left = juce::jmin (readout.getX(), (int) std::floor (glow.getX())) - 1;
    return juce::Rectangle<int>::leftTopRightBottom (left, whole.getY() + 1, whole.getRight(), whole.getBottom() - 1)
               .getIntersection (whole);
}

MatchStatusLayout computeMatchStatusLayout (float width, float height, float s)
{
    MatchStatusLayout l;
    const auto w = juce::jmax (0.0f, width - 1.0f);
    const auto h = juce::jmax (0.0f, height - 1.0f);
    l.pill = { 0.5f, 0.5f, w, h };
    l.corner = 4.0f * s;

    const auto left = 0.5f + 9.0f * s;
    const auto room = juce::jmax (w - 18.0f * s, 0.0f);
    const auto d = 7.0f * s;
    const auto m = juce::jmin (room, d);
    const auto dotY = (h - d) / 2.0f + 0.5f;

    // Off: the dot at the left, the caption after it.
    l.offDot = { left + (m - d) / 2.0f, dotY, d, d };
    const auto offRoom = room - m;
    const auto offGap = juce::jmin (offRoom, 6.0f * s);
    l.offText = { juce::roundToInt (left + m + offGap), 0, juce::roundToInt (offRoom - offGap), juce::roundToInt (h) };

    // On: the light at the right end, the readout before it.
    const auto dotX = left + room - m + (m - d) / 2.0f;
    l.light = { dotX, dotY, d, d };
    const auto glow = juce::jmax (0.0f, d + 6.0f * s);
    l.glow = { dotX - 3.0f * s, dotY - 3.0f * s, glow, glow };
    const auto onRoom = room - m;
    const auto onGap = juce::jmin (onRoom, 6.0f * s);
    l.readout = { juce::roundToInt (left), 0, juce::roundToInt (onRoom - onGap), juce::roundToInt (h) };
    return l;
}

} // namespace tn
