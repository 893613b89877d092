/*
 * Lays out the dynamics panel from its size, scale and text factor in one pass. It sets the
 * margins and the title row, cuts the rows block from the bottom, and gives the meters, their
 * legend and scale what remains above. row and verdict recut the stored rows block with the stored
 * pitch on each call. levelToY maps levels onto the stored meter span. verdictLines and
 * computeDynamicsColumns are separate choices made from text widths passed in.
 */
#include "DynamicsLayout.h"

#include <algorithm>

namespace tn
{

namespace
{
    /** The rows block cut into six rows, with a gap after the third, and the rest. */
    juce::Rectangle<float> cutRows (juce::Rectangle<float> block, float pitch, int rowsToSkip, juce::Rectangle<float>* row)
    {
        // Cuts only as far as the wanted row. The extra 0.3 pitch after row 2 makes two groups of
        // three, which is why the block counts as 6.3 pitches. Index 5 with no output leaves the
        // verdict's area.
        for (int i = 0; i <= rowsToSkip && i < 6; ++i)
        {
            // In a short block the later rows come out with zero height instead of overrunning it.
            const auto r = block.removeFromTop (std::min (pitch, block.getHeight()));

            if (i == rowsToSkip && row != nullptr)
                *row = r;

            if (i == 2)
                block.removeFromTop (std::min (0.3f * pitch, block.getHeight()));
        }

        return block;
    }
}

juce::Rectangle<float> DynamicsLayout::row (int index) const
{
    juce::Rectangle<float> r;
    cutRows (rows, rowPitch, index, &r);
    return r;
}

juce::Rectangle<float> DynamicsLayout::verdict() const
{
    return cutRows (rows, rowPitch, 5, nullptr);
}

float DynamicsLayout::levelToY (float db) const
{
    // E.g. −12 dB: (−12 + 48) / 48 = 0.75 of the way from the bottom to the top.
    return meterBottom + (meterTop - meterBottom) * (std::clamp (db, -48.0f, 0.0f) + 48.0f) / 48.0f;
}

DynamicsLayout computeDynamicsLayout (float width, float height, float s, float t)
{
    DynamicsLayout l;
    l.content = { 10.0f * s, 9.0f * s, std::max (0.0f, width - 20.0f * s), std::max (0.0f, height - 18.0f * s) };

    auto area = l.content;
    l.titleRow = area.removeFromTop (std::min (18.0f * s * t, area.getHeight()));
    area.removeFromTop (std::min (6.0f * s, area.getHeight()));

    // The rows take their room first, but not the meters': the meters keep a pixel per dB at
    // scale 1 above their legend, and the rows close up for it, down to the height of their
    // numbers; the verdict below the rows gets what is left.
    const auto pitch = 16.0f * s * t;
    const auto legendHeight = 14.0f * s * t;
    const auto metersKept = legendHeight + 48.0f * s + 6.0f * s;
    // E.g. s 1, t 1, an area 120 high: pitch 16 and the meters keep 68. The rows then take
    // min(132.8, 120, max(75.6, 52)) = 75.6 and the pitch shrinks to min(16, 12) = 12. The 8.3
    // pitches leave 2 for the verdict.
    const auto rowsHeight = std::min ({ 8.3f * pitch, area.getHeight(),
                                        std::max (6.3f * minRowPitch (s, t), area.getHeight() - metersKept) });
    l.rows = area.removeFromBottom (rowsHeight);
    l.rowPitch = std::min (pitch, rowsHeight / 6.3f);
    area.removeFromBottom (std::min (6.0f * s, area.getHeight()));
    l.meterArea = area;

    l.legendRow = area.removeFromBottom (std::min (legendHeight, area.getHeight()));
    l.meterTop = area.getY();
    l.meterBottom = area.getBottom();

    // The scale gives way before the meters narrow below 6 s each.
    const auto scaleColumn = area.removeFromLeft (std::min (22.0f * s * t, std::max (0.0f, area.getWidth() - 18.0f * s)));
    l.scaleRight = scaleColumn.getRight();

    const auto rest = area.getWidth();
    // The meters are at most 26 s wide, and the pair with its gap is centred in the width right of
    // the scale.
    l.meterWidth = std::max (0.0f, std::min ((rest - 6.0f * s) / 2.0f, 26.0f * s));
    l.mixX = l.scaleRight + (rest - (2.0f * l.meterWidth + 6.0f * s)) / 2.0f;
    l.refX = l.mixX + l.meterWidth + 6.0f * s;
    return l;
}

int verdictLines (juce::Rectangle<float> area, float lineHeight, float textWidth)
{
    // The negated test also turns away a NaN line height.
    if (! (lineHeight > 0.0f) || area.getHeight() < lineHeight)
        return 0;

    if (area.getHeight() >= 2.0f * lineHeight)
        return 2;

    // A single line is allowed only if the text, narrowed to 0.85, fits the width.
    return textWidth * 0.85f <= area.getWidth() ? 1 : 0;
}

DynamicsColumns computeDynamicsColumns (juce::Rectangle<float> rows, const DynamicsColumnNeeds& needs)
{
    const auto rw = rows.getWidth();
    const auto x = rows.getX();
    DynamicsColumns c;

    // Each value room starts one gap after what lies left of it, but never past its own right
    // edge, so a narrow column gives an empty room rather than a reversed one; only the x span
    // matters.
    const auto columns = [&] (float labelWidth, float mixWidth)
    {
        c.labelWidth = labelWidth;
        const auto mixRight = x + labelWidth + mixWidth;
        c.mixRoom = juce::Rectangle<float>::leftTopRightBottom (std::min (mixRight, x + labelWidth + needs.gap), 0.0f, mixRight, 1.0f);
        c.refRoom = juce::Rectangle<float>::leftTopRightBottom (std::min (rows.getRight(), mixRight + needs.gap), 0.0f,
                                                                rows.getRight(), 1.0f);
    };

    columns (0.44f * rw, 0.28f * rw);
    const auto narrowest = needs.valueWidth * needs.minHorizontalScale;
    // The units stay only when the widest label with its unit fits, and a usual value narrowed to
    // the minimum scale fits both value rooms.
    c.unitsShown = needs.widestLabelWithUnit <= c.labelWidth && narrowest <= c.mixRoom.getWidth()
                && narrowest <= c.refRoom.getWidth();

    if (! c.unitsShown)
    {
        // E.g. rows 200 wide and the widest label 60: the label column is 60 and each value column
        // 70.
        const auto labelWidth = std::min (needs.widestLabel, 0.44f * rw);
        columns (labelWidth, (rw - labelWidth) / 2.0f);
    }

    return c;
}

} // namespace tn
