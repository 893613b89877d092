#pragma once

namespace tn
{

/** Which labels of an evenly spaced scale (a level scale's lines every few dB) are shown, so that
    none runs into the next: the label of every stride-th line, counted from the scale's anchor
    (0 dB), where the stride is the smallest of 1, 2, 4, 8 ... at which two shown labels stand at
    least a label's height plus the gap apart. spacing is the distance between two neighbouring
    lines. A spacing of no length (or not a number) gives maxLabelStride: the anchor's label
    alone. */
int labelStride (float spacing, float labelHeight, float gap);

inline constexpr int maxLabelStride = 1 << 16;

/** Whether the label of the line index steps from the anchor (either side) is shown at a
    stride. */
inline bool isLabelShown (int index, int stride)
{
    return stride > 0 && index % stride == 0;
}

} // namespace tn
