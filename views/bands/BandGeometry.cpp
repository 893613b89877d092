/*
 * Computes the band strip's layout from its fields alone, fresh on every call, with no stored
 * state. The side column sets the height of everything else. The title and the two mode buttons
 * lie inside the column, and the bands share the width to its right. The pair bounds are derived
 * from two neighbouring bands. partAt checks these same rectangles in a fixed order to name the
 * part under a point.
 */
#include "BandGeometry.h"

#include <algorithm>

namespace tn
{

namespace
{
    // Half-open test: a point on the right or bottom edge belongs to the next rectangle, so two
    // touching parts never both claim it.
    bool holds (juce::Rectangle<float> r, juce::Point<float> p)
    {
        return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
    }
}

juce::Rectangle<float> BandGeometry::getSideColumn() const
{
    // Margins of 4 s all round, clamped at zero, so a tiny strip gives empty rectangles and never
    // negative ones; the column is at most 52 s wide. E.g. w 400 at s 1: inner width 392, column
    // 52.
    const auto innerWidth = std::max (0.0f, w - 8.0f * s);
    const auto innerHeight = std::max (0.0f, h - 8.0f * s);
    return { 4.0f * s, 4.0f * s, std::min (innerWidth, 52.0f * s), innerHeight };
}

juce::Rectangle<float> BandGeometry::getTitleBounds() const
{
    const auto column = getSideColumn();
    return column.withHeight (0.42f * column.getHeight());
}

juce::Rectangle<float> BandGeometry::getModeButtonBounds (int index) const
{
    const auto column = getSideColumn();
    const auto d = std::max (0.0f, column.getWidth() - 8.0f * s);
    const auto e = std::max (0.0f, column.getHeight() - 8.0f * s);
    // Two equal buttons side by side, inset 4 s inside the column and 2 s apart, in its lower 64%.
    // E.g. a column 52 by 40 at s 1: d 44, e 32, b 21; button 1 lies at x 31, y 19.52, 21 by
    // 20.48.
    const auto b = (d - 2.0f * s) / 2.0f;
    return { 8.0f * s + (float) index * (b + 2.0f * s), 8.0f * s + 0.36f * e, b, 0.64f * e };
}

juce::Rectangle<float> BandGeometry::getBandBounds (int index) const
{
    const auto innerWidth = std::max (0.0f, w - 8.0f * s);
    const auto column = getSideColumn();
    // The bands start 4 s right of the column and split what remains. E.g. w 400, s 1, t 1, 7
    // bands: taken 56, left 60, area 336, gap 4, band width (336 − 24) / 7 ≈ 44.57. A strip too
    // narrow for the bands gives them zero width.
    const auto taken = std::min (column.getWidth() + 4.0f * s, innerWidth);
    const auto left = 4.0f * s + taken;
    const auto areaWidth = innerWidth - taken;
    const auto gap = count == 3 ? 76.0f * s * t : 4.0f * s;
    const auto bandWidth = std::max (0.0f, (areaWidth - (float) (count - 1) * gap) / (float) count);
    return { left + (float) index * (bandWidth + gap), 4.0f * s, bandWidth, column.getHeight() };
}

juce::Rectangle<int> BandGeometry::getPairBounds (int index) const
{
    const auto a = getBandBounds (index);
    const auto b = getBandBounds (index + 1);
    // Starts 4 s past band index and ends 4 s before the next, centred on the tile with a height
    // of 22 s t. With 7 bands the gap is only 4 s, so the width clamps to 0.
    return { juce::roundToInt (a.getRight() + 4.0f * s),
             juce::roundToInt (a.getY() + a.getHeight() / 2.0f - 11.0f * s * t),
             std::max (0, juce::roundToInt (b.getX() - a.getRight() - 8.0f * s)),
             juce::roundToInt (22.0f * s * t) };
}

int BandGeometry::partAt (juce::Point<float> p) const
{
    // The band indices 0..6 never equal the button codes 100 and 101 or the title's 200, so the
    // caller can tell them apart by value alone.
    for (int i = 0; i < count; ++i)
        if (holds (getBandBounds (i), p))
            return i;

    if (holds (getModeButtonBounds (0), p))
        return threeButton;

    if (holds (getModeButtonBounds (1), p))
        return sevenButton;

    if (holds (getTitleBounds(), p))
        return title;

    return none;
}

} // namespace tn
