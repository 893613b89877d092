/*
 * Lays out the stereo scope. computeScopeLayout cuts a header off the top and a stack of three row
 * heights plus a verdict strip off the bottom, leaving a square-fitted scope area between them.
 * row and verdict then slice that stack. layoutScopeLegend places the reference and then the mix
 * entries right to left in the header. The free functions map left/right pairs to dot positions,
 * size the pair buffer from the sample rate, and fade and auto-scale the dots over time.
 */
#include "ScopeGeometry.h"

#include <algorithm>
#include <cmath>

namespace tn
{

juce::Rectangle<float> ScopeLayout::row (int index) const
{
    auto r = rows;
    // Every cut is bounded by the remaining height, so an index past the stack yields an empty
    // rectangle at its bottom.
    r.removeFromTop (std::min (r.getHeight(), rowHeight * (float) index));
    return r.removeFromTop (std::min (r.getHeight(), rowHeight));
}

juce::Rectangle<float> ScopeLayout::verdict() const
{
    auto r = rows;
    r.removeFromTop (std::min (r.getHeight(), rowHeight * 3.0f));
    return r.removeFromTop (std::min (r.getHeight(), verdictHeight)).toNearestInt().toFloat();
}

ScopeLayout computeScopeLayout (float width, float height, float s, float t)
{
    ScopeLayout l;
    auto content = juce::Rectangle<float> (10.0f * s, 9.0f * s,
                                           std::max (0.0f, width - 20.0f * s), std::max (0.0f, height - 18.0f * s));

    l.header = content.removeFromTop (std::min (content.getHeight(), 18.0f * s * t));
    l.rowHeight = 16.0f * s * t;
    l.verdictHeight = 2.0f * s + l.rowHeight;
    l.rows = content.removeFromBottom (std::min (content.getHeight(), 3.0f * l.rowHeight + l.verdictHeight));
    content.removeFromBottom (std::min (content.getHeight(), 4.0f * s));

    const auto w = content.getWidth(), h = content.getHeight();
    l.radius = std::max (std::min (w, h) * 0.5f - 24.0f * s, 10.0f);
    l.scopeArea = content;

    // Example: at s = 1 with w = 200 and h = 300, the radius is 76 and the excess is 100. The
    // scope area becomes 200 tall, moved down 50, and the rows move up 50, pulling both together.
    if (const auto excess = h - 2.0f * (24.0f * s + l.radius); excess > 0.0f)
    {
        l.scopeArea = content.withHeight (h - excess).translated (0.0f, excess * 0.5f);
        l.rows = l.rows.translated (0.0f, -excess * 0.5f);
    }

    l.centre = { l.scopeArea.getX() + w * 0.5f, l.scopeArea.getY() + l.scopeArea.getHeight() * 0.5f + s };
    l.innerRing = l.radius + 5.5f * s;
    l.outerRing = l.radius + 11.5f * s;
    l.hoverRadius = l.outerRing + 3.5f * s + 10.0f * s;
    return l;
}

ScopeLegend layoutScopeLegend (juce::Rectangle<float> header, float mixTextWidth, float refTextWidth, float s, float t)
{
    const auto dotSize = 6.0f * s * t;
    auto right = header.getRight();

    const auto place = [&] (float textWidth)
    {
        ScopeLegend::Entry e;
        const auto entryRight = right;
        e.text = { right - textWidth, header.getY(), textWidth, header.getHeight() };
        // Each entry holds the right-aligned text, a 4 s gap, then the dot. Its box spans from 3 s
        // left of the dot to the text's right edge, and a 10 s gap separates it from the next
        // entry.
        right -= textWidth + 4.0f * s;
        e.dot = juce::Rectangle<float> (dotSize, dotSize)
                    .withCentre ({ right - dotSize * 0.5f, header.getCentreY() });
        right -= dotSize;
        e.box = { right - 3.0f * s, header.getY(), entryRight - (right - 3.0f * s), header.getHeight() };
        right -= 10.0f * s;
        return e;
    };

    ScopeLegend legend;
    legend.ref = place (refTextWidth);
    legend.mix = place (mixTextWidth);
    return legend;
}

juce::Point<float> pointAtAngle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::Point<float> dotPosition (juce::Point<float> centre, float k, float left, float right)
{
    // The sum of the channels goes upward and their difference sideways. For example, left = right
    // = 1 with k = 10 places the dot 20 above the centre.
    return { centre.x + (right - left) * k, centre.y - (right + left) * k };
}

int scopePairCount (double sampleRate, int decimation)
{
    if (! (sampleRate > 0.0) || decimation < 1)
        return 64;

    // Example: 48000 Hz with decimation 1 gives 4080 pairs. The result is clamped to 64..16384,
    // and invalid input gives 64.
    const auto n = sampleRate / (double) decimation * 0.085;
    return (int) std::clamp (n, 64.0, 16384.0);
}

float dotFade (float ageSeconds, bool hold)
{
    if (hold)
        return 1.0f;

    // The dot stays fully opaque for 0.15 s, then fades linearly to 0 at 0.55 s.
    return std::clamp (1.0f - (ageSeconds - 0.15f) / 0.4f, 0.0f, 1.0f);
}

float stepDotGain (float gain, float level, float dtSeconds)
{
    if (! (level > 1.0e-4f))
        return gain;

    const auto target = std::clamp (0.36f / level, 0.6f, 400.0f);
    // The gain moves toward 0.36 / level, limited to 0.6..400, with a one-pole step. It falls with
    // a 0.06 s time constant and rises with 0.9 s. A level at or below 1e-4, or NaN, leaves the
    // gain unchanged.
    const auto tau = target < gain ? 0.06f : 0.9f;
    return gain + (1.0f - std::exp (-dtSeconds / tau)) * (target - gain);
}

} // namespace tn
